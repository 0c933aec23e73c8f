/*
 * Checks the words, icons, help topics and phase ids that problem records turn into, by comparing
 * them with values written out here. One table covers the kinds with fixed messages, and separate
 * tests cover those with counts or focal lengths in them. Two tests go further and run a whole
 * calculation on a made-up box, once with a wrong lens and once with the right one, then read the
 * messages of the problems it leaves. The last test looks up a picture for the icon ids in use.
 */
#include "dialogs/calc_problem_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs/picture.h"
#include "model/photo.h"
#include "model/problem.h"
#include "model/lens.h"
#include "model/project.h"
#include "testing/qt_application.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace calc_problem_messages_test {

namespace {

// The expected icons and topics are plain numbers rather than the constants of the tested code, so
// a changed constant makes a row fail instead of changing both sides at once.
struct KindCase {
  int32_t kind;
  const char* text;
  std::array<int32_t, 3> icons;
  uint32_t help;
};

// Every calculation kind, with the words, icons and help topic a person sees.
const KindCase kKinds[] = {
    {0, "Specify camera/lens", {266, 201, 0}, 8001},
    {1, "Need a direction for at least one X axis line", {266, 263, 0}, 8016},
    {2, "Need a direction for at least one Y axis line", {266, 264, 0}, 8016},
    {3, "Need a direction for at least one Z axis line", {266, 262, 0}, 8016},
    {4, "X axis line directions are conflicting", {266, 263, 0}, 8002},
    {5, "Y axis line directions are conflicting", {266, 264, 0}, 8002},
    {6, "Z axis line directions are conflicting", {266, 262, 0}, 8002},
    {7, "X axis lines do not intersect", {267, 261, 0}, 8003},
    {8, "Y axis lines do not intersect", {267, 261, 0}, 8003},
    {9, "Z axis lines do not intersect", {267, 261, 0}, 8003},
    {10, "X axis lines appear to converge in the wrong direction", {267, 265, 0}, 8022},
    {11, "Y axis lines appear to converge in the wrong direction", {267, 265, 0}, 8022},
    {12, "Z axis lines appear to converge in the wrong direction", {267, 265, 0}, 8022},
    {13, "X axis lines are ignored, too short.", {267, 363, 362}, 8017},
    {14, "Y axis lines are ignored, too short.", {267, 363, 362}, 8017},
    {15, "Z axis lines are ignored, too short.", {267, 363, 362}, 8017},
    {16, "X axis lines ignored, too close together.", {267, 361, 360}, 8018},
    {17, "Y axis lines ignored, too close together.", {267, 361, 360}, 8018},
    {18, "Z axis lines ignored, too close together.", {267, 361, 360}, 8018},
    {19, "XY face cannot have a Z axis edge", {267, 301, 0}, 8015},
    {20, "YZ face cannot have an X axis edge", {267, 301, 0}, 8015},
    {21, "ZX face cannot have a Y axis edge", {267, 301, 0}, 8015},
    {22, "Line is shared by more than two faces", {267, 0, 0}, 8019},
    {23, "Curve needs additional common points defined in two or more images.", {267, 357, 0}, 101},
    {24, "Curve needs common start and end points in each image the curve appears in.  Use the merge tool to "
         "merge points or delete and recreate the curve.", {267, 357, 0}, 101},
    {25, "Planar curves need to be modeled in multiple images or be in the xy, yz, or zx plane, or have 3 "
         "points that are located.", {267, 357, 0}, 101},
    {26, "The axis coordinate system is not right handed", {266, 265, 0}, 8004},
    {28, "May be able to calculate focal length if camera type is given.", {266, 260, 0}, 8006},
    {29, "No photo could be located: one photo needs two lines on each of two axes and two known points, such "
         "as the ends of an axis line with a direction and a length.", {266, 205, 206}, 8007},
    {30, "Need at least two known points", {266, 205, 0}, 8008},
    {31, "Need at least one known point", {266, 259, 0}, 8009},
    {32, "Need hints for at least two coordinate axes", {266, 206, 0}, 8010},
    {33, "Known points are all in a straight line, need another point.", {266, 204, 0}, 8011},
    {34, "Known points are too close together, need another point.", {266, 203, 0}, 8012},
    {37, "Unable to calculate lens focal length.  Check that images were taken from skew/oblique angles and "
         "that all required points have been located.", {266, 0, 0}, 8020},
    // Kinds no calculation raises still say something of their own.
    {38, "Unrecognized problem 38.", {267, 0, 0}, 101},
    {-1, "Unrecognized problem -1.", {267, 0, 0}, 101},
};

// Kinds 27, 35, 36 and 45 are not in the table, because their messages depend on a number or a
// photo; the tests below cover them.
TEST(CalcProblemMessages, EveryKindHasItsWordsIconsAndHelp) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.kind);
    // The zero is typed because a problem is built from a count here and from a double elsewhere;
    // the argument's type says which of the two is given.
    const vProblemText shown = FormatCalcProblem(vProblem(c.kind, nullptr, int32_t{0}));
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.icons, c.icons);
    EXPECT_EQ(CalcProblemHelpContext(c.kind), c.help);
  }
}

// A message that depends on a count; `count` becomes the record's number.
struct InsertCase {
  int32_t kind;
  int32_t count;
  const char* text;
};

// 0 and 1 must both give the singular sentence, and 2 is the first count to be written in. Neither
// kind has a picture beside the warning sign, so one icon check serves all rows.
TEST(CalcProblemMessages, CountsAreWrittenInWithOneSingular) {
  const InsertCase cases[] = {
      {35, 0, "1 point is unlocated because it is visible from this station only."},
      {35, 1, "1 point is unlocated because it is visible from this station only."},
      {35, 2, "2 points are unlocated because they are visible from this station only."},
      {35, 17, "17 points are unlocated because they are visible from this station only."},
      {36, 4, "4 points are visible from multiple stations, but are still unlocated.  Either the other stations "
              "have not been located or the stations were so close together that the points could not be "
              "triangulated."},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.count);
    const vProblemText shown = FormatCalcProblem(vProblem(c.kind, nullptr, c.count));
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.icons, (std::array<int32_t, 3>{267, 0, 0}));
  }
  EXPECT_EQ(CalcProblemHelpContext(35), 8014u);
  EXPECT_EQ(CalcProblemHelpContext(36), 8013u);
}

TEST(CalcProblemMessages, FocalLengthsAreCutToWholeMillimetres) {
  vProject project;
  auto* photo = new vPhoto("photo.jpg", nullptr, nullptr, 0);
  photo->focalLength = 50.2;
  // 35.7 is the telling value: rounded it would read 36, and cut it reads 35. The photo's 50.2
  // reads 50 either way.
  const vProblemText shown = FormatCalcProblem(vProblem(27, photo, 35.7));
  EXPECT_EQ(shown.text, "Lens focal length calculated from coordinate axes (35 mm) conflicts with actual (50 mm).");
  EXPECT_EQ(shown.icons, (std::array<int32_t, 3>{267, 260, 0}));
  EXPECT_EQ(CalcProblemHelpContext(27), 8005u);
  // Without its photo the actual length reads 0 rather than failing.
  EXPECT_EQ(FormatCalcProblem(vProblem(27, nullptr, 35.7)).text,
            "Lens focal length calculated from coordinate axes (35 mm) conflicts with actual (0 mm).");
}

TEST(CalcProblemMessages, AFocalLengthTheAxisLinesDoNotBearOutIsAWarningWithItsOwnPage) {
  vProject project;
  auto* photo = new vPhoto("IMG_0001.jpg", nullptr, nullptr, 0);
  photo->focalLength = 26.0;
  // This kind keeps one decimal, so 22.14 reads 22.1. The frame in the message comes from the
  // fallback aspect of 1.5, which gives 36.0 x 24.0.
  const vProblemText shown = FormatCalcProblem(vProblem(45, photo, 22.14));
  // A picture that cannot be read has no shape of its own to name.
  EXPECT_EQ(shown.text,
            "IMG_0001.jpg: lens focal length 26.0 mm, axis lines give 22.1 mm.  A 35 mm \"equivalent\" needs a "
            "film frame of the photo's shape (36.0 x 24.0 mm), not 36 x 24; else check the lens and axis lines.");
  EXPECT_EQ(shown.icons, (std::array<int32_t, 3>{kIconWarning, 260, 0}));
  EXPECT_EQ(CalcProblemHelpContext(45), 8021u);
}

// Calculate 3D on a box seen by four cameras of 35 mm; the lens record says
// `lensFocal`. The photos' problems afterwards, as the dialog lists them.
struct FocalRun {
  bool solved = false;
  int32_t locatedPhotos = 0;
  // In the order of the project's photos, which the test below relies on when it pairs them with
  // the warnings by index.
  std::vector<std::string> names;  // the photos' picture file names
  // The texts under one kind stay in the order in which the problems were collected.
  std::map<int32_t, std::vector<std::string>> messages;  // by kind
};

// The scene is seen through true 35 mm cameras, and only the lens record is then given
// `lensFocal`. The axis lines in the photos therefore still speak for 35 mm, and any other value
// in the record disagrees with them.
FocalRun CalculateWithLens(double lensFocal) {
  tsy::testing::SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  // Gives one edge a known length, since photos alone do not settle the size of what they show.
  scene.AddDistance(corners[0], corners[1]);
  tsy::testing::SceneCamera model;
  model.focalLength = 35.0;
  model.pictureWidth = 320;
  model.pictureHeight = 240;
  // The box and the model's focal length and picture size must be set by now, because the centre,
  // the radius and the camera distance are worked out from them here.
  scene.AddCameras(tsy::testing::CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 45.0));
  // Declared before `built`, so the picture folder object outlives the project that uses it.
  tsy::testing::ScratchDir dir;
  tsy::testing::SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  tsy::testing::SceneProject built(scene, options);
  // The first photo's lens is altered and then handed to all the photos, so they share the same
  // focal length. The value is written before the hand-over, so that SetCameraAndLens already
  // meets the new one.
  vLens* lens = built.photos[0]->GetLens();
  lens->focalLength = lensFocal;
  for (vPhoto* photo : built.photos) photo->SetCameraAndLens(nullptr, lens);

  FocalRun run;
  run.solved = tsy::testing::CalculateWithShippedRules();
  for (vPhoto* photo : built.photos) {
    run.names.push_back(std::filesystem::path(photo->Path()).filename().string());
    if (photo->IsSolved()) ++run.locatedPhotos;
  }
  vLinkedList<vProblem> problems;
  built.Project().CollectProblems(problems, 0);
  // The texts are made while the project still exists, because the focal length messages read the
  // photo a problem points to.
  for (const vProblem* problem : problems) run.messages[problem->kind].push_back(FormatCalcProblem(*problem).text);
  // The collected records are released by hand, which is possible now that `run` holds copies of
  // their texts.
  DeleteProblems(problems);
  return run;
}

// 42 mm is 35 mm and a fifth more. The disagreement must be reported for each of the four photos,
// yet stay a warning: the run succeeds and all the photos are located.
TEST(CalcProblemMessages, ALensTwentyPerCentLongIsNamedWithBothFocalLengthsAndTheRunStillSucceeds) {
  const FocalRun run = CalculateWithLens(42.0);
  EXPECT_TRUE(run.solved);
  EXPECT_EQ(run.locatedPhotos, 4);
  // A warning for every photo, and nothing else to say.
  ASSERT_EQ(run.messages.size(), 1u);
  // An assertion rather than an expectation, because `at(45)` below throws when the kind is
  // missing.
  ASSERT_EQ(run.messages.count(45), 1u);
  const std::vector<std::string>& warnings = run.messages.at(45);
  // Asserted before the loop, which uses the warning's index to read `run.names` and so needs one
  // warning for each photo.
  ASSERT_EQ(warnings.size(), 4u);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    SCOPED_TRACE(warnings[i]);
    // Searching backwards from position 0 can match only at the very start, so the result 0 means
    // that the message begins with these words.
    EXPECT_EQ(warnings[i].rfind(run.names[i] + ": lens focal length 42.0 mm, axis lines give 35.0 mm.", 0), 0u);
    // A 4:3 photo: the 35 mm frame's diagonal of 43.3 mm in that shape.
    EXPECT_NE(warnings[i].find("photo's shape (34.6 x 26.0 mm)"), std::string::npos);
  }
}

// The same scene with the true focal length. The map must be empty altogether, so no problem of
// another kind may appear either.
TEST(CalcProblemMessages, TheRightLensGivesNoFocalWarning) {
  const FocalRun run = CalculateWithLens(35.0);
  EXPECT_TRUE(run.solved);
  EXPECT_EQ(run.locatedPhotos, 4);
  EXPECT_TRUE(run.messages.empty());
}

// 13 is the first code past the last phase, and 60159 is a text id passed in directly; both must
// come back as they are.
TEST(CalcProblemMessages, PhasesHaveTheirLinesAndOtherCodesAreIds) {
  const std::pair<int32_t, int32_t> phases[] = {{0, 60366}, {1, 60100}, {2, 60108}, {3, 60101}, {4, 60102},
                                                {5, 60145}, {6, 60103}, {7, 60104}, {8, 60144}, {9, 60105},
                                                {10, 60107}, {11, 60106}, {12, 60391}, {13, 13}, {60159, 60159}};
  for (const auto& [phase, id] : phases) EXPECT_EQ(PhaseStringId(phase), id) << phase;
}

// The dialog shows every icon the table names, the blank one and the busy
// frames: each must be a picture of the program.
TEST(CalcProblemMessages, EveryIconIsAPicture) {
  // Qt needs its application object before a QPixmap can be made, so this comes ahead of the
  // picture lookups.
  tsy::testing::QtApplication();
  std::set<int32_t> ids = {kIconBlank, kIconProhibited, kIconWarning};
  ids.insert(kBusyIcons.begin(), kBusyIcons.end());
  // Kind 45 lies outside this range, but its icons are the same as those of kind 27, so its
  // pictures are checked too. Numbers in the range without a row bring in only the warning sign.
  for (int32_t kind = 0; kind <= 37; ++kind) {
    for (int32_t id : FormatCalcProblem(vProblem(kind, nullptr, int32_t{2})).icons) {
      // 0 marks an empty place and has no picture of its own; the blank icon that the dialog shows
      // there is in the set from the start.
      if (id != 0) ids.insert(id);
    }
  }
  for (int32_t id : ids) EXPECT_TRUE(HasIconPicture(id)) << id;
}

}  // namespace

}  // namespace calc_problem_messages_test
