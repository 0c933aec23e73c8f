#include "model/curve_object.h"

#include <cmath>
#include <ostream>

#include "geometry/frame3d.h"
#include "geometry/ray_surface.h"
#include "geometry/shape3d.h"
#include "model/curve_trace.h"
#include "model/entity_lists.h"
#include "model/film_curve_adapter.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"
#include "platform/log_stream.h"

namespace {

// Problem kinds of the flag bits.
constexpr int32_t kProblemAmbiguousMatch = 23;
constexpr int32_t kProblemEndsDiffer = 24;
constexpr int32_t kProblemPlaneUnusable = 25;

// The matching along the other trace: how near a projected viewing line must
// come to the curve, and how far a candidate's parameter may lie from the
// matched mark's and still be taken for it.
constexpr double kMatchTolerance = 0.1;
constexpr double kMatchParameterReach = 0.8;

// The rays of plain marks only; a curve point is never left to its curve here.
constexpr int32_t kPlainMarkRays = kRaysFromPlainMarks;

vPhoto* SolvedPhoto(vProjectImage* image) {
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

void LogFailure(const char* text) { GetLogStream() << text << std::endl; }

}  // namespace

// ---------------------------------------------------------------------------
// Items

vCurveObjectItem::vCurveObjectItem(vCurveObject* itemOwner, int32_t itemKey)
    : key(itemKey), owner(itemOwner) {
  if (owner) owner->items.AddTail(this);
}

vCurveObjectItem::~vCurveObjectItem() {
  while (vCurveTrace* trace = traces.First()) {
    traces.Remove(trace);
    // A trace destroyed by its item must not ask the owner whether it is empty.
    trace->item = nullptr;
    delete trace;
  }
  if (owner) owner->items.Remove(this);
}

void vCurveObjectItem::AddTrace(vCurveTrace* trace) {
  if (!trace) return;
  if (trace->item && trace->item != this) trace->item->RemoveTrace(trace);
  if (!traces.Contains(trace)) traces.AddTail(trace);
  trace->item = this;
}

void vCurveObjectItem::RemoveTrace(vCurveTrace* trace) {
  if (!trace) return;
  traces.Remove(trace);
  if (trace->item == this) trace->item = nullptr;
}

vCurveTrace* vCurveObjectItem::FindTrace(const vPhoto* photo) const {
  for (vCurveTrace* trace : traces) {
    if (trace->photo && trace->photo == static_cast<const vProjectImage*>(photo)) return trace;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Creation and destruction

vCurveObject::vCurveObject(int32_t code) : typeCode(code) {
  id = TakeNextId(g_curveIdCounter);
  if (g_curves) g_curves->AddTail(this);
}

vCurveObject::vCurveObject(int32_t code, int16_t planarFlag, int32_t kind) : vCurveObject(code) {
  planar = planarFlag;
  if (planar) SetPlaneKind(kind);
}

vCurveObject::~vCurveObject() {
  // Circles built around this object outlive it; they must not reach back.
  while (vOwnedCircle* circle = ownedCircles.First()) {
    ownedCircles.Remove(circle);
    circle->ReleaseOwner();
  }
  if (selected) {
    --g_selectedCurves;
    g_curveSelectionChanged = 1;
    selected = 0;
  }
  LeaveCoplanarConstraint();
  DeleteContents();
  if (g_curves) g_curves->Remove(this);
}

void vCurveObject::DeleteContents() {
  beingDestroyed_ = true;
  // The points go before the traces: a trace that goes first unsnaps their
  // marks, which takes the points off the object, and they would survive it.
  while (vPoint* point = points.First()) {
    point->SetCurve(nullptr);
    points.Remove(point);
    // An anchor mark being deleted takes its trace, and perhaps this object,
    // with it: its point is left for that mark to delete or keep.
    if (!IsLosingMark(point)) delete point;
  }
  while (vCurveObjectItem* item = items.First()) {
    items.Remove(item);
    item->owner = nullptr;
    delete item;
  }
}

void vCurveObject::DeleteIfEmpty(vCurveObject* curve) {
  if (curve && !curve->beingDestroyed_ && curve->IsEmpty()) delete curve;
}

void vCurveObject::TakeLoadedId(int32_t loadedId) {
  // A loaded object gives back the id its creation took, so that the next
  // new object follows the largest id read.
  if (g_curveIdCounter == id) --g_curveIdCounter;
  id = loadedId;
  RaiseIdCounter(g_curveIdCounter, id, "curve record");
}

void vCurveObject::LeaveCoplanarConstraint() {
  vPlaneObject* plane = planeObject;
  if (!plane) return;
  plane->RemoveCurve(this);
  planeObject = nullptr;
  if (plane->IsIncomplete()) delete plane;
}

// ---------------------------------------------------------------------------
// Base virtual operations

int16_t vCurveObject::InSolve() {
  for (vPoint* point : points) {
    if (point->GetPosition(0)->chosen) return 1;
  }
  return 0;
}

vCurveTrace* vCurveObject::FindTrace(const vPhoto* photo) const {
  for (const vCurveObjectItem* item : items) {
    if (vCurveTrace* trace = item->FindTrace(photo)) return trace;
  }
  return nullptr;
}

std::unique_ptr<vTraceIterator> vCurveObject::NewTraceIterator(int32_t key) const {
  const vCurveObjectItem* item = FindKeyRecord(key);
  if (!item) return nullptr;
  return std::make_unique<vTraceIterator>(item->traces);
}

void vCurveObject::Redraw(int32_t how) {
  for (vCurveObjectItem* item : items) {
    for (vCurveTrace* trace : item->traces) trace->RedrawInPhoto(how);
  }
}

// ---------------------------------------------------------------------------
// Selection, items, positions and problems

void vCurveObject::Select(int32_t how) {
  if (!selected) {
    ++g_selectedCurves;
    g_curveSelectionChanged = 1;
  }
  selected = 1;
  Redraw(how);
}

void vCurveObject::Deselect(int32_t how) {
  if (selected) {
    --g_selectedCurves;
    g_curveSelectionChanged = 1;
  }
  selected = 0;
  Redraw(how);
}

vCurveObjectItem* vCurveObject::FindKeyRecord(int32_t key) const {
  vCurveObjectItem* found = nullptr;
  for (vCurveObjectItem* item : items) {
    if (item->key == key) found = item;
  }
  return found;
}

vPointPosition* vCurveObject::BestKnownPosition(int32_t key) const {
  vPointPosition* best = nullptr;
  int32_t most = -1;
  for (vPoint* point : points) {
    vPointPosition* position = point->GetPosition(key);
    if (!position->IsCoordinateKnown()) continue;
    const int32_t known = position->CountKnownAxes();
    if (known > most) {
      most = known;
      best = position;
    }
  }
  return best;
}

vCurveTrace* vCurveObject::ChooseOtherTrace(const vCurveTrace& given) const {
  const vPhoto* photo = SolvedPhoto(given.photo);
  if (!photo) return nullptr;
  const v3DUnitVector axis = photo->GetRow3();
  std::unique_ptr<vTraceIterator> walk = NewTraceIterator(photo->positionKey);
  if (!walk) return nullptr;
  vCurveTrace* chosen = nullptr;
  double best = 999.0;
  while (vCurveTrace* trace = walk->Next()) {
    if (trace == &given || trace->photo == given.photo) continue;
    const vPhoto* other = SolvedPhoto(trace->photo);
    if (!other || other->GetStation() == photo->GetStation()) continue;
    const v3DUnitVector otherAxis = other->GetRow3();
    const double across = std::fabs(axis.x * otherAxis.x + axis.y * otherAxis.y + axis.z * otherAxis.z);
    if (across < best) {
      best = across;
      chosen = trace;
    }
  }
  return chosen;
}

void vCurveObject::CollectProblems(vLinkedList<vProblem>& problems) const {
  if (!problemFlags) return;
  vPhoto* where = nullptr;
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      if (FindTrace(photo)) {
        where = photo;
        break;
      }
    }
  }
  const int32_t none = 0;
  if (problemFlags & kCurveAmbiguousMatch) problems.AddTail(new vProblem(kProblemAmbiguousMatch, where, none));
  if (problemFlags & kCurveEndsDiffer) problems.AddTail(new vProblem(kProblemEndsDiffer, where, none));
  if (problemFlags & kCurvePlaneUnusable) problems.AddTail(new vProblem(kProblemPlaneUnusable, where, none));
}

// ---------------------------------------------------------------------------
// Matching a curve point in another photo

int16_t vCurveObject::LocateInOtherPhoto(vPointMark& mark, int16_t requireMatch, vCurveTrace* other) {
  vPointPosition* position = mark.position;
  vCurveTrace* own = mark.snapTrace;
  if (!position || !own) return 0;
  const double ownParameter = mark.snapParameter;
  vPhoto* markPhoto = SolvedPhoto(own->photo);
  if (!markPhoto) {
    LogFailure("fail, photo not located and oriented");
    return 0;
  }

  vPointMark* match = nullptr;
  double matchParameter = 0.0;
  vCurveTrace* matched = own->FindMatchedMark(mark, match, matchParameter);
  if (match) {
    position->Triangulate(kPlainMarkRays, 0, nullptr);
    if (position->IsCoordinateKnown()) return 1;
  }
  if (requireMatch && !match) {
    LogFailure("fail, require matching point, but none found");
    return 0;
  }
  vCurveTrace* target = match ? matched : other ? other : ChooseOtherTrace(*own);
  if (!target) {
    LogFailure("fail, only one photo with located & oriented camera");
    return 0;
  }

  // The target trace comes from a located photo (a match or the choice
  // guarantee it; a given trace is checked here), with a curve to walk.
  vPhoto* targetPhoto = SolvedPhoto(target->photo);
  vCurve2d* targetCurve = target->GetCurve(vCurveTrace::kMeasured);
  const vStation* targetStation = targetPhoto ? targetPhoto->GetStation() : nullptr;
  const vStation* markStation = markPhoto->GetStation();
  if (!targetPhoto || !targetCurve || !targetStation || !markStation) return 0;

  v3DFrame frame;
  targetPhoto->GetCameraFrame(frame);
  const vFilmCurveAdapter film(targetCurve, targetPhoto);
  const vRaySurface surface(targetStation->coordinate, frame, &film);
  double lo = 0.0;
  double hi = 0.0;
  target->ParameterWindow(mark, lo, hi);
  const vLine3d viewing(markStation->coordinate, markPhoto->MarkWorldRay(mark));

  vLinkedList<v3DCandidatePoint> candidates;
  const int found = surface.FindMatches(viewing, candidates, kMatchTolerance, lo, hi);
  if (found == 1) {
    const v3DCandidatePoint* only = candidates.First();
    position->SetCoordFromPoint(v3DPoint(only->x, only->y, only->z), kAxisComputed);
  } else if (found > 1 && match) {
    const v3DCandidatePoint* nearest = nullptr;
    double best = kMatchParameterReach;
    for (const v3DCandidatePoint* candidate : candidates) {
      const double distance = std::fabs(candidate->itemParam - matchParameter);
      if (distance < best) {
        best = distance;
        nearest = candidate;
      }
    }
    if (nearest) position->SetCoordFromPoint(v3DPoint(nearest->x, nearest->y, nearest->z), kAxisComputed);
  }
  candidates.DeleteAll();

  if (found != 1) {
    // The same fraction of the curve's length in the other photo gives one
    // more ray to meet.
    const double fraction = own->LengthFraction(ownParameter);
    const double t = target->ParamAtFraction(fraction);
    const v2DPoint along = target->PointAt(vCurveTrace::kMeasured, t);
    if (std::unique_ptr<vLine3d> ray = targetPhoto->ImageRayLine(along)) {
      position->Triangulate(kPlainMarkRays, 0, ray.get());
      if (position->IsCoordinateKnown()) return 1;
    }
    if (found > 1) problemFlags |= kCurveAmbiguousMatch;
  }
  return position->IsCoordinateKnown() ? 1 : 0;
}
