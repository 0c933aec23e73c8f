// Calculate 3D end to end on synthetic scenes: the shipped rule base, the
// rule functions and the adjustment together.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = (InstallRuleFunctions(), true);

std::string RuleBasePath() { return (SourceDir() / "data" / "tessary.dat").string(); }

struct SolvedScene {
  int32_t locatedPositions = 0, locatedPhotos = 0, unlocatedPositions = 0, unlocatedPhotos = 0;
  AlignmentReport points;  // recovered against true points, up to the datum
  std::size_t compared = 0;
};

// Builds the scene's project, runs Calculate 3D on it with the shipped rule
// base and compares the located points with the truth.
SolvedScene Solve(const SyntheticScene& scene, bool focalLengthKnown) {
  SolvedScene solved;
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.focalLengthKnown = focalLengthKnown;
  SceneProject built(scene, options);

  vCalcProgress sink;
  std::string error;
  EXPECT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  built.Project().CountLocated(solved.locatedPositions, solved.locatedPhotos,
                               solved.unlocatedPositions, solved.unlocatedPhotos);

  std::vector<Vec3> recovered, truth;
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    vPoint* point = built.points[i];
    if (!point || point->positions.IsEmpty()) continue;
    const vPointPosition* position = point->positions.First();
    if (!position->IsCoordinateKnown()) continue;
    recovered.push_back({position->coordinate.x, position->coordinate.y, position->coordinate.z});
    truth.push_back(scene.Position(static_cast<int>(i)));
  }
  DeleteProblems(g_ruleProblems);
  solved.compared = recovered.size();
  if (recovered.size() >= 3) solved.points = CompareUpToSimilarity(recovered, truth);
  return solved;
}

std::vector<SceneCamera> Ring(const SyntheticScene& scene, int count) {
  SceneCamera model;
  return CamerasAround(model, scene.Centre(), count, model.DistanceToFrame(scene.Radius()), 30.0, 20.0);
}

// A box with axis-kind edges, the length of one edge given, and `extraBoxes`
// smaller boxes beside it, seen by a ring of `photos` cameras.
SyntheticScene MeasuredBox(int extraBoxes, int photos) {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  if (extraBoxes > 0) scene.AddBox({300, 50, 40}, {80, 80, 80});
  if (extraBoxes > 1) scene.AddBox({-250, 100, 30}, {60, 100, 60});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  scene.AddCameras(Ring(scene, photos));
  return scene;
}

TEST(CalculateScene, BoxWithAxisLinesAndOneKnownLength) {
  ASSERT_TRUE(g_functionsInstalled);
  const SyntheticScene scene = MeasuredBox(0, 4);
  const SolvedScene solved = Solve(scene, true);
  EXPECT_EQ(solved.unlocatedPhotos, 0);
  EXPECT_EQ(solved.unlocatedPositions, 0);
  EXPECT_EQ(solved.compared, 8u);
  EXPECT_LT(solved.points.max, 0.01) << "rms " << solved.points.rms;
}

TEST(CalculateScene, UnknownFocalLengthIsFoundFromTheBoxEdges) {
  ASSERT_TRUE(g_functionsInstalled);
  const SyntheticScene scene = MeasuredBox(0, 4);
  const SolvedScene solved = Solve(scene, false);
  EXPECT_EQ(solved.unlocatedPhotos, 0);
  EXPECT_EQ(solved.compared, 8u);
  EXPECT_LT(solved.points.max, 0.5) << "rms " << solved.points.rms;
}

TEST(CalculateScene, SeveralBoxesSeenBySixPhotos) {
  ASSERT_TRUE(g_functionsInstalled);
  const SyntheticScene scene = MeasuredBox(2, 6);
  const SolvedScene solved = Solve(scene, true);
  EXPECT_EQ(solved.unlocatedPhotos, 0);
  EXPECT_EQ(solved.unlocatedPositions, 0);
  EXPECT_EQ(solved.compared, 24u);
  EXPECT_LT(solved.points.max, 0.05) << "rms " << solved.points.rms;
}

TEST(CalculateScene, MarksAndOneSlantedDistanceLeaveThePhotosUnlocated) {
  // Nothing orients a first photo from plain marks and one slanted length:
  // the calculation must say so rather than build a wrong model.
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100}, Mat3::Identity(), BoxEdges::kNone);
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[6]);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);

  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  SolveModel(0, nullptr, 0, 0, 1);

  int32_t locatedPoints = 0, locatedPhotos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
  built.Project().CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  EXPECT_EQ(locatedPhotos, 0);
  EXPECT_EQ(unlocatedPhotos, 4);
  EXPECT_FALSE(g_ruleProblems.IsEmpty());
  DeleteProblems(g_ruleProblems);
}

}  // namespace
