// What a photo needs before Calculate 3D can locate it, as the help pages and
// the README tell a person: two lines of each of two axes in every photo, one
// of them with its measured length. Without either no photo is located, and
// the problems say what is missing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/photo.h"
#include "model/problem.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_axis_lines_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

// Problem kinds the help pages explain.
constexpr int32_t kNoPhotoLocated = 29;
constexpr int32_t kNeedTwoKnownPoints = 30;
constexpr int32_t kNeedAxisHints = 32;

// A box's top seen from above by four cameras around it: its edges are the
// axis lines a person draws along the top of a table or a chessboard. The
// first X edge carries the measured length when asked.
SyntheticScene TableTop(bool twoLinesPerAxis, bool measuredLength) {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100}, Mat3::Identity(), BoxEdges::kNone);
  // Corner k: bit 0 +x, bit 1 +y, bit 2 +z; 4 to 7 lie on the top.
  const auto& corner = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddAxisLine(corner[4], corner[5]);  // X
  scene.AddAxisLine(corner[4], corner[6]);  // Y
  if (twoLinesPerAxis) {
    scene.AddAxisLine(corner[6], corner[7]);  // X, the far side
    scene.AddAxisLine(corner[5], corner[7]);  // Y, the other side
  }
  if (measuredLength) scene.AddDistance(corner[4], corner[5]);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  return scene;
}

struct Outcome {
  int32_t locatedPhotos = 0;
  int32_t unlocatedPhotos = 0;
  std::map<int32_t, int> problems;  // kind -> how many
};

Outcome Calculate(const SyntheticScene& scene) {
  Outcome outcome;
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  for (vPhoto* photo : built.photos) EXPECT_NE(photo, nullptr);

  vCalcProgress sink;
  std::string error;
  EXPECT_TRUE(LoadRuleBase((SourceDir() / "data" / "tessary.dat").string(), &error)) << error;
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  int32_t locatedPoints = 0;
  int32_t unlocatedPoints = 0;
  built.Project().CountLocated(locatedPoints, outcome.locatedPhotos, unlocatedPoints, outcome.unlocatedPhotos);
  vLinkedList<vProblem> problems;
  built.Project().CollectProblems(problems, 0);
  for (const vProblem* problem : problems) ++outcome.problems[problem->kind];
  DeleteProblems(problems);
  DeleteProblems(g_ruleProblems);
  return outcome;
}

TEST(CalculateAxisLines, EveryPhotoIsLocatedOnlyWithTwoLinesOfTwoAxesAndAMeasuredLength) {
  ASSERT_TRUE(g_functionsInstalled);
  const struct {
    bool twoLinesPerAxis, measuredLength;
    int32_t locatedPhotos;
    std::map<int32_t, int> problems;  // the kinds the help explains, and how often
  } cases[] = {
      {true, true, 4, {{kNoPhotoLocated, 0}, {kNeedTwoKnownPoints, 0}, {kNeedAxisHints, 0}}},
      // The case a person meets who draws one X and one Y line in each photo.
      {false, true, 0, {{kNoPhotoLocated, 1}, {kNeedTwoKnownPoints, 0}, {kNeedAxisHints, 4}}},
      // Without a length nothing gives the model its first two points.
      {true, false, 0, {{kNoPhotoLocated, 1}, {kNeedTwoKnownPoints, 4}, {kNeedAxisHints, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "two lines per axis " << c.twoLinesPerAxis << ", length "
                                      << c.measuredLength);
    Outcome outcome = Calculate(TableTop(c.twoLinesPerAxis, c.measuredLength));
    EXPECT_EQ(outcome.locatedPhotos, c.locatedPhotos);
    for (const auto& [kind, count] : c.problems) EXPECT_EQ(outcome.problems[kind], count) << kind;
  }
}

}  // namespace

}  // namespace calculate_axis_lines_test
