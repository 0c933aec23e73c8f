/*
 * Ties a circle drawn as ellipses in photos to a centre, a normal and a radius in space, held per
 * position key in items. Fit solves the item for one key, then casts mark rays onto its plane and
 * sets the circle's points at the working radius from the centre. PlacePoint and AddShapes give
 * nothing until the item is solvable, so a fit has to come first. The centre and the owner each
 * keep a link back to the circle, so construction, loading and destruction update both sides.
 */
#include "objects/circle.h"

#include <memory>
#include <vector>

#include "geometry/ellipse2d.h"
#include "geometry/shape3d.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/project_image.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kCircleVersion = 3;
// A point is placed from the rays of its plain marks.
constexpr int32_t kPointMarkClasses = kRaysFromPlainMarks;
// The picks are snapped to the nearest parameter sampled this finely.
constexpr double kPickTolerance = 0.001;
// A point placed on a circle has a computed coordinate.
constexpr int32_t kPlacedState = kAxisComputed;

vPhoto* SolvedPhoto(vProjectImage* image) {
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

// The in-plane part of v for the (not necessarily unit) normal n: n x (v x n).
v3DVector InPlane(const v3DVector& n, const v3DVector& v) {
  // The result is the in-plane part scaled by the squared length of n, so callers use its
  // direction alone. With n = (0,0,2) and v = (3,0,5) it gives (12,0,0), four times (3,0,0).
  return v3DVector::Cross(n, v3DVector::Cross(v, n));
}

vCurveObject* FindCurveById(int32_t id) {
  if (!g_curves) return nullptr;
  return g_curves->FindById(id);
}

}  // namespace

vCircle::vCircle() : vCurveObject(kCodeCircle) {}

vCircle::vCircle(vPoint* centrePoint, vCurveObject* ownerObject)
    : vCurveObject(kCodeCircle), centre(centrePoint), owner(ownerObject) {
  if (centre) centre->attachedItems.AddTail(this);
  if (owner) owner->AddOwnedCircle(this);
}

vCircle::vCircle(vProjectImage* photo, const vEllipse2d& ellipse, int16_t isClosed,
                 vVertexChain& picks, int32_t kind)
    : vCurveObject(kCodeCircle), closed(isClosed) {
  const int32_t key = photo ? photo->positionKey : 0;
  auto* item = new vCircleItem(this, key);
  // The trace must exist before the loop, because each pick is projected onto it and snapped to
  // it.
  auto* trace = new vCircleTrace(item, photo, ellipse);
  for (vChainVertex* pick : picks) {
    pick->Materialize();
    vPointMark* mark = pick->mark;
    vPoint* point = mark ? mark->Point() : nullptr;
    // A pick that yields no mark or no point is passed over and does not become a point of the
    // circle.
    if (!point) continue;
    point->SetCurve(this);
    v2DPoint foot;
    const double t = trace->ProjectPoint(mark->GetPosition(1), foot, kPickTolerance, 1);
    // The picks are what the ellipse was drawn through.
    mark->SetSnap(trace, t, 1);
  }
  centre = new vPoint(NextId(g_pointIdCounter));
  vPointPosition* position = centre->GetPosition(key);
  trace->centreMark =
      new vPhotoMark34(trace, photo, position, kMarkExact, ellipse.centre.x, ellipse.centre.y);
  centre->attachedItems.AddTail(this);
  SetPlaneKind(kind);
}

vCircle::~vCircle() {
  // Out of the centre's list first: deleting the traces deletes their centre
  // marks, and a centre left without marks goes with its attached objects.
  if (centre) centre->attachedItems.Remove(this);
  centre = nullptr;
  if (owner) owner->RemoveOwnedCircle(this);
  owner = nullptr;
  DeleteContents();
}

vCircleItem* vCircle::FindItem(int32_t key) const {
  return vCurveObject::FindItem<vCircleItem>(key);
}

int16_t vCircle::InSolve() {
  if (vCurveObject::InSolve()) return 1;
  return centre && centre->GetPosition(0)->chosen ? 1 : 0;
}

int16_t vCircle::PlacePoint(vPointPosition& position) {
  vCircleItem* item = FindItem(position.Key());
  // The centre position is used below without a null test, so a solvable item must have one.
  if (!item || !item->IsSolvable()) return 0;
  const vPointPosition* centrePosition = item->GetCentrePosition();
  const vPlane plane = item->CurrentPlane();
  vLinkedList<vLine3d> rays;
  position.CollectRays(rays, kPointMarkClasses);
  v3DVector sum(0.0, 0.0, 0.0);
  bool hit = false;
  for (vLine3d* ray : rays) {
    if (std::unique_ptr<v3DPoint> at = plane.IntersectRay(*ray)) {
      // Offsets are added at full length, so a hit far from the centre weighs more than a near
      // one. With the centre at the origin, radius 5 and hits (3,0,0) and (3,8,0), the sum is
      // (6,8,0), the direction (0.6,0.8,0) and the point lands at (3,4,0).
      sum = v3DVector::Sum(sum, at->Minus(centrePosition->coordinate));
      hit = true;
    }
  }
  // The rays are released before the early return, so a position without a hit frees them too.
  rays.DeleteAll();
  if (!hit) return 0;
  const v3DUnitVector direction = MakeUnitVector(InPlane(item->normal, sum));
  position.SetCoordFromPoint(
      centrePosition->coordinate.Plus(v3DVector::Scaled(item->WorkingRadius(), direction)),
      kPlacedState);
  return 1;
}

int16_t vCircle::Fit(int32_t key) {
  vCircleItem* item = FindItem(key);
  // A failed fit returns before any point is touched, so the points keep their coordinates.
  if (!item || !item->Fit()) return 0;
  PlaceCirclePoints(*item);
  return 1;
}

void vCircle::PlaceCirclePoints(vCircleItem& item) {
  const vPointPosition* centrePosition = item.GetCentrePosition();
  if (!centrePosition || !item.planeSet) return;
  const vPlane plane = item.CurrentPlane();
  for (vPoint* point : points) {
    vPointPosition* position = point->FindPosition(item.key);
    if (!position) continue;
    v3DVector sum(0.0, 0.0, 0.0);
    int32_t count = 0;
    for (vPointMark* mark : position->marks) {
      auto* trace = dynamic_cast<vCircleTrace*>(mark->SnapTrace());
      // A point can also have marks that are not snapped to this circle; those say nothing about
      // the direction here.
      if (!trace || trace->GetOwner() != this || !trace->centreMark) continue;
      // Rays of a photo that is not located and oriented point nowhere.
      vPhoto* photo = SolvedPhoto(trace->photo);
      if (!photo) continue;
      std::unique_ptr<vLine3d> centreRay = photo->MarkRayLine(*trace->centreMark);
      std::unique_ptr<vLine3d> markRay = photo->MarkRayLine(*mark);
      std::unique_ptr<v3DPoint> c = centreRay ? plane.IntersectRay(*centreRay) : nullptr;
      std::unique_ptr<v3DPoint> h = markRay ? plane.IntersectRay(*markRay) : nullptr;
      if (!c || !h) continue;
      // The direction is taken between two hits from the same photo, not from the solved centre,
      // so a shift common to both cancels. If the centre mark hits (1,0,0) and the point's mark
      // (1,4,0), the offset is (0,4,0) even with the solved centre at the origin; radius 5 then
      // gives (0,5,0).
      sum = v3DVector::Sum(sum, InPlane(item.normal, h->Minus(*c)));
      ++count;
    }
    // Without a usable mark the position keeps the coordinate it had.
    if (count == 0) continue;
    const v3DUnitVector direction = MakeUnitVector(sum);
    position->SetCoordFromPoint(
        centrePosition->coordinate.Plus(v3DVector::Scaled(item.WorkingRadius(), direction)),
        kPlacedState);
  }
}

void vCircle::ClearAccumulators() {
  // The cast is unchecked, so a circle's list may hold nothing but vCircleItem objects; Merge
  // keeps this by taking items from another vCircle.
  for (vCurveObjectItem* item : items) static_cast<vCircleItem*>(item)->ClearAccumulators();
}

void vCircle::AddShapes(vLinkedList<vShape3d>& shapes, int32_t key) {
  vCircleItem* item = FindItem(key);
  if (!item || !item->IsSolvable()) return;
  shapes.AddTail(new vCircle3d(item->GetCentrePosition()->coordinate, MakeUnitVector(item->normal),
                               item->WorkingRadius()));
}

vPlane* vCircle::GetPlane(int32_t key, vPlane& out) {
  vCircleItem* item = FindItem(key);
  if (!item) return nullptr;
  if (item->IsSolvable()) {
    out.SetFromPointAndNormal(item->GetCentrePosition()->coordinate, MakeUnitVector(item->normal));
    return &out;
  }
  // Before a fit there may be a normal but no solved centre, so a known point of the circle
  // anchors the plane instead. Null is returned when either is lacking.
  if (!item->ChoosePlane()) return nullptr;
  const vPointPosition* best = BestKnownPosition(key);
  if (!best) return nullptr;
  out.SetFromPointAndNormal(best->coordinate, MakeUnitVector(item->normal));
  return &out;
}

int16_t vCircle::IsHeld(int32_t key) {
  const vCircleItem* item = FindItem(key);
  return item ? item->solveMark : 0;
}

int16_t vCircle::IsFitted(int32_t key) {
  const vCircleItem* item = FindItem(key);
  return item ? item->IsSolvable() : 0;
}

// Items are matched by key. If this circle has keys 0 and 1 and the other has 1 and 2, the traces
// of key 1 are merged one by one and the item of key 2 moves over whole.
void vCircle::Merge(vCurveObject* other, int32_t how) {
  auto* circle = dynamic_cast<vCircle*>(other);
  if (!circle || circle == this) return;
  std::vector<vCircleItem*> own;
  for (vCurveObjectItem* item : items) own.push_back(static_cast<vCircleItem*>(item));
  for (vCircleItem* item : own) {
    vCircleItem* theirs = circle->FindItem(item->key);
    if (!theirs) continue;
    std::vector<vCurveTrace*> traces;
    // The traces are walked from a copy, because adding one to another item changes the list it
    // came from.
    for (vCurveTrace* trace : theirs->traces) traces.push_back(trace);
    for (vCurveTrace* trace : traces) {
      auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
      if (!circleTrace) continue;
      circleTrace->SetClosedWord(closed);
      circleTrace->Refit(1);
      // An item keeps one trace per photo here: a trace whose photo is already present stays
      // behind and is deleted with its item.
      if (!item->FindTrace(dynamic_cast<vPhoto*>(trace->photo))) item->AddTrace(trace);
    }
    // The item goes with the traces it kept; it no longer belongs to the
    // other circle, so those traces do not ask whether that one is empty.
    circle->items.Remove(theirs);
    theirs->owner = nullptr;
    delete theirs;
  }
  // What is left has keys this circle lacked, so the items change hands and need their owner
  // redirected.
  while (vCurveObjectItem* item = circle->items.First()) {
    circle->items.Remove(item);
    item->owner = this;
    items.AddTail(item);
  }
  if (centre && circle->centre && centre != circle->centre) centre->Merge(circle->centre, how);
  while (vPoint* point = circle->points.First()) {
    point->SetCurve(this);
    // A point that did not move (its marks keep it) must not stop the walk.
    if (circle->points.First() == point) circle->points.Remove(point);
  }
}

void vCircle::ResetSolution() {
  for (vCurveObjectItem* item : items) static_cast<vCircleItem*>(item)->ResetSolution();
}

void vCircle::SetClosed(int16_t value, int32_t selector) {
  if (value == closed) return;
  closed = value;
  for (vCurveObjectItem* item : items) {
    static_cast<vCircleItem*>(item)->SetClosedForTraces(value, selector);
  }
  Redraw(selector);
}

void vCircle::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteI16(kCodeCircle);
    ar.WriteU16(kCircleVersion);
    ar.WriteI32(id);
    // A centre that failed to load is stored as none.
    ar.WriteI32(centre ? centre->Id() : 0);
    ar.WriteI16(closed);
    ar.WriteI16(static_cast<int16_t>(planeKind));
    ar.WriteI32(owner ? owner->Id() : 0);
    ar.WriteI32(items.Count());
    for (vCurveObjectItem* item : items) static_cast<vCircleItem*>(item)->Serialize(ar);
    return;
  }
  const uint16_t version = ar.ReadU16();
  const int32_t loadedId = ar.ReadI32();
  const int32_t centreId = ar.ReadI32();
  // Fields missing from older records get defaults, and the reads must follow the stored order. A
  // version 2 record has the closed flag and the owner id but no plane kind, which becomes 0.
  closed = version > 0 ? ar.ReadI16() : 1;
  planeKind = version > 2 ? ar.ReadI16() : 0;
  const int32_t ownerId = version > 1 ? ar.ReadI32() : 0;
  const uint32_t count = ar.ReadU32();
  // An item record is at least its version word.
  ar.CheckCount(count, 2, "circle items");
  for (uint32_t i = 0; i < count; ++i) (new vCircleItem(this, 0))->Serialize(ar);
  TakeLoadedId(loadedId);
  // Ids are resolved at once, so the centre and the owner must already be in their lists when the
  // circle is read; an id that is not found leaves the link null.
  if (g_points) centre = FindPointById(*g_points, centreId);
  if (centre) centre->attachedItems.AddTail(this);
  if (ownerId != 0) {
    vCurveObject* found = FindCurveById(ownerId);
    if (found && found != this) {
      owner = found;
      owner->AddOwnedCircle(this);
    }
  }
}

v3DVector* vCircle::TangentAt(int32_t key, const v3DPoint& point, v3DVector& out) {
  (void)key;
  (void)point;
  (void)out;
  return nullptr;
}

int16_t vCircle::IsEmpty() {
  // Three points without a trace are still empty, and so are two points with traces.
  if (points.Count() < 3) return 1;
  for (const vCurveObjectItem* item : items) {
    if (!item->traces.IsEmpty()) return 0;
  }
  return 1;
}

vCurveObject* MakeCircleForLoading() { return new vCircle(); }
