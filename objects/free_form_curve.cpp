/*
 * Fits piecewise cubic Bezier curves in space to traces in photos and places the curve's points on
 * them. The curve finds its item by key and forwards to it; the item holds the control points and
 * the plane normal. A fit takes the solved-photo trace with the most marks, lets it compute the
 * control points, gives the points a parameter and then turns the parameters into coordinates, in
 * that order. A parameter's whole part is the segment and its fraction the place within it. The
 * segment count lives in the curve but the control points in the item, so BuildSegment checks one
 * against the other.
 */
#include "objects/free_form_curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/free_form_trace.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kCurveRecordVersion = 1;
constexpr uint16_t kItemRecordVersion = 1;
constexpr uint16_t kControlPointRecordVersion = 0;
// Bytes of the smallest item record (a version 0 one) and of a control point.
constexpr std::size_t kItemRecordBytes = 2;
// Comes to 34 bytes: the version word, then 32 for what SerializeCoordinate handles. It lets
// CheckCount judge a stored count before any memory is reserved for it.
constexpr std::size_t kControlPointBytes = 2 + 2 + 3 * 8 + 3 * 2;

// The nearest-parameter search: far beyond any model distance to start
// from, and the step of the samples along a segment.
constexpr double kFarDistance = 99999.0;
constexpr double kSampleStep = 0.1;

// Plane kinds of a planar curve and their normals.
constexpr int32_t kPlaneFree = 0;
// planeKind is written to curve records as a number, so these values must not change. A kind not
// listed here makes EstimatePlane fail.
constexpr int32_t kPlaneXY = 4;
constexpr int32_t kPlaneYZ = 5;
constexpr int32_t kPlaneZX = 6;

// A null image, or one that is not a vPhoto, counts as not located.
bool IsLocated(vProjectImage* image) {
  const auto* photo = dynamic_cast<const vPhoto*>(image);
  return photo && photo->IsSolved();
}

// Copies the pointers, so that a caller's loop does not depend on curve.points staying unchanged
// while it works on each point.
std::vector<vPoint*> PointsOf(const vCurveObject& curve) {
  std::vector<vPoint*> points;
  for (vPoint* point : curve.points) points.push_back(point);
  return points;
}

}  // namespace

// ---------------------------------------------------------------------------
// Control points

void vCurveControlPoint::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kControlPointRecordVersion);
  } else {
    // Read only to move past it: the same layout follows whatever the version.
    ar.ReadU16();
  }
  SerializeCoordinate(ar);
}

// ---------------------------------------------------------------------------
// Items: records, geometry

vFreeFormCurveItem::vFreeFormCurveItem(vFreeFormCurve* curve, int32_t itemKey)
    : vCurveObjectItem(curve, itemKey) {}

// Null when the item has no owner, as Merge leaves one just before deleting it, so callers check
// the result.
vFreeFormCurve* vFreeFormCurveItem::Curve() const { return dynamic_cast<vFreeFormCurve*>(owner); }

void vFreeFormCurveItem::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kItemRecordVersion);
    ar.WriteDouble(planeNormal.x);
    ar.WriteDouble(planeNormal.y);
    ar.WriteDouble(planeNormal.z);
    ar.WriteI32(controlPointCount);
    // The count, not the vector's size, decides how many points are written, so it must not exceed
    // that size.
    for (int32_t i = 0; i < controlPointCount; ++i) {
      controlPoints[static_cast<std::size_t>(i)].Serialize(ar);
    }
    return;
  }
  const uint16_t version = ar.ReadU16();
  // A version 0 record is the version word alone; the item keeps the normal and control points it
  // already has.
  if (version == 0) return;
  const double nx = ar.ReadDouble();
  const double ny = ar.ReadDouble();
  const double nz = ar.ReadDouble();
  // The normal is kept as stored, unit or not.
  planeNormal.v3DVector::SetXYZ(nx, ny, nz);
  const int32_t count = ar.ReadI32();
  if (count < 0) {
    throw vArchiveError("free-form curve item: negative control point count " + std::to_string(count));
  }
  ar.CheckCount(static_cast<uint64_t>(count), kControlPointBytes, "free-form curve control points");
  controlPoints.assign(static_cast<std::size_t>(count), vCurveControlPoint());
  for (vCurveControlPoint& point : controlPoints) point.Serialize(ar);
  // Set only once every point has been read, so an exception midway leaves the earlier count.
  controlPointCount = count;
}

// Four control points make one open segment, the least that is accepted. Each point must be known,
// since a single unknown one would spoil its segment. The curve's segment count is not compared
// here; BuildSegment does that.
int16_t vFreeFormCurveItem::IsFitted() const {
  if (controlPointCount < 4 || static_cast<std::size_t>(controlPointCount) > controlPoints.size()) return 0;
  for (int32_t i = 0; i < controlPointCount; ++i) {
    if (!controlPoints[static_cast<std::size_t>(i)].IsKnown()) return 0;
  }
  return 1;
}

// Neighbouring segments share an end point, so segment i starts at control point 3i and an open
// curve of n segments has 3n + 1 points. A closed one has 3n, its last segment ending at point 0:
// with two segments and six points, segment 1 uses 3, 4, 5 and 0. On failure the result is null
// and out is untouched.
vBezier3d* vFreeFormCurveItem::BuildSegment(int32_t i, vBezier3d& out) const {
  const vFreeFormCurve* curve = Curve();
  if (!curve || curve->segmentCount < 1 || i < 0) return nullptr;
  const int32_t first = 3 * i;
  int32_t last = first + 3;
  if (curve->closed && i + 1 >= curve->segmentCount) last = 0;
  // A record may give a segment count the control points do not make.
  const int32_t available = std::min(controlPointCount, static_cast<int32_t>(controlPoints.size()));
  // Both tests are needed: on the closing segment last is 0 and says nothing about the two inner
  // points.
  if (first + 2 >= available || last >= available) return nullptr;
  const auto at = [this](int32_t k) -> const v3DPoint& { return controlPoints[static_cast<std::size_t>(k)]; };
  out.SetControlPoints(at(first), at(first + 1), at(first + 2), at(last));
  return &out;
}

// Samples the curve instead of solving for the nearest point, so the result is only as fine as the
// step. Each segment gives eleven samples, the last practically at its end, which also covers the
// far end of an open curve. The sample at 0.3 on segment 2 returns 2.3. With no usable segment the
// result is 0.
double vFreeFormCurveItem::NearestParameter(const v3DPoint& point) const {
  const vFreeFormCurve* curve = Curve();
  double best = kFarDistance;
  double result = 0.0;
  const int32_t segments = curve ? curve->segmentCount : 0;
  for (int32_t i = 0; i < segments; ++i) {
    vBezier3d segment;
    if (!BuildSegment(i, segment)) continue;
    // Repeated addition, as the samples were always taken: the last lands
    // a hair below 1.
    for (double t = 0.0; t < 1.0; t += kSampleStep) {
      const double distance = segment.PointAt(t).DistanceTo(point);
      // The strict comparison keeps the earliest of equally near samples.
      if (distance < best) {
        best = distance;
        result = i + t;
      }
    }
  }
  return result;
}

// Turns a parameter into a coordinate. It acts only on a position marked placed, and returns 0
// without touching the coordinate when there is no complete fit.
int16_t vFreeFormCurveItem::PlacePoint(vPointPosition& position) {
  const vFreeFormCurve* curve = Curve();
  if (!curve || !position.placed || !IsFitted()) return 0;
  const double parameter = position.curveParameter;
  // Converting NaN to an integer below would be undefined.
  if (!std::isfinite(parameter)) return 0;
  // The end of the last segment belongs to it; a parameter out of range
  // (from a damaged record) is held to the curve.
  const int32_t last = curve->segmentCount - 1;
  // The inner clamp keeps the value within what an int32_t can hold before the cast; the outer one
  // picks a real segment. With three segments, 1.25 gives segment 1 and t = 0.25, while 3.0 gives
  // index 3, held to 2, and t = 1, the curve's end. With no segments the upper bound stays 0, as
  // std::clamp needs ordered bounds, and BuildSegment then refuses.
  const int32_t i = std::clamp(static_cast<int32_t>(std::clamp(parameter, -1.0, curve->segmentCount + 1.0)), 0,
                               std::max(last, 0));
  vBezier3d segment;
  if (!BuildSegment(i, segment)) return 0;
  const double t = std::clamp(parameter - i, 0.0, 1.0);
  const v3DPoint at = segment.PointAt(t);
  position.SetCoord(at.x, at.y, at.z, kAxisComputed);
  return 1;
}

void vFreeFormCurveItem::AddShapes(vLinkedList<vShape3d>& shapes) const {
  const vFreeFormCurve* curve = Curve();
  if (!curve) return;
  for (int32_t i = 0; i < curve->segmentCount; ++i) {
    // The item keeps no pointer to the shapes it adds; those that cannot be built are deleted
    // here.
    auto* segment = new vBezier3d();
    if (BuildSegment(i, *segment)) {
      shapes.AddTail(segment);
    } else {
      delete segment;
    }
  }
}

vPlane* vFreeFormCurveItem::GetPlane(vPlane& out) {
  if (!planeValid) return nullptr;
  const vPointPosition* through = MostConstrainedPosition();
  if (!through) return nullptr;
  // Only the normal is stored, so the plane is rebuilt on each call and follows the position it
  // passes through.
  out.SetFromPointAndNormal(through->coordinate, planeNormal);
  return &out;
}

// The control points stay in the vector and their count is unchanged; only their states and the
// accumulator are cleared.
void vFreeFormCurveItem::ResetSolution() {
  for (vCurveControlPoint& point : controlPoints) point.ClearStates();
  accumulator = v3DVector();
}

// ---------------------------------------------------------------------------
// Items: choosing what to fit from

vFreeFormTrace* vFreeFormCurveItem::BestTrace(int32_t& count) const {
  // count reports the traces in solved photos, including those without marks, so it can be
  // positive while the result is null.
  count = 0;
  vFreeFormTrace* best = nullptr;
  int32_t most = 0;
  for (vCurveTrace* trace : traces) {
    auto* own = dynamic_cast<vFreeFormTrace*>(trace);
    if (!own || !IsLocated(own->photo)) continue;
    ++count;
    // On a tie the earlier trace stays: with 5, 8 and 8 marks the second is chosen. A trace
    // without marks never is.
    if (own->marks.Count() > most) {
      most = own->marks.Count();
      best = own;
    }
  }
  return best;
}

vPointPosition* vFreeFormCurveItem::MostConstrainedPosition() const {
  return owner ? owner->BestKnownPosition(key) : nullptr;
}

// Compares the end points of each later trace with those of the first, by point identity, not by
// distance. It only adds problem flags, so the caller has to clear old ones first, as Fit(key)
// does through ClearFlags.
void vFreeFormCurveItem::CheckEnds() {
  vFreeFormCurve* curve = Curve();
  if (!curve || traces.Count() < 2) return;
  auto pointOf = [](const vPointMark* mark) { return mark ? mark->Point() : nullptr; };
  const auto* first = dynamic_cast<const vFreeFormTrace*>(traces.First());
  if (!first) return;
  const vPoint* start = pointOf(first->StartMark());
  const vPoint* end = pointOf(first->EndMark());
  bool skip = true;
  for (vCurveTrace* trace : traces) {
    if (skip) {
      skip = false;
      continue;
    }
    const auto* other = dynamic_cast<const vFreeFormTrace*>(trace);
    if (!other) continue;
    // An end without a mark at it cannot be shown to be shared.
    const vPoint* otherStart = pointOf(other->StartMark());
    if (!otherStart || otherStart != start) curve->problemFlags |= kCurveEndsDiffer;
    // A closed curve is compared by its start alone.
    if (!curve->closed) {
      const vPoint* otherEnd = pointOf(other->EndMark());
      if (!otherEnd || otherEnd != end) curve->problemFlags |= kCurveEndsDiffer;
    }
  }
}

// ---------------------------------------------------------------------------
// Items: fits

int16_t vFreeFormCurveItem::FitAndPlace() {
  vFreeFormCurve* curve = Curve();
  if (!curve) return 0;
  CheckEnds();
  // Clears the flag under every key a point has, so that PlaceAllPoints acts only on positions
  // parametrized after this.
  for (vPoint* point : curve->points) {
    for (vPointPosition* position : point->positions) position->placed = 0;
  }
  const int16_t fitted = curve->planar ? Fit() : FitFree();
  if (!fitted) return 0;
  PlaceAllPoints();
  return 1;
}

int16_t vFreeFormCurveItem::FitFree() {
  int32_t located = 0;
  vFreeFormTrace* best = BestTrace(located);
  // Without a plane, depth comes only from a second view, so one located trace is not enough.
  if (!best || located < 2) return 0;
  best->FitControlPoints(nullptr);
  ParametrizePoints(*best);
  // Success is read from the control points themselves, not from what FitControlPoints returns.
  return IsFitted();
}

int16_t vFreeFormCurveItem::Fit() {
  planeValid = 0;
  vFreeFormCurve* curve = Curve();
  int32_t located = 0;
  vFreeFormTrace* best = BestTrace(located);
  // One located trace is enough here, because the plane supplies the depth a single view lacks.
  if (!curve || !best) return 0;
  vPointPosition* through = MostConstrainedPosition();
  if (!through) return 0;
  vPlane plane;
  if (!EstimatePlane(*through, plane)) {
    // Too few known points may be all that stopped a free plane, so the trace's marks are located
    // and the estimate tried once more. The fixed plane kinds succeed at the first attempt.
    LocateTraceMarks(*best);
    if (!EstimatePlane(*through, plane)) {
      // Counts all the item's traces, also those in unsolved photos.
      if (traces.Count() < 2) curve->problemFlags |= kCurvePlaneUnusable;
      return 0;
    }
  }
  best->FitControlPoints(&plane);
  // Has to follow the fit, since NearestParameter measures against the new control points.
  ParametrizePoints(*best);
  return IsFitted();
}

int16_t vFreeFormCurveItem::EstimatePlane(const vPointPosition& through, vPlane& plane) {
  const vFreeFormCurve* curve = Curve();
  if (!curve || !curve->planar) return 0;
  const v3DPoint origin(through.coordinate);
  switch (curve->planeKind) {
    case kPlaneFree: {
      std::vector<v3DPoint> known;
      for (vPoint* point : curve->points) {
        const vPointPosition* position = point->GetPosition(key);
        // The through position is already the plane's origin, so it is not counted again.
        if (position == &through || !position->IsCoordinateKnown()) continue;
        known.emplace_back(position->coordinate);
      }
      // Together with the origin, two more points make the three that a plane needs.
      if (known.size() < 2) return 0;
      vLinkedList<v3DPoint> list;
      // The list points into the vector, so it is filled only after the vector has stopped
      // growing; a reallocation would leave it with dangling pointers.
      for (v3DPoint& p : known) list.AddTail(&p);
      plane.FitPoints(origin, list);
      planeNormal = plane.Normal(0.0, 0.0);
      return 1;
    }
    case kPlaneXY: planeNormal = v3DUnitVector(0.0, 0.0, 1.0); break;
    case kPlaneYZ: planeNormal = v3DUnitVector(1.0, 0.0, 0.0); break;
    case kPlaneZX: planeNormal = v3DUnitVector(0.0, 1.0, 0.0); break;
    default: return 0;
  }
  // The fixed kinds set only the direction: an XY plane through (2, 3, 5) is z = 5, not z = 0.
  plane.SetFromPointAndNormal(origin, planeNormal);
  return 1;
}

// ---------------------------------------------------------------------------
// Items: points on the curve

void vFreeFormCurveItem::ParametrizePoints(vFreeFormTrace& trace) {
  vFreeFormCurve* curve = Curve();
  if (!curve) return;
  for (vPoint* point : PointsOf(*curve)) {
    vPointPosition* position = point->GetPosition(key);
    const vPointMark* mark = position->FindMark(trace.photo);
    // A mark snapped to the fitted trace already carries its parameter, which is more exact than a
    // search by samples.
    if (mark && mark->snapTrace == &trace) {
      position->curveParameter = mark->snapParameter;
      position->placed = 1;
      continue;
    }
    // A point that cannot be located has no parameter to be placed at.
    LocatePosition(*position);
    // The known state decides, not LocatePosition's result, so a point whose coordinate was known
    // beforehand is also used.
    if (position->IsCoordinateKnown()) {
      position->curveParameter = NearestParameter(position->coordinate);
      position->placed = 1;
    }
  }
}

void vFreeFormCurveItem::PlaceAllPoints() {
  vFreeFormCurve* curve = Curve();
  if (!curve) return;
  // PlacePoint passes over positions not marked placed, so points without a parameter keep their
  // coordinates.
  for (vPoint* point : PointsOf(*curve)) PlacePoint(*point->GetPosition(key));
}

void vFreeFormCurveItem::LocateTraceMarks(vFreeFormTrace& trace) {
  if (!owner) return;
  std::vector<vPointMark*> marks;
  for (vPointMark* mark : trace.marks) marks.push_back(mark);
  // Points matched in another photo first, so that the walk along the
  // other traces has their parameter windows to work in.
  for (const int16_t requireMatch : {int16_t{1}, int16_t{0}}) {
    for (vPointMark* mark : marks) {
      // Tested again in the second pass, so that only marks still without a coordinate are tried
      // without a match.
      if (!mark->position || mark->position->IsCoordinateKnown()) continue;
      owner->LocateInOtherPhoto(*mark, requireMatch, nullptr);
    }
  }
}

// Tries the position's marks in the solved photos of this item's traces, in list order, and stops
// at the first success. The placed flag is cleared even on failure; a caller that finds a
// parameter sets it again.
int16_t vFreeFormCurveItem::LocatePosition(vPointPosition& position) {
  position.placed = 0;
  if (!owner) return 0;
  for (vCurveTrace* trace : traces) {
    if (!IsLocated(trace->photo)) continue;
    vPointMark* mark = position.FindMark(trace->photo);
    if (!mark) continue;
    if (const int16_t found = owner->LocateInOtherPhoto(*mark, 0, nullptr)) return found;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Items: tangents

v3DVector* vFreeFormCurveItem::TangentAt(const v3DPoint& point, v3DVector& out) {
  // The best trace serves as reference for the others. On its own it gives only a plane, not a
  // direction, so a second usable trace is needed for a result.
  int32_t located = 0;
  vFreeFormTrace* best = BestTrace(located);
  return best ? TangentAt(point, out, *best) : nullptr;
}

v3DVector* vFreeFormCurveItem::TangentAt(const v3DPoint& point, v3DVector& out,
                                         vFreeFormTrace& reference) {
  v3DVector referenceNormal;
  v3DVector referenceDirection;
  if (!reference.TangentPlane(point, referenceNormal, referenceDirection)) return nullptr;
  v3DVector sum;
  int32_t contributed = 0;
  for (vCurveTrace* trace : traces) {
    auto* other = dynamic_cast<vFreeFormTrace*>(trace);
    if (!other || other == &reference || !IsLocated(other->photo)) continue;
    v3DVector normal;
    v3DVector direction;
    if (!other->TangentPlane(point, normal, direction)) continue;
    // The two planes of the viewing rays along the curve meet in its tangent.
    v3DVector along = v3DUnitVector(v3DVector::Cross(referenceNormal, normal));
    // A cross product's sign depends on the order of the normals. For (0, 0, 1) and (0, 1, 0) it
    // is (-1, 0, 0); if the trace runs along (1, 0, 0) it is turned round. Otherwise opposite
    // contributions could cancel in the sum.
    if (v3DVector::Dot(along, direction) < 0.0) along = along.Negated();
    sum = v3DVector::Sum(sum, along);
    ++contributed;
  }
  if (!contributed) return nullptr;
  // Each contribution has unit length, so the result is an average with equal weights.
  out = v3DUnitVector(sum);
  return &out;
}

// ---------------------------------------------------------------------------
// The curve

vFreeFormCurve::vFreeFormCurve() : vCurveObject(kCodeFreeFormCurve) {}

vFreeFormCurve::vFreeFormCurve(int16_t planarFlag, int32_t kind, int16_t closedFlag)
    : vCurveObject(kCodeFreeFormCurve, planarFlag, kind), closed(closedFlag) {}

vFreeFormCurve::~vFreeFormCurve() {
  // While the points and traces go they may still ask the curve about
  // itself: it empties itself while it is still a free-form curve.
  DeleteContents();
}

int16_t vFreeFormCurve::PlacePoint(vPointPosition& position) {
  vFreeFormCurveItem* item = FindItem(position.key);
  return item ? item->PlacePoint(position) : 0;
}

int16_t vFreeFormCurve::Fit(int32_t key) {
  // The flags belong to the whole curve, so after this they describe only the latest fit,
  // whichever key it was for.
  ClearFlags();
  vFreeFormCurveItem* item = FindItem(key);
  return item ? item->FitAndPlace() : 0;
}

void vFreeFormCurve::ClearAccumulators() {
  for (vCurveObjectItem* item : items) {
    if (auto* own = dynamic_cast<vFreeFormCurveItem*>(item)) own->ClearAccumulators();
  }
}

void vFreeFormCurve::ResetSolution() {
  for (vCurveObjectItem* item : items) {
    if (auto* own = dynamic_cast<vFreeFormCurveItem*>(item)) own->ResetSolution();
  }
}

void vFreeFormCurve::AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) {
  if (const vFreeFormCurveItem* item = FindItem(key)) item->AddShapes(shapes);
}

vPlane* vFreeFormCurve::GetPlane(int32_t key, vPlane& out) {
  vFreeFormCurveItem* item = FindItem(key);
  return item ? item->GetPlane(out) : nullptr;
}

// A key without an item reads as not held.
int16_t vFreeFormCurve::IsHeld(int32_t key) {
  const vFreeFormCurveItem* item = FindItem(key);
  return item ? item->hold : 0;
}

int16_t vFreeFormCurve::IsFitted(int32_t key) {
  const vFreeFormCurveItem* item = FindItem(key);
  return item ? item->IsFitted() : 0;
}

v3DVector* vFreeFormCurve::TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) {
  vFreeFormCurveItem* item = FindItem(key);
  return item ? item->TangentAt(point, out) : nullptr;
}

// Counts the curve's points, not control points: fewer than four, or no trace under any key, makes
// it empty.
int16_t vFreeFormCurve::IsEmpty() {
  if (points.Count() < 4) return 1;
  for (const vCurveObjectItem* item : items) {
    if (!item->traces.IsEmpty()) return 0;
  }
  return 1;
}

void vFreeFormCurve::SetClosed(int16_t closedFlag, int32_t how) {
  if (closedFlag == closed) return;
  // BuildSegment reads this flag, so the end of the last segment changes at once. Each trace keeps
  // its own copy, which must be set before its refit.
  closed = closedFlag;
  for (vCurveObjectItem* item : items) {
    for (vCurveTrace* trace : item->traces) {
      trace->closed = closedFlag;
      trace->Refit(how);
    }
  }
  Redraw(how);
}

void vFreeFormCurve::Merge(vCurveObject* other, int32_t how) {
  (void)how;
  auto* from = dynamic_cast<vFreeFormCurve*>(other);
  // The type code test also turns away a derived class that carries a code of its own.
  if (!from || from == this || from->typeCode != kCodeFreeFormCurve) return;
  std::vector<vCurveObjectItem*> own;
  for (vCurveObjectItem* item : items) own.push_back(item);
  for (vCurveObjectItem* item : own) {
    vCurveObjectItem* theirs = from->FindKeyRecord(item->key);
    if (!theirs) continue;
    std::vector<vCurveTrace*> moving;
    for (vCurveTrace* trace : theirs->traces) {
      const auto* photo = dynamic_cast<const vPhoto*>(trace->photo);
      // One trace per photo is kept, and this curve's own wins: if it has photo A and the other
      // has A and B, only B's trace moves. The traces are gathered first so that AddTrace cannot
      // disturb the loop.
      if (!item->FindTrace(photo)) moving.push_back(trace);
    }
    for (vCurveTrace* trace : moving) item->AddTrace(trace);
    from->items.Remove(theirs);
    // Unlinked from the other curve before deletion, so that its destructor finds no owner to work
    // on.
    theirs->owner = nullptr;
    delete theirs;
  }
  // What is left has keys this curve lacks, so those items move over whole, with their control
  // points.
  while (vCurveObjectItem* item = from->items.First()) {
    from->items.Remove(item);
    item->owner = this;
    items.AddTail(item);
  }
  for (vPoint* point : PointsOf(*from)) point->SetCurve(this);
}

void vFreeFormCurve::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    // Loading below begins at the version, so the code must already have been read by then, to
    // choose the maker.
    ar.WriteI16(kCodeFreeFormCurve);
    ar.WriteU16(kCurveRecordVersion);
    ar.WriteI32(id);
    ar.WriteI16(closed);
    ar.WriteI16(planar);
    ar.WriteI16(static_cast<int16_t>(planeKind));
    ar.WriteI32(segmentCount);
    // The count covers the whole list while the loop writes only vFreeFormCurveItem objects, so a
    // curve's items must all be of that class for the record to read back.
    ar.WriteI32(items.Count());
    for (vCurveObjectItem* item : items) {
      if (auto* own = dynamic_cast<vFreeFormCurveItem*>(item)) own->Serialize(ar);
    }
    return;
  }
  const uint16_t version = ar.ReadU16();
  TakeLoadedId(ar.ReadI32());
  // A version 0 record goes straight from the id to the items, and these fields keep the values
  // they were constructed with.
  if (version > 0) {
    closed = ar.ReadI16();
    planar = ar.ReadI16();
    planeKind = ar.ReadI16();
    segmentCount = ar.ReadI32();
    if (segmentCount < 0) {
      throw vArchiveError("free-form curve record: negative segment count " + std::to_string(segmentCount));
    }
  }
  const int32_t count = ar.ReadI32();
  if (count < 0) throw vArchiveError("free-form curve record: negative item count " + std::to_string(count));
  ar.CheckCount(static_cast<uint64_t>(count), kItemRecordBytes, "free-form curve items");
  for (int32_t i = 0; i < count; ++i) {
    auto* item = new vFreeFormCurveItem(this, 0);
    // An item record carries no key, so each item starts with key 0 and this flag sets it apart.
    item->keyFromFile = true;
    item->Serialize(ar);
  }
}

// Returns an empty curve for Serialize to fill; the caller takes ownership.
vCurveObject* MakeFreeFormCurveForLoading() { return new vFreeFormCurve(); }
