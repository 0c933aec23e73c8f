/*
 * Works out and keeps the coordinate of one position of a point from the marks that show it in
 * photos. Triangulate gathers rays from the marks, adds a line or a plane from known axes,
 * constraints or curves, and stores the result through SetCoord. The setters pass through
 * TakeAxis, which protects entered values and better states, while Reset, MergeFrom and reading a
 * record write the axes directly. UpdateComputedMarks projects the position back into the solved
 * photos. The position deletes its marks when it goes, and takes its point along if that has no
 * marks left.
 */
#include "model/point_position.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/closest_approach.h"
#include "geometry/ray_meeting.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/model_hooks.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "platform/archive.h"

namespace {

// Version 1 is the position record of the file format; version 2 adds the
// placed word. A position not placed on a curve is written as version 1, so
// that a file without placed curve points keeps to the format byte for byte.
constexpr uint16_t kPositionRecordVersion = 1;
constexpr uint16_t kPlacedPositionRecordVersion = 2;

// Two rays whose origins lie this close count as the same ray.
constexpr double kSameRayTolerance = 0.001;
// An axis line reaches this far back along its axis, so that the points on
// it lie ahead of its origin.
constexpr double kAxisLineReach = 10000.0;

// The axis must be 0, 1 or 2, as the index is not checked.
const v3DUnitVector& AxisDirection(int axis) {
  static const v3DUnitVector kAxes[3] = {v3DUnitVector(1, 0, 0), v3DUnitVector(0, 1, 0),
                                         v3DUnitVector(0, 0, 1)};
  return kAxes[axis];
}

// Turns a mark's kind into a bit that CollectRays tests against the caller's mask. A kind not
// listed here gives 0, so it matches no mask and adds no ray.
int32_t MarkClassBit(int16_t kind) {
  switch (kind) {
    case kMarkKindPlain: return kRaysFromPlainMarks;
    case kMarkKindCircleCentre: return kRaysFromCircleCentres;
    case kMarkKindMirror: return kRaysFromMirrorMarks;
    case kMarkKindEndHandle: return kRaysFromEndHandles;
    case kMarkKindMidpoint: return kRaysFromMidpoints;
    default: return 0;
  }
}

double Distance2D(const v2DPoint& a, const v2DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The largest distance between the marks of a position and the projection of
// a coordinate into their photos; -1 when no mark lies in a solved photo.
double ProjectionDistance(const vPointPosition& marked, const v3DPoint& coordinate) {
  // Real distances are 0 or more, so the first one replaces the -1. If it survives, nothing could
  // be measured.
  double largest = -1.0;
  for (vPointMark* mark : marked.marks) {
    vProjectImage* photo = mark->photo;
    if (!photo || !photo->IsSolved()) continue;
    largest = std::max(largest, Distance2D(mark->GetPosition(1), photo->WorldToImage(coordinate)));
  }
  return largest;
}

// How far apart the marks of two positions are as seen along their rays:
// each pair of rays from different solved photos is brought to its closest
// approach and the point found on the other ray is projected into the first
// photo; -1 when no pair gives a point.
double RayDistance(const vPointPosition& first, const vPointPosition& second) {
  double largest = -1.0;
  for (vPointMark* mark : first.marks) {
    vProjectImage* photo = mark->photo;
    if (!photo || !photo->IsSolved()) continue;
    const std::unique_ptr<vLine3d> ray = photo->MarkRayLine(*mark);
    if (!ray) continue;
    for (vPointMark* other : second.marks) {
      vProjectImage* otherPhoto = other->photo;
      // Two marks in the same photo are passed over, because it takes a ray from another photo to
      // give a depth at which they can be compared.
      if (!otherPhoto || otherPhoto == photo || !otherPhoto->IsSolved()) continue;
      const std::unique_ptr<vLine3d> otherRay = otherPhoto->MarkRayLine(*other);
      if (!otherRay) continue;
      double t1 = 0.0;
      double t2 = 0.0;
      // A negative result is taken as no usable approach, and the pair is left out.
      if (LineLineClosestApproach(ray->origin, ray->direction, otherRay->origin,
                                  otherRay->direction, t1, t2) < 0.0) {
        continue;
      }
      // The distance is measured in the first position's photo only, so swapping the arguments can
      // give another result. SeparationFrom calls this both ways round when neither coordinate is
      // known.
      const v3DPoint onOther = otherRay->PointAt(t2);
      largest = std::max(largest, Distance2D(mark->GetPosition(1), photo->WorldToImage(onOther)));
    }
  }
  return largest;
}

}  // namespace

// The embedded coordinate.

bool vPositionCoord::IsKnown() const { return owner_->CoordinateKnownSlot(); }
void vPositionCoord::ClearStates() { owner_->ClearStatesSlot(); }
// Saving the embedded coordinate saves the whole position. SerializePosition therefore has to call
// SerializeValues on the coordinate, as calling this method from there would never end.
void vPositionCoord::Serialize(vArchive& ar) { owner_->Serialize(ar); }

// Lifetime.

vPointPosition::vPointPosition(vPoint* owner, int32_t positionKey) : key(positionKey), point(owner) {
  // A position without an owner is allowed and is linked into no list.
  if (point) point->positions.AddTail(this);
}

vPointPosition::~vPointPosition() {
  // The marks go while the point is still set, because DeleteMarks needs it to clear the lines and
  // the point's record of photos.
  DeleteMarks();
  if (!point) return;
  vPoint* owner = point;
  point = nullptr;
  // The position leaves the owner's list before the owner may be deleted, so that the owner cannot
  // come upon an object that is already being destroyed.
  owner->positions.Remove(this);
  if (owner->HasNoMarks()) delete owner;
}

void vPointPosition::DeleteMarks() {
  // The marks are copied out first, since the list is emptied before they are deleted.
  std::vector<vPointMark*> doomed;
  for (vPointMark* mark : marks) doomed.push_back(mark);
  std::vector<vProjectImage*> photos;
  for (vPointMark* mark : doomed) {
    // The lines must not keep segments that end at these marks.
    if (point) mark->ForgetLines();
    // The photo has to be noted now, as it can't be asked of a deleted mark. A photo with several
    // marks is noted several times.
    if (mark->photo) photos.push_back(mark->photo);
  }
  // Every mark goes on its own: none may take another with it.
  for (vPointMark* mark : doomed) {
    mark->DetachRelatives();
    // Without a position, a mark being deleted can't lead back to this object, which may be in its
    // own destructor.
    mark->position = nullptr;
  }
  while (vPointMark* mark = marks.First()) marks.Remove(mark);
  for (vPointMark* mark : doomed) delete mark;
  if (point) {
    // This has to wait until the marks are gone. The photo stays with the point if another of its
    // positions is still marked there.
    for (vProjectImage* photo : photos) point->ForgetPhotoUnlessMarked(photo);
  }
}

void vPointPosition::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vPointPosition::Select(int32_t selector) {
  // The selection goes through the point and not straight to the mark, so that the point can treat
  // its other marks accordingly.
  if (point && !marks.IsEmpty()) point->SelectMark(selector, marks.First());
}

void vPointPosition::Redraw(int32_t selector) {
  for (vPointMark* mark : marks) mark->Invalidate(selector);
}

void vPointPosition::AssertFacts() {
  if (vPositionFactSink* sink = GetPositionFactSink()) sink->AssertFacts(*this);
}

// Records.

void vPointPosition::Serialize(vArchive& ar) { SerializePosition(ar); }

void vPointPosition::SerializePosition(vArchive& ar) {
  // The coordinate's values stand before the version word, so they are read the same way for every
  // version.
  coordinate.SerializeValues(ar);
  if (ar.IsStoring()) {
    ar.WriteU16(placed != 0 ? kPlacedPositionRecordVersion : kPositionRecordVersion);
    ar.WriteI32(key);
    ar.WriteDouble(entered.x);
    ar.WriteDouble(entered.y);
    ar.WriteDouble(entered.z);
    ar.WriteI16(enteredX);
    ar.WriteI16(enteredY);
    ar.WriteI16(enteredZ);
    ar.WriteDouble(curveParameter);
    if (placed != 0) ar.WriteI16(placed);
    return;
  }
  const uint16_t version = ar.ReadU16();
  key = ar.ReadI32();
  entered.x = ar.ReadDouble();
  entered.y = ar.ReadDouble();
  entered.z = ar.ReadDouble();
  enteredX = ar.ReadI16();
  enteredY = ar.ReadI16();
  enteredZ = ar.ReadI16();
  // Version 0 ends before the curve parameter, which then becomes 0. The placed word exists from
  // version 2 on and is 0 for older records.
  curveParameter = version != 0 ? ar.ReadDouble() : 0.0;
  placed = version > 1 ? ar.ReadI16() : 0;
}

// Coordinates.

bool vPointPosition::IsAxisKnown(int axis) const {
  // An axis may be known by its state or by being entered, so both are passed on.
  return IsAxisStateKnown(coordinate.State(axis), Entered(axis));
}

bool vPointPosition::IsCoordinateKnown() const {
  return IsAxisKnown(0) && IsAxisKnown(1) && IsAxisKnown(2);
}

// Stricter than IsCoordinateKnown: this asks whether all three axes were entered, and a computed
// coordinate does not count.
bool vPointPosition::IsKnown() const { return enteredX && enteredY && enteredZ; }

int32_t vPointPosition::CountKnownAxes() const {
  return (enteredX ? 1 : 0) + (enteredY ? 1 : 0) + (enteredZ ? 1 : 0);
}

// Counts axes known by any means, where CountKnownAxes counts the entered ones alone. With X
// entered and Y and Z computed, this gives 3 and the other 1.
int32_t vPointPosition::CountSetAxes() const {
  return (IsAxisKnown(0) ? 1 : 0) + (IsAxisKnown(1) ? 1 : 0) + (IsAxisKnown(2) ? 1 : 0);
}

namespace {

// The one rule of every setter: an entered axis keeps its value, and a value
// never replaces one of a better state.
bool TakeAxis(vAxisStateCoord& c, int16_t entered, int axis, double value, int32_t state) {
  int32_t& stored = axis == 0 ? c.stateX : axis == 1 ? c.stateY : c.stateZ;
  // An equal state is let through, so a new computation can replace the result of the last one. A
  // weaker state changes neither value nor state.
  if (entered || state < stored) return false;
  (axis == 0 ? c.x : axis == 1 ? c.y : c.z) = value;
  stored = state;
  return true;
}

}  // namespace

// Each axis is decided on its own, so the result can be a mixture. With X entered as 2, setting
// (5, 6, 7) leaves (2, 6, 7), provided the state is good enough for Y and Z.
void vPointPosition::SetCoord(double x, double y, double z, int32_t state) {
  TakeAxis(coordinate, enteredX, 0, x, state);
  TakeAxis(coordinate, enteredY, 1, y, state);
  TakeAxis(coordinate, enteredZ, 2, z, state);
  // The fact sink and the photos are told even if no axis accepted its value.
  if (point && point->IsReferenced()) {
    if (vPositionFactSink* sink = GetPositionFactSink()) sink->AssertChangedFact(*this);
  }
  NotifyMarksMoved();
}

void vPointPosition::SetCoordFromPoint(const v3DPoint& p, int32_t state) {
  SetCoord(p.x, p.y, p.z, state);
}

void vPointPosition::SetAxis(int axis, double value, int32_t state) {
  // Has to be asked before the axis is set. The photos are told just when this call completes the
  // coordinate: with X and Y known, the SetZ that makes Z known does it, and a later SetZ does
  // not.
  const bool wasComplete = IsCoordinateKnown();
  TakeAxis(coordinate, Entered(axis), axis, value, state);
  if (!wasComplete && IsCoordinateKnown()) NotifyMarksMoved();
}

void vPointPosition::SetX(double value, int32_t state) { SetAxis(0, value, state); }
void vPointPosition::SetY(double value, int32_t state) { SetAxis(1, value, state); }
void vPointPosition::SetZ(double value, int32_t state) { SetAxis(2, value, state); }

void vPointPosition::CopyAxis(int axis, const vPointPosition& from, vPointPosition& to) {
  // Copying fills gaps and leaves any axis alone that the target already knows.
  if (!from.IsAxisKnown(axis) || to.IsAxisKnown(axis)) return;
  if (from.Entered(axis)) {
    const double value = axis == 0 ? from.entered.x : axis == 1 ? from.entered.y : from.entered.z;
    // The derived state records whether the value goes back to an entry or to a computation.
    // CreateAxisTerms keeps derived axes out of the solver's unknowns.
    to.SetAxis(axis, value, kAxisDerivedEntered);
  } else {
    to.SetAxis(axis, from.coordinate.Value(axis), kAxisDerivedComputed);
  }
}

void vPointPosition::CopyX(const vPointPosition& from, vPointPosition& to) { CopyAxis(0, from, to); }
void vPointPosition::CopyY(const vPointPosition& from, vPointPosition& to) { CopyAxis(1, from, to); }
void vPointPosition::CopyZ(const vPointPosition& from, vPointPosition& to) { CopyAxis(2, from, to); }

void vPointPosition::Reset() {
  // Written directly and not through TakeAxis, because a reset has to lower states. An axis that
  // was not entered also gets the number stored for it, but its state says that it is not set.
  coordinate.x = entered.x;
  coordinate.y = entered.y;
  coordinate.z = entered.z;
  coordinate.stateX = enteredX ? kAxisComputed : kAxisNotSet;
  coordinate.stateY = enteredY ? kAxisComputed : kAxisNotSet;
  coordinate.stateZ = enteredZ ? kAxisComputed : kAxisNotSet;
  chosen = 0;
  // The marks' computed positions belong to the old coordinate. Until they are flagged valid
  // again, their residual is 0.
  for (vPointMark* mark : marks) mark->computedValid = 0;
}

void vPointPosition::NotifyMarksMoved() {
  for (vPointMark* mark : marks) {
    if (mark->photo) mark->photo->InvalidateCoverage();
  }
}

// Adjustment.

bool vPointPosition::IsInAdjustment() const {
  const int32_t entered = CountKnownAxes();
  // One entered axis leaves two unknowns, which the two picture coordinates of a single mark just
  // determine, so a second mark is asked for. Two entered axes are enough by themselves, and a
  // chosen position is in whatever its axes.
  return entered >= 2 || (entered == 1 && marks.Count() > 1) || chosen;
}

void vPointPosition::CreateAxisTerms(vPositionBlockSink& sink) {
  if (!chosen) return;
  bool anyFixed = false;
  for (int axis = 0; axis < 3; ++axis) {
    // Derived axes count as fixed just like entered ones, since their value comes from another
    // position.
    anyFixed = anyFixed || Entered(axis) || IsAxisStateDerived(coordinate.State(axis));
  }
  if (!anyFixed) {
    sink.AddPointBlock(*this);
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    // A partly fixed position gets one block for each free axis. With X entered and the rest free,
    // these are axes 1 and 2; with all three fixed, none is added.
    if (!Entered(axis) && !IsAxisStateDerived(coordinate.State(axis))) sink.AddAxisBlock(*this, axis);
  }
}

// Besides setting the flag, this reports the marks to their photos' cells, so a repeated call
// reports them again. Reset clears the flag.
void vPointPosition::ChooseForSpread() {
  chosen = 1;
  for (vPointMark* mark : marks) {
    if (mark->photo) mark->photo->CountMarkInCell(*mark);
  }
}

void vPointPosition::UpdateComputedMarks() {
  for (vPointMark* mark : marks) {
    // Marks in unsolved photos are skipped and keep whatever computed position they had.
    if (mark->photo && mark->photo->IsSolved()) mark->photo->ProjectMark(*this, *mark);
  }
}

int32_t vPointPosition::CountStations() const {
  std::vector<const vStation*> seen;
  for (const vPointMark* mark : marks) {
    // Marks without a photo or a station share a single null entry, which counts as one station.
    // Two marks from one station and one without any give 2.
    const vStation* station = mark->photo ? mark->photo->GetStation() : nullptr;
    if (std::find(seen.begin(), seen.end(), station) == seen.end()) seen.push_back(station);
  }
  return static_cast<int32_t>(seen.size());
}

vPointMark* vPointPosition::FindMark(const vProjectImage* photo) const {
  for (vPointMark* mark : marks) {
    // A photo can hold several marks of one position, such as a midpoint with its handles. The
    // first in the list is returned.
    if (mark->photo == photo) return mark;
  }
  return nullptr;
}

// Locating.

void vPointPosition::CollectRays(vLinkedList<vLine3d>& rays, int32_t markClasses) const {
  for (vPointMark* mark : marks) {
    if (!(MarkClassBit(mark->Kind()) & markClasses)) continue;
    vProjectImage* photo = mark->photo;
    if (!photo || !photo->IsSolved() || !IsMeasuredStatus(mark->status)) continue;
    std::unique_ptr<vLine3d> ray = photo->MarkRayLine(*mark);
    // One ray is kept per origin. Of several marks seen from the same place, the first in the list
    // decides.
    if (!ray || FindPointNear(rays, *ray, kSameRayTolerance)) continue;
    // From here on the list holds the ray, and the caller has to free it with DeleteAll.
    rays.AddTail(ray.release());
  }
}

int32_t vPointPosition::GetRayFromOtherStation(vProjectImage* photo, vLine3d& ray) const {
  if (!photo || !photo->IsSolved()) return 0;
  for (vPointMark* mark : marks) {
    vProjectImage* other = mark->photo;
    if (!other || other == photo || !other->IsSolved()) continue;
    vStation* station = other->GetStation();
    // Another photo from the same station looks from the same place and gives no second view, so
    // it is skipped. The first mark that fits is used, and the ray is left untouched when 0 is
    // returned.
    if (!station || station == photo->GetStation()) continue;
    ray = vLine3d(station->coordinate, other->MarkWorldRay(*mark));
    return 1;
  }
  return 0;
}

void vPointPosition::Triangulate(int32_t markClasses, int16_t useCurve, const vLine3d* extraRay) {
  vCurveObject* curve = point ? point->curve : nullptr;
  // A curve that can place the point settles the matter, and the rays are not looked at.
  if (useCurve && curve && curve->IsSolvableFor(key) && curve->PlacePoint(*this)) return;

  vLinkedList<vLine3d> rays;
  // The extra ray goes in first, so a mark's ray with the same origin is dropped in its favour.
  if (extraRay) rays.AddTail(new vLine3d(*extraRay));
  CollectRays(rays, markClasses);

  int knownAxes[3];
  int knownCount = 0;
  int unknownAxis = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (IsAxisKnown(axis)) {
      knownAxes[knownCount++] = axis;
    } else {
      // Holds the last unknown axis found, which is the only one in the case where it is used,
      // with two axes known.
      unknownAxis = axis;
    }
  }

  // A point with two known axes lies on the line along the third.
  if (knownCount == 2) {
    // With X = 3 and Y = 4 known, the line starts at (3, 4, -10000) and runs along Z, so a point
    // at height 12 lies 10012 ahead of its origin.
    v3DPoint origin(coordinate.x, coordinate.y, coordinate.z);
    (unknownAxis == 0 ? origin.x : unknownAxis == 1 ? origin.y : origin.z) = -kAxisLineReach;
    rays.AddTail(new vLine3d(origin, AxisDirection(unknownAxis)));
  } else if (point) {
    for (vConstraint* colinear : point->colinearConstraints) {
      // The first constraint that can give a line for this key is used and the others are ignored.
      if (std::unique_ptr<vLine3d> line = colinear->LineFor(key)) {
        rays.AddTail(line.release());
        break;
      }
    }
  }

  // A point with one known axis lies on the plane across it.
  std::unique_ptr<vPlane> plane;
  if (knownCount == 1) {
    plane = std::make_unique<vPlane>();
    // The other two coordinates may be unset, but they don't matter, because moving the base point
    // across the normal leaves the plane the same. With Z = 5 known, this is the plane z = 5.
    plane->SetFromPointAndNormal(coordinate, AxisDirection(knownAxes[0]));
  } else if (point) {
    for (vPlaneObject* object : point->planeObjects) {
      // The sources are tried in a fixed order: the point's plane objects, then its curve, then
      // the attached items. The first plane found is used.
      if (object->IsKnown(key)) {
        plane = object->GetPlane(key);
        break;
      }
    }
    vPlane curvePlane;
    if (!plane && curve && curve->GetPlane(key, curvePlane)) plane = std::make_unique<vPlane>(curvePlane);
    for (vCurveObject* item : point->attachedItems) {
      if (plane) break;
      if (item->GetPlane(key, curvePlane)) plane = std::make_unique<vPlane>(curvePlane);
    }
  }

  // With a plane, the rays are intersected with it; without one, they have to fix the point among
  // themselves. Either way a null result means that no point was found, and the coordinate stays
  // as it was.
  const std::unique_ptr<v3DPoint> found =
      plane ? MeanPlaneIntersection(rays, *plane)
            : BestPerpendicularLine(rays, g_solverConstants.rayParallelLimit, 0);
  rays.DeleteAll();
  // The point may differ from axes that were already known. TakeAxis keeps the entered ones and
  // those of a better state.
  if (found) SetCoordFromPoint(*found, kAxisComputed);
}

// Merging.

double vPointPosition::SeparationFrom(vPointPosition& other) {
  const bool thisKnown = IsCoordinateKnown();
  const bool otherKnown = other.IsCoordinateKnown();
  double first;
  double second;
  // A known coordinate is compared with the other position's marks by projecting it into their
  // photos. Where a coordinate is missing, the rays of the marks are compared instead.
  if (thisKnown && otherKnown) {
    first = ProjectionDistance(*this, other.coordinate);
    second = ProjectionDistance(other, coordinate);
  } else if (thisKnown) {
    first = ProjectionDistance(other, coordinate);
    second = RayDistance(*this, other);
  } else if (otherKnown) {
    first = ProjectionDistance(*this, other.coordinate);
    second = RayDistance(other, *this);
  } else {
    first = RayDistance(*this, other);
    second = RayDistance(other, *this);
  }
  // The worse of the two counts. Since -1 stands for no measurement, -1 and 0.02 give 0.02, and -1
  // is returned when neither side could be measured.
  return std::max(first, second);
}

void vPointPosition::MergeFrom(vPointPosition* other) {
  // Merging a position with itself would keep moving its own marks round the list without end.
  if (!other || other == this) return;
  for (int axis = 0; axis < 3; ++axis) {
    int32_t& state = axis == 0 ? coordinate.stateX : axis == 1 ? coordinate.stateY : coordinate.stateZ;
    int16_t& flag = axis == 0 ? enteredX : axis == 1 ? enteredY : enteredZ;
    const int32_t otherState = other->coordinate.State(axis);
    // The other's coordinate is taken where its axis was entered, even over one entered here.
    // Otherwise it needs a better state, and a tie keeps what is here.
    if (!other->Entered(axis) && state >= otherState) continue;
    (axis == 0 ? coordinate.x : axis == 1 ? coordinate.y : coordinate.z) =
        other->coordinate.Value(axis);
    state = otherState;
    flag = other->Entered(axis);
  }
  // The head is taken anew each time because removing a mark changes the list being walked. The
  // other position is left without marks but is not deleted here.
  while (vPointMark* mark = other->marks.First()) {
    other->marks.Remove(mark);
    marks.AddTail(mark);
    mark->position = this;
  }
}

void vPointPosition::UnsnapMarks() {
  for (vPointMark* mark : marks) {
    // Marks that are not snapped are left alone.
    if (mark->snapTrace) mark->SetSnap(nullptr, 0.0, 0);
  }
}

std::unique_ptr<vPlane> ConstraintPlane(const vPointPosition& position) {
  static const v3DUnitVector kAxes[3] = {v3DUnitVector(1, 0, 0), v3DUnitVector(0, 1, 0),
                                         v3DUnitVector(0, 0, 1)};
  // Z is tried before Y and X, so a position with both X and Z known gives the plane across Z.
  // With no axis known the result is null.
  for (int axis = 2; axis >= 0; --axis) {
    if (position.Entered(axis) || position.coordinate.State(axis) > 0) {
      auto plane = std::make_unique<vPlane>();
      plane->SetFromPointAndNormal(position.coordinate, kAxes[axis]);
      return plane;
    }
  }
  return nullptr;
}
