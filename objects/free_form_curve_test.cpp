// Free-form curves: their records byte for byte (every version), the
// segments and control points of an item, the placing of points at their
// parameters, the planes of planar curves, the checks of the trace ends,
// merging, closing, and what goes with what when traces are deleted.

#include "objects/free_form_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/entity_lists.h"
#include "model/problem.h"
#include "model/project.h"
#include "objects/free_form_classes.h"
#include "objects/free_form_test_rig.h"
#include "objects/free_form_trace.h"
#include "platform/archive.h"
#include "platform/log_stream.h"
#include "testing/byte_builder.h"
#include "testing/test_support.h"

namespace free_form_curve_test {

namespace {

using namespace tsy::testing;

std::string Store(vFreeFormCurve& curve) {
  vArchive ar;
  curve.Serialize(ar);
  return ar.BytesAsString();
}

std::string Store(vProject& project) {
  vArchive ar;
  project.Serialize(ar);
  return ar.BytesAsString();
}

// The control point record: version 0, then the coordinate record.
ByteBuilder& ControlPoint(ByteBuilder& b, double x, double y, double z, uint16_t state) {
  return b.U16(0).U16(0).F64(x).F64(y).F64(z).U16(state).U16(state).U16(state);
}

void SetControlPoints(vFreeFormCurveItem& item, const std::vector<v3DPoint>& points) {
  item.controlPoints.assign(points.size(), vCurveControlPoint());
  for (std::size_t i = 0; i < points.size(); ++i) {
    vCurveControlPoint& cp = item.controlPoints[i];
    cp.x = points[i].x;
    cp.y = points[i].y;
    cp.z = points[i].z;
    cp.stateX = cp.stateY = cp.stateZ = kAxisComputed;
  }
  item.controlPointCount = static_cast<int32_t>(points.size());
}

// ---------------------------------------------------------------------------
// Records and the item's geometry, without photos

class FreeFormCurveTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFreeFormCurveClasses(); }
  vProject project;
};

TEST_F(FreeFormCurveTest, TheCurveRecordIsWrittenAndReadByteForByte) {
  auto* curve = new vFreeFormCurve(1, 5, 1);
  curve->segmentCount = 2;
  auto* item = new vFreeFormCurveItem(curve, 0);
  item->planeNormal = v3DUnitVector(1.0, 0.0, 0.0);
  SetControlPoints(*item, {v3DPoint(1, 2, 3), v3DPoint(4, 5, 6), v3DPoint(7, 8, 9), v3DPoint(10, 11, 12),
                           v3DPoint(13, 14, 15), v3DPoint(16, 17, 18)});
  new vFreeFormCurveItem(curve, 0);  // an item never fitted

  ByteBuilder expected;
  expected.I16(43).U16(1).I32(curve->Id()).I16(1).I16(1).I16(5).I32(2).I32(2);
  expected.U16(1).F64(1).F64(0).F64(0).I32(6);
  for (int i = 0; i < 6; ++i) ControlPoint(expected, 3 * i + 1, 3 * i + 2, 3 * i + 3, kAxisComputed);
  expected.U16(1).F64(1).F64(0).F64(0).I32(0);
  const std::string bytes = Store(*curve);
  EXPECT_EQ(bytes, expected.Bytes());

  // Read back through its maker, as the project body does after the code.
  vArchive in = vArchive::FromString(bytes.substr(2));
  auto* loaded = dynamic_cast<vFreeFormCurve*>(MakeFreeFormCurveForLoading());
  ASSERT_NE(loaded, nullptr);
  const int32_t id = curve->Id();
  delete curve;
  loaded->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(loaded->Id(), id);
  EXPECT_EQ(loaded->closed, 1);
  EXPECT_EQ(loaded->planar, 1);
  EXPECT_EQ(loaded->GetPlaneKind(), 5);
  EXPECT_EQ(loaded->items.Count(), 2);
  EXPECT_EQ(loaded->IsFitted(0), 0);  // the last of the key-0 items has no control points
  EXPECT_EQ(Store(*loaded), bytes);
}

TEST_F(FreeFormCurveTest, OldAndDamagedRecords) {
  // Version 0: no closed, planar, plane kind or segment count; an item of
  // version 0 holds nothing more.
  const std::string old = ByteBuilder().U16(0).I32(7).I32(1).U16(0).Bytes();
  vArchive in = vArchive::FromString(old);
  auto* curve = new vFreeFormCurve();
  curve->Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(curve->Id(), 7);
  EXPECT_EQ(curve->closed, 0);
  EXPECT_EQ(curve->planar, 0);
  EXPECT_EQ(curve->GetPlaneKind(), 0);
  EXPECT_EQ(curve->segmentCount, 0);
  ASSERT_EQ(curve->items.Count(), 1);
  EXPECT_EQ(curve->FindItem(0)->controlPointCount, 0);
  // The next curve follows the largest id read.
  EXPECT_EQ((new vFreeFormCurve())->Id(), 8);

  const std::vector<std::string> damaged = {
      ByteBuilder().U16(1).I32(9).I16(0).I16(0).I16(0).I32(-1).I32(0).Bytes(),   // segment count
      ByteBuilder().U16(1).I32(9).I16(0).I16(0).I16(0).I32(1).I32(-2).Bytes(),   // item count
      ByteBuilder().U16(1).I32(9).I16(0).I16(0).I16(0).I32(1).I32(5).Bytes(),    // items missing
      ByteBuilder().U16(0).I32(9).I32(1).U16(1).F64(0).F64(0).F64(1).I32(-3).Bytes(),  // control points
      ByteBuilder().U16(0).I32(9).I32(1).U16(1).F64(0).F64(0).F64(1).I32(1000).Bytes(),
  };
  for (const std::string& bytes : damaged) {
    vArchive bad = vArchive::FromString(bytes);
    EXPECT_THROW((new vFreeFormCurve())->Serialize(bad), vArchiveError);
  }
}

TEST_F(FreeFormCurveTest, SegmentsPointsAndParameters) {
  auto* curve = new vFreeFormCurve();
  auto* item = new vFreeFormCurveItem(curve, 0);
  // No segment yet: nothing to build or place, the parameter search gives 0.
  vBezier3d segment;
  EXPECT_EQ(item->BuildSegment(0, segment), nullptr);
  EXPECT_EQ(item->NearestParameter(v3DPoint(5, 5, 5)), 0.0);
  EXPECT_EQ(item->IsFitted(), 0);

  // Two straight segments along x: 0 to 3 and 3 to 6.
  curve->segmentCount = 2;
  SetControlPoints(*item, {v3DPoint(0, 0, 0), v3DPoint(1, 0, 0), v3DPoint(2, 0, 0), v3DPoint(3, 0, 0),
                           v3DPoint(4, 0, 0), v3DPoint(5, 0, 0), v3DPoint(6, 0, 0)});
  EXPECT_EQ(item->IsFitted(), 1);
  ASSERT_NE(item->BuildSegment(1, segment), nullptr);
  EXPECT_EQ(segment.ControlPoint(0).x, 3.0);
  EXPECT_EQ(segment.ControlPoint(3).x, 6.0);
  // Samples a tenth of a segment apart: 4.85 is nearest to 1 + 0.6 (at 4.8).
  EXPECT_NEAR(item->NearestParameter(v3DPoint(4.85, 1, 0)), 1.6, 1e-12);

  vPoint* point = new vPoint(g_pointIdCounter + 1);
  vPointPosition* position = point->GetPosition(0);
  position->curveParameter = 1.5;
  EXPECT_EQ(item->PlacePoint(*position), 0);  // not placed yet
  position->placed = 1;
  EXPECT_EQ(item->PlacePoint(*position), 1);
  EXPECT_NEAR(position->coordinate.x, 4.5, 1e-12);
  // The parameter at the segment count is the end of the last segment.
  position->curveParameter = 2.0;
  EXPECT_EQ(item->PlacePoint(*position), 1);
  EXPECT_NEAR(position->coordinate.x, 6.0, 1e-12);

  vLinkedList<vShape3d> shapes;
  curve->AddShapes(shapes, 0);
  EXPECT_EQ(shapes.Count(), 2);
  shapes.DeleteAll();

  // Closed, the last segment ends at control point 0.
  curve->closed = 1;
  SetControlPoints(*item, {v3DPoint(0, 0, 0), v3DPoint(1, 1, 0), v3DPoint(2, 1, 0), v3DPoint(3, 0, 0),
                           v3DPoint(2, -1, 0), v3DPoint(1, -1, 0)});
  ASSERT_NE(item->BuildSegment(1, segment), nullptr);
  EXPECT_EQ(segment.ControlPoint(3).x, 0.0);
  EXPECT_EQ(item->PlacePoint(*position), 1);
  EXPECT_NEAR(position->coordinate.x, 0.0, 1e-12);

  // A segment count the control points cannot make builds nothing.
  curve->segmentCount = 5;
  EXPECT_EQ(item->BuildSegment(3, segment), nullptr);
  curve->segmentCount = 2;

  // A control point not known: the item is not fitted, and nothing is placed.
  item->controlPoints[2].stateY = kAxisNotSet;
  EXPECT_EQ(curve->IsFitted(0), 0);
  EXPECT_EQ(curve->PlacePoint(*position), 0);
  item->controlPoints[2].stateY = kAxisComputed;
  EXPECT_EQ(curve->IsFitted(0), 1);
  curve->ResetSolution();
  EXPECT_EQ(curve->IsFitted(0), 0);
  EXPECT_EQ(curve->IsFitted(3), 0);
  EXPECT_EQ(curve->IsHeld(0), 0);
  delete point;
}

TEST_F(FreeFormCurveTest, PlanesOfPlanarCurves) {
  struct Case {
    int16_t planar;
    int32_t kind;
    int16_t expected;
    v3DPoint normal;
  };
  const Case cases[] = {
      {1, 4, 1, v3DPoint(0, 0, 1)}, {1, 5, 1, v3DPoint(1, 0, 0)}, {1, 6, 1, v3DPoint(0, 1, 0)},
      {1, 1, 0, v3DPoint()},        {1, 0, 0, v3DPoint()},        {0, 4, 0, v3DPoint()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto* curve = new vFreeFormCurve(c.planar, c.kind, 0);
    auto* item = new vFreeFormCurveItem(curve, 0);
    // One known point and nothing else: enough for a coordinate plane.
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* through = point->GetPosition(0);
    through->SetCoord(1, 2, 3, kAxisComputed);
    point->SetCurve(curve);
    ASSERT_EQ(item->MostConstrainedPosition(), through);
    vPlane plane;
    ASSERT_EQ(item->EstimatePlane(*through, plane), c.expected);
    if (c.expected) {
      const v3DUnitVector n = plane.Normal(0, 0);
      EXPECT_NEAR(std::fabs(n.x * c.normal.x + n.y * c.normal.y + n.z * c.normal.z), 1.0, 1e-12);
      const v3DPoint origin = plane.PointAt(0, 0);
      EXPECT_NEAR((origin.x - 1) * n.x + (origin.y - 2) * n.y + (origin.z - 3) * n.z, 0.0, 1e-12);
    }
    // Nothing sets the plane-valid word, so the curve lends no plane.
    EXPECT_EQ(curve->GetPlane(0, plane), nullptr);
    delete curve;
  }

  // Kind 0: the plane through the position fitted to two or more others.
  auto* curve = new vFreeFormCurve(1, 0, 0);
  auto* item = new vFreeFormCurveItem(curve, 0);
  const v3DPoint known[] = {v3DPoint(0, 0, 2), v3DPoint(1, 0, 2), v3DPoint(0, 1, 2)};
  std::vector<vPointPosition*> positions;
  for (const v3DPoint& p : known) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    point->GetPosition(0)->SetCoordFromPoint(p, kAxisComputed);
    point->SetCurve(curve);
    positions.push_back(point->GetPosition(0));
  }
  vPlane plane;
  positions[2]->coordinate.ClearStates();
  EXPECT_EQ(item->EstimatePlane(*positions[0], plane), 0);
  positions[2]->SetCoordFromPoint(known[2], kAxisComputed);
  ASSERT_EQ(item->EstimatePlane(*positions[0], plane), 1);
  EXPECT_NEAR(std::fabs(item->planeNormal.z), 1.0, 1e-12);
  delete curve;
}

// ---------------------------------------------------------------------------
// With photos of a synthetic scene

class FreeFormTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFreeFormCurveClasses();
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, {0, 0, 0.5}, 3, model.DistanceToFrame(3.5), 30.0, 45.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.placeTruth = true;
    built = std::make_unique<SceneProject>(scene, options);
    RedirectLogStream(log.rdbuf());
    truth.controlPoints = {{0.0, 0.0, -2.0}, {1.5, 1.0, -1.0}, {-1.0, 1.5, 0.5}, {0.0, 0.5, 1.0},
                           {1.0, -0.5, 1.5}, {-1.0, 0.0, 2.5}, {0.5, 1.0, 3.0}};
  }
  void TearDown() override {
    built.reset();
    RedirectLogStream(nullptr);
  }

  // Points every tenth of a segment, all shared.
  static FreeFormCurveMarks Shared() {
    FreeFormCurveMarks marks;
    for (int k = 0; k <= 20; ++k) marks.shared.push_back(k * 0.1);
    return marks;
  }

  SyntheticScene scene;
  ScratchDir dir;
  std::unique_ptr<SceneProject> built;
  std::stringstream log;
  SceneBezierCurve truth;
};

TEST_F(FreeFormTraceTest, ATraceIsFittedThroughItsVerticesWhichSnapToItAsAnchors) {
  EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0}, Shared());
  vFreeFormTrace* trace = entered.traces[0];
  EXPECT_EQ(trace->GetOwner(), entered.curve);
  EXPECT_EQ(trace->photo->curveTraces.Count(), 1);
  EXPECT_EQ(trace->marks.Count(), 21);
  EXPECT_GE(trace->bezier.SegmentCount(), 1);
  double previous = -1.0;
  for (const vPointMark* mark : trace->marks) {
    EXPECT_EQ(mark->ownsTrace, 1);
    EXPECT_GE(mark->snapParameter, previous);  // in curve order
    previous = mark->snapParameter;
    EXPECT_LT(trace->DistanceTo(mark->GetPosition(1), 1), 0.005);
    EXPECT_EQ(mark->Point()->curve, entered.curve);
  }
  EXPECT_EQ(trace->StartMark(), trace->marks.First());
  EXPECT_EQ(trace->EndMark()->Point(), entered.points.back());
  EXPECT_EQ(entered.curve->points.Count(), 21);
  EXPECT_EQ(entered.curve->FindTrace(built->photos[0]), trace);

  // Closing the curve refits its traces closed.
  entered.curve->SetClosed(1, 1);
  EXPECT_EQ(trace->closed, 1);
  EXPECT_EQ(trace->bezier.closed, 1);
  const v2DPoint start = trace->PointAt(1, trace->StartParameter(1));
  const v2DPoint end = trace->PointAt(1, trace->EndParameter(1));
  EXPECT_LT(start.DistanceTo(end), 1e-12);
}

TEST_F(FreeFormTraceTest, AFitNeedsTwoLocatedTracesOrAPlaneAndFlagsWhatIsMissing) {
  // A space curve in one photo cannot be fitted.
  EnteredFreeFormCurve one = EnterFreeFormCurve(*built, scene, truth, {0}, Shared());
  EXPECT_EQ(one.curve->Fit(0), 0);
  EXPECT_EQ(one.item->controlPointCount, 0);
  delete one.curve;

  // A planar curve of kind 0 in one photo with one known point: no plane to
  // be found, flagged as a planar curve that needs more.
  EnteredFreeFormCurve planar = EnterFreeFormCurve(*built, scene, truth, {0}, Shared(), 1, 0);
  EXPECT_EQ(planar.curve->Fit(0), 0);  // nothing known yet
  EXPECT_EQ(planar.curve->problemFlags, 0);
  vPointPosition* known = planar.points[0]->GetPosition(0);
  known->SetCoordFromPoint(ToModel(truth.PointAt(0.0)), kAxisComputed);
  EXPECT_EQ(planar.curve->Fit(0), 0);
  EXPECT_EQ(planar.curve->problemFlags, kCurvePlaneUnusable);
  EXPECT_EQ(planar.item->controlPointCount, 0);
  vLinkedList<vProblem> problems;
  planar.curve->CollectProblems(problems);
  ASSERT_EQ(problems.Count(), 1);
  EXPECT_EQ(problems.First()->kind, 25);
  problems.DeleteAll();
}

TEST_F(FreeFormTraceTest, TracesThatDoNotShareTheirEndsAreFlagged) {
  // The same start in both photos, a different point at the end of each.
  FreeFormCurveMarks marks;
  for (int k = 0; k < 20; ++k) marks.shared.push_back(k * 0.1);
  marks.own = {{2.0}, {2.0}};
  EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0, 1}, marks);
  entered.item->CheckEnds();
  EXPECT_EQ(entered.curve->problemFlags, kCurveEndsDiffer);
  // A closed curve does not look at the ends.
  entered.curve->ClearFlags();
  entered.curve->closed = 1;
  entered.item->CheckEnds();
  EXPECT_EQ(entered.curve->problemFlags, 0);
  // The fit checks them again, and still fits.
  entered.curve->closed = 0;
  EXPECT_EQ(entered.curve->Fit(0), 1);
  EXPECT_EQ(entered.curve->problemFlags, kCurveEndsDiffer);

  // Shared ends pass.
  EnteredFreeFormCurve shared = EnterFreeFormCurve(*built, scene, truth, {0, 1}, Shared());
  shared.item->CheckEnds();
  EXPECT_EQ(shared.curve->problemFlags, 0);
}

// The records of a curve and of its traces, each photo's in turn.
std::string CurveRecords(vFreeFormCurve& curve) {
  vArchive ar;
  curve.Serialize(ar);
  for (vPhoto* photo : *g_photos) {
    for (vCurveTrace* trace : photo->curveTraces) trace->Serialize(ar, photo);
  }
  return ar.BytesAsString();
}

TEST_F(FreeFormTraceTest, TheProjectKeepsFittedCurvesAndTheirTracesByteForByte) {
  EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0, 1, 2}, Shared());
  ASSERT_EQ(entered.curve->Fit(0), 1);
  const std::string records = CurveRecords(*entered.curve);
  vProject& project = built->Project();
  const std::string bytes = Store(project);
  project.LoadReplacing([&bytes](vProject& fresh) {
    vArchive in = vArchive::FromString(bytes);
    fresh.Serialize(in);
  });
  ASSERT_EQ(g_curves->Count(), 1);
  auto* loaded = dynamic_cast<vFreeFormCurve*>(g_curves->First());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->IsFitted(0), 1);
  EXPECT_EQ(loaded->points.Count(), 21);
  const vFreeFormCurveItem* item = loaded->FindItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->traces.Count(), 3);
  EXPECT_EQ(CurveRecords(*loaded), records);
  // The points keep their parameters: a fit of the loaded curve places them
  // where they were.
  std::vector<v3DPoint> placed;
  for (vPoint* point : loaded->points) placed.push_back(point->GetPosition(0)->coordinate);
  loaded->ResetSolution();
  ASSERT_EQ(loaded->Fit(0), 1);
  std::size_t i = 0;
  for (vPoint* point : loaded->points) {
    EXPECT_NEAR(point->GetPosition(0)->coordinate.DistanceTo(placed[i++]), 0.0, 1e-9);
  }
}

TEST_F(FreeFormTraceTest, TraceRecordsOfBothVersionsAndTheirCurve) {
  EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0}, Shared());
  vFreeFormTrace* trace = entered.traces[0];
  vArchive out;
  trace->Serialize(out, trace->photo);
  const std::string bytes = out.BytesAsString();
  vArchive curveBytes;
  trace->bezier.Serialize(curveBytes);
  ByteBuilder head;
  head.I16(44).U16(1).I32(entered.curve->Id()).I16(0);
  EXPECT_EQ(bytes.substr(0, head.Bytes().size() + curveBytes.BytesAsString().size()),
            head.Bytes() + curveBytes.BytesAsString());

  // Read into a second trace of the same photo: it joins the curve's item
  // and takes the marks, which leave the first trace.
  vProjectImage* photo = trace->photo;
  const std::size_t afterHead = head.Bytes().size();
  {
    vArchive in = vArchive::FromString(bytes.substr(2));
    vCurveTrace* read = MakeFreeFormTraceForLoading(photo);
    read->Serialize(in, photo);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read->GetOwner(), entered.curve);
    EXPECT_EQ(read->marks.Count(), 21);
    EXPECT_EQ(trace->marks.Count(), 0);
    vArchive again;
    read->Serialize(again, photo);
    EXPECT_EQ(again.BytesAsString(), bytes);
  }
  // Version 0 has no closed word: the image curve's own record says it.
  {
    const std::string old = ByteBuilder().U16(0).I32(entered.curve->Id()).Bytes() + bytes.substr(afterHead);
    vArchive in = vArchive::FromString(old);
    auto* read = static_cast<vFreeFormTrace*>(MakeFreeFormTraceForLoading(photo));
    read->Serialize(in, photo);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read->closed, 0);
    EXPECT_EQ(read->GetOwner(), entered.curve);
  }
  // A curve id that names no curve leaves the trace without an item.
  {
    const std::string lost = ByteBuilder().U16(1).I32(999).I16(0).Bytes() + bytes.substr(afterHead);
    vArchive in = vArchive::FromString(lost);
    vCurveTrace* read = MakeFreeFormTraceForLoading(photo);
    read->Serialize(in, photo);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(read->GetOwner(), nullptr);
    delete read;
  }
}

TEST_F(FreeFormTraceTest, LoadedTracesOfOtherKeysTakeOverTheItemsReadWithoutKeys) {
  EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0}, Shared());
  vArchive out;
  entered.traces[0]->Serialize(out, entered.traces[0]->photo);
  const std::string body = out.BytesAsString().substr(2 + 2 + 4);  // after tag, version and curve id

  // A curve read from a file: two items, both with key 0.
  auto* curve = new vFreeFormCurve();
  {
    vArchive in = vArchive::FromString(ByteBuilder().U16(1).I32(40).I16(0).I16(0).I16(0).I32(0).I32(2)
                                           .U16(0).U16(0).Bytes());
    curve->Serialize(in);
  }
  std::vector<vFreeFormCurveItem*> items;
  for (vCurveObjectItem* item : curve->items) items.push_back(static_cast<vFreeFormCurveItem*>(item));
  auto readTrace = [&](int32_t key) {
    vProjectImage* photo = built->photos[static_cast<std::size_t>(key == 0 ? 1 : 2)];
    photo->positionKey = key;
    vArchive in = vArchive::FromString(ByteBuilder().U16(1).I32(40).Bytes() + body);
    vCurveTrace* trace = MakeFreeFormTraceForLoading(photo);
    trace->Serialize(in, photo);
    return trace;
  };
  // Key 5 takes the first item no trace has; key 0 the last item of key 0.
  EXPECT_EQ(readTrace(5)->item, items[0]);
  EXPECT_EQ(items[0]->key, 5);
  EXPECT_EQ(readTrace(0)->item, items[1]);
  // No item left for key 7.
  vCurveTrace* orphan = readTrace(7);
  EXPECT_EQ(orphan->item, nullptr);
  EXPECT_EQ(curve->items.Count(), 2);
  delete orphan;
}

TEST_F(FreeFormTraceTest, DeletingATraceDeletesACurveLeftEmpty) {
  const std::vector<FreeFormCurveMarks> threePoints = {{{0.0, 1.0, 2.0}, {}}};
  // Three points and one trace: the curve and its points go with the trace.
  {
    EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0}, threePoints[0]);
    const int32_t pointsBefore = g_points->Count();
    delete entered.traces[0];
    EXPECT_EQ(g_curves->Count(), 0);
    EXPECT_EQ(g_points->Count(), pointsBefore - 3);
    EXPECT_TRUE(built->photos[0]->curveTraces.IsEmpty());
  }
  // Three points and two traces: one trace going is enough.
  {
    EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0, 1}, threePoints[0]);
    delete entered.traces[1];
    EXPECT_EQ(g_curves->Count(), 0);
    EXPECT_TRUE(built->photos[0]->curveTraces.IsEmpty());
    EXPECT_TRUE(built->photos[1]->curveTraces.IsEmpty());
  }
  // Enough points and another trace: the curve stays.
  {
    EnteredFreeFormCurve entered = EnterFreeFormCurve(*built, scene, truth, {0, 1}, Shared());
    std::vector<double> snaps;
    for (const vPointMark* mark : entered.traces[0]->marks) snaps.push_back(mark->snapParameter);
    delete entered.traces[1];
    EXPECT_EQ(g_curves->Count(), 1);
    EXPECT_EQ(entered.item->traces.Count(), 1);
    // The points stay on it, anchoring the trace left where they did.
    EXPECT_EQ(entered.curve->points.Count(), 21);
    std::vector<double> kept;
    for (const vPointMark* mark : entered.traces[0]->marks) {
      EXPECT_EQ(mark->ownsTrace, 1);
      kept.push_back(mark->snapParameter);
    }
    EXPECT_EQ(kept, snaps);
    for (vPoint* point : entered.points) {
      EXPECT_EQ(point->curve, entered.curve);
      EXPECT_EQ(point->FindMarkInPhoto(built->photos[0])->SnapTrace(), entered.traces[0]);
      EXPECT_EQ(point->FindMarkInPhoto(built->photos[1])->SnapTrace(), nullptr);
    }
    // Deleting the curve takes the remaining trace and the points.
    delete entered.curve;
    EXPECT_EQ(g_curves->Count(), 0);
    EXPECT_TRUE(built->photos[0]->curveTraces.IsEmpty());
  }
}

TEST_F(FreeFormTraceTest, MergingTakesOverTheOtherCurvesTracesAndPoints) {
  EnteredFreeFormCurve first = EnterFreeFormCurve(*built, scene, truth, {0}, Shared());
  EnteredFreeFormCurve second = EnterFreeFormCurve(*built, scene, truth, {1}, Shared());
  first.curve->Merge(second.curve, 1);
  EXPECT_EQ(first.item->traces.Count(), 2);
  EXPECT_EQ(second.traces[0]->GetOwner(), first.curve);
  EXPECT_EQ(first.curve->points.Count(), 42);
  EXPECT_TRUE(second.curve->points.IsEmpty());
  EXPECT_TRUE(second.curve->items.IsEmpty());
  EXPECT_EQ(second.curve->IsEmpty(), 1);
  delete second.curve;
  EXPECT_EQ(g_curves->Count(), 1);
  // A curve does not merge with itself.
  vFreeFormCurve* curve = first.curve;
  curve->Merge(curve, 1);
  EXPECT_EQ(curve->items.Count(), 1);
}

}  // namespace

}  // namespace free_form_curve_test
