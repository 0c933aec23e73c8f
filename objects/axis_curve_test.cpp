// The axis curve on cameras of a synthetic scene placed at their truth: the
// line estimated from located points and from the view planes of two photo
// curves, points placed on it from their viewing rays, the photo curve's
// segments and mirror marks, merging, the records of every version, and
// what goes with what when photo curves, marks and curves are deleted.

#include "objects/axis_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "objects/axis_curve_classes.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/photo_curve.h"
#include "platform/archive.h"
#include "testing/byte_builder.h"
#include "testing/curve_stand_ins.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace axis_curve_test {

namespace {

using namespace tsy::testing;

// The true axis: through kOnAxis along kAlong (unit); AxisAt (t) lies t
// model units along it.
const Vec3 kOnAxis{-1.0, 0.5, 0.3};
const Vec3 kAlong = Vec3{3.0, 1.0, -0.5}.Normalized();
Vec3 AxisAt(double t) { return kOnAxis + kAlong * t; }

Vec3 ToVec(const v3DObject& p) {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  p.GetXYZ(x, y, z);
  return {x, y, z};
}
Vec3 ToVec(const v3DVector& v) { return {v.x, v.y, v.z}; }
v3DPoint ToPoint(const Vec3& v) { return v3DPoint(v.x, v.y, v.z); }

// Distance of a point from the true axis.
double OffAxis(const Vec3& p) { return (p - kOnAxis).Cross(kAlong).Norm(); }

std::string Stored(vCurveObject& curve) {
  vArchive out;
  curve.Serialize(out);
  return out.BytesAsString();
}

std::string Stored(vCurveTrace& trace) {
  vArchive out;
  trace.Serialize(out, trace.photo);
  return out.BytesAsString();
}

std::string StoredProject(vProject& project) {
  vArchive out;
  project.Serialize(out);
  return out.BytesAsString();
}

class AxisCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAxisCurveClasses();
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, {0, 0, 0}, 4, model.DistanceToFrame(5.0), 25.0, 10.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    built = std::make_unique<SceneProject>(scene, options);
  }

  vPhoto* Photo(int camera) { return built->photos[static_cast<std::size_t>(camera)]; }

  v2DPoint Seen(int camera, const Vec3& at) const {
    const ScenePicturePoint p = scene.cameras[static_cast<std::size_t>(camera)].Project(at);
    return v2DPoint(p.x, p.y);
  }

  // A mark where the camera sees the model point: on the given point, or on
  // a new one.
  vPointMark* MarkAt(int camera, const Vec3& at, vPoint* point = nullptr, int32_t status = kMarkExact) {
    const v2DPoint p = Seen(camera, at);
    if (!point) return CreatePointWithMark(Photo(camera), 0, status, p.x, p.y);
    return new vPointMark(Photo(camera), point->GetPosition(0), status, p.x, p.y);
  }

  // A photo curve clicked where the camera sees the axis at the parameters,
  // the first and last of them becoming its ends.
  vPhotoCurve* Clicked(vCurve* curve, int camera, const std::vector<double>& along) {
    vVertexChain chain;
    for (double t : along) chain.AddTail(new vChainVertex(Seen(camera, AxisAt(t)), Photo(camera), nullptr, nullptr, 0));
    vPhotoCurve* trace = curve->AddPhotoCurve(Photo(camera), chain);
    chain.DeleteAll();
    return trace;
  }

  // A point marked in the cameras, each mark lying on the camera's photo
  // curve of the curve.
  vPoint* PointOnCurve(vCurve* curve, const std::vector<std::pair<int, Vec3>>& seen) {
    vPoint* point = nullptr;
    for (const auto& [camera, at] : seen) {
      vPointMark* mark = MarkAt(camera, at, point);
      point = mark->Point();
      mark->SnapTo(curve->FindTrace(Photo(camera)));
    }
    return point;
  }

  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
};

// ---------------------------------------------------------------------------
// The estimate

TEST_F(AxisCurveTest, LineFromLocatedPointsStartsAtTheFirstAndPointsToTheFarthest) {
  struct Case {
    std::string name;
    std::vector<double> along;   // the points, in list order
    std::vector<bool> located;
    double origin;
    double towards;
  };
  const std::vector<Case> cases = {
      {"two points", {2.0, -1.0}, {true, true}, 2.0, -1.0},
      {"three points, the farthest last", {0.5, 1.0, -3.0}, {true, true, true}, 0.5, -3.0},
      {"three points, the farthest between", {0.5, 4.0, -3.0}, {true, true, true}, 0.5, 4.0},
      {"unlocated points are passed over", {9.0, 0.5, 9.5, 1.5}, {false, true, false, true}, 0.5, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* curve = new vCurve();
    auto* item = new vCurveItem(curve, 0);
    for (std::size_t i = 0; i < c.along.size(); ++i) {
      auto* point = new vPoint(g_pointIdCounter + 1);
      if (c.located[i]) point->GetPosition(0)->SetCoordFromPoint(ToPoint(AxisAt(c.along[i])), kAxisComputed);
      point->SetCurve(curve);
    }
    ASSERT_EQ(item->EstimatePose(), 1);
    EXPECT_EQ(item->originSet, 1);
    EXPECT_EQ(item->directionSet, 1);
    EXPECT_LT(Distance(ToVec(item->origin), AxisAt(c.origin)), 1e-12);
    const Vec3 expected = (AxisAt(c.towards) - AxisAt(c.origin)).Normalized();
    EXPECT_LT(Distance(ToVec(item->direction), expected), 1e-12);
    EXPECT_EQ(curve->IsFitted(0), 1);
    delete curve;
  }
}

TEST_F(AxisCurveTest, OneLocatedPointOrTwoOnTopOfEachOtherGiveNoLine) {
  auto* curve = new vCurve();
  auto* item = new vCurveItem(curve, 0);
  auto* first = new vPoint(g_pointIdCounter + 1);
  first->GetPosition(0)->SetCoordFromPoint(ToPoint(AxisAt(1.0)), kAxisComputed);
  first->SetCurve(curve);
  EXPECT_EQ(item->EstimatePose(), 0);
  EXPECT_EQ(item->directionSet, 0);

  auto* second = new vPoint(g_pointIdCounter + 1);
  second->GetPosition(0)->SetCoordFromPoint(ToPoint(AxisAt(1.0)), kAxisComputed);
  second->SetCurve(curve);
  curve->ResetSolution();
  EXPECT_EQ(item->EstimatePose(), 0);
  EXPECT_EQ(item->directionSet, 0);
  EXPECT_EQ(curve->IsFitted(0), 0);
}

TEST_F(AxisCurveTest, LineFromTheViewPlanesOfTwoPhotoCurves) {
  auto* curve = new vCurve();
  // The two photos show different stretches of the axis: only the line is
  // common to them.
  Clicked(curve, 0, {-2.5, 0.7, 2.0});
  Clicked(curve, 1, {-1.0, 3.0});
  vCurveItem* item = curve->FindItem(0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->EstimatePose(), 1);
  EXPECT_LT(ToVec(item->direction).Cross(kAlong).Norm(), 1e-9);
  // The origin is where the ray of the second photo curve's first mark
  // meets the first view plane: the axis point that mark shows.
  EXPECT_LT(Distance(ToVec(item->origin), AxisAt(-1.0)), 1e-8);
  EXPECT_EQ(curve->IsFitted(0), 1);

  // A known origin is kept, and the estimate then does not count.
  item->directionSet = 0;
  item->origin = ToPoint(AxisAt(5.0));
  EXPECT_EQ(item->EstimatePose(), 0);
  EXPECT_EQ(item->directionSet, 1);
  EXPECT_LT(Distance(ToVec(item->origin), AxisAt(5.0)), 1e-12);
}

TEST_F(AxisCurveTest, ViewPlanesNeedTwoLocatedPhotosOfDifferentStations) {
  struct Case {
    std::string name;
    std::vector<int> cameras;
    int unlocated;        // a camera whose photo is not oriented, or -1
    int sharingStation;   // a camera moved to camera 0's station, or -1
    int16_t estimated;
  };
  const std::vector<Case> cases = {
      {"one photo", {0}, -1, -1, 0},
      {"two photos of one station", {0, 1}, -1, 1, 0},
      {"the first photo unlocated, the next two used", {0, 1, 2}, 0, -1, 1},
      {"the second photo unlocated", {0, 1}, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    built = nullptr;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    built = std::make_unique<SceneProject>(scene, options);
    if (c.sharingStation >= 0) Photo(c.sharingStation)->SetStation(Photo(0)->GetStation());
    if (c.unlocated >= 0) Photo(c.unlocated)->orientationKnown = 0;
    auto* curve = new vCurve();
    for (int camera : c.cameras) Clicked(curve, camera, {-2.0, 2.0});
    vCurveItem* item = curve->FindItem(0);
    EXPECT_EQ(item->EstimatePose(), c.estimated);
    EXPECT_EQ(item->directionSet, c.estimated);
    if (c.estimated) {
      EXPECT_LT(ToVec(item->direction).Cross(kAlong).Norm(), 1e-9);
    }
  }
}

TEST_F(AxisCurveTest, ViewPlaneHoldsTheStationAndTheLineAndNeedsRaysApart) {
  auto* curve = new vCurve();
  vPhotoCurve* trace = Clicked(curve, 2, {-3.0, 3.0});
  vPlane plane;
  ASSERT_TRUE(trace->GetViewPlane(plane));
  const Vec3 normal = ToVec(plane.Normal(0.0, 0.0));
  for (const Vec3& p : {AxisAt(-7.0), AxisAt(0.0), AxisAt(4.0), scene.cameras[2].position}) {
    EXPECT_LT(std::fabs((p - ToVec(plane.PointAt(0.0, 0.0))).Dot(normal)), 1e-9);
  }

  // Two marks whose rays part by an angle whose sine squared is given.
  const SceneCamera& camera = scene.cameras[0];
  const Vec3 axis = camera.ViewingRay(0.5, 0.5);
  const Vec3 across = axis.Cross({0, 0, 1}).Normalized();
  struct Case {
    double sineSquared;
    bool plane;
  };
  for (const Case c : {Case{0.5e-5, false}, Case{2e-5, true}}) {
    SCOPED_TRACE(c.sineSquared);
    const double angle = std::asin(std::sqrt(c.sineSquared));
    const Vec3 a = camera.position + axis * 10.0;
    const Vec3 b = camera.position + (axis * std::cos(angle) + across * std::sin(angle)) * 10.0;
    vPhotoCurve* narrow = new vPhotoCurve(new vCurveItem(curve, 7), Photo(0), MarkAt(0, a), MarkAt(0, b));
    EXPECT_EQ(narrow->GetViewPlane(plane), c.plane);
  }

  // Without two different end marks there is no plane.
  auto* lone = new vPhotoCurve(new vCurveItem(curve, 8), Photo(0), MarkAt(0, AxisAt(0.0)), nullptr);
  EXPECT_FALSE(lone->GetViewPlane(plane));
}

// ---------------------------------------------------------------------------
// Placing points

TEST_F(AxisCurveTest, PointIsPlacedAtTheMeanOfItsRaysClosestApproaches) {
  auto* curve = new vCurve();
  auto* item = new vCurveItem(curve, 0);
  item->origin = ToPoint(kOnAxis);
  item->direction = v3DUnitVector(kAlong.x, kAlong.y, kAlong.z);

  // Each mark shows another place of the axis: the point goes between.
  vPointMark* mark = MarkAt(0, AxisAt(1.0));
  MarkAt(1, AxisAt(2.0), mark->Point());
  vPointPosition* position = mark->position;
  EXPECT_EQ(curve->PlacePoint(*position), 0);  // no line yet
  item->originSet = item->directionSet = 1;
  ASSERT_EQ(curve->PlacePoint(*position), 1);
  EXPECT_LT(Distance(ToVec(position->coordinate), AxisAt(1.5)), 1e-9);
  EXPECT_EQ(position->coordinate.State(0), kAxisComputed);

  // A midpoint mark measures its point too; approximate marks do not.
  auto* midpoint = new vPoint(g_pointIdCounter + 1);
  new vMidpointMark(Photo(2), midpoint->GetPosition(0), Seen(2, AxisAt(-1.0)), Seen(2, AxisAt(-3.0)));
  ASSERT_EQ(curve->PlacePoint(*midpoint->GetPosition(0)), 1);
  EXPECT_LT(OffAxis(ToVec(midpoint->GetPosition(0)->coordinate)), 1e-9);

  vPointMark* rough = MarkAt(0, AxisAt(3.0), nullptr, kMarkApproximate);
  EXPECT_EQ(curve->PlacePoint(*rough->position), 0);
  EXPECT_FALSE(rough->position->IsCoordinateKnown());

  // A key without an item places nothing.
  vPointPosition* other = rough->Point()->GetPosition(4);
  EXPECT_EQ(curve->PlacePoint(*other), 0);
}

TEST_F(AxisCurveTest, TangentShapesAndSolutionFollowTheItem) {
  auto* curve = new vCurve();
  auto* item = new vCurveItem(curve, 0);
  v3DVector out(9, 9, 9);
  EXPECT_EQ(curve->TangentAt(0, v3DPoint(), out), nullptr);
  EXPECT_EQ(curve->TangentAt(3, v3DPoint(), out), nullptr);
  vLinkedList<vShape3d> shapes;
  curve->AddShapes(shapes, 0);
  EXPECT_TRUE(shapes.IsEmpty());

  item->origin = ToPoint(kOnAxis);
  item->direction = v3DUnitVector(kAlong.x, kAlong.y, kAlong.z);
  item->originSet = item->directionSet = 1;
  ASSERT_EQ(curve->TangentAt(0, v3DPoint(), out), &out);
  EXPECT_LT(Distance(ToVec(out), kAlong), 1e-12);
  curve->AddShapes(shapes, 0);
  ASSERT_EQ(shapes.Count(), 1);
  auto* line = dynamic_cast<vLine3d*>(shapes.First());
  ASSERT_NE(line, nullptr);
  EXPECT_LT(Distance(ToVec(line->origin), kOnAxis), 1e-12);
  EXPECT_LT(Distance(ToVec(line->direction), kAlong), 1e-12);
  shapes.DeleteAll();

  item->hold = 1;
  EXPECT_EQ(curve->IsHeld(0), 1);
  EXPECT_EQ(curve->IsHeld(2), 0);
  curve->ResetSolution();
  EXPECT_EQ(curve->IsFitted(0), 0);
  EXPECT_EQ(curve->TangentAt(0, v3DPoint(), out), nullptr);
  EXPECT_EQ(curve->GetPlane(0, *std::make_unique<vPlane>()), nullptr);
}

TEST_F(AxisCurveTest, CircleBuiltAroundTheAxisStandsAcrossItsDirection) {
  auto* axis = new vCurve();
  auto* line = new vCurveItem(axis, 0);
  auto* centre = new vPoint(g_pointIdCounter + 1);
  centre->GetPosition(0)->SetCoordFromPoint(ToPoint(AxisAt(1.0)), kAxisComputed);
  auto* circle = new vCircle(centre, axis);
  auto* ring = new vCircleItem(circle, 0);
  // Without a direction the axis gives no normal, and the circle has no
  // trace to find its plane from.
  EXPECT_EQ(ring->ChoosePlane(), 0);

  line->origin = ToPoint(kOnAxis);
  line->direction = v3DUnitVector(kAlong.x, kAlong.y, kAlong.z);
  line->originSet = line->directionSet = 1;
  ASSERT_EQ(ring->ChoosePlane(), 1);
  EXPECT_LT(Distance(ToVec(ring->normal), kAlong), 1e-12);

  delete axis;
  EXPECT_EQ(circle->owner, nullptr);
}

// ---------------------------------------------------------------------------
// Photo curves

TEST_F(AxisCurveTest, ClickedVerticesBecomeMarksTheEndsAnchoringTheSegment) {
  auto* curve = new vCurve();
  vPhotoCurve* trace = Clicked(curve, 0, {-2.0, -0.5, 1.0, 2.5});
  EXPECT_EQ(trace->GetOwner(), curve);
  EXPECT_EQ(trace->CurveItem(), curve->FindItem(0));
  EXPECT_EQ(curve->FindTrace(Photo(0)), trace);
  ASSERT_EQ(trace->marks.Count(), 4);
  EXPECT_EQ(curve->points.Count(), 4);

  // Image segments run from parameter 1 at their start to 0 at their end.
  std::vector<double> parameters;
  std::vector<int16_t> anchors;
  for (const vPointMark* mark : trace->marks) {
    parameters.push_back(mark->snapParameter);
    anchors.push_back(mark->ownsTrace);
    EXPECT_LT(trace->PointAt(1, mark->snapParameter).DistanceTo(mark->GetPosition(1)), 0.006);
  }
  EXPECT_EQ(anchors, (std::vector<int16_t>{1, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(parameters.front(), 1.0);
  EXPECT_DOUBLE_EQ(parameters.back(), 0.0);
  EXPECT_GT(parameters[1], parameters[2]);
  const v2DSegment& segment = trace->Segment(1);
  EXPECT_LT(segment.StartPoint().DistanceTo(Seen(0, AxisAt(-2.0))), 1e-12);
  EXPECT_LT(segment.EndPoint().DistanceTo(Seen(0, AxisAt(2.5))), 1e-12);
  EXPECT_EQ(trace->StartParameter(2), 0.0);
  EXPECT_EQ(trace->EndParameter(2), 1.0);

  // The segment follows its anchors; reversing turns only the marks.
  vPointMark* end = trace->LastSnappedMark();
  end->Move(0.5, 0.5, 1, 1);
  EXPECT_LT(trace->GetCurve(1)->PointAt(0.0).DistanceTo(v2DPoint(0.5, 0.5)), 1e-12);
  EXPECT_LT(trace->DistanceTo(v2DPoint(0.5, 0.5), 1), 1e-9);
  trace->Reverse();
  EXPECT_EQ(trace->FirstSnappedMark(), end);
  EXPECT_LT(trace->GetCurve(1)->PointAt(1.0).DistanceTo(v2DPoint(0.5, 0.5)), 1e-12);
}

TEST_F(AxisCurveTest, RevolveAxisAnchorsBothMarksAndMirrorMarksFollowIt) {
  auto* curve = new vCurve();
  auto* item = new vCurveItem(curve, 0);
  vPointMark* a = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.3, 0.4);
  vPointMark* b = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.7, 0.4);
  auto* trace = new vPhotoCurve(item, Photo(0), a, b);
  EXPECT_EQ(a->snapParameter, 0.0);
  EXPECT_EQ(b->snapParameter, 1.0);
  EXPECT_EQ(a->ownsTrace, 1);
  EXPECT_EQ(b->ownsTrace, 1);
  EXPECT_EQ(a->Point()->curve, curve);

  // A profile mark mirrored across the axis, as the revolve tool binds it.
  vPointMark* profile = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.5, 0.45);
  auto* mirror = new vPhotoMark33(profile, trace);
  ASSERT_EQ(trace->attachedMarks.Count(), 1);
  EXPECT_NEAR(mirror->measuredX, 0.5, 1e-12);
  EXPECT_NEAR(mirror->measuredY, 0.35, 1e-12);

  // The axis moves down: refitting moves the mirror mark with it.
  a->Move(0.3, 0.5, 1, 1);
  b->Move(0.7, 0.5, 1, 1);
  EXPECT_NEAR(mirror->measuredY, 0.55, 1e-12);

  // The mirror mark going takes itself off the photo curve.
  delete mirror;
  EXPECT_TRUE(trace->attachedMarks.IsEmpty());
}

// ---------------------------------------------------------------------------
// Merging

TEST_F(AxisCurveTest, MergeTakesPhotoCurvesOfNewPhotosOtherItemsAndPoints) {
  auto* kept = new vCurve();
  vPhotoCurve* own = Clicked(kept, 0, {-2.0, 2.0});
  auto* other = new vCurve();
  vPhotoCurve* twin = Clicked(other, 0, {-1.0, 1.0});
  vPhotoCurve* fresh = Clicked(other, 1, {-1.0, 1.0});
  auto* keyed = new vCurveItem(other, 3);
  auto* keyedTrace = new vPhotoCurve(keyed, Photo(2), MarkAt(2, AxisAt(0.0)), MarkAt(2, AxisAt(1.0)));
  (void)twin;
  const int32_t tracesBefore = Photo(0)->curveTraces.Count();

  kept->Merge(other, 1);
  vCurveItem* item = kept->FindItem(0);
  std::vector<vCurveTrace*> traces;
  for (vCurveTrace* trace : item->traces) traces.push_back(trace);
  EXPECT_EQ(traces, (std::vector<vCurveTrace*>{own, fresh}));
  EXPECT_EQ(fresh->GetOwner(), kept);
  // The other's photo curve in a photo this curve already has went.
  EXPECT_EQ(Photo(0)->curveTraces.Count(), tracesBefore - 1);
  EXPECT_EQ(kept->FindItem(3), keyed);
  EXPECT_EQ(keyedTrace->GetOwner(), kept);
  EXPECT_TRUE(other->items.IsEmpty());
  EXPECT_TRUE(other->points.IsEmpty());
  EXPECT_EQ(kept->points.Count(), 6);
  for (const vPoint* point : kept->points) EXPECT_EQ(point->curve, kept);

  // A curve of another kind is left alone.
  auto* stranger = new StandInCurveObject(vCurveObject::kCodeFreeFormCurve, true);
  new vCurveObjectItem(stranger, 0);
  kept->Merge(stranger, 1);
  EXPECT_EQ(kept->items.Count(), 2);
  delete other;
  delete stranger;
}

// ---------------------------------------------------------------------------
// Records

TEST_F(AxisCurveTest, CurveRecordsOfBothItemVersionsRoundTrip) {
  const std::string set = ByteBuilder()
                              .U16(1).I32(0).I16(1).F64(1.5).F64(-2.0).F64(0.25)
                              .I16(1).F64(0.1).F64(0.2).F64(0.3)  // kept as stored
                              .Bytes();
  const std::string body = ByteBuilder().U16(0).I32(7).I32(2).Bytes() + set + ByteBuilder().U16(0).Bytes();
  auto* curve = new vCurve();
  vArchive in = vArchive::FromString(body);
  curve->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(curve->Id(), 7);
  EXPECT_EQ((new vCurve())->Id(), 8);
  ASSERT_EQ(curve->items.Count(), 2);
  const auto* first = static_cast<vCurveItem*>(curve->items.First());
  EXPECT_EQ(first->originSet, 1);
  EXPECT_EQ(first->origin.y, -2.0);
  EXPECT_EQ(first->direction.z, 0.3);
  EXPECT_EQ(first->hold, 0);
  // An item of version 0 holds nothing and is stored as version 1.
  const std::string empty = ByteBuilder()
                                .U16(1).I32(0).I16(0).F64(0).F64(0).F64(0)
                                .I16(0).F64(1).F64(0).F64(0)
                                .Bytes();
  const std::string expected = ByteBuilder().I16(39).U16(0).I32(7).I32(2).Bytes() + set + empty;
  EXPECT_EQ(Stored(*curve), expected);

  // Stored again after a load of its own bytes: the same.
  auto* again = new vCurve();
  vArchive back = vArchive::FromString(expected.substr(2));
  again->Serialize(back);
  EXPECT_EQ(Stored(*again), expected);
}

TEST_F(AxisCurveTest, DamagedCurveRecordsAreArchiveErrors) {
  for (const std::string& body : {ByteBuilder().U16(0).I32(3).I32(-1).Bytes(),
                                  ByteBuilder().U16(0).I32(3).I32(100000).U16(0).Bytes(),
                                  ByteBuilder().U16(0).I32(3).I32(1).U16(1).I32(0).Bytes()}) {
    auto* curve = new vCurve();
    vArchive in = vArchive::FromString(body);
    EXPECT_THROW(curve->Serialize(in), vArchiveError);
    delete curve;
  }
}

TEST_F(AxisCurveTest, TraceRecordRoundTripsAndBindsItsMirrorMarks) {
  auto* curve = new vCurve();
  auto* item = new vCurveItem(curve, 0);
  vPointMark* a = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.3, 0.4);
  vPointMark* b = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.7, 0.4);
  vPointMark* lying = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.5, 0.4);
  vPointMark* profile = CreatePointWithMark(Photo(0), 0, kMarkExact, 0.5, 0.45);
  // A mirror mark as a file gives it: bound to its anchor, not to a trace.
  auto* mirror = new vPhotoMark33(profile, nullptr);
  const std::string body = ByteBuilder()
                               .U16(0).I32(curve->Id())
                               .I32(2).I32(profile->Point()->Id()).I32(9999)  // no such point
                               .U16(0).I32(3)
                               .I32(a->Point()->Id()).F64(1.0).I16(1)
                               .I32(lying->Point()->Id()).F64(0.5).I16(0)
                               .I32(b->Point()->Id()).F64(0.0).I16(1)
                               .Bytes();
  auto* trace = new vPhotoCurve(Photo(0));
  vArchive in = vArchive::FromString(body);
  trace->Serialize(in, Photo(0));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(trace->item, item);
  EXPECT_EQ(item->traces.First(), trace);
  EXPECT_EQ(a->SnapTrace(), trace);
  EXPECT_EQ(lying->snapParameter, 0.5);
  EXPECT_EQ(b->Point()->curve, curve);
  ASSERT_EQ(trace->attachedMarks.Count(), 1);
  EXPECT_EQ(mirror->trace, trace);
  trace->Refit(1);
  EXPECT_NEAR(mirror->measuredY, 0.35, 1e-12);

  // Stored again: the unknown point is gone.
  const std::string expected = ByteBuilder()
                                   .I16(40).U16(0).I32(curve->Id())
                                   .I32(1).I32(profile->Point()->Id())
                                   .Bytes() +
                               body.substr(18);
  EXPECT_EQ(Stored(*trace), expected);
}

TEST_F(AxisCurveTest, TraceRecordWithoutItsCurveOrItemIsLeftWithoutItem) {
  auto* axis = new vCurve();
  new vCurveItem(axis, 5);  // another key than the photo's
  auto* stranger = new StandInCurveObject(vCurveObject::kCodeFreeFormCurve, true);
  new vCurveObjectItem(stranger, 0);
  for (int32_t id : {axis->Id(), stranger->Id(), 4242}) {
    SCOPED_TRACE(id);
    const std::string body = ByteBuilder().U16(0).I32(id).I32(0).U16(0).I32(0).Bytes();
    auto* trace = new vPhotoCurve(Photo(1));
    vArchive in = vArchive::FromString(body);
    trace->Serialize(in, Photo(1));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(trace->item, nullptr);
    delete trace;
  }
  const std::string negative = ByteBuilder().U16(0).I32(axis->Id()).I32(-2).Bytes();
  auto* trace = new vPhotoCurve(Photo(1));
  vArchive in = vArchive::FromString(negative);
  EXPECT_THROW(trace->Serialize(in, Photo(1)), vArchiveError);
  delete trace;
}

TEST_F(AxisCurveTest, ProjectWithAnAxisCurveRoundTripsThroughItsFile) {
  auto* curve = new vCurve();
  Clicked(curve, 0, {-2.0, 0.0, 2.0});
  vPhotoCurve* second = Clicked(curve, 1, {-1.0, 3.0});
  new vPhotoMark33(MarkAt(1, AxisAt(1.0) + Vec3{0, 0, 1}), second);
  ASSERT_EQ(curve->Fit(0), 1);
  const std::string curveRecord = Stored(*curve);
  std::vector<std::string> traceRecords;
  for (vCurveTrace* trace : curve->FindItem(0)->traces) traceRecords.push_back(Stored(*trace));

  // The scene's lens records are not in the lens library, so the first
  // load gives the photos none; from then on the body comes back the same.
  vProject& project = built->Project();
  auto reload = [&project](const std::string& body) {
    project.LoadReplacing([&body](vProject& fresh) {
      vArchive in = vArchive::FromString(body);
      fresh.Serialize(in);
    });
  };
  reload(StoredProject(project));
  ASSERT_EQ(g_curves->Count(), 1);
  auto* loaded = dynamic_cast<vCurve*>(g_curves->First());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->IsFitted(0), 1);
  EXPECT_EQ(loaded->points.Count(), 5);
  EXPECT_TRUE(Stored(*loaded) == curveRecord);
  ASSERT_NE(loaded->FindItem(0), nullptr);
  std::vector<std::string> loadedTraces;
  std::vector<int32_t> attached;
  for (vCurveTrace* trace : loaded->FindItem(0)->traces) {
    auto* photoCurve = dynamic_cast<vPhotoCurve*>(trace);
    ASSERT_NE(photoCurve, nullptr);
    loadedTraces.push_back(Stored(*trace));
    attached.push_back(photoCurve->attachedMarks.Count());
  }
  EXPECT_TRUE(loadedTraces == traceRecords);
  EXPECT_EQ(attached, (std::vector<int32_t>{0, 1}));

  const std::string body = StoredProject(project);
  reload(body);
  EXPECT_TRUE(StoredProject(project) == body);
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(AxisCurveTest, DeletingTheOnlyPhotoCurveDeletesTheCurveWithItsPointsAndMirrorMarks) {
  const int32_t pointsBefore = g_points->Count();
  auto* curve = new vCurve();
  vPhotoCurve* trace = Clicked(curve, 0, {-2.0, 0.0, 2.0});
  vPointMark* profile = MarkAt(0, AxisAt(1.0) + Vec3{0, 0, 1});
  new vPhotoMark33(profile, trace);
  EXPECT_EQ(g_curves->Count(), 1);
  delete trace;
  EXPECT_EQ(g_curves->Count(), 0);
  EXPECT_TRUE(Photo(0)->curveTraces.IsEmpty());
  // The profile point stays, without its mirror mark.
  EXPECT_EQ(g_points->Count(), pointsBefore + 1);
  EXPECT_EQ(profile->dependent, nullptr);
  EXPECT_EQ(profile->position->marks.Count(), 1);
}

TEST_F(AxisCurveTest, DeletingAnAnchorMarkTakesItsPhotoCurveAndTheEmptiedCurve) {
  auto* curve = new vCurve();
  vPhotoCurve* trace = Clicked(curve, 0, {-2.0, 2.0});
  vPointMark* anchor = trace->FirstSnappedMark();
  delete anchor->Point();
  EXPECT_EQ(g_curves->Count(), 0);
  EXPECT_TRUE(Photo(0)->curveTraces.IsEmpty());
}

TEST_F(AxisCurveTest, DeletingOnePhotoCurveKeepsACurveThatStillHasPointsAndTraces) {
  auto* curve = new vCurve();
  vPhotoCurve* first = Clicked(curve, 0, {-2.0, 2.0});
  vPhotoCurve* second = Clicked(curve, 1, {-2.0, 2.0});
  vPoint* shared = PointOnCurve(curve, {{0, AxisAt(0.5)}, {1, AxisAt(0.5)}});
  vPoint* onlyHere = PointOnCurve(curve, {{1, AxisAt(1.0)}});
  vPoint* onlyThere = first->FirstSnappedMark()->Point();
  const int32_t marksBefore = Photo(1)->marks.Count();
  const int32_t pointsBefore = curve->points.Count();
  const double sharedAt = shared->FindMarkInPhoto(Photo(1))->snapParameter;
  delete first;
  ASSERT_EQ(g_curves->Count(), 1);
  EXPECT_EQ(curve->FindItem(0)->traces.First(), second);
  EXPECT_TRUE(Photo(0)->curveTraces.IsEmpty());
  // The marks in the other photo stay, and so do their snaps: the points
  // seen there stay on the curve; the ends seen only in the deleted photo
  // curve leave it.
  EXPECT_EQ(Photo(1)->marks.Count(), marksBefore);
  EXPECT_EQ(second->marks.Count(), 4);
  EXPECT_EQ(curve->points.Count(), pointsBefore - 2);
  EXPECT_EQ(onlyThere->curve, nullptr);
  for (vPoint* point : {shared, onlyHere}) {
    EXPECT_EQ(point->curve, curve);
    EXPECT_EQ(point->FindMarkInPhoto(Photo(1))->SnapTrace(), second);
  }
  EXPECT_EQ(shared->FindMarkInPhoto(Photo(1))->snapParameter, sharedAt);
  EXPECT_EQ(shared->FindMarkInPhoto(Photo(0))->SnapTrace(), nullptr);

  // Deleting the curve takes its items and photo curves.
  delete curve;
  EXPECT_TRUE(Photo(1)->curveTraces.IsEmpty());
  EXPECT_EQ(g_curves->Count(), 0);
}

TEST_F(AxisCurveTest, DeletingAPhotoTakesItsPhotoCurveMirrorMarksAndAnEmptiedCurve) {
  auto* curve = new vCurve();
  Clicked(curve, 0, {-2.0, 2.0});
  vPhotoCurve* second = Clicked(curve, 1, {-1.0, 1.0, 3.0});
  vPointMark* profile = MarkAt(1, AxisAt(1.0) + Vec3{0, 0, 1});
  new vPhotoMark33(profile, second);
  vPoint* shared = PointOnCurve(curve, {{0, AxisAt(0.5)}, {1, AxisAt(0.5)}});
  vPhoto* photo = Photo(1);
  built->photos[1] = nullptr;
  delete photo;
  ASSERT_EQ(g_curves->Count(), 1);
  EXPECT_EQ(curve->FindItem(0)->traces.Count(), 1);
  // The point seen in both photos stays on the curve, snapped in the other.
  EXPECT_EQ(shared->curve, curve);
  EXPECT_EQ(shared->FindMarkInPhoto(Photo(0))->SnapTrace(), curve->FindItem(0)->traces.First());

  photo = Photo(0);
  built->photos[0] = nullptr;
  delete photo;
  EXPECT_EQ(g_curves->Count(), 0);
}

}  // namespace

}  // namespace axis_curve_test
