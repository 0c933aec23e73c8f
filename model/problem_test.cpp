/*
 * Checks the text and the photo choice of problem records, and that copies in a list are
 * independent and deletable. The fixture writes a record into a string, so a test can compare the
 * exact message, line ends included. Each test builds its photos, lines and faces against the
 * fixture's project, whose id counters decide the numbers that appear in the messages.
 */
#include "model/problem.h"

#include <gtest/gtest.h>

#include <sstream>

#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/project.h"
#include "platform/text_stream.h"

namespace problem_test {

namespace {

class ProblemTest : public ::testing::Test {
 protected:
  std::string Written(const vProblem& problem) {
    std::stringbuf buffer;
    vTextStream out(&buffer);
    problem.Write(out);
    return buffer.str();
  }

  vPhoto* NewPhoto(int32_t id) {
    vPhoto* photo = new vPhoto("C:\\pictures\\front.jpg", nullptr, nullptr, 0);
    photo->id = id;
    return photo;
  }

  // Each test gets a fresh one: its constructor publishes the registry lists and sets the id
  // counters back to 0 before the test body runs.
  vProject project;
};

TEST_F(ProblemTest, MessagesOfTheKinds) {
  vPhoto* photo = NewPhoto(3);
  // The line created next takes 6 + 1 = 7, the number the first case expects.
  g_lineIdCounter = 6;
  vEdge* line = new vEdge();
  photo->focalLength = 35.0;
  struct Case {
    vProblem problem;
    std::string text;
  };
  // A null photo leaves out the "Photo N: " prefix. Doubles appear with six significant digits, so
  // 123.456789 becomes 123.457. The last two kinds lie outside 0 to 45; their text has no prefix
  // even with a photo, and ends in an empty line.
  const Case cases[] = {
      {vProblem(22, nullptr, line), "Line #7 is shared by more than two faces\n"},
      {vProblem(35, nullptr, 4), "4 points are visible from one station\n"},
      {vProblem(0, photo, 0), "Photo 3: need to specify camera lens\n"},
      {vProblem(2, photo, 0), "Photo 3: need a direction for at least one Y axis line\n"},
      {vProblem(9, nullptr, 0), "Z axis lines do not intersect\n"},
      {vProblem(16, nullptr, 0), "X axis lines too close together\n"},
      {vProblem(27, photo, 123.456789),
       "Photo 3: focal len calculated from axes (123.457 mm) conflicts with actual (35 mm)\n"},
      {vProblem(40, "a material with a long name", ""),
       "Material name a material with a long name too long for Studio3D\n"},
      {vProblem(39, "Background", "ackground"),
       "Object name Background too long for Studio3D, shortened to ackground\n"},
      {vProblem(44, 2, "House"),
       "Skipping 2 faces of object House because one or more verticies are not located\n"},
      {vProblem(45, photo, 29.25),
       "Photo 3: lens focal length (35 mm) differs by more than 10 % from the focal length the axis "
       "lines give (29.25 mm)\n"},
      {vProblem(46, nullptr, 0), " !!!!!! unrecognized problem #46\n\n"},
      {vProblem(-1, photo, 0), " !!!!!! unrecognized problem #-1\n\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.problem), c.text);
}

TEST_F(ProblemTest, UnlocatedTextureImageEndsWithItsPicturePath) {
  vPhoto* photo = NewPhoto(2);
  const std::string text = Written(vProblem(41, photo, std::string("bricks")));
  const std::string tail = "for image C:\\pictures\\front.jpg\n";
  // Must stop the test here: with a shorter text the unsigned subtraction below would wrap and
  // substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("texture map bricks because"), std::string::npos);
}

TEST_F(ProblemTest, FaceAndLineRecordBelongsToThePhotoShowingBoth) {
  vPhoto* photo2 = NewPhoto(2);
  vPhoto* photo5 = NewPhoto(5);
  vFace* face = new vFace();
  vEdge* line = new vEdge(0, 0, new vPoint(1), new vPoint(2), nullptr, 2, 0);
  EXPECT_EQ(vProblem(19, face, line).photo, nullptr);

  new vPhotoFaceTriangle(face, photo2, nullptr, nullptr, nullptr);
  new vPhotoFaceTriangle(face, photo5, nullptr, nullptr, nullptr);
  // Both photos show the face and neither shows the line, so the first one wins.
  EXPECT_EQ(vProblem(19, face, line).photo, photo2);
  new vPhotoEdge(line->FindPosition(0), nullptr, nullptr, photo5, 0);
  const vProblem both(19, face, line);
  // Photo 5 now shows face and line, which outranks photo 2 although that comes first.
  EXPECT_EQ(both.photo, photo5);
  EXPECT_EQ(Written(both), "Photo 5: XY face #" + std::to_string(face->Id()) +
                               " cannot have a Z axis edge #" + std::to_string(line->Id()) + "\n");
}

TEST_F(ProblemTest, CopiesAndListOwnership) {
  vProblem original(38, "Granite", "anite");
  // This constructor takes no number, so it is set by hand to show that the copy carries it too.
  original.number = 4;
  vLinkedList<vProblem> list;
  list.AddTail(new vProblem(original));
  EXPECT_EQ(list.First()->name1, "Granite");
  EXPECT_EQ(list.First()->name2, "anite");
  EXPECT_EQ(list.First()->number, 4);
  DeleteProblems(list);
  EXPECT_TRUE(list.IsEmpty());
}

}  // namespace

}  // namespace problem_test
