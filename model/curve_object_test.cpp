// The curve-object framework: ids, items, selection, problems, the snap of
// marks onto traces and its records, the matching of a curve point in another
// photo on cameras worked out by hand, and what goes with what when traces,
// marks and curves are deleted.

#include "model/curve_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "geometry/segment2d.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/station.h"
#include "platform/archive.h"
#include "platform/log_stream.h"
#include "testing/byte_builder.h"
#include "testing/curve_stand_ins.h"

namespace curve_object_test {

namespace {

using tsy::testing::ByteBuilder;

// A curve object that needs a number of points and keeps plain items.
class TestCurve : public tsy::testing::StandInCurveObject {
 public:
  explicit TestCurve(int32_t fewest = 2) : StandInCurveObject(kCodeFreeFormCurve, true), fewestPoints(fewest) {}
  int16_t IsEmpty() override {
    if (points.Count() < fewestPoints) return 1;
    for (const vCurveObjectItem* item : items) {
      if (!item->traces.IsEmpty()) return 0;
    }
    return 1;
  }
  // Code, version 0, id and the item keys.
  void Serialize(vArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteI16(TypeCode());
      ar.WriteU16(0);
      ar.WriteI32(id);
      ar.WriteI32(items.Count());
      for (const vCurveObjectItem* item : items) ar.WriteI32(item->key);
      return;
    }
    ar.ReadU16();
    TakeLoadedId(ar.ReadI32());
    const int32_t count = ar.ReadI32();
    for (int32_t i = 0; i < count; ++i) new vCurveObjectItem(this, ar.ReadI32());
  }

  int32_t fewestPoints;
};

// A straight trace: the picture segment from a to b, parameters 0 to 1.
class SegmentTrace : public vCurveTrace {
 public:
  SegmentTrace(vProjectImage* photo, const v2DPoint& a, const v2DPoint& b)
      : vCurveTrace(photo), segment(a, b) {}
  vCurve2d* GetCurve(int32_t) override { return &segment; }
  void Refit(int32_t) override {}
  // Tag, version 0, the owner's id, then the marks. Loading attaches the
  // trace to the owner's item of the photo's key.
  void Serialize(vArchive& ar, vProjectImage*) override {
    if (ar.IsStoring()) {
      ar.WriteI16(kTagPhotoCurve);
      ar.WriteU16(0);
      ar.WriteI32(GetOwner() ? GetOwner()->Id() : 0);
      SerializeMarks(ar);
      return;
    }
    ar.ReadU16();
    const int32_t ownerId = ar.ReadI32();
    if (vCurveObject* owner = g_curves->FindById(ownerId)) {
      if (vCurveObjectItem* found = owner->FindKeyRecord(photo->positionKey)) found->AddTrace(this);
    }
    SerializeMarks(ar);
  }

  v2DSegment segment;
};

// A straight trace drawn from its first to its last anchor mark.
class AnchoredTrace : public SegmentTrace {
 public:
  using SegmentTrace::SegmentTrace;
  void Refit(int32_t selector) override {
    ++refits;
    const vPointMark* first = FirstSnappedMark();
    const vPointMark* last = LastSnappedMark();
    if (first && last && first != last) segment.SetFromPoints(first->GetPosition(selector), last->GetPosition(selector));
  }
  int refits = 0;
};

// A circle built around a curve: it only remembers its owner.
class OwnedCircle : public vOwnedCircle {
 public:
  void ReleaseOwner() override { owner = nullptr; }
  vCurveObject* owner = nullptr;
};

// A coplanar constraint with nothing but its curve members.
class CurvePlane : public vPlaneObject {
 public:
  explicit CurvePlane(bool* gone) : gone_(gone) {}
  ~CurvePlane() override { *gone_ = true; }
  void Serialize(vArchive&, int32_t) override {}
  int16_t IsKnown(int32_t) const override { return 0; }
  std::unique_ptr<vPlane> GetPlane(int32_t) const override { return nullptr; }
  void AddPoint(vPoint*) override {}
  void RemovePoint(vPoint*) override {}
  void RemoveCurve(vCurveObject* curve) override {
    curves.erase(std::remove(curves.begin(), curves.end(), curve), curves.end());
    curve->planeObject = nullptr;
  }
  int16_t IsIncomplete() const override { return curves.size() < 2 ? 1 : 0; }
  void ShowProperties() override {}
  void Select(int32_t) override {}

  std::vector<vCurveObject*> curves;

 private:
  bool* gone_;
};

// The cameras, worked out by hand: where each stands and the rows of its
// rotation (x, y and viewing axes in model directions). 0 at the origin
// looking along +z; 1 at (10, 0, 8) looking along -x; 2 at the origin too,
// looking along +x; 3 at (8, 0, 0) looking along (-1, 0, 1).
struct Camera {
  v3DPoint position;
  double rows[3][3];
};
const double kH = std::sqrt(0.5);
const Camera kCameras[] = {
    {v3DPoint(0, 0, 0), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {v3DPoint(10, 0, 8), {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {v3DPoint(0, 0, 0), {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
    {v3DPoint(8, 0, 0), {{kH, 0, kH}, {0, 1, 0}, {-kH, 0, kH}}},
};

// Photos without camera or lens records: a square film of 36 mm, focal
// length 50, principal point in the middle.
constexpr double kFilm = 36.0;
constexpr double kFocal = 50.0;

// The points of the model that are not camera stations.
std::vector<vPoint*> MarkedPoints() {
  std::vector<vPoint*> points;
  for (vPoint* point : *g_points) {
    if (!point->IsStation()) points.push_back(point);
  }
  return points;
}

v2DPoint Project(const Camera& camera, const v3DPoint& p) {
  const double d[3] = {p.x - camera.position.x, p.y - camera.position.y, p.z - camera.position.z};
  double c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = camera.rows[i][0] * d[0] + camera.rows[i][1] * d[1] + camera.rows[i][2] * d[2];
  }
  return v2DPoint(0.5 + kFocal * c[0] / c[2] / kFilm, 0.5 + kFocal * c[1] / c[2] / kFilm);
}

class CurveObjectTest : public ::testing::Test {
 protected:
  ~CurveObjectTest() override { RedirectLogStream(nullptr); }

  // The photos of the chosen cameras, solved; cameras 0 and 2 share a station.
  void MakePhotos(std::initializer_list<int> cameras) {
    for (int i : cameras) {
      vPhoto* photo = project.AddPhoto("scene.jpg", nullptr, nullptr);
      double m[9];
      for (int k = 0; k < 9; ++k) m[k] = kCameras[i].rows[k / 3][k % 3];
      photo->SetMatrix(m);
      photo->orientationKnown = 1;
      if (i == 2 && photos[0]) {
        photo->SetStation(photos[0]->GetStation());
      } else {
        vStation* station = photo->GetStation();
        station->entered = kCameras[i].position;
        station->enteredX = station->enteredY = station->enteredZ = 1;
        station->Reset();
      }
      photos[static_cast<std::size_t>(i)] = photo;
    }
  }

  // A trace in the photo along the projection of the 3D segment from a to b.
  SegmentTrace* TraceOf(TestCurve* curve, int camera, const v3DPoint& a, const v3DPoint& b) {
    vPhoto* photo = photos[static_cast<std::size_t>(camera)];
    auto* trace = new SegmentTrace(photo, Project(kCameras[camera], a), Project(kCameras[camera], b));
    vCurveObjectItem* item = curve->FindKeyRecord(0);
    if (!item) item = new vCurveObjectItem(curve, 0);
    item->AddTrace(trace);
    return trace;
  }

  // The mark of a new point where the camera sees p, snapped onto the trace.
  vPointMark* SnappedMark(SegmentTrace* trace, int camera, const v3DPoint& p, int16_t anchor,
                          vPoint* point = nullptr) {
    const v2DPoint at = Project(kCameras[camera], p);
    vPhoto* photo = photos[static_cast<std::size_t>(camera)];
    vPointMark* mark = point ? new vPointMark(photo, point->GetPosition(0), kMarkExact, at.x, at.y)
                             : CreatePointWithMark(photo, 0, kMarkExact, at.x, at.y);
    v2DPoint foot;
    mark->SetSnap(trace, trace->ProjectPoint(at, foot, 0.0001, 1), anchor);
    return mark;
  }

  // Outlives the fixture's destructor, which gives the log back.
  std::stringbuf log;
  vProject project;
  vPhoto* photos[4] = {nullptr, nullptr, nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Ids, items, selection

TEST_F(CurveObjectTest, IdsFollowTheCounterAndTheLargestIdRead) {
  EXPECT_EQ((new TestCurve())->Id(), 1);
  EXPECT_EQ((new TestCurve())->Id(), 2);
  project.Reset();

  for (int32_t stored : {7, 3}) {
    vArchive in = vArchive::FromString(ByteBuilder().U16(0).I32(stored).I32(0).Bytes());
    (new TestCurve())->Serialize(in);
    EXPECT_TRUE(in.AtEnd());
  }
  EXPECT_EQ(g_curves->Count(), 2);
  EXPECT_EQ((new TestCurve())->Id(), 8);
}

TEST_F(CurveObjectTest, ItemsAreFoundByKeyTheLastOfEqualKeysWinning) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  auto* first = new vCurveObjectItem(curve, 0);
  auto* keyed = new vCurveObjectItem(curve, 5);
  auto* last = new vCurveObjectItem(curve, 0);
  EXPECT_EQ(curve->FindKeyRecord(0), last);
  EXPECT_EQ(curve->FindKeyRecord(5), keyed);
  EXPECT_EQ(curve->FindKeyRecord(9), nullptr);
  EXPECT_EQ(curve->NewTraceIterator(9), nullptr);

  auto* a = new SegmentTrace(photos[1], v2DPoint(0, 0), v2DPoint(1, 1));
  auto* b = new SegmentTrace(photos[1], v2DPoint(0, 1), v2DPoint(1, 0));
  auto* c = new SegmentTrace(photos[0], v2DPoint(0, 1), v2DPoint(1, 0));
  first->AddTrace(a);
  last->AddTrace(b);
  last->AddTrace(c);
  // Items in list order: the first item's trace in that photo comes first.
  EXPECT_EQ(curve->FindTrace(photos[1]), a);
  EXPECT_EQ(curve->FindTrace(photos[0]), c);
  EXPECT_EQ(a->GetOwner(), curve);

  std::unique_ptr<vTraceIterator> walk = curve->NewTraceIterator(0);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->Next(), b);
  EXPECT_EQ(walk->Next(), c);
  EXPECT_EQ(walk->Next(), nullptr);

  // An item deleting its traces does not make them ask their owner again.
  delete last;
  EXPECT_EQ(curve->FindKeyRecord(0), first);
  EXPECT_EQ(photos[1]->curveTraces.Count(), 1);
  EXPECT_EQ(g_curves->Count(), 1);
}

TEST_F(CurveObjectTest, SelectionKeepsTheCountAndTracesFollowTheirOwner) {
  MakePhotos({0});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  trace->Select(1);
  curve->Select(1);
  EXPECT_EQ(g_selectedCurves, 1);
  EXPECT_EQ(trace->IsSelected(), 1);
  curve->Deselect(1);
  curve->Deselect(1);
  EXPECT_EQ(g_selectedCurves, 0);
  EXPECT_EQ(trace->IsSelected(), 0);
  curve->Select(1);
  delete curve;
  EXPECT_EQ(g_selectedCurves, 0);
  EXPECT_TRUE(photos[0]->curveTraces.IsEmpty());
}

TEST_F(CurveObjectTest, ProblemsNameTheFirstPhotoWithATrace) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  vLinkedList<vProblem> problems;
  curve->CollectProblems(problems);
  EXPECT_TRUE(problems.IsEmpty());

  curve->problemFlags = kCurveAmbiguousMatch | kCurveEndsDiffer | kCurvePlaneUnusable;
  curve->CollectProblems(problems);
  std::vector<int32_t> kinds;
  for (const vProblem* problem : problems) {
    kinds.push_back(problem->kind);
    EXPECT_EQ(problem->photo, photos[1]);
  }
  EXPECT_EQ(kinds, (std::vector<int32_t>{23, 24, 25}));
  problems.DeleteAll();

  project.PrepareProblemCheck();
  EXPECT_EQ(curve->problemFlags, 0);
}

TEST_F(CurveObjectTest, BestKnownPositionHasTheMostEnteredAxesTheFirstOfEqualsWinning) {
  auto* curve = new TestCurve();
  EXPECT_EQ(curve->BestKnownPosition(0), nullptr);
  const int16_t entered[][3] = {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  std::vector<vPointPosition*> positions;
  for (const auto& axes : entered) {
    auto* point = new vPoint(g_pointIdCounter + 1);
    vPointPosition* position = point->GetPosition(0);
    position->enteredX = axes[0];
    position->enteredY = axes[1];
    position->enteredZ = axes[2];
    position->Reset();
    position->SetCoord(1.0, 2.0, 3.0, kAxisComputed);
    point->SetCurve(curve);
    positions.push_back(position);
  }
  EXPECT_EQ(curve->BestKnownPosition(0), positions[2]);
  // A key the points have no position for yet: made, and none is known.
  EXPECT_EQ(curve->BestKnownPosition(4), nullptr);
  EXPECT_NE(curve->points.First()->FindPosition(4), nullptr);
}

TEST_F(CurveObjectTest, InSolveAsksTheKeyZeroPositions) {
  auto* curve = new TestCurve();
  auto* point = new vPoint(1);
  point->SetCurve(curve);
  EXPECT_EQ(curve->InSolve(), 0);
  point->GetPosition(0)->chosen = 1;
  EXPECT_EQ(curve->InSolve(), 1);
}

// ---------------------------------------------------------------------------
// Marks on traces

TEST_F(CurveObjectTest, SnapAndCurveLinksLetGoOnceWithoutEnd) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  SegmentTrace* a = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  SegmentTrace* b = TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  vPointMark* first = SnappedMark(a, 0, v3DPoint(0, 0, 8), 1);
  vPoint* point = first->Point();
  vPointMark* second = SnappedMark(b, 1, v3DPoint(0, 0, 8), 0, point);
  EXPECT_EQ(point->curve, curve);
  EXPECT_EQ(curve->points.Count(), 1);
  EXPECT_EQ(a->marks.Count(), 1);
  EXPECT_EQ(b->marks.Count(), 1);

  // Unsnapping one mark leaves the point on the curve, which the other mark
  // still holds it to, snapped as it was.
  first->SetSnap(nullptr, 0.0, 0);
  EXPECT_EQ(point->curve, curve);
  EXPECT_EQ(curve->points.Count(), 1);
  EXPECT_EQ(first->SnapTrace(), nullptr);
  EXPECT_EQ(second->SnapTrace(), b);
  EXPECT_TRUE(a->marks.IsEmpty());
  EXPECT_EQ(b->marks.Count(), 1);
  // Unsnapping the last one takes the point off the curve; each let go once.
  second->SetSnap(nullptr, 0.0, 0);
  EXPECT_EQ(point->curve, nullptr);
  EXPECT_TRUE(curve->points.IsEmpty());
  EXPECT_TRUE(a->marks.IsEmpty() && b->marks.IsEmpty());

  // A mark snapped to a trace of another curve does not hold the point on
  // this one.
  auto* other = new TestCurve();
  SegmentTrace* c = TraceOf(other, 1, v3DPoint(-1, 1, 8), v3DPoint(1, 1, 8));
  first->SetSnap(a, 0.5, 1);
  second->SetSnap(c, 0.5, 0);
  EXPECT_EQ(point->curve, other);
  EXPECT_TRUE(curve->points.IsEmpty());
  first->SetSnap(nullptr, 0.0, 0);
  EXPECT_EQ(point->curve, other);
  EXPECT_EQ(second->SnapTrace(), c);
  second->SetSnap(nullptr, 0.0, 0);
  EXPECT_EQ(point->curve, nullptr);
  EXPECT_TRUE(other->points.IsEmpty());

  // From the point's side every mark lets go at once.
  first->SetSnap(a, 0.5, 1);
  second->SetSnap(b, 0.5, 0);
  EXPECT_EQ(curve->points.Count(), 1);
  point->SetCurve(nullptr);
  EXPECT_EQ(first->SnapTrace(), nullptr);
  EXPECT_EQ(second->SnapTrace(), nullptr);
  EXPECT_TRUE(a->marks.IsEmpty() && b->marks.IsEmpty());
}

TEST_F(CurveObjectTest, MarksOnlyLyingOnTheCurveFollowItAndAnchorsStay) {
  MakePhotos({0});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  vPointMark* anchor = SnappedMark(trace, 0, v3DPoint(-1, 0, 8), 1);
  vPointMark* lying = SnappedMark(trace, 0, v3DPoint(0.2, 0, 8), 0);
  vPointMark* end = SnappedMark(trace, 0, v3DPoint(1, 0, 8), 1);
  EXPECT_EQ(trace->FirstSnappedMark(), anchor);
  EXPECT_EQ(trace->LastSnappedMark(), end);
  EXPECT_EQ(trace->NearestMark(lying->GetPosition(1), 0.01), lying);
  EXPECT_EQ(trace->NearestMark(v2DPoint(0.9, 0.9), 0.01), nullptr);

  // The curve moves down the picture by 0.1: the lying mark is put back on
  // it, the anchors keep their places.
  const v2DPoint anchorAt = anchor->GetPosition(1);
  trace->segment.SetFromPoints(v2DPoint(trace->segment.StartPoint().x, 0.6),
                               v2DPoint(trace->segment.EndPoint().x, 0.6));
  trace->UpdateMarks(1);
  EXPECT_NEAR(lying->measuredY, 0.6, 1e-9);
  const v2DPoint onCurve = trace->PointAt(1, lying->snapParameter);
  EXPECT_NEAR(onCurve.x, lying->measuredX, 1e-9);
  EXPECT_NEAR(onCurve.y, 0.6, 1e-9);
  EXPECT_EQ(anchor->GetPosition(1).y, anchorAt.y);

  trace->ReverseMarks();
  std::vector<vPointMark*> order;
  for (vPointMark* mark : trace->marks) order.push_back(mark);
  EXPECT_EQ(order, (std::vector<vPointMark*>{end, lying, anchor}));
  EXPECT_EQ(anchor->SnapTrace(), trace);
}

TEST_F(CurveObjectTest, MovingAnAnchorRefitsTheTraceAndOtherMarksStayOnIt) {
  MakePhotos({0});
  auto* curve = new TestCurve();
  auto* trace = new AnchoredTrace(photos[0], v2DPoint(0.2, 0.5), v2DPoint(0.8, 0.5));
  (new vCurveObjectItem(curve, 0))->AddTrace(trace);
  vPointMark* start = CreatePointWithMark(photos[0], 0, kMarkExact, 0.2, 0.5);
  start->SetSnap(trace, 1.0, 1);
  vPointMark* end = CreatePointWithMark(photos[0], 0, kMarkExact, 0.8, 0.5);
  end->SetSnap(trace, 0.0, 1);
  vPointMark* lying = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  lying->SetSnap(trace, 0.5, 0);

  // The end anchor goes down to (0.8, 0.8): the trace is refitted through
  // the anchors and the lying mark is put back on the new line.
  end->Move(0.8, 0.8, 1, 0);
  EXPECT_EQ(trace->refits, 1);
  EXPECT_EQ(end->GetPosition(1).y, 0.8);
  EXPECT_NEAR(trace->segment.Distance(lying->GetPosition(1)), 0.0, 1e-9);
  const v2DPoint onCurve = trace->PointAt(1, lying->snapParameter);
  EXPECT_NEAR(onCurve.x, lying->measuredX, 1e-9);
  EXPECT_NEAR(onCurve.y, lying->measuredY, 1e-9);

  // A lying mark dragged off the curve lands on it; the trace is not refitted.
  lying->Move(0.3, 0.9, 1, 0);
  EXPECT_EQ(trace->refits, 1);
  EXPECT_NEAR(trace->segment.Distance(lying->GetPosition(1)), 0.0, 1e-9);
}

TEST_F(CurveObjectTest, TraceRecordRoundTripsByteForByte) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  std::vector<vPointMark*> marks;
  for (double x : {-1.0, 0.0, 1.0}) marks.push_back(SnappedMark(trace, 0, v3DPoint(x, 0, 8), x == 0.0 ? 0 : 1));
  for (vPointMark* mark : marks) ASSERT_EQ(mark->SnapTrace(), trace);

  vArchive out;
  trace->Serialize(out, photos[0]);
  ByteBuilder expected;
  expected.I16(40).U16(0).I32(curve->Id()).U16(0).I32(3);
  for (vPointMark* mark : marks) expected.I32(mark->Point()->Id()).F64(mark->snapParameter).I16(mark->ownsTrace);
  ASSERT_EQ(out.BytesAsString(), expected.Bytes());

  // The same record read into a fresh trace of the photo snaps the marks there.
  const v2DSegment same = trace->segment;
  auto* copy = new SegmentTrace(photos[0], same.StartPoint(), same.EndPoint());
  vArchive in = vArchive::FromString(out.BytesAsString().substr(2));
  copy->Serialize(in, photos[0]);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(copy->GetOwner(), curve);
  EXPECT_EQ(copy->marks.Count(), 3);
  EXPECT_TRUE(trace->marks.IsEmpty());
  vArchive again;
  copy->Serialize(again, photos[0]);
  EXPECT_EQ(again.BytesAsString(), out.BytesAsString());
}

TEST_F(CurveObjectTest, MarksRecordKeepsParametersOnTheCurveAndPassesOverStrangers) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  new vCurveObjectItem(curve, 0);
  vPointMark* here = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  vPointMark* also = CreatePointWithMark(photos[0], 0, kMarkExact, 0.4, 0.5);
  vPointMark* elsewhere = CreatePointWithMark(photos[1], 0, kMarkExact, 0.5, 0.5);
  const std::string bytes = ByteBuilder()
                                .U16(0)
                                .I32(curve->Id())
                                .U16(0)
                                .I32(4)
                                .I32(here->Point()->Id()).F64(1.75).I16(1)
                                .I32(also->Point()->Id()).F64(std::numeric_limits<double>::quiet_NaN()).I16(0)
                                .I32(elsewhere->Point()->Id()).F64(0.5).I16(1)
                                .I32(999).F64(0.5).I16(1)
                                .Bytes();
  auto* trace = new SegmentTrace(photos[0], v2DPoint(0.1, 0.5), v2DPoint(0.9, 0.5));
  vArchive in = vArchive::FromString(bytes);
  trace->Serialize(in, photos[0]);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(trace->marks.Count(), 2);
  EXPECT_EQ(here->SnapTrace(), trace);
  EXPECT_EQ(here->snapParameter, 1.0);
  EXPECT_EQ(here->ownsTrace, 1);
  EXPECT_EQ(also->snapParameter, 0.0);
  EXPECT_EQ(elsewhere->SnapTrace(), nullptr);
  EXPECT_EQ(here->Point()->curve, curve);

  // A count the record cannot hold is damage.
  auto* damaged = new SegmentTrace(photos[0], v2DPoint(0.1, 0.5), v2DPoint(0.9, 0.5));
  vArchive bad = vArchive::FromString(ByteBuilder().U16(0).I32(curve->Id()).U16(0).I32(1000).Bytes());
  EXPECT_THROW(damaged->Serialize(bad, photos[0]), vArchiveError);
}

TEST_F(CurveObjectTest, ArcTableOfASegmentIsLinearInItsParameter) {
  MakePhotos({0});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 1, 8));
  EXPECT_EQ(trace->ParamAtFraction(0.0), 0.0);
  EXPECT_EQ(trace->ParamAtFraction(1.0), 1.0);
  EXPECT_EQ(trace->ParamAtFraction(3.0), 1.0);
  EXPECT_NEAR(trace->ParamAtFraction(0.25), 0.25, 1e-9);
  EXPECT_EQ(trace->LengthFraction(1.0), 1.0);
  EXPECT_NEAR(trace->LengthFraction(0.6), 0.6, 1e-9);
}

// ---------------------------------------------------------------------------
// Matching between photos

TEST_F(CurveObjectTest, ParameterWindowComesFromTheMatchedNeighbours) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  const v3DPoint a(-1, -0.5, 7);
  const v3DPoint b(1, 0.5, 9);
  SegmentTrace* own = TraceOf(curve, 0, a, b);
  SegmentTrace* other = TraceOf(curve, 1, a, b);

  // A point whose counterpart lies at 0.1 on the other trace: 0.3 either side,
  // cut at the trace's start.
  vPointMark* m = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  m->SetSnap(own, 0.5, 1);
  auto* counterpart = new vPointMark(photos[1], m->position, kMarkExact, 0.5, 0.5);
  counterpart->SetSnap(other, 0.1, 1);
  double lo = -1.0;
  double hi = -1.0;
  other->ParameterWindow(*m, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 0.0);
  EXPECT_NEAR(hi, 0.4, 1e-15);

  // A point without a counterpart lies between its matched neighbours.
  vPointMark* lone = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  lone->SetSnap(own, 0.55, 0);
  vPointMark* after = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  after->SetSnap(own, 0.8, 1);
  (new vPointMark(photos[1], after->position, kMarkExact, 0.5, 0.5))->SetSnap(other, 0.7, 1);
  other->ParameterWindow(*lone, lo, hi);
  EXPECT_DOUBLE_EQ(lo, 0.1);
  EXPECT_DOUBLE_EQ(hi, 0.7);

  // Not snapped: the whole curve.
  vPointMark* loose = CreatePointWithMark(photos[0], 0, kMarkExact, 0.5, 0.5);
  other->ParameterWindow(*loose, lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
}

TEST_F(CurveObjectTest, OtherTraceIsTheMostAcrossOfAnotherStation) {
  MakePhotos({0, 2, 3});
  auto* curve = new TestCurve();
  const v3DPoint a(-1, 0, 8);
  const v3DPoint b(1, 0, 8);
  SegmentTrace* own = TraceOf(curve, 0, a, b);
  // Camera 2 looks across camera 0 but stands at its station; camera 3
  // looks at 45 degrees from another station.
  TraceOf(curve, 2, a, b);
  SegmentTrace* oblique = TraceOf(curve, 3, a, b);
  EXPECT_EQ(curve->ChooseOtherTrace(*own), oblique);

  photos[0]->orientationKnown = 0;
  EXPECT_EQ(curve->ChooseOtherTrace(*own), nullptr);
}

TEST_F(CurveObjectTest, PointIsLocatedAlongTheCurveSeenInTheOtherPhoto) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  const v3DPoint a(-1, -0.5, 7);
  const v3DPoint b(1, 0.5, 9);
  SegmentTrace* own = TraceOf(curve, 0, a, b);
  TraceOf(curve, 1, a, b);
  const v3DPoint truth(a.x + 0.3 * (b.x - a.x), a.y + 0.3 * (b.y - a.y), a.z + 0.3 * (b.z - a.z));
  vPointMark* mark = SnappedMark(own, 0, truth, 0);

  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 0, nullptr), 1);
  const vPointPosition* position = mark->position;
  ASSERT_TRUE(position->IsCoordinateKnown());
  EXPECT_NEAR(position->coordinate.x, truth.x, 1e-6);
  EXPECT_NEAR(position->coordinate.y, truth.y, 1e-6);
  EXPECT_NEAR(position->coordinate.z, truth.z, 1e-6);
  EXPECT_EQ(curve->problemFlags, 0);
}

TEST_F(CurveObjectTest, PointWithAMatchedMarkIsTriangulated) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  const v3DPoint a(-1, -0.5, 7);
  const v3DPoint b(1, 0.5, 9);
  SegmentTrace* own = TraceOf(curve, 0, a, b);
  SegmentTrace* other = TraceOf(curve, 1, a, b);
  const v3DPoint truth(0.2, 0.1, 8.2);  // off the curve: only the marks' rays say where
  vPointMark* mark = SnappedMark(own, 0, truth, 0);
  SnappedMark(other, 1, truth, 0, mark->Point());
  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 1, nullptr), 1);
  EXPECT_NEAR(mark->position->coordinate.x, truth.x, 1e-6);
  EXPECT_NEAR(mark->position->coordinate.z, truth.z, 1e-6);
}

TEST_F(CurveObjectTest, LocationFailsWithItsReasonAndReportsNothingLocated) {
  RedirectLogStream(&log);
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  const v3DPoint a(-1, -0.5, 7);
  const v3DPoint b(1, 0.5, 9);
  SegmentTrace* own = TraceOf(curve, 0, a, b);
  vPointMark* mark = SnappedMark(own, 0, v3DPoint(0, 0, 8), 0);

  // Only one located photo has a trace.
  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 0, nullptr), 0);
  // A match is required and the point has none.
  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 1, nullptr), 0);
  // The mark's photo is not located.
  photos[0]->orientationKnown = 0;
  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 0, nullptr), 0);
  photos[0]->orientationKnown = 1;
  EXPECT_EQ(log.str(),
            "fail, only one photo with located & oriented camera\n"
            "fail, require matching point, but none found\n"
            "fail, photo not located and oriented\n");

  // The other trace lies where the viewing line does not cross it, and the
  // mark itself is not trusted as a ray: nothing is located, and that is
  // what the answer says.
  mark->status = kMarkApproximate;
  auto* away = new SegmentTrace(photos[1], v2DPoint(0.1, 0.9), v2DPoint(0.3, 0.95));
  curve->FindKeyRecord(0)->AddTrace(away);
  EXPECT_EQ(curve->LocateInOtherPhoto(*mark, 0, away), 0);
  EXPECT_FALSE(mark->position->IsCoordinateKnown());
}

// ---------------------------------------------------------------------------
// What goes with what

TEST_F(CurveObjectTest, DeletingTheLastTraceDeletesTheCurveWithItsPoints) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  SnappedMark(trace, 0, v3DPoint(-1, 0, 8), 1);
  SnappedMark(trace, 0, v3DPoint(1, 0, 8), 1);
  vPoint* bystander = CreatePointWithMark(photos[0], 0, kMarkExact, 0.1, 0.1)->Point();
  delete trace;
  EXPECT_TRUE(g_curves->IsEmpty());
  EXPECT_EQ(MarkedPoints(), std::vector<vPoint*>{bystander});
  EXPECT_EQ(photos[0]->marks.Count(), 1);
  EXPECT_TRUE(photos[0]->curveTraces.IsEmpty());
}

TEST_F(CurveObjectTest, DeletingOneOfTwoTracesDeletesACurveLeftWithTooFewPoints) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve(4);
  SegmentTrace* first = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  SegmentTrace* second = TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  for (double x : {-1.0, 0.0, 1.0}) {
    vPointMark* mark = SnappedMark(first, 0, v3DPoint(x, 0, 8), 1);
    SnappedMark(second, 1, v3DPoint(x, 0, 8), 1, mark->Point());
  }
  delete first;
  EXPECT_TRUE(g_curves->IsEmpty());
  EXPECT_TRUE(MarkedPoints().empty());
  EXPECT_TRUE(photos[0]->curveTraces.IsEmpty());
  EXPECT_TRUE(photos[1]->curveTraces.IsEmpty());
  EXPECT_TRUE(photos[1]->marks.IsEmpty());
}

// The curve drawn in two photos loses one of them, by its trace or by the
// photo: the points stay on the curve with their snaps in the other photo,
// and the last trace going then takes the curve and its points cleanly.
TEST_F(CurveObjectTest, DeletingOneOfTwoTracesKeepsThePointsSnappedInTheOtherPhoto) {
  for (const bool byPhoto : {false, true}) {
    SCOPED_TRACE(byPhoto ? "photo deleted" : "trace deleted");
    project.Reset();
    std::fill(std::begin(photos), std::end(photos), nullptr);
    MakePhotos({0, 1});
    auto* curve = new TestCurve();
    SegmentTrace* first = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
    SegmentTrace* second = TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
    std::vector<vPointMark*> kept;
    for (double x : {-1.0, 0.0, 1.0}) {
      vPointMark* mark = SnappedMark(first, 0, v3DPoint(x, 0, 8), 1);
      kept.push_back(SnappedMark(second, 1, v3DPoint(x, 0, 8), x == 0.0 ? 0 : 1, mark->Point()));
    }
    // Seen only in the first photo: it leaves the curve with that trace.
    vPoint* single = SnappedMark(first, 0, v3DPoint(0.5, 0, 8), 0)->Point();
    std::vector<double> parameters;
    for (const vPointMark* mark : kept) parameters.push_back(mark->snapParameter);

    if (byPhoto) {
      delete photos[0];
      photos[0] = nullptr;
    } else {
      delete first;
    }
    ASSERT_EQ(g_curves->Count(), 1);
    EXPECT_EQ(curve->FindKeyRecord(0)->traces.Count(), 1);
    ASSERT_EQ(curve->points.Count(), 3);
    EXPECT_EQ(second->marks.Count(), 3);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i]->Point()->curve, curve);
      EXPECT_TRUE(curve->points.Contains(kept[i]->Point()));
      EXPECT_EQ(kept[i]->SnapTrace(), second);
      EXPECT_EQ(kept[i]->snapParameter, parameters[i]);
      EXPECT_EQ(kept[i]->ownsTrace, i == 1 ? 0 : 1);
    }
    if (!byPhoto) {
      EXPECT_EQ(single->curve, nullptr);
      EXPECT_FALSE(curve->points.Contains(single));
    }

    // The last trace going leaves the curve empty: it goes with its points.
    delete second;
    EXPECT_TRUE(g_curves->IsEmpty());
    EXPECT_TRUE(photos[1]->curveTraces.IsEmpty());
    EXPECT_TRUE(photos[1]->marks.IsEmpty());
    EXPECT_EQ(MarkedPoints(), byPhoto ? std::vector<vPoint*>{} : std::vector<vPoint*>{single});
  }
}

TEST_F(CurveObjectTest, DeletingAnAnchorMarkTakesItsTraceAndEmptiedCurve) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  vPointMark* anchor = SnappedMark(trace, 0, v3DPoint(-1, 0, 8), 1);
  // The anchor's point is marked in the other photo too, and survives.
  const v2DPoint elsewhere = Project(kCameras[1], v3DPoint(-1, 0, 8));
  new vPointMark(photos[1], anchor->position, kMarkExact, elsewhere.x, elsewhere.y);
  vPoint* kept = anchor->Point();
  SnappedMark(trace, 0, v3DPoint(1, 0, 8), 1);
  delete anchor;
  EXPECT_TRUE(g_curves->IsEmpty());
  EXPECT_TRUE(photos[0]->curveTraces.IsEmpty());
  EXPECT_EQ(MarkedPoints(), std::vector<vPoint*>{kept});
  EXPECT_EQ(kept->curve, nullptr);
}

TEST_F(CurveObjectTest, DestroyedCurveLetsGoOfCirclesAndItsCoplanarConstraint) {
  auto* curve = new TestCurve();
  OwnedCircle circle;
  circle.owner = curve;
  curve->AddOwnedCircle(&circle);
  bool planeGone = false;
  auto* plane = new CurvePlane(&planeGone);
  auto* partner = new TestCurve();
  plane->curves = {curve, partner};
  curve->planeObject = plane;
  partner->planeObject = plane;

  delete curve;
  EXPECT_EQ(circle.owner, nullptr);
  // Left with one member the constraint is incomplete and goes.
  EXPECT_TRUE(planeGone);
  EXPECT_EQ(g_curves->Count(), 1);
  partner->planeObject = nullptr;
}

TEST_F(CurveObjectTest, APhotoTakingTheLastTraceTakesTheCurveItsPointsAndTheirLines) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve();
  SegmentTrace* trace = TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  std::vector<vPoint*> onCurve;
  for (double x : {-1.0, 0.0, 1.0}) {
    vPointMark* mark = SnappedMark(trace, 1, v3DPoint(x, 0, 8), x == 0.0 ? 0 : 1);
    const v2DPoint other = Project(kCameras[0], v3DPoint(x, 0, 8));
    new vPointMark(photos[0], mark->position, kMarkExact, other.x, other.y);
    onCurve.push_back(mark->Point());
  }
  vPoint* off = CreatePointWithMark(photos[0], 0, kMarkExact, 0.1, 0.1)->Point();
  new vPointMark(photos[1], off->GetPosition(0), kMarkExact, 0.1, 0.1);
  onCurve[0]->FindOrCreateLine(onCurve[1], nullptr)->ShowInAllPhotos(1);
  onCurve[1]->FindOrCreateLine(off, nullptr)->ShowInAllPhotos(1);

  delete photos[1];
  photos[1] = nullptr;
  EXPECT_TRUE(g_curves->IsEmpty());
  EXPECT_EQ(MarkedPoints(), std::vector<vPoint*>{off});
  EXPECT_TRUE(off->linesFrom.IsEmpty() && off->linesTo.IsEmpty());
  EXPECT_EQ(photos[0]->marks.Count(), 1);
}

TEST_F(CurveObjectTest, PhotosAndProjectResetTakeTracesCurvesAndSnappedMarksCleanly) {
  MakePhotos({0, 1});
  auto* curve = new TestCurve(4);
  SegmentTrace* first = TraceOf(curve, 0, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  SegmentTrace* second = TraceOf(curve, 1, v3DPoint(-1, 0, 8), v3DPoint(1, 0, 8));
  for (double x : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
    vPointMark* mark = SnappedMark(first, 0, v3DPoint(x, 0, 8), 1);
    SnappedMark(second, 1, v3DPoint(x, 0, 8), 0, mark->Point());
  }
  // The curve keeps its five points, snapped in the photo left; the photo
  // takes its trace with it.
  delete photos[1];
  photos[1] = nullptr;
  EXPECT_EQ(g_curves->Count(), 1);
  EXPECT_EQ(curve->FindKeyRecord(0)->traces.Count(), 1);
  EXPECT_EQ(curve->points.Count(), 5);
  EXPECT_EQ(first->marks.Count(), 5);

  auto* more = new TestCurve();
  SegmentTrace* third = TraceOf(more, 0, v3DPoint(-1, 1, 8), v3DPoint(1, 1, 8));
  SnappedMark(third, 0, v3DPoint(0, 1, 8), 1);
  project.Reset();
  EXPECT_TRUE(g_curves->IsEmpty());
  EXPECT_TRUE(g_points->IsEmpty());
}

}  // namespace

}  // namespace curve_object_test
