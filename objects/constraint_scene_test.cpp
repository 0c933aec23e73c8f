// Calculate 3D end to end with geometric constraints: synthetic scenes whose
// truth keeps each constraint, solved with the shipped rule base, and the
// located model checked for the constraint holding. Where a scene can, the
// constraint carries what the marks alone do not give (the model's scale, a
// point seen in one photo only), so that a constraint applied the wrong way
// shows in the result.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/edge.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "objects/constraint_classes.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace constraint_scene_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

std::string RuleBasePath() { return (SourceDir() / "data" / "tessary.dat").string(); }

constexpr double kPi = 3.14159265358979323846;

// A box of 200 x 120 x 100 with axis edges seen by a ring of four cameras,
// and beyond it the points P and P2 above its far edge (the lines c0-P and
// c1-P2 run parallel, perpendicular to the box's X edges and 200 long), the
// point R below P (the line c0-R is 150 long), a point M on the line of the
// X edge c0-c1 past its end, and a point Q in the plane of c0, c1, P and P2.
struct ConstraintScene {
  explicit ConstraintScene(bool knownEdge) {
    const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
    const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
    c0 = corners[0];
    c1 = corners[1];
    c2 = corners[2];
    p = scene.AddPoint(scene.Position(c0) + Vec3{0, 120, 160}, "P");
    p2 = scene.AddPoint(scene.Position(c1) + Vec3{0, 120, 160}, "P2");
    r = scene.AddPoint(scene.Position(c0) + Vec3{0, 90, 120}, "R");
    m = scene.AddPoint(scene.Position(c1) + Vec3{60, 0, 0}, "M");
    q = scene.AddPoint(scene.Position(c0) + Vec3{250, 60, 80}, "Q");
    slant = scene.AddLine(c0, p);
    slant2 = scene.AddLine(c1, p2);
    shortSlant = scene.AddLine(c0, r);
    if (knownEdge) scene.AddDistance(c0, c1);
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                   30.0, 20.0));
    options.pictureFolder = dir.Path();
    built = std::make_unique<SceneProject>(scene, options);
    RegisterConstraintClasses();
  }
  ~ConstraintScene() { DeleteProblems(g_ruleProblems); }

  vPoint* Point(int i) const { return built->points[static_cast<std::size_t>(i)]; }
  vEdge* Line(int i) const { return built->lines[static_cast<std::size_t>(i)]; }
  // The box edge between two corners (an axis line of the scene).
  vEdge* Edge(int a, int b) const { return Point(a)->FindLineTo(Point(b)); }

  // Gives the line a known length, as the line dialog enters it.
  static void EnterLength(vEdge* line, double length) {
    vEdgePosition* record = line->FindPosition(0);
    record->enteredLength = length;
    record->length = length;
    record->lengthState = vEdgePosition::kLengthKnown;
    record->lengthKnown = 1;
  }

  // Runs Calculate 3D with the shipped rule base.
  void Solve() {
    vCalcProgress sink;
    std::string error;
    ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;
    ASSERT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
    int32_t unlocatedPoints = 0, located = 0, unlocatedPhotos = 0, photos = 0;
    built->Project().CountLocated(located, photos, unlocatedPoints, unlocatedPhotos);
    EXPECT_EQ(unlocatedPhotos, 0);
  }

  // The located key-0 coordinate of the scene point; fails the test when
  // it is not located.
  Vec3 Located(int i) const {
    const vPointPosition* position = Point(i) ? Point(i)->FindPosition(0) : nullptr;
    EXPECT_TRUE(position && position->IsCoordinateKnown()) << scene.points[static_cast<std::size_t>(i)].name;
    if (!position) return {};
    return {position->coordinate.x, position->coordinate.y, position->coordinate.z};
  }
  double Length(int a, int b) const { return Norm(Located(b) - Located(a)); }

  static double Norm(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
  static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // The angle in degrees between the lines a0-a1 and b0-b1.
  double Angle(int a0, int a1, int b0, int b1) const {
    const Vec3 u = Located(a1) - Located(a0);
    const Vec3 v = Located(b1) - Located(b0);
    const double c = Dot(u, v) / (Norm(u) * Norm(v));
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / kPi;
  }

  SyntheticScene scene;
  ScratchDir dir;
  SceneProjectOptions options;
  std::unique_ptr<SceneProject> built;
  int c0 = 0, c1 = 0, c2 = 0, p = 0, p2 = 0, r = 0, m = 0, q = 0;
  int slant = 0, slant2 = 0, shortSlant = 0;
};

TEST(ConstraintScene, PerpendicularParallelColinearAndEqualLinesHold) {
  ASSERT_TRUE(g_functionsInstalled);
  ConstraintScene s(true);
  vEdge* xEdge = s.Edge(s.c0, s.c1);
  ASSERT_NE(xEdge, nullptr);

  auto* perpendicular = new vPerpendicularConstraint();
  perpendicular->AddLine(xEdge);
  perpendicular->AddLine(s.Line(s.slant));
  auto* parallel = new vParallelConstraint();
  parallel->AddLine(s.Line(s.slant), true);
  parallel->AddLine(s.Line(s.slant2), true);
  auto* colinear = new vColinearConstraint();
  colinear->AddLine(xEdge);
  colinear->AddPoint(s.Point(s.m));
  auto* equal = new vEqualLengthConstraint();
  equal->AddLine(s.Line(s.slant));
  equal->AddLine(s.Line(s.slant2));
  s.Solve();

  // The box's known edge sets the scale: 200 for each slanted line.
  EXPECT_NEAR(s.Length(s.c0, s.c1), 200.0, 0.05);
  EXPECT_NEAR(s.Angle(s.c0, s.c1, s.c0, s.p), 90.0, 0.01);
  EXPECT_NEAR(s.Angle(s.c0, s.p, s.c1, s.p2), 0.0, 0.01);
  EXPECT_NEAR(s.Length(s.c0, s.p), s.Length(s.c1, s.p2), 0.05);
  EXPECT_NEAR(s.Length(s.c0, s.p), 200.0, 0.05);
  // M lies on the line of the X edge.
  const Vec3 along = s.Located(s.c1) - s.Located(s.c0);
  const Vec3 off = s.Located(s.m) - s.Located(s.c0);
  EXPECT_LT(ConstraintScene::Norm(ConstraintScene::Cross(along, off)) / ConstraintScene::Norm(along),
            0.05);
}

TEST(ConstraintScene, EqualLengthCarriesTheScaleToTheBox) {
  // No box edge has a length: the slanted line's length reaches the X edge
  // only through the constraint.
  ASSERT_TRUE(g_functionsInstalled);
  ConstraintScene s(false);
  ConstraintScene::EnterLength(s.Line(s.slant), 200.0);
  auto* equal = new vEqualLengthConstraint();
  equal->AddLine(s.Line(s.slant));
  equal->AddLine(s.Edge(s.c0, s.c1));
  s.Solve();
  EXPECT_NEAR(s.Length(s.c0, s.c1), 200.0, 0.05);
  EXPECT_NEAR(s.Length(s.c0, s.c2), 120.0, 0.05);
  EXPECT_NEAR(s.Length(s.c0, s.p), 200.0, 0.05);
}

TEST(ConstraintScene, ProportionalLengthIsTheFirstLineOverTheSecond) {
  // The X edge (200) is the first line, the short slanted line (150,
  // entered) the second: the ratio 4/3 gives the box its true scale only
  // when it is read as first over second (the other way would make the
  // edge 112.5 long).
  ASSERT_TRUE(g_functionsInstalled);
  ConstraintScene s(false);
  ConstraintScene::EnterLength(s.Line(s.shortSlant), 150.0);
  auto* proportion =
      new vProportionalLengthConstraint(s.Edge(s.c0, s.c1), s.Line(s.shortSlant), 200.0 / 150.0);
  ASSERT_EQ(proportion->GetFirstLine(), s.Edge(s.c0, s.c1));
  s.Solve();
  EXPECT_NEAR(s.Length(s.c0, s.c1), 200.0, 0.05);
  EXPECT_NEAR(s.Length(s.c0, s.c2), 120.0, 0.05);
  EXPECT_NEAR(s.Length(s.c0, s.c1) / s.Length(s.c0, s.r), 200.0 / 150.0, 1e-3);
}

TEST(ConstraintScene, ACoplanarPlaneLocatesAPointSeenInOnePhoto) {
  ASSERT_TRUE(g_functionsInstalled);
  ConstraintScene s(true);
  // Q keeps its mark in one photo only: its ray meets the plane.
  vPoint* q = s.Point(s.q);
  ASSERT_NE(q, nullptr);
  bool kept = false;
  for (vPhoto* photo : s.built->photos) {
    vPointMark* mark = q->FindMarkInPhoto(photo);
    if (!mark) continue;
    if (kept) {
      delete mark;
    } else {
      kept = true;
    }
  }
  ASSERT_TRUE(kept);
  auto* coplanar = new vCoplanarConstraint();
  for (int i : {s.c0, s.c1, s.p, s.p2, s.q}) coplanar->AddPoint(s.Point(i));
  s.Solve();

  EXPECT_EQ(coplanar->normalKnown, 1);
  const Vec3 origin = s.Located(s.c0);
  const Vec3 normal = ConstraintScene::Cross(s.Located(s.c1) - origin, s.Located(s.p) - origin);
  for (int i : {s.p2, s.q}) {
    const double distance =
        ConstraintScene::Dot(s.Located(i) - origin, normal) / ConstraintScene::Norm(normal);
    EXPECT_LT(std::fabs(distance), 0.05) << s.scene.points[static_cast<std::size_t>(i)].name;
  }
  // And Q where it truly is, measured from the box corner.
  const Vec3 offset = s.Located(s.q) - origin;
  EXPECT_NEAR(offset.x, 250.0, 0.1);
  EXPECT_NEAR(offset.y, 60.0, 0.1);
  EXPECT_NEAR(offset.z, 80.0, 0.1);
}

}  // namespace

}  // namespace constraint_scene_test
