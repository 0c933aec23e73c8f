/*
 * Checks the camera library through real files in a scratch folder: defaults, writing, reading of
 * each record version, and the reporting of unreadable files and bad lines. Most tests pass text
 * to the fixture's Read, which stores it as camera.dat and loads it, then inspect g_cameras and
 * the returned problems. Since loading appends to that global list, the fixture empties it around
 * each test.
 */
#include "model/camera.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace camera_test {

namespace {

namespace tt = tsy::testing;

class CameraLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { g_cameras.DeleteAll(); }
  void TearDown() override { g_cameras.DeleteAll(); }

  // Expects 1 even when the text holds bad lines, since only an unreadable file gives 0; the bad
  // lines show up in the returned problems instead.
  std::vector<std::string> Read(const std::string& text) {
    const std::filesystem::path path = dir / "camera.dat";
    tt::WriteFile(path, text);
    std::vector<std::string> problems;
    EXPECT_EQ(ReadCameraFile(path.string(), &problems), 1);
    return problems;
  }

  tt::ScratchDir dir;
};

TEST_F(CameraLibraryTest, DefaultCamera) {
  vCamera camera;
  EXPECT_EQ(camera.name, "35mm film camera");
  EXPECT_EQ(camera.filmWidth, 36.0);
  EXPECT_EQ(camera.filmHeight, 24.0);
  EXPECT_EQ(camera.imageWidth, 768);
  EXPECT_EQ(camera.imageHeight, 512);
  EXPECT_EQ(camera.filmCentreX, 18.0);
  EXPECT_EQ(camera.filmCentreY, 12.0);
  EXPECT_EQ(camera.magnification, 1.0);
  EXPECT_EQ(camera.digital, 0);
}

TEST_F(CameraLibraryTest, AFolderOrAMissingFileIsNotReadAndTheLibraryStays) {
  // One camera is loaded beforehand so that the failed reads below have something they could
  // disturb.
  Read("3 2 4 Kept 36 24 18 12 0 768 512 1\n");
  ASSERT_EQ(g_cameras.Count(), 1);
  std::filesystem::create_directory(dir / "folder.dat");
  for (const std::string& path : {(dir / "folder.dat").string(), (dir / "absent.dat").string()}) {
    SCOPED_TRACE(path);
    std::vector<std::string> problems;
    EXPECT_EQ(ReadCameraFile(path, &problems), 0);
    ASSERT_EQ(problems.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the full path.
    EXPECT_EQ(problems[0].rfind(path + ": ", 0), 0u) << problems[0];
    ASSERT_EQ(g_cameras.Count(), 1);
    EXPECT_EQ(g_cameras.First()->name, "Kept");
  }
}

TEST_F(CameraLibraryTest, WriteAndReadBack) {
  vCamera camera;
  // The double space and the trailing space count towards the length: 6 + 2 + 3 + 1 = 12. A reader
  // that split the name at spaces would lose them.
  camera.name = "Pocket  Cam ";
  camera.filmWidth = 7.18;
  camera.filmHeight = 5.32;
  camera.filmCentreX = 3.59;
  camera.filmCentreY = 2.66;
  camera.digital = 1;
  camera.imageWidth = 3264;
  camera.imageHeight = 2448;
  camera.magnification = 1.23456789;
  std::stringbuf buffer;
  vTextStream out(&buffer);
  camera.WriteText(out);
  // The two spaces after Cam are the name's own last one and the field separator. The
  // magnification comes out with six significant digits, which is why the value read back is
  // 1.23457 and not the one set above.
  EXPECT_EQ(buffer.str(), "3 2 12 Pocket  Cam  7.18 5.32 3.59 2.66 1 3264 2448 1.23457\n");

  // The same line twice gives two cameras, so equal records are not merged.
  EXPECT_TRUE(Read(buffer.str() + buffer.str()).empty());
  ASSERT_EQ(g_cameras.Count(), 2);
  const vCamera& read = *g_cameras.First();
  EXPECT_EQ(read.name, camera.name);
  EXPECT_EQ(read.filmWidth, 7.18);
  EXPECT_EQ(read.filmHeight, 5.32);
  EXPECT_EQ(read.filmCentreX, 3.59);
  EXPECT_EQ(read.filmCentreY, 2.66);
  EXPECT_EQ(read.digital, 1);
  EXPECT_EQ(read.imageWidth, 3264);
  EXPECT_EQ(read.imageHeight, 2448);
  EXPECT_EQ(read.magnification, 1.23457);
}

TEST_F(CameraLibraryTest, OlderVersions) {
  struct Case {
    const char* line;
    int32_t digital;
    int32_t imageWidth;
    int32_t imageHeight;
  };
  // The version 0 line has no digital word or picture size and expects the defaults 768 by 512.
  // The first version 1 line holds the digital word 5, which must be reduced to 1.
  const Case cases[] = {
      {"3 0 4 Old0 36 24 18 12 1.5", 0, 768, 512},
      {"3 1 4 Old1 36 24 18 12 5 1024 768 1.5", 1, 1024, 768},
      {"3 1 4 Old1 36 24 18 12 0 1024 768 1.5", 0, 1024, 768},
      {"3 2 4 New2 36 24 18 12 1 1024 768 1.5", 1, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Read appends, so without this the second case would find two cameras and First would still
    // be the previous one.
    g_cameras.DeleteAll();
    // The carriage return before the line feed must not count as an extra field after the
    // magnification.
    EXPECT_TRUE(Read(std::string(c.line) + "\r\n").empty());
    ASSERT_EQ(g_cameras.Count(), 1);
    const vCamera& camera = *g_cameras.First();
    EXPECT_EQ(camera.name.size(), 4u);
    EXPECT_EQ(camera.digital, c.digital);
    EXPECT_EQ(camera.imageWidth, c.imageWidth);
    EXPECT_EQ(camera.imageHeight, c.imageHeight);
    EXPECT_EQ(camera.magnification, 1.5);
  }
}

// Good lines alternate with three kinds of bad one: a record cut short after the image width, a
// version 1 digital word of 99999, above the 16-bit limit of 32767, and a foreign tag.
TEST_F(CameraLibraryTest, BadLinesAreReportedOneByOne) {
  const std::vector<std::string> problems =
      Read("3 2 1 A 36 24 18 12 0 768 512 1\n"
           "3 2 1 B 36 24 18 12 0 768\n"
           "3 2 1 C 36 24 18 12 0 768 512 1\n"
           "3 1 1 D 36 24 18 12 99999 768 512 1\n"
           "3 2 1 E 36 24 18 12 0 768 512 1\n"
           "7\n"
           "3 2 1 F 36 24 18 12 0 768 512 1\n");
  std::vector<std::string> names;
  for (vCamera* camera : g_cameras) names.push_back(camera->name);
  // A line of another tag hides no camera after it.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "E", "F"}));
  ASSERT_EQ(problems.size(), 3u);
  // Line problems carry only the file name, unlike the full path reported for a file that cannot
  // be read.
  EXPECT_EQ(problems[0], "camera.dat line 2: the image height is missing");
  EXPECT_EQ(problems[1], "camera.dat line 4: the digital word \"99999\" is out of range");
  EXPECT_EQ(problems[2], "camera.dat line 6: a record of another kind (tag 7), not read");
}

TEST_F(CameraLibraryTest, MissingFile) {
  // Leaves out the problem list, so the failure path also runs with the default null pointer.
  EXPECT_EQ(ReadCameraFile((dir / "absent.dat").string()), 0);
  EXPECT_TRUE(g_cameras.IsEmpty());
}

}  // namespace

}  // namespace camera_test
