// Calculate 3D end to end on synthetic scenes: the shipped rule base, the
// rule functions and the adjustment together.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/station.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_scene_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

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

// A photo taken straight along the box's X edges, level: its Y and Z edges
// stay parallel in the picture, so its own vanishing points give no focal
// length. It was taken with the same lens as the others, whose box edges
// give theirs: it takes the focal length of one of them and is located
// from the points they locate.
TEST(CalculateScene, APhotoWithoutItsOwnFocalLengthTakesThatOfItsLens) {
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene = MeasuredBox(0, 4);
  scene.ScatterPoints(40, 1050, {-300, -220, 0}, {300, 220, 200}, 10.0);
  SceneCamera along;
  along.position = {-scene.cameras[0].DistanceToFrame(scene.Radius()), 0.0, 50.0};
  along.LookAt({0.0, 0.0, 50.0});
  const int axial = scene.AddCamera(along);

  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.focalLengthKnown = false;
  SceneProject built(scene, options);
  vPhoto* photo = built.photos[static_cast<std::size_t>(axial)];
  ASSERT_NE(photo, nullptr);
  for (const vPhoto* other : built.photos) ASSERT_EQ(other->GetLens(), photo->GetLens());

  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  int32_t locatedPoints = 0, locatedPhotos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
  built.Project().CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  EXPECT_EQ(locatedPhotos, 5);
  EXPECT_EQ(unlocatedPhotos, 0);
  EXPECT_TRUE(photo->IsSolved());
  EXPECT_EQ(photo->focalState, vPhoto::kFocalCopied);
  // Located, it is no longer reported as needing a lens.
  vLinkedList<vProblem> problems;
  built.Project().CollectProblems(problems, 1);
  for (const vProblem* problem : problems) {
    EXPECT_FALSE(problem->photo == photo && problem->kind == 0) << "need to specify camera lens";
  }
  DeleteProblems(problems);
  bool shared = false;
  for (const vPhoto* other : built.photos) {
    if (other != photo && other->focalLength == photo->focalLength) shared = true;
  }
  EXPECT_TRUE(shared) << "focal length " << photo->focalLength;
  // Exact marks, and the others' focal lengths are exact: it stands where
  // it was taken, up to the datum.
  std::vector<Vec3> recovered, truth;
  for (std::size_t i = 0; i < built.points.size(); ++i) {
    const vPoint* point = built.points[i];
    if (!point || point->positions.IsEmpty() || !point->positions.First()->IsCoordinateKnown()) continue;
    const vAxisStateCoord& c = point->positions.First()->coordinate;
    recovered.push_back({c.x, c.y, c.z});
    truth.push_back(scene.Position(static_cast<int>(i)));
  }
  ASSERT_GE(recovered.size(), 3u);
  const AlignmentReport aligned = CompareUpToSimilarity(recovered, truth);
  const vAxisStateCoord& s = photo->GetStation()->coordinate;
  const Vec3 at = aligned.similarity.Apply({s.x, s.y, s.z});
  EXPECT_LT(std::hypot(at.x - along.position.x, at.y - along.position.y, at.z - along.position.z), 0.01);
  DeleteProblems(g_ruleProblems);
}

// Photos added to a measured box that the others locate: one unmarked (its
// camera looks away from the box), one with a single mark of a corner. Both
// stay unlocated and each is reported once, with its photo: the unmarked one
// by the rules, the marked one by its own checks, which the rules' report
// of it gives way to.
TEST(CalculateScene, PhotosWithoutEnoughMarksAreReportedWithTheirPhotos) {
  ASSERT_TRUE(g_functionsInstalled);
  SyntheticScene scene = MeasuredBox(0, 4);
  SceneCamera away = scene.cameras[0];
  away.LookAt(away.position + (away.position - scene.Centre()));
  const int unmarked = scene.AddCamera(away);
  const int oneMark = scene.AddCamera(away);

  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  SceneProject built(scene, options);
  vPhoto* unmarkedPhoto = built.photos[static_cast<std::size_t>(unmarked)];
  vPhoto* oneMarkPhoto = built.photos[static_cast<std::size_t>(oneMark)];
  ASSERT_TRUE(unmarkedPhoto->marks.IsEmpty());
  ASSERT_TRUE(oneMarkPhoto->marks.IsEmpty());
  built.points[0]->PlaceMark(oneMarkPhoto, kMarkExact, 0.5, 0.5, 1, nullptr);

  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
  SolveModel(0, nullptr, 0, 0, 1);
  int32_t locatedPoints = 0, locatedPhotos = 0, unlocatedPoints = 0, unlocatedPhotos = 0;
  built.Project().CountLocated(locatedPoints, locatedPhotos, unlocatedPoints, unlocatedPhotos);
  EXPECT_EQ(locatedPhotos, 4);
  EXPECT_EQ(unlocatedPhotos, 2);

  vLinkedList<vProblem> problems;
  built.Project().CollectProblems(problems, 1);
  std::vector<std::pair<const vPhoto*, int32_t>> reported;
  for (const vProblem* problem : problems) reported.emplace_back(problem->photo, problem->kind);
  // No station is known for either: each needs two known points.
  EXPECT_EQ(reported, (std::vector<std::pair<const vPhoto*, int32_t>>{{unmarkedPhoto, 30}, {oneMarkPhoto, 30}}));
  DeleteProblems(problems);
  DeleteProblems(g_ruleProblems);
}

}  // namespace

}  // namespace calculate_scene_test
