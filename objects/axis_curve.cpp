#include "objects/axis_curve.h"

#include <string>
#include <vector>

#include "geometry/closest_approach.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/photo_curve.h"
#include "platform/archive.h"

namespace {

// A point is placed from the marks that measure it where it is: plain
// marks, circle-centre marks and the midpoints of dragged segments. Mirror
// marks show a reflection and end handles the ends of a segment.
constexpr int32_t kMeasuringMarkClasses =
    kRaysFromPlainMarks | kRaysFromCircleCentres | kRaysFromMidpoints;
// A point placed on the line has a computed coordinate.
constexpr int32_t kPlacedState = kAxisComputed;
// Bytes of the smallest item record: its version word.
constexpr std::size_t kSmallestItemRecord = 2;

vPhoto* SolvedPhoto(vProjectImage* image) {
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

// Points and directions alike: three doubles.
template <class Xyz>
void WriteXyz(vArchive& ar, const Xyz& p) {
  ar.WriteDouble(p.x);
  ar.WriteDouble(p.y);
  ar.WriteDouble(p.z);
}

// Read as stored: a direction is not normalised again, so that a record
// comes back byte for byte.
template <class Xyz>
void ReadXyz(vArchive& ar, Xyz& p) {
  p.x = ar.ReadDouble();
  p.y = ar.ReadDouble();
  p.z = ar.ReadDouble();
}

}  // namespace

// ---------------------------------------------------------------------------
// Items

vCurveItem::vCurveItem(vCurve* curveOwner, int32_t itemKey) : vCurveObjectItem(curveOwner, itemKey) {}

vCurve* vCurveItem::Curve() const { return static_cast<vCurve*>(owner); }

vPhotoCurve* vCurveItem::FindTrace(const vProjectImage* photo) const {
  for (vCurveTrace* trace : traces) {
    if (photo && trace->photo == photo) return static_cast<vPhotoCurve*>(trace);
  }
  return nullptr;
}

void vCurveItem::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kRecordVersion);
    ar.WriteI32(key);
    ar.WriteI16(originSet);
    WriteXyz(ar, origin);
    ar.WriteI16(directionSet);
    WriteXyz(ar, direction);
    return;
  }
  if (ar.ReadU16() == 0) return;
  key = ar.ReadI32();
  originSet = ar.ReadI16();
  ReadXyz(ar, origin);
  directionSet = ar.ReadI16();
  ReadXyz(ar, direction);
}

int16_t vCurveItem::EstimatePose() {
  const vCurve* curve = Curve();
  if (!curve) return 0;

  // From the located points: the first is the origin, the farthest from it
  // gives the direction.
  const vPointPosition* farthest = nullptr;
  double farthestDistance = 0.0;
  for (const vPoint* point : curve->points) {
    const vPointPosition* position = point->FindPosition(key);
    if (!position || !position->IsCoordinateKnown()) continue;
    if (!originSet) {
      origin = v3DPoint(position->coordinate.x, position->coordinate.y, position->coordinate.z);
      originSet = 1;
      continue;
    }
    const double distance = origin.DistanceTo(position->coordinate);
    if (!farthest || distance > farthestDistance) {
      farthest = position;
      farthestDistance = distance;
    }
  }
  // A second point on the origin itself gives no direction.
  if (farthest && farthestDistance > 0.0) {
    direction = MakeUnitVector(farthest->coordinate.Minus(origin));
    directionSet = 1;
    return 1;
  }

  // From the view planes of two photo curves seen from different stations.
  vPhotoCurve* first = nullptr;
  vPhotoCurve* second = nullptr;
  for (vCurveTrace* trace : traces) {
    const vPhoto* photo = SolvedPhoto(trace->photo);
    if (!photo) continue;
    if (!first) {
      first = static_cast<vPhotoCurve*>(trace);
    } else if (photo->GetStation() != first->photo->GetStation()) {
      second = static_cast<vPhotoCurve*>(trace);
      break;
    }
  }
  vPlane firstPlane;
  vPlane secondPlane;
  if (!first || !second || !first->GetViewPlane(firstPlane) || !second->GetViewPlane(secondPlane)) {
    return 0;
  }
  const std::unique_ptr<vLine3d> meeting = firstPlane.IntersectPlane(secondPlane);
  // Planes that do not meet give no line: an origin alone would not be an
  // estimate.
  if (!meeting) return 0;
  direction = meeting->direction;
  directionSet = 1;
  if (originSet) return 0;
  const vPointMark* mark = second->marks.First();
  const std::unique_ptr<vLine3d> ray = mark ? second->photo->MarkRayLine(*mark) : nullptr;
  const std::unique_ptr<v3DPoint> at = ray ? firstPlane.IntersectRay(*ray) : nullptr;
  if (!at) return 0;
  origin = *at;
  originSet = 1;
  return 1;
}

int16_t vCurveItem::PlacePoint(vPointPosition& position) const {
  if (!IsSet()) return 0;
  vLinkedList<vLine3d> rays;
  position.CollectRays(rays, kMeasuringMarkClasses);
  double sum = 0.0;
  int32_t count = 0;
  for (const vLine3d* ray : rays) {
    double onRay = 0.0;
    double onLine = 0.0;
    // A ray along the line says nothing of where on it the point lies.
    if (LineLineClosestApproach(ray->origin, ray->direction, origin, direction, onRay, onLine) < 0.0) {
      continue;
    }
    sum += onLine;
    ++count;
  }
  rays.DeleteAll();
  if (count == 0) return 0;
  const v3DPoint at = origin.Plus(v3DVector::Scaled(sum / count, direction));
  position.SetCoord(at.x, at.y, at.z, kPlacedState);
  return 1;
}

// ---------------------------------------------------------------------------
// The curve

vCurve::vCurve() : vCurveObject(kCodeCurve) {}

vCurve::~vCurve() {
  // The items go while this is still an axis curve: their photo curves ask
  // about their item and their mirror marks.
  DeleteContents();
}

int16_t vCurve::PlacePoint(vPointPosition& position) {
  const vCurveItem* item = FindItem(position.Key());
  return item ? item->PlacePoint(position) : 0;
}

int16_t vCurve::Fit(int32_t key) {
  vCurveItem* item = FindItem(key);
  if (!item || !item->EstimatePose()) return 0;
  for (vPoint* point : points) item->PlacePoint(*point->GetPosition(key));
  return 1;
}

void vCurve::AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) {
  const vCurveItem* item = FindItem(key);
  if (!item || !item->IsSet()) return;
  shapes.AddTail(new vLine3d(item->origin, item->direction));
}

vPlane* vCurve::GetPlane(int32_t key, vPlane& out) {
  (void)key;
  (void)out;
  return nullptr;
}

int16_t vCurve::IsHeld(int32_t key) {
  const vCurveItem* item = FindItem(key);
  return item ? item->hold : 0;
}

int16_t vCurve::IsFitted(int32_t key) {
  const vCurveItem* item = FindItem(key);
  return item && item->IsSet() ? 1 : 0;
}

void vCurve::Merge(vCurveObject* other, int32_t how) {
  (void)how;
  auto* axis = dynamic_cast<vCurve*>(other);
  if (!axis || axis == this || !SameType(*axis)) return;

  std::vector<vCurveItem*> own;
  for (vCurveObjectItem* item : items) own.push_back(static_cast<vCurveItem*>(item));
  for (vCurveItem* item : own) {
    vCurveItem* theirs = axis->FindItem(item->key);
    if (!theirs) continue;
    std::vector<vCurveTrace*> traces;
    for (vCurveTrace* trace : theirs->traces) traces.push_back(trace);
    for (vCurveTrace* trace : traces) {
      if (!item->FindTrace(trace->photo)) item->AddTrace(trace);
    }
    // The item goes with the photo curves it kept; it no longer belongs to
    // the other curve, so those do not ask whether that one is empty.
    axis->items.Remove(theirs);
    theirs->owner = nullptr;
    delete theirs;
  }
  while (vCurveObjectItem* item = axis->items.First()) {
    axis->items.Remove(item);
    item->owner = this;
    items.AddTail(item);
  }
  while (vPoint* point = axis->points.First()) {
    point->SetCurve(this);
    // A point that did not move must not stop the walk.
    if (axis->points.First() == point) axis->points.Remove(point);
  }
}

void vCurve::ResetSolution() {
  for (vCurveObjectItem* item : items) {
    auto* line = static_cast<vCurveItem*>(item);
    line->originSet = 0;
    line->directionSet = 0;
  }
}

void vCurve::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteI16(kCodeCurve);
    ar.WriteU16(kRecordVersion);
    ar.WriteI32(id);
    ar.WriteI32(items.Count());
    for (vCurveObjectItem* item : items) static_cast<vCurveItem*>(item)->Serialize(ar);
    return;
  }
  ar.ReadU16();
  const int32_t loadedId = ar.ReadI32();
  const int32_t count = ar.ReadI32();
  if (count < 0) throw vArchiveError("axis curve record: negative item count " + std::to_string(count));
  ar.CheckCount(static_cast<uint32_t>(count), kSmallestItemRecord, "axis curve items");
  TakeLoadedId(loadedId);
  for (int32_t i = 0; i < count; ++i) (new vCurveItem(this, 0))->Serialize(ar);
}

v3DVector* vCurve::TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) {
  (void)point;
  const vCurveItem* item = FindItem(key);
  if (!item || !item->directionSet) return nullptr;
  out = item->direction;
  return &out;
}

int16_t vCurve::IsEmpty() {
  if (points.Count() < 2) return 1;
  for (const vCurveObjectItem* item : items) {
    if (!item->traces.IsEmpty()) return 0;
  }
  return 1;
}

vPhotoCurve* vCurve::AddPhotoCurve(vProjectImage* photo, vVertexChain& vertices) {
  if (!photo) return nullptr;
  vCurveItem* item = FindItem(photo->positionKey);
  if (!item) item = new vCurveItem(this, photo->positionKey);
  return new vPhotoCurve(item, photo, vertices);
}

vCurveObject* MakeAxisCurveForLoading() { return new vCurve(); }
