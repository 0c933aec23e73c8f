// The rule functions called as a rule would call them, on small hand-built
// projects: the datum and line-end writes, a line step through the running
// adjustment, camera and station functions against a known camera, point
// stepping and triangulation, terms and face problems, and the registration
// table.

#include "solver/rule_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"
#include "platform/log_stream.h"
#include "solver/adjustment_test_rig.h"
#include "solver/model_adjustment.h"
#include "solver/solver_state.h"
#include "testing/scenes/scene_project.h"
#include "testing/test_support.h"

namespace rule_functions_test {

namespace {

using tsy::testing::AdjustmentRig;

std::vector<int32_t> g_progressKinds;
int32_t RecordProgress(int32_t kind) {
  g_progressKinds.push_back(kind);
  return 0;
}

int32_t Call(const std::string& name, const std::vector<double>& arguments) {
  return CallRuleFunction(name, arguments);
}

class RuleFunctionTest : public ::testing::Test {
 protected:
  RuleFunctionTest() {
    g_progressKinds.clear();
    InstallRuleProgressStep(&RecordProgress);
  }
  ~RuleFunctionTest() override {
    InstallRuleProgressStep(nullptr);
    DeleteProblems(g_ruleProblems);
    g_calibratedLens = nullptr;
  }

  // A plain point with no positions yet.
  vPoint* NewPoint() { return new vPoint(g_pointIdCounter + 1); }

  // A skew line between two new points whose key-0 positions are placed.
  vEdge* NewLine(const v3DPoint& a, int32_t stateA, const v3DPoint& b, int32_t stateB) {
    vPoint* first = NewPoint();
    vPoint* second = NewPoint();
    first->GetPosition(0)->SetCoord(a.x, a.y, a.z, stateA);
    second->GetPosition(0)->SetCoord(b.x, b.y, b.z, stateB);
    return new vEdge(kKindAxisX, kKindNone, first, second, rig.project.currentObject, 2, 0);
  }

  AdjustmentRig rig;
};

// ---------------------------------------------------------------------------
// Registration

TEST(RuleFunctionTableTest, NamesOrderAndResultKinds) {
  const std::vector<vRuleFunctionInfo> names = RuleFunctionNames();
  ASSERT_EQ(names.size(), 79u);
  EXPECT_STREQ(names.front().name, "v150");
  EXPECT_STREQ(names[1].name, "v144");
  EXPECT_STREQ(names[3].name, "v151");
  EXPECT_STREQ(names.back().name, "v266");
  const std::set<std::string> integers = {"v201", "v202", "v203", "v221", "v222",
                                          "v225", "v241", "v242", "v243"};
  std::set<std::string> seen;
  for (const vRuleFunctionInfo& info : names) {
    EXPECT_TRUE(seen.insert(info.name).second) << info.name << " twice";
    EXPECT_EQ(info.returnsInteger, integers.count(info.name) == 1) << info.name;
  }
  EXPECT_EQ(CallRuleFunction("v999", {}), -1);
}

// ---------------------------------------------------------------------------
// Datum and line ends

TEST_F(RuleFunctionTest, OriginPointCreatesThePositionAndZeroesIt) {
  vPoint* point = NewPoint();
  ASSERT_EQ(point->FindPosition(3), nullptr);
  Call("v150", {double(point->Id()), 3});
  vPointPosition* position = point->FindPosition(3);
  ASSERT_NE(position, nullptr);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(position->coordinate.Value(axis), 0.0);
    EXPECT_EQ(position->coordinate.State(axis), kAxisDerivedEntered);
  }
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({8}));
}

TEST_F(RuleFunctionTest, OriginAxisSetsOnlyThatAxisAndIgnoresOtherNumbers) {
  vPoint* point = NewPoint();
  point->GetPosition(0)->SetCoord(4.0, 5.0, 6.0, kAxisComputed);
  vPointPosition* position = point->FindPosition(0);

  Call("v151", {double(point->Id()), 0, 4});
  EXPECT_EQ(position->coordinate.x, 4.0);
  EXPECT_EQ(position->coordinate.y, 5.0);
  EXPECT_EQ(position->coordinate.z, 6.0);
  EXPECT_EQ(position->coordinate.stateY, kAxisComputed);

  Call("v151", {double(point->Id()), 0, 2});
  EXPECT_EQ(position->coordinate.x, 4.0);
  EXPECT_EQ(position->coordinate.y, 0.0);
  EXPECT_EQ(position->coordinate.z, 6.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_EQ(position->coordinate.stateY, kAxisDerivedEntered);
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({8, 8}));
}

TEST_F(RuleFunctionTest, LineEndCopiesCreateTheMissingPosition) {
  vEdge* line = NewLine({1.0, 2.0, 3.0}, kAxisComputed, {7.0, 8.0, 9.0}, kAxisComputed);
  // Key 2: the first end gets a position to copy from, the second has none.
  line->pointA->GetPosition(2)->SetCoord(-1.0, -2.0, -3.0, kAxisDerivedEntered);
  ASSERT_EQ(line->pointB->FindPosition(2), nullptr);

  Call("v144", {double(line->Id()), 2, 3});
  vPointPosition* second = line->pointB->FindPosition(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->coordinate.z, -3.0);
  EXPECT_EQ(second->coordinate.stateZ, kAxisComputed);
  EXPECT_EQ(second->coordinate.stateX, kAxisNotSet);

  // Backwards on key 0: the first end takes the second's X.
  Call("v145", {double(line->Id()), 0, 1});
  EXPECT_EQ(line->pointA->FindPosition(0)->coordinate.x, 7.0);
  EXPECT_EQ(line->pointA->FindPosition(0)->coordinate.y, 2.0);
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({7, 7}));
}

TEST_F(RuleFunctionTest, LineStepsJoinTheRunningAdjustmentAndApplyAtOnce) {
  vEdge* line = NewLine({1.0, 2.0, 3.0}, kAxisComputed, {0.0, 0.0, 0.0}, kAxisNotSet);
  line->sense = 1;
  vEdgePosition* record = line->FindPosition(0);
  record->length = 4.0;
  record->lengthState = vEdgePosition::kLengthKnown;
  vPointPosition* end = line->pointB->FindPosition(0);

  // Without a running adjustment no step is made.
  Call("v154", {double(line->Id()), 0, 1});
  EXPECT_EQ(end->coordinate.x, 0.0);

  {
    vModelAdjustment adjustment(10.0);
    Call("v152", {double(line->Id()), 0, 2});  // the end's Y from the start
    Call("v154", {double(line->Id()), 0, 1});  // the end's X: start + length
    EXPECT_EQ(adjustment.Steps().size(), 2u);
    EXPECT_DOUBLE_EQ(end->coordinate.y, 2.0);
    EXPECT_DOUBLE_EQ(end->coordinate.x, 5.0);
    EXPECT_TRUE(IsAxisStateKnown(end->coordinate.stateX, 0));
  }
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({7, 7, 7}));
}

TEST_F(RuleFunctionTest, RecordDirectionIsTheUnitAxis) {
  vEdge* line = NewLine({0.0, 0.0, 0.0}, kAxisComputed, {1.0, 1.0, 1.0}, kAxisComputed);
  Call("v178", {double(line->Id()), 0, 3});
  const vEdgePosition* record = line->FindPosition(0);
  EXPECT_EQ(record->direction.x, 0.0);
  EXPECT_EQ(record->direction.y, 0.0);
  EXPECT_EQ(record->direction.z, 1.0);
  EXPECT_TRUE(g_progressKinds.empty());
}

// ---------------------------------------------------------------------------
// Cameras, stations and points on a box seen by three known cameras

using tsy::testing::CamerasAround;
using tsy::testing::Mat3;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

double RotationError(const vPhoto& photo, const Mat3& truth) {
  double m[9];
  photo.GetMatrix(m);
  double worst = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) worst = std::fmax(worst, std::fabs(m[i * 3 + j] - truth(i, j)));
  }
  return worst;
}

double Distance(const v3DPoint& p, const Vec3& q) {
  return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) +
                   (p.z - q.z) * (p.z - q.z));
}

class RuleFunctionBoxTest : public ::testing::Test {
 protected:
  ~RuleFunctionBoxTest() override {
    InstallRuleProgressStep(nullptr);
    RedirectLogStream(nullptr);
    g_calibratedLens = nullptr;
  }

  // The log of a test that reads it; it must outlive the restore above.
  std::stringbuf log;

  // The cameras and points at their true places (placeTruth) or only the
  // marks, with box edges as axis lines.
  void Build(bool placeTruth, double focal = 50.0, bool axisKinds = true) {
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    SceneCamera model;
    model.focalLength = focal;
    // Azimuths away from the axes, so that all three axes converge.
    scene.AddCameras(CamerasAround(model, scene.Centre(), 3,
                                   model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = placeTruth;
    options.axisKinds = axisKinds;
    built = std::make_unique<SceneProject>(scene, options);
    g_progressKinds.clear();
    InstallRuleProgressStep(&RecordProgress);
  }

  double Id(const vPhoto* photo) const { return double(photo->Id()); }

  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
};

TEST_F(RuleFunctionBoxTest, FocalLengthFromTheAxisVanishingPoints) {
  Build(false, 28.0);
  vPhoto* photo = built->photos[0];
  photo->UpdateAxisStatus();
  photo->focalLength = 50.0;
  photo->focalState = 0;
  RedirectLogStream(&log);
  EXPECT_EQ(Call("v201", {Id(photo)}), 1);
  EXPECT_NEAR(photo->focalLength, 28.0, 1e-3);
  EXPECT_EQ(photo->focalState, 2);
  EXPECT_NEAR(std::stod(log.str()), 28.0, 1e-3);
  EXPECT_EQ(log.str().back(), '\n');
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({5}));
}

TEST_F(RuleFunctionBoxTest, FocalLengthFailureIsLoggedAndChangesNothing) {
  // Plain lines: nothing meets in vanishing points.
  Build(false, 50.0, false);
  vPhoto* photo = built->photos[0];
  photo->UpdateAxisStatus();
  photo->focalLength = 35.0;
  photo->focalState = 0;
  RedirectLogStream(&log);
  EXPECT_EQ(Call("v201", {Id(photo)}), 0);
  EXPECT_EQ(photo->focalLength, 35.0);
  EXPECT_EQ(photo->focalState, 0);
  EXPECT_EQ(log.str(), "***failure\n");
}

TEST_F(RuleFunctionBoxTest, CopiedFocalLengthIsTakenUnchanged) {
  Build(false);
  vPhoto* source = built->photos[0];
  vPhoto* target = built->photos[1];
  source->focalLength = 0.0;  // a source with none still hands its value on
  source->focalState = 0;
  target->focalLength = 50.0;
  Call("v212", {Id(source), Id(target)});
  EXPECT_EQ(target->focalLength, 0.0);
  EXPECT_EQ(target->focalState, 1);
  EXPECT_TRUE(g_progressKinds.empty());
}

TEST_F(RuleFunctionBoxTest, AxisDirectionsTurnThePhotoToTheTruth) {
  Build(true);
  for (size_t k = 0; k < built->photos.size(); ++k) {
    vPhoto* photo = built->photos[k];
    photo->SetQuaternion(1.0, 0.0, 0.0, 0.0);
    photo->orientationKnown = 0;
    photo->UpdateAxisStatus();
    Call("v204", {Id(photo)});
    EXPECT_EQ(photo->orientationKnown, 1);
    EXPECT_LT(RotationError(*photo, scene.cameras[k].rotation), 1e-4) << "photo " << k;
  }
}

TEST_F(RuleFunctionBoxTest, StationFromTheRaysOfLocatedPointsIsTheTruth) {
  Build(true);
  vPhoto* photo = built->photos[1];
  vAxisStateCoord& station = photo->GetStation()->coordinate;
  station.x = station.y = station.z = 0.0;
  station.stateX = station.stateY = station.stateZ = kAxisNotSet;
  ASSERT_FALSE(photo->IsSolved());
  EXPECT_EQ(Call("v222", {Id(photo)}), 1);
  EXPECT_TRUE(photo->IsSolved());
  EXPECT_LT(Distance(station, scene.cameras[1].position), 1e-6 * scene.Radius());
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({4}));
}

TEST_F(RuleFunctionBoxTest, StationFunctionsWithoutAPhotoOnlyTakeTheirProgressStep) {
  Build(true);
  const struct {
    const char* name;
    size_t progressSteps;
  } cases[] = {{"v202", 1}, {"v203", 1}, {"v204", 1}, {"v205", 1}, {"v210", 1},
               {"v221", 1}, {"v222", 1}, {"v224", 1}, {"v225", 0}};
  for (const auto& c : cases) {
    g_progressKinds.clear();
    EXPECT_EQ(Call(c.name, {9999, 0}), 0) << c.name;
    EXPECT_EQ(g_progressKinds.size(), c.progressSteps) << c.name;
  }
  for (vPhoto* photo : built->photos) EXPECT_TRUE(photo->IsSolved());
}

TEST_F(RuleFunctionBoxTest, SteppingResultsByMode) {
  Build(true);
  vPhoto* photo = built->photos[0];
  // Everything is located: each mode sees an exhausted photo.
  const struct {
    int mode;
    int32_t result;
  } cases[] = {{0, 2}, {1, 2}, {2, 4}, {3, 4}, {5, 4}, {-1, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(Call("v241", {Id(photo), double(c.mode)}), c.result) << "mode " << c.mode;
  }
  // An id that names no photo is finished.
  EXPECT_EQ(Call("v241", {9999, 0}), 4);
  // Nothing is stepped while a lens is being calibrated.
  vLens lens;
  g_calibratedLens = &lens;
  g_progressKinds.clear();
  EXPECT_EQ(Call("v241", {Id(photo), 0}), 4);
  EXPECT_TRUE(g_progressKinds.empty());
  g_calibratedLens = nullptr;
}

// A corner forgotten after the photo's cursors ran to their end (here: never
// rewound since the photo was made, as after a finished sweep): the first
// sweep reports the photo exhausted without looking, and rewinds, so the
// second sweep, which the rules always take next, finds the corner. With
// the cursors at the heads the first sweep finds it at once.
TEST_F(RuleFunctionBoxTest, ForgottenCornerIsFoundBySteppingWhereverTheCursorsStand) {
  Build(true);
  vPhoto* photo = built->photos[0];
  std::vector<vPointPosition*> seen;
  for (std::size_t i = 0; i < built->points.size(); ++i) {
    vPointPosition* position = built->points[i] ? built->points[i]->FindPosition(0) : nullptr;
    if (position && position->FindMark(photo)) seen.push_back(position);
  }
  ASSERT_GE(seen.size(), 2u);
  const auto truthOf = [&](const vPointPosition* position) {
    for (std::size_t i = 0; i < built->points.size(); ++i) {
      if (built->points[i] && built->points[i]->FindPosition(0) == position) return scene.points[i].position;
    }
    return Vec3{};
  };

  vPointPosition* first = seen[0];
  first->Reset();
  EXPECT_EQ(Call("v241", {Id(photo), 0}), 2);
  EXPECT_FALSE(first->IsCoordinateKnown());
  EXPECT_EQ(Call("v241", {Id(photo), 2}), 3);
  ASSERT_TRUE(first->IsCoordinateKnown());
  EXPECT_LT(Distance(first->coordinate, truthOf(first)), 1e-6 * scene.Radius());
  EXPECT_EQ(Call("v241", {Id(photo), 3}), 4);

  photo->ResetCursors();
  vPointPosition* second = seen[1];
  second->Reset();
  EXPECT_EQ(Call("v241", {Id(photo), 0}), 1);
  ASSERT_TRUE(second->IsCoordinateKnown());
  EXPECT_LT(Distance(second->coordinate, truthOf(second)), 1e-6 * scene.Radius());
  EXPECT_EQ(Call("v241", {Id(photo), 1}), 2);
}

TEST_F(RuleFunctionBoxTest, TriangulationOfOnePosition) {
  Build(true);
  vPoint* point = built->points[0];
  ASSERT_NE(point, nullptr);
  vPointPosition* position = point->FindPosition(0);
  position->Reset();
  ASSERT_FALSE(position->IsCoordinateKnown());
  Call("v245", {double(point->Id()), 0});
  EXPECT_TRUE(position->IsCoordinateKnown());
  EXPECT_LT(Distance(position->coordinate, scene.points[0].position), 1e-6 * scene.Radius());
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({6}));
}

// ---------------------------------------------------------------------------
// Terms, reports and the functions that do nothing

TEST_F(RuleFunctionTest, FaceProblemsMapTheAxisKindsAndAcceptNoFaceOrLine) {
  vFace* face = new vFace();
  const struct {
    double face;
    int32_t kind;
    int32_t raised;
  } cases[] = {{0, 5, 20}, {0, 4, 19}, {0, 6, 21}, {0, 22, 22}, {double(face->Id()), 3, 3}};
  for (const auto& c : cases) {
    DeleteProblems(g_ruleProblems);
    Call("v188", {c.face, 0, double(c.kind)});
    ASSERT_EQ(g_ruleProblems.Count(), 1) << c.kind;
    EXPECT_EQ(g_ruleProblems.First()->kind, c.raised);
  }
  EXPECT_EQ(face->problemFlags & 16, 16);
}

// A fourth argument names the photo the problem belongs to, which no face
// or line need show in; one that names no photo leaves the record without.
TEST_F(RuleFunctionBoxTest, AProblemNamesThePhotoOfItsFourthArgument) {
  Build(false);
  vPhoto* photo = built->photos[1];
  const struct {
    double photo;
    int32_t kind;
    vPhoto* expected;
  } cases[] = {{Id(photo), 30, photo}, {Id(photo), 31, photo}, {Id(photo) + 1000, 30, nullptr}};
  for (const auto& c : cases) {
    DeleteProblems(g_ruleProblems);
    Call("v188", {0, 0, double(c.kind), c.photo});
    ASSERT_EQ(g_ruleProblems.Count(), 1) << c.photo;
    EXPECT_EQ(g_ruleProblems.First()->kind, c.kind);
    EXPECT_EQ(g_ruleProblems.First()->photo, c.expected) << c.photo;
  }
  DeleteProblems(g_ruleProblems);
}

TEST_F(RuleFunctionTest, FaceKindIsSetOnlyOnAKindlessFace) {
  vFace* kindless = new vFace();
  vFace* kinded = new vFace();
  kinded->globalPlaneKind = 5;
  Call("v190", {double(kindless->Id()), 4});
  Call("v190", {double(kinded->Id()), 4});
  EXPECT_EQ(kindless->globalPlaneKind, 4);
  EXPECT_EQ(kinded->globalPlaneKind, 5);
}

TEST_F(RuleFunctionTest, TermsJoinTheRunningAdjustmentOnly) {
  vEdge* line = NewLine({0.0, 0.0, 0.0}, kAxisComputed, {1.0, 0.0, 0.0}, kAxisComputed);
  Call("v251", {double(line->Id()), 0});  // no adjustment: nothing to join
  vModelAdjustment adjustment(10.0);
  const size_t before = adjustment.Terms().size();
  Call("v251", {double(line->Id()), 0});
  EXPECT_EQ(adjustment.Terms().size(), before + 1);
}

TEST_F(RuleFunctionTest, InertFunctionsAndMissingEntitiesChangeNothing) {
  vModelAdjustment adjustment(10.0);
  std::stringbuf log;
  RedirectLogStream(&log);
  for (const char* name : {"v184", "v191", "v192", "v254", "v231"}) {
    EXPECT_EQ(Call(name, {1, 2, 3, 4}), 0) << name;
  }
  // Triangulation requests and length locating need the point and both lines.
  EXPECT_EQ(Call("v242", {9999, 9998, 9997, 0}), 0);
  EXPECT_EQ(Call("v243", {9999, 9998, 9997, 0, 1}), 0);
  RedirectLogStream(nullptr);
  EXPECT_TRUE(log.str().empty());
  EXPECT_TRUE(adjustment.Steps().empty());
  EXPECT_EQ(g_ruleProblems.Count(), 0);
}

}  // namespace

}  // namespace rule_functions_test
