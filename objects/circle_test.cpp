// The circle object, its items and traces on a synthetic scene whose photos
// are located at the truth: the plane choice and search, the radius
// estimate, the fit and the placing of the circle's points, the records,
// and the lifecycle rules.

#include "objects/circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/curve_trace_registry.h"
#include "model/record_registry.h"
#include "model/solver_constants.h"
#include "objects/circle_classes.h"
#include "objects/circle_fit.h"
#include "objects/circle_item.h"
#include "objects/circle_test_rig.h"
#include "objects/circle_trace.h"
#include "objects/circle_variables.h"
#include "model/vertex_chain.h"
#include "geometry/shape3d.h"
#include "platform/archive.h"
#include "model/project.h"
#include "solver/adjust_objective.h"
#include "solver/point_variables.h"
#include "testing/curve_stand_ins.h"
#include "testing/scenes/scene_camera.h"
#include "testing/test_support.h"

namespace circle_test {

namespace {

using namespace tsy::testing;

constexpr double kPi = 3.14159265358979323846;

double AngleBetweenAxes(const Vec3& a, const Vec3& b) {
  return std::acos(std::min(1.0, std::fabs(a.Dot(b)) / (a.Norm() * b.Norm())));
}

// A scene of three cameras around the origin looking at it (the box only
// gives the scene its size), and a fourth straight above it.
SyntheticScene CircleScene() {
  SyntheticScene scene;
  scene.AddBox({0, 0, 0}, {4, 4, 2});
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, {0, 0, 0}, 3, 14.0, 35.0, 10.0));
  SceneCamera above = model;
  above.name = "above";
  above.position = {0.0, 0.0, 14.0};
  above.LookAt({0, 0, 0}, {0, 1, 0});
  scene.AddCameras({above});
  return scene;
}

class CircleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCircleClasses();
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    built = std::make_unique<SceneProject>(scene, options);
  }
  void TearDown() override { built.reset(); }

  EnteredCircle Enter(const SceneCircle& truth, const std::vector<int>& cameras,
                      int32_t planeKind = 0, double from = 0.0, double to = 360.0) {
    return EnterCircle(*built, scene, truth, cameras, {10.0, 100.0, 170.0, 250.0}, planeKind, from,
                       to);
  }

  void LocateCentre(const EnteredCircle& c, const SceneCircle& truth) {
    c.centre->GetPosition(0)->SetCoord(truth.centre.x, truth.centre.y, truth.centre.z, kAxisComputed);
  }

  // The item as a perfect fit would leave it.
  void FitToTruth(const EnteredCircle& c, const SceneCircle& truth) {
    LocateCentre(c, truth);
    vCircleItem& item = *c.item;
    item.normal = v3DUnitVector(truth.normal.x, truth.normal.y, truth.normal.z);
    item.radius = truth.radius;
    item.radiusState = vCircleItem::kRadiusEstimated;
    item.plane = item.CurrentPlane();
    item.planeSet = 1;
    item.planeChosen = 1;
  }

  SyntheticScene scene = CircleScene();
  ScratchDir dir;
  std::unique_ptr<SceneProject> built;
  const SceneCircle level{{0.5, -0.5, 0.0}, {0, 0, 1}, 1.5};
  const SceneCircle tilted{{-0.3, 0.4, 0.6}, Vec3{0.3, -0.45, 0.84}.Normalized(), 1.2};
};

TEST_F(CircleTest, FitRecoversTheCircleAndPlacesItsPoints) {
  struct Case {
    std::string name;
    SceneCircle truth;
    int32_t planeKind;
    double from, to;
  };
  const std::vector<Case> cases = {
      {"level circle in the XY plane", level, 4, 0.0, 360.0},
      {"tilted circle, plane free", tilted, 0, 0.0, 360.0},
      {"tilted arc, plane free", tilted, 0, -20.0, 200.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EnteredCircle entered = Enter(c.truth, {0, 1, 2}, c.planeKind, c.from, c.to);
    // The centre is found from the centre marks (the ellipses' centres, off
    // the circle's own image) and the radius from their rays, then both are
    // refined with the normal by the fit. Its rays alone also fit circles
    // turned about the lines of sight, and its single-precision minimiser
    // stops early in their long valleys: the fit is a start, which the
    // whole-model adjustment finishes with the points' own marks.
    ASSERT_EQ(entered.circle->Fit(0), 1);
    const vCircleItem& item = *entered.item;
    EXPECT_EQ(item.IsSolvable(), 1);
    const v3DPoint& centre = entered.centre->FindPosition(0)->coordinate;
    EXPECT_LT(Distance(ToVec(centre), c.truth.centre), 0.02 * c.truth.radius);
    EXPECT_LT(AngleBetweenAxes(ToVec(item.normal), c.truth.normal), 1.5 * kPi / 180.0)
        << AngleBetweenAxes(ToVec(item.normal), c.truth.normal) * 180.0 / kPi << " degrees";
    EXPECT_NEAR(item.radius, c.truth.radius, 0.1 * c.truth.radius)
        << Distance(ToVec(centre), c.truth.centre);
    EXPECT_EQ(item.radiusState, vCircleItem::kRadiusEstimated);
    // The points are placed on the fitted circle, near where they truly
    // are: their direction comes from the centre marks' rays.
    const Vec3 n = ToVec(item.normal).Normalized();
    const double degrees[] = {10.0, 100.0, 170.0, 250.0};
    for (std::size_t k = 0; k < entered.points.size(); ++k) {
      const vPointPosition* position = entered.points[k]->FindPosition(0);
      EXPECT_TRUE(position->IsCoordinateKnown());
      const Vec3 offset = ToVec(position->coordinate) - ToVec(centre);
      EXPECT_NEAR(offset.Dot(n), 0.0, 1e-9);
      EXPECT_NEAR(offset.Norm(), item.radius, 1e-9);
      EXPECT_LT(Distance(ToVec(position->coordinate), c.truth.PointAt(degrees[k])), 0.15 * c.truth.radius)
          << "point at " << degrees[k];
    }
    delete entered.circle;
  }
}

TEST_F(CircleTest, TheToolsCircleIsDrawnThroughItsPicksAroundANewCentre) {
  vPhoto* photo = built->photos[0];
  const SceneEllipse seen = ImageOfCircle(scene.cameras[0], level);
  const vEllipse2d ellipse = ProgramEllipse(seen, true);
  vVertexChain picks;
  std::vector<v2DPoint> at;
  for (double t : {0.3, 2.0, 4.1}) {
    v2DPoint p;
    ellipse.PointAt(t, p);
    at.push_back(p);
    picks.AddTail(new vChainVertex(p, photo, nullptr, nullptr, 0));
  }
  const int32_t curves = g_curves->Count();
  auto* circle = new vCircle(photo, ellipse, 1, picks, 4);
  EXPECT_EQ(g_curves->Count(), curves + 1);
  EXPECT_EQ(circle->GetPlaneKind(), 4);
  ASSERT_NE(circle->FindItem(photo->positionKey), nullptr);
  vCircleTrace* trace = static_cast<vCircleTrace*>(circle->FindTrace(photo));
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->ellipse.centre.x, ellipse.centre.x);
  // The three picks became points of the circle, snapped to the trace where
  // they were picked.
  EXPECT_EQ(circle->points.Count(), 3);
  EXPECT_EQ(trace->marks.Count(), 3);
  int k = 0;
  for (vPointMark* mark : trace->marks) {
    EXPECT_EQ(mark->SnapTrace(), trace);
    EXPECT_EQ(mark->ownsTrace, 1);
    v2DPoint on;
    ellipse.PointAt(mark->snapParameter, on);
    EXPECT_NEAR(on.DistanceTo(at[static_cast<std::size_t>(k)]), 0.0, 0.002);
    ++k;
  }
  // A new centre point, marked at the ellipse's centre and holding the
  // circle.
  ASSERT_NE(circle->centre, nullptr);
  EXPECT_TRUE(circle->centre->attachedItems.Contains(circle));
  ASSERT_NE(trace->centreMark, nullptr);
  EXPECT_EQ(trace->centreMark->circleTrace, trace);
  EXPECT_EQ(trace->centreMark->measuredX, ellipse.centre.x);
  EXPECT_EQ(trace->centreMark->Point(), circle->centre);
  picks.DeleteAll();
}

TEST_F(CircleTest, PlaneKindsGiveTheirNormalsWithoutLookingAtTheTraces) {
  const EnteredCircle entered = Enter(tilted, {0});
  const struct {
    int32_t kind;
    Vec3 normal;
  } kinds[] = {{4, {0, 0, 1}}, {5, {1, 0, 0}}, {6, {0, 1, 0}}};
  for (const auto& k : kinds) {
    entered.circle->SetPlaneKind(k.kind);
    entered.item->planeChosen = 0;
    EXPECT_EQ(entered.item->ChoosePlane(), 1);
    EXPECT_EQ(entered.item->planeChosen, 1);
    EXPECT_EQ(Distance(ToVec(entered.item->normal), k.normal), 0.0) << k.kind;
  }
}

TEST_F(CircleTest, PlaneSearchFindsATiltedPlaneAndRefinesItsLatticeDirection) {
  const EnteredCircle entered = Enter(tilted, {0, 1, 2});
  LocateCentre(entered, tilted);
  ASSERT_EQ(entered.item->ChoosePlane(), 1);
  // The lattice's directions lie about ten degrees apart; the refined one
  // is as good as the ellipses' ratios and axes (perspective bends them a
  // little) allow.
  EXPECT_LT(AngleBetweenAxes(ToVec(entered.item->normal), tilted.normal), 1.5 * kPi / 180.0);
  // Two photos are enough to find it.
  const EnteredCircle two = Enter(tilted, {1, 2});
  LocateCentre(two, tilted);
  ASSERT_EQ(two.item->SearchPlane(), 1);
  EXPECT_LT(AngleBetweenAxes(ToVec(two.item->normal), tilted.normal), 3.0 * kPi / 180.0);
}

TEST_F(CircleTest, PlaneSearchWithoutACandidateFails) {
  const EnteredCircle entered = Enter(tilted, {0, 1});
  // The centre is not located: no trace has anything to say.
  entered.item->normal = v3DUnitVector(0.0, 1.0, 0.0);
  EXPECT_EQ(entered.item->SearchPlane(), 0);
  EXPECT_EQ(entered.item->ChoosePlane(), 0);
  EXPECT_EQ(entered.item->planeChosen, 0);
  EXPECT_EQ(Distance(ToVec(entered.item->normal), {0, 1, 0}), 0.0);
  // Nor has a photo that is not located, once the centre is.
  LocateCentre(entered, tilted);
  for (vCircleTrace* trace : entered.traces) static_cast<vPhoto*>(trace->photo)->orientationKnown = 0;
  EXPECT_EQ(entered.item->SearchPlane(), 0);
}

TEST_F(CircleTest, ATraceSeenAsACircleMakesTheNormalItsCamerasAxis) {
  const EnteredCircle entered = Enter(level, {3, 0});
  LocateCentre(entered, level);
  vPlaneCandidate candidate;
  EXPECT_EQ(entered.traces[0]->PlaneCandidate(candidate), vCircleTrace::kNearlyCircular);
  ASSERT_EQ(entered.item->SearchPlane(), 1);
  // The camera above looks straight down.
  EXPECT_LT(AngleBetweenAxes(ToVec(entered.item->normal), {0, 0, 1}), 0.05);
}

TEST_F(CircleTest, RadiusEstimateComesFromLocatedPhotosAndLeavesAMeasuredRadiusApart) {
  const EnteredCircle entered = Enter(level, {0, 1});
  vCircleItem& item = *entered.item;
  item.measuredRadius = 2.0;
  item.measuredSet = 1;
  item.radius = 7.0;
  // No plane yet: the measured radius stands in, the calculated one stays.
  EXPECT_EQ(item.EstimateRadius(), 1);
  EXPECT_EQ(item.radius, 7.0);
  LocateCentre(entered, level);
  item.plane.SetFromPointAndNormal(v3DPoint(0.5, -0.5, 0.0), v3DUnitVector(0, 0, 1));
  item.planeSet = 1;
  // Photos that are not located give no rays: still the measured radius.
  for (vCircleTrace* trace : entered.traces) static_cast<vPhoto*>(trace->photo)->orientationKnown = 0;
  EXPECT_EQ(item.EstimateRadius(), 1);
  EXPECT_EQ(item.radius, 7.0);
  item.measuredSet = 0;
  EXPECT_EQ(item.EstimateRadius(), 0);
  // Located photos overwrite it with the estimate (the centre marks' rays
  // miss the true centre a little: the ellipse's centre is not the image of
  // the circle's).
  for (vCircleTrace* trace : entered.traces) static_cast<vPhoto*>(trace->photo)->orientationKnown = 1;
  item.measuredSet = 1;
  EXPECT_EQ(item.EstimateRadius(), 1);
  EXPECT_NEAR(item.radius, 1.5, 0.1);
  EXPECT_EQ(item.radiusState, vCircleItem::kRadiusEstimated);
}

TEST_F(CircleTest, FitSamplesEveryMarkAndSixEllipsePointsPerLocatedTrace) {
  const EnteredCircle entered = Enter(level, {0, 1});
  static_cast<vPhoto*>(entered.traces[1]->photo)->orientationKnown = 0;
  // Three of the four points are marked on the located trace.
  delete entered.points[3];
  EXPECT_EQ(entered.traces[0]->marks.Count(), 3);
  vCircleFit fit(*entered.item);
  EXPECT_EQ(fit.SampleCount(), 9);
  EXPECT_EQ(fit.FreeCount(), 7);
}

TEST_F(CircleTest, FitWithEverythingHeldStillSucceeds) {
  const EnteredCircle entered = Enter(level, {0, 1}, 4);
  vPointPosition* centre = entered.centre->GetPosition(0);
  centre->entered = v3DPoint(0.5, -0.5, 0.0);
  centre->enteredX = centre->enteredY = centre->enteredZ = 1;
  centre->Reset();
  entered.item->measuredRadius = 1.5;
  entered.item->measuredSet = 1;
  EXPECT_EQ(vCircleFit(*entered.item).FreeCount(), 0);
  ASSERT_EQ(entered.item->Fit(), 1);
  EXPECT_EQ(centre->coordinate.x, 0.5);
  EXPECT_EQ(entered.item->IsSolvable(), 1);
}

TEST_F(CircleTest, FitFailsWithoutACentreAndKeepsWhatItFound) {
  const EnteredCircle entered = Enter(level, {0, 1}, 4);
  EXPECT_EQ(entered.circle->Fit(7), 0);  // no item for the key
  entered.circle->centre->attachedItems.Remove(entered.circle);
  entered.circle->centre = nullptr;
  EXPECT_EQ(entered.item->Fit(), 0);
  EXPECT_EQ(entered.item->GetCentrePosition(), nullptr);
  // Without marks for its rays the radius cannot be estimated, but the
  // plane found on the way stays.
  entered.circle->centre = entered.centre;
  LocateCentre(entered, level);
  for (vCircleTrace* trace : entered.traces) static_cast<vPhoto*>(trace->photo)->orientationKnown = 0;
  EXPECT_EQ(entered.item->Fit(), 0);
  EXPECT_EQ(entered.item->planeSet, 1);
  EXPECT_EQ(entered.item->planeChosen, 1);
  EXPECT_EQ(entered.item->IsSolvable(), 0);
}

TEST_F(CircleTest, PlacingAPointSkipsPhotosThatAreNotLocated) {
  const EnteredCircle entered = Enter(tilted, {0, 1, 2});
  FitToTruth(entered, tilted);
  vPointPosition* position = entered.points[1]->FindPosition(0);
  position->Reset();
  // One located photo is enough to place a point on a known circle.
  static_cast<vPhoto*>(entered.traces[0]->photo)->orientationKnown = 0;
  static_cast<vPhoto*>(entered.traces[2]->photo)->orientationKnown = 0;
  EXPECT_EQ(entered.circle->PlacePoint(*position), 1);
  EXPECT_LT(Distance(ToVec(position->coordinate), tilted.PointAt(100.0)), 1e-9);
  static_cast<vPhoto*>(entered.traces[1]->photo)->orientationKnown = 0;
  position->Reset();
  EXPECT_EQ(entered.circle->PlacePoint(*position), 0);
  entered.circle->PlaceCirclePoints(*entered.item);
  EXPECT_FALSE(position->IsCoordinateKnown());
}

TEST_F(CircleTest, PlaneIsTheFittedOneOrThroughTheBestKnownPoint) {
  const EnteredCircle entered = Enter(level, {0, 1}, 4);
  vPlane plane;
  EXPECT_EQ(entered.circle->GetPlane(5, plane), nullptr);  // no item for the key
  // Not fitted and no point known: nothing to put the plane through.
  EXPECT_EQ(entered.circle->GetPlane(0, plane), nullptr);
  // A known point of the circle carries the chosen plane.
  entered.points[2]->GetPosition(0)->SetCoord(1.0, 2.0, 0.25, kAxisComputed);
  ASSERT_EQ(entered.circle->GetPlane(0, plane), &plane);
  EXPECT_NEAR(plane.D() / plane.C(), -0.25, 1e-12);
  EXPECT_NEAR(std::fabs(plane.C()), 1.0, 1e-12);
  // Fitted: through the centre with the item's normal.
  FitToTruth(entered, level);
  ASSERT_EQ(entered.circle->GetPlane(0, plane), &plane);
  EXPECT_NEAR(plane.D() / plane.C(), 0.0, 1e-12);
  // And its shape is the circle.
  vLinkedList<vShape3d> shapes;
  entered.circle->AddShapes(shapes, 0);
  ASSERT_EQ(shapes.Count(), 1);
  auto* shape = dynamic_cast<vCircle3d*>(shapes.First());
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Radius(), 1.5);
  shapes.DeleteAll();
}

TEST_F(CircleTest, ReversingATraceTurnsBothEllipsesAndItsMarks) {
  const EnteredCircle entered = Enter(level, {0}, 0, 20.0, 200.0);
  vCircleTrace& trace = *entered.traces[0];
  const vPointMark* first = trace.marks.First();
  v2DPoint start;
  trace.ellipse.PointAt(trace.ellipse.startAngle, start);
  trace.ellipse2 = trace.ellipse;
  trace.Reverse();
  v2DPoint end;
  trace.ellipse.PointAt(trace.ellipse.endAngle, end);
  EXPECT_NEAR(end.DistanceTo(start), 0.0, 1e-6);
  EXPECT_EQ(trace.ellipse2.axis2.x, trace.ellipse.axis2.x);
  vLinkedList<vPointMark>::Cursor last = trace.marks.Tail();
  EXPECT_EQ(vLinkedList<vPointMark>::Next(last), first);
}

TEST_F(CircleTest, SamplesOfAFullEllipseStopShortOfItsEnd) {
  const EnteredCircle entered = Enter(level, {0});
  v2DPoint samples[4];
  entered.traces[0]->SampleCurve(4, samples);
  const double expected[] = {0.0, 1.2566370, 2.5132741, 3.7699111};
  for (int i = 0; i < 4; ++i) {
    v2DPoint at;
    entered.traces[0]->ellipse.PointAt(expected[i], at);
    EXPECT_NEAR(samples[i].x, at.x, 1e-7) << i;
    EXPECT_NEAR(samples[i].y, at.y, 1e-7) << i;
  }
}

TEST_F(CircleTest, RefitFromTwoMarksWithADegenerateFirstAxis) {
  const EnteredCircle entered = Enter(level, {0});
  vCircleTrace& trace = *entered.traces[0];
  // Only the first two points stay anchors.
  for (std::size_t k = 2; k < entered.points.size(); ++k) {
    entered.points[k]->FindMarkInPhoto(trace.photo)->ownsTrace = 0;
  }
  trace.ellipse.radius1 = 1e-8;
  trace.shapeValue = 0.0;
  trace.Refit(1);
  EXPECT_NEAR(trace.ellipse.radius2 / trace.ellipse.radius1, 1000.0, 1e-9);
  // Through the two marks as the ends of the first axis.
  const vPointMark* a = entered.points[0]->FindMarkInPhoto(trace.photo);
  const vPointMark* b = entered.points[1]->FindMarkInPhoto(trace.photo);
  EXPECT_NEAR(trace.ellipse.radius1, 0.5 * std::hypot(a->measuredX - b->measuredX, a->measuredY - b->measuredY),
              1e-12);
}

TEST_F(CircleTest, ClosingAgainChangesNothingAndOpeningReachesEveryTrace) {
  const EnteredCircle entered = Enter(level, {0, 1});
  vCircleTrace& trace = *entered.traces[0];
  const v2DPoint before = trace.ellipse.centre;
  trace.ellipse.centre = v2DPoint(0.1, 0.1);  // a refit would move it back
  entered.circle->SetClosed(1, 1);
  EXPECT_EQ(trace.ellipse.centre.x, 0.1);
  entered.circle->SetClosed(0, 1);
  for (vCircleTrace* t : entered.traces) {
    EXPECT_EQ(t->closed, 0);
    EXPECT_EQ(t->ellipse.closed, 0);
    EXPECT_EQ(t->ellipse2.closed, 0);
  }
  // Refitted about the centre mark, which sits on the drawn ellipse's centre.
  EXPECT_NEAR(trace.ellipse.centre.x, before.x, 1e-12);
}

TEST_F(CircleTest, DeletingTheLastTraceDeletesTheCircle) {
  const EnteredCircle entered = Enter(level, {0, 1});
  const int32_t curves = g_curves->Count();
  delete entered.traces[0];
  EXPECT_EQ(g_curves->Count(), curves);
  EXPECT_EQ(entered.centre->FindMarkInPhoto(built->photos[0]), nullptr);
  delete entered.traces[1];
  EXPECT_EQ(g_curves->Count(), curves - 1);
}

TEST_F(CircleTest, MergeTakesTheOtherCirclesTracesPointsAndCentre) {
  // The same circle drawn once in photo 0 and once in photo 1.
  const EnteredCircle kept = Enter(level, {0});
  const EnteredCircle other = Enter(level, {1});
  kept.circle->Merge(other.circle, 1);
  EXPECT_EQ(kept.item->traces.Count(), 2);
  EXPECT_EQ(kept.item->FindTrace(built->photos[1]), other.traces[0]);
  EXPECT_EQ(other.traces[0]->GetOwner(), kept.circle);
  EXPECT_TRUE(other.circle->items.IsEmpty());
  EXPECT_EQ(kept.circle->points.Count(), 8);
  EXPECT_TRUE(other.circle->points.IsEmpty());
  // The other centre's mark now belongs to the kept centre.
  EXPECT_NE(kept.centre->FindMarkInPhoto(built->photos[1]), nullptr);
  EXPECT_EQ(other.circle->IsEmpty(), 1);
}

TEST_F(CircleTest, MergingIntoAnotherKindOfObjectDoesNothing) {
  const EnteredCircle entered = Enter(level, {0});
  // A curve object that is no circle.
  tsy::testing::StandInCurveObject stub(vCurveObject::kCodeCurve, true);
  entered.circle->Merge(&stub, 1);
  EXPECT_EQ(entered.item->traces.Count(), 1);
  EXPECT_EQ(entered.circle->points.Count(), 4);
  EXPECT_EQ(entered.circle->centre, entered.centre);
}

TEST_F(CircleTest, RecordsRoundTripAndOlderVersionsRead) {
  const EnteredCircle entered = Enter(tilted, {0, 1});
  ASSERT_EQ(entered.circle->Fit(0), 1);
  auto* owned = new vCircle(entered.centre, entered.circle);
  new vCircleItem(owned, 3);
  owned->SetPlaneKind(5);
  owned->closed = 0;

  vArchive out;
  owned->Serialize(out);
  vArchive in(out.Bytes());
  ASSERT_EQ(in.ReadI16(), vCurveObject::kCodeCircle);
  vCurveObject* loaded = FindCurveObjectMaker(vCurveObject::kCodeCircle)();
  loaded->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  auto* copy = static_cast<vCircle*>(loaded);
  EXPECT_EQ(copy->Id(), owned->Id());
  EXPECT_EQ(copy->centre, entered.centre);
  EXPECT_EQ(copy->owner, entered.circle);
  EXPECT_EQ(copy->GetPlaneKind(), 5);
  EXPECT_EQ(copy->closed, 0);
  ASSERT_NE(copy->FindItem(3), nullptr);
  vArchive again;
  copy->Serialize(again);
  ASSERT_EQ(again.Bytes().size(), out.Bytes().size());
  for (std::size_t i = 0; i < out.Bytes().size(); ++i) {
    ASSERT_EQ(again.Bytes()[i], out.Bytes()[i]) << "byte " << i;
  }

  // An item as a file gives it comes back bit for bit. (Writing a fitted
  // item the first time may differ in the last bit of the plane's axes,
  // which the plane record normalises again when it is read.)
  vArchive first;
  entered.item->Serialize(first);
  vCircleItem loadedOnce(nullptr, 0);
  vArchive firstIn(first.Bytes());
  loadedOnce.Serialize(firstIn);
  EXPECT_TRUE(firstIn.AtEnd());
  EXPECT_EQ(loadedOnce.radius, entered.item->radius);
  EXPECT_EQ(loadedOnce.normal.x, entered.item->normal.x);
  EXPECT_EQ(loadedOnce.planeSet, 1);
  EXPECT_EQ(loadedOnce.planeChosen, 1);
  EXPECT_EQ(loadedOnce.radiusState, vCircleItem::kRadiusEstimated);
  vArchive items;
  loadedOnce.Serialize(items);
  vCircleItem restored(nullptr, 0);
  vArchive itemsIn(items.Bytes());
  restored.Serialize(itemsIn);
  vArchive itemsAgain;
  restored.Serialize(itemsAgain);
  EXPECT_EQ(itemsAgain.Bytes(), items.Bytes());

  struct Old {
    uint16_t version;
    int16_t closedWord;
    int32_t ownerId;
    int16_t expectedClosed, expectedKind;
    vCurveObject* expectedOwner;
  };
  const Old olds[] = {
      {1, 0, 0, 0, 0, nullptr},                  // no plane kind, no owner
      {2, 1, entered.circle->Id(), 1, 0, entered.circle},
      {2, 1, 9999, 1, 0, nullptr},               // an owner that is not there
      {0, 0, 0, 1, 0, nullptr},                  // not even a closed word
  };
  for (const Old& o : olds) {
    vArchive record;
    record.WriteU16(o.version);
    record.WriteI32(77);
    record.WriteI32(entered.centre->Id());
    if (o.version > 0) record.WriteI16(o.closedWord);
    if (o.version > 1) record.WriteI32(o.ownerId);
    record.WriteU32(1);
    record.WriteU16(1);  // an item of version 1: no normal or plane
    record.WriteI32(0);
    record.WriteDouble(2.5);
    record.WriteI16(2);
    record.WriteDouble(0.0);
    record.WriteI16(0);
    vArchive read(record.Bytes());
    auto* circle = new vCircle();
    circle->Serialize(read);
    EXPECT_TRUE(read.AtEnd()) << o.version;
    EXPECT_EQ(circle->closed, o.expectedClosed) << o.version;
    EXPECT_EQ(circle->GetPlaneKind(), o.expectedKind) << o.version;
    EXPECT_EQ(circle->owner, o.expectedOwner) << o.version;
    ASSERT_NE(circle->FindItem(0), nullptr);
    EXPECT_EQ(circle->FindItem(0)->radius, 2.5);
    EXPECT_EQ(circle->FindItem(0)->radiusState, 2);
    EXPECT_EQ(circle->FindItem(0)->planeSet, 0);
    delete circle;
  }
}

TEST_F(CircleTest, ACircleWhoseCentreDidNotLoadIsStoredWithoutOne) {
  vArchive record;
  record.WriteU16(3);
  record.WriteI32(78);
  record.WriteI32(424242);  // no such point
  record.WriteI16(1);
  record.WriteI16(4);
  record.WriteI32(0);
  record.WriteU32(0);
  vArchive read(record.Bytes());
  auto* circle = new vCircle();
  circle->Serialize(read);
  EXPECT_EQ(circle->centre, nullptr);
  vArchive out;
  circle->Serialize(out);
  vArchive back(out.Bytes());
  back.ReadI16();
  back.ReadU16();
  back.ReadI32();
  EXPECT_EQ(back.ReadI32(), 0);
  delete circle;
}

TEST_F(CircleTest, TraceRecordRoundTripsAndFindsItsItemAndCentreMark) {
  const EnteredCircle entered = Enter(level, {0, 1});
  vCircleTrace* trace = entered.traces[0];
  trace->shapeValue = 0.25;
  vArchive out;
  trace->Serialize(out, trace->photo);
  // Hand the centre mark over as a file would find it: to the loaded trace.
  vPhotoMark34* mark = trace->centreMark;
  mark->circleTrace = nullptr;
  trace->centreMark = nullptr;

  vArchive in(out.Bytes());
  ASSERT_EQ(in.ReadI16(), vCurveTrace::kTagCircleTrace);
  vCurveTrace* loaded = FindCurveTraceMaker(vCurveTrace::kTagCircleTrace)(trace->photo);
  loaded->Serialize(in, trace->photo);
  EXPECT_TRUE(in.AtEnd());
  auto* copy = static_cast<vCircleTrace*>(loaded);
  EXPECT_EQ(copy->CircleItem(), entered.item);
  EXPECT_EQ(copy->centreMark, mark);
  EXPECT_EQ(mark->circleTrace, copy);
  EXPECT_EQ(copy->shapeValue, 0.25);
  vArchive again;
  copy->Serialize(again, copy->photo);
  EXPECT_EQ(again.Bytes(), out.Bytes());

  // Version 0 has no closed word and no shape value; an unknown circle
  // leaves the trace on its own.
  vArchive old;
  old.WriteU16(0);
  old.WriteI32(5555);
  old.WriteI32(0);
  vEllipse2d().Serialize(old);
  vEllipse2d().Serialize(old);
  old.WriteU16(0);
  old.WriteU32(0);
  vArchive oldIn(old.Bytes());
  auto* detached = new vCircleTrace(trace->photo);
  detached->Serialize(oldIn, trace->photo);
  EXPECT_TRUE(oldIn.AtEnd());
  EXPECT_EQ(detached->CircleItem(), nullptr);
  EXPECT_EQ(detached->centreMark, nullptr);
  EXPECT_EQ(detached->shapeValue, 0.0);
  delete detached;
}

TEST_F(CircleTest, AProjectFileKeepsItsCirclesWithTheirTracesCentresAndPoints) {
  const EnteredCircle entered = Enter(tilted, {0, 1, 2});
  ASSERT_EQ(entered.circle->Fit(0), 1);
  Enter(level, {1, 3}, 4, 30.0, 250.0);
  vProject& project = built->Project();
  const auto store = [&project] {
    vArchive ar;
    project.Serialize(ar);
    return ar.Bytes();
  };
  const auto reload = [&project](const std::vector<uint8_t>& bytes) {
    project.LoadReplacing([&bytes](vProject& fresh) {
      vArchive ar(bytes);
      fresh.Serialize(ar);
    });
  };
  // Once through a file, then again: the second file is the first.
  reload(store());
  const std::vector<uint8_t> first = store();
  reload(first);
  EXPECT_EQ(store(), first);

  std::vector<vCircle*> circles;
  for (vCurveObject* curve : *g_curves) {
    if (auto* circle = dynamic_cast<vCircle*>(curve)) circles.push_back(circle);
  }
  ASSERT_EQ(circles.size(), 2u);
  const struct {
    int traces;
    int16_t closed;
    int32_t kind;
    int16_t solvable;
  } expected[] = {{3, 1, 0, 1}, {2, 0, 4, 0}};
  for (std::size_t k = 0; k < 2; ++k) {
    vCircle* circle = circles[k];
    vCircleItem* item = circle->FindItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->traces.Count(), expected[k].traces) << k;
    EXPECT_EQ(circle->closed, expected[k].closed) << k;
    EXPECT_EQ(circle->GetPlaneKind(), expected[k].kind) << k;
    EXPECT_EQ(item->IsSolvable(), expected[k].solvable) << k;
    EXPECT_EQ(circle->points.Count(), 4) << k;
    ASSERT_NE(circle->centre, nullptr);
    EXPECT_TRUE(circle->centre->attachedItems.Contains(circle));
    for (vCurveTrace* trace : item->traces) {
      auto* circleTrace = static_cast<vCircleTrace*>(trace);
      ASSERT_NE(circleTrace->centreMark, nullptr);
      EXPECT_EQ(circleTrace->centreMark->circleTrace, circleTrace);
      EXPECT_EQ(circleTrace->centreMark->Point(), circle->centre);
      EXPECT_EQ(trace->marks.Count(), 4);
    }
  }
  EXPECT_LT(Distance(ToVec(circles[0]->centre->FindPosition(0)->coordinate), tilted.centre), 0.05);
}

TEST_F(CircleTest, AdjustmentBlocksFollowThePlaneKindAndTheMeasuredRadius) {
  const EnteredCircle free = Enter(tilted, {0, 1, 2});
  const EnteredCircle planar = Enter(level, {0, 1, 2}, 4);
  const EnteredCircle idle = Enter(level, {0, 1, 2}, 4);
  ASSERT_EQ(free.circle->Fit(0), 1);
  ASSERT_EQ(planar.circle->Fit(0), 1);
  ASSERT_EQ(idle.circle->Fit(0), 1);
  planar.item->measuredSet = 1;
  planar.item->measuredRadius = 1.5;
  // Only circles with a chosen point or centre take part.
  free.centre->GetPosition(0)->chosen = 1;
  planar.points[0]->GetPosition(0)->chosen = 1;

  vAdjustObjective adjustment;
  vProjectCircles circles;
  circles.BuildVariables(adjustment);
  // The free circle: its normal and radius; the planar one with a measured
  // radius: nothing.
  ASSERT_EQ(adjustment.ParameterCounter(), 4);
  EXPECT_EQ(free.item->solveMark, 1);
  EXPECT_EQ(planar.item->solveMark, 1);
  EXPECT_EQ(idle.item->solveMark, 0);
  EXPECT_EQ(planar.centre->GetPosition(0)->chosen, 1);
  EXPECT_EQ(free.circle->IsHeld(0), 1);

  // Offsets from the pass's start, the normal's times the radius: a unit
  // of either moves the rim by about a model unit.
  const v3DUnitVector normal = free.item->normal;
  const double radius = free.item->radius;
  double x[4] = {-1.0, -1.0, -1.0, -1.0};
  for (const auto& block : adjustment.Variables()) block->WriteStart(x);
  EXPECT_EQ(std::vector<double>(x, x + 4), std::vector<double>(4, 0.0));
  EXPECT_EQ(adjustment.Variables()[0]->ParameterScale(1), radius);
  const double moved[4] = {0.1, 0.2, 0.9, 1.7};
  for (const auto& block : adjustment.Variables()) block->SetFromVector(moved);
  EXPECT_DOUBLE_EQ(free.item->normal.y, normal.y + 0.2 / radius);  // not normalised
  EXPECT_DOUBLE_EQ(free.item->radius, radius + 1.7);
  free.item->normalGradient = v3DVector(4, 5, 6);
  free.item->radiusGradient = 7;
  double g[4] = {};
  for (const auto& block : adjustment.Variables()) block->GradientToVector(g);
  EXPECT_DOUBLE_EQ(g[1], 5.0 / radius);
  EXPECT_EQ(g[3], 7.0);
  for (const auto& block : adjustment.Variables()) block->Restore();
  EXPECT_EQ(free.item->normal.y, normal.y);
  EXPECT_EQ(free.item->radius, radius);

  // The error sum of the marked circles only.
  const double all = circles.SumErrors(1.0, 0, 0, 0);
  const double expected = free.item->SumErrors(1.0, 0, 0, 0, 0) + planar.item->SumErrors(1.0, 0, 0, 0, 0);
  EXPECT_DOUBLE_EQ(all, expected);
  EXPECT_GT(all, 0.0);
}

// The circle's blocks over its real error terms, with the centre and a
// point of the circle carried too: the gradient they hand on agrees with
// central differences in their scaled parameters, away from the start.
TEST_F(CircleTest, CircleBlocksAgreeWithDifferencesInTheirScaledParameters) {
  const EnteredCircle entered = Enter(tilted, {0, 1, 2});
  ASSERT_EQ(entered.circle->Fit(0), 1);
  vCircleItem& item = *entered.item;
  vPointPosition* centre = item.GetCentrePosition();
  vPointPosition* point = entered.points[1]->FindPosition(0);
  point->chosen = 1;
  int32_t counter = 0;
  std::vector<std::unique_ptr<vAdjustVariable>> blocks;
  blocks.push_back(std::make_unique<vPointVariable>(counter, centre));
  blocks.push_back(std::make_unique<vPointVariable>(counter, point));
  blocks.push_back(std::make_unique<vCircleOrientationVariable>(counter, &item));
  blocks.push_back(std::make_unique<vCircleRadiusVariable>(counter, &item));
  ASSERT_EQ(counter, 10);
  std::vector<double> p(static_cast<std::size_t>(counter) + 3, 0.0);
  for (auto& block : blocks) block->WriteStart(p.data());
  // Well off the fit: every term has a slope.
  const double away[10] = {0.05, -0.03, 0.04, 0.02, 0.06, -0.05, 0.08, -0.06, 0.03, 0.12};
  for (int k = 0; k < 10; ++k) p[static_cast<std::size_t>(k)] = away[k];
  const double weight = 3.0;
  const auto value = [&](const std::vector<double>& at) {
    for (auto& block : blocks) block->SetFromVector(at.data());
    return item.SumErrors(weight, 0, 0, 0, 0);
  };
  value(p);
  item.ClearAccumulators();
  centre->coordinate.ClearAuxValues();
  point->coordinate.ClearAuxValues();
  item.SumErrors(weight, 1, 0, 0, 0);
  std::vector<double> analytic(p.size(), 0.0);
  for (auto& block : blocks) block->GradientToVector(analytic.data());
  for (std::size_t k = 0; k < 10; ++k) {
    std::vector<double> at = p;
    const double h = 1e-6;
    at[k] = p[k] + h;
    const double up = value(at);
    at[k] = p[k] - h;
    const double down = value(at);
    const double numeric = (up - down) / (2.0 * h);
    EXPECT_NEAR(analytic[k], numeric, 1e-5 * std::fabs(numeric) + 1e-9) << "parameter " << k;
  }
}

TEST_F(CircleTest, ErrorSumCountsChosenPointsAndFourSamplesOfLocatedTraces) {
  const EnteredCircle entered = Enter(tilted, {0, 1, 2});
  ASSERT_EQ(entered.circle->Fit(0), 1);
  vCircleItem& item = *entered.item;
  item.radius *= 1.1;  // so that every part has something to say
  vPointPosition* centre = item.GetCentrePosition();
  vPointPosition* chosen = entered.points[0]->FindPosition(0);
  chosen->chosen = 1;
  double expected = item.PointError(*chosen, *centre, 2.0, 0);
  for (vCircleTrace* trace : entered.traces) {
    if (trace == entered.traces[2]) continue;
    v2DPoint samples[4];
    trace->SampleCurve(4, samples);
    for (const v2DPoint& s : samples) {
      expected += item.TraceSampleError(s, *static_cast<vPhoto*>(trace->photo), *centre, 2.0, 0, 0, 0);
    }
  }
  static_cast<vPhoto*>(entered.traces[2]->photo)->orientationKnown = 0;
  EXPECT_NEAR(item.SumErrors(2.0, 0, 0, 0, 0), expected, 1e-12 * expected);
  // The gradient flag adds the radius's derivative: check it by differences.
  item.ClearAccumulators();
  item.SumErrors(2.0, 1, 0, 0, 0);
  const double h = 1e-6;
  const double r = item.radius;
  item.radius = r + h;
  const double up = item.SumErrors(2.0, 0, 0, 0, 0);
  item.radius = r - h;
  const double down = item.SumErrors(2.0, 0, 0, 0, 0);
  item.radius = r;
  EXPECT_NEAR(item.radiusGradient, (up - down) / (2 * h), 1e-5 * std::fabs(item.radiusGradient));
}

}  // namespace

}  // namespace circle_test
