/*
 * Keeps a model point consistent with everything linked to it: positions with their marks, lines,
 * constraints, curve and attached items. Marks hang under positions, so finding a mark in a photo
 * walks the positions first. Links run both ways, which is why the destructor, SetCurve and Merge
 * change both ends of a link together. Merge moves another point's contents here and leaves the
 * remainder for the caller to delete. LocateFromTwoLineLengths works out a place from two lengths
 * and a plane, and asks the photos when two places fit. The global lists may be null and are
 * tested before use.
 */
#include "model/point.h"

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/certainty.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "model/constraint.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/plane_object.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "model/station.h"
#include "platform/archive.h"
#include "platform/list_snapshot.h"

namespace {

constexpr uint16_t kPointRecordVersion = 1;
// The smallest position record: the coordinate record (32 bytes) and the
// position fields of a version-0 record (36 bytes).
constexpr std::size_t kMinPositionRecordBytes = 68;

}  // namespace

vPoint::vPoint() {
  if (g_points) g_points->AddTail(this);
}

vPoint::vPoint(int32_t id) : id_(id) {
  if (g_points) g_points->AddTail(this);
  // Keeps the counter at the highest id taken: with the counter at 7, id 12 raises it to 12 and id
  // 5 leaves it at 7.
  g_pointIdCounter = std::max(g_pointIdCounter, id);
}

vPoint::~vPoint() {
  // In this loop and those for lines and positions, the child leaves the list and loses its link
  // to this point before it is deleted. The list shrinks on every pass, and the child's destructor
  // finds no link back to a point that is already half destroyed.
  while (vObjectPointCoord* coord = objectCoords.First()) {
    objectCoords.Remove(coord);
    coord->point = nullptr;
    delete coord;
  }
  while (vEdge* line = linesFrom.First()) {
    linesFrom.Remove(line);
    line->pointA = nullptr;
    delete line;
  }
  while (vEdge* line = linesTo.First()) {
    linesTo.Remove(line);
    line->pointB = nullptr;
    delete line;
  }
  if (coincidenceGroup) coincidenceGroup->points.Remove(this);
  coincidenceGroup = nullptr;
  if (curve) curve->points.Remove(this);
  curve = nullptr;
  while (vPointPosition* position = positions.First()) {
    positions.Remove(position);
    position->point = nullptr;
    delete position;
  }
  while (vPlaneObject* plane = planeObjects.First()) {
    // The plane drops the point before IsIncomplete is asked, so the point no longer counts as a
    // member. A plane holding this point and one face is left with one member, fewer than two, and
    // is deleted.
    plane->RemovePoint(this);
    planeObjects.Remove(plane);
    if (plane->IsIncomplete()) delete plane;
  }
  while (vConstraint* constraint = colinearConstraints.First()) {
    // The answer is kept until the constraint is off the list, so the list never holds a deleted
    // constraint.
    const bool degenerate = constraint->RemovePoint(this);
    colinearConstraints.Remove(constraint);
    if (degenerate) delete constraint;
  }
  while (vCurveObject* item = attachedItems.First()) {
    attachedItems.Remove(item);
    delete item;
  }
  if (g_points) g_points->Remove(this);
}

void vPoint::Redraw(int32_t selector) {
  for (vPointPosition* position : positions) position->Redraw(selector);
}

void vPoint::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kPointRecordVersion);
    ar.WriteI32(id_);
    ar.WriteU16(static_cast<uint16_t>(type));
    ar.WriteI16(verified);
    ar.WriteU32(static_cast<uint32_t>(positions.Count()));
    for (vPointPosition* position : positions) position->Serialize(ar);
    return;
  }
  const uint16_t version = ar.ReadU16();
  id_ = ar.ReadI32();
  // New points take their ids from this counter, so it must not stay below an id that was loaded.
  RaiseIdCounter(g_pointIdCounter, id_, "point record");
  const uint16_t readType = ar.ReadU16();
  // The type decides which class the position records are read into, so it is settled first; an
  // unknown one throws before any position is made.
  if (readType != kPointOrdinary && readType != kPointStation) {
    throw vArchiveError("point record: unknown point type " + std::to_string(readType));
  }
  type = readType;
  // A version 0 record has no verified field, so reading one would eat into the position count.
  verified = version != 0 ? ar.ReadI16() : 0;
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, kMinPositionRecordBytes, "point positions");
  for (uint32_t i = 0; i < count; ++i) {
    // Nothing here adds the new object to the position list: its constructor receives this point
    // and is relied on to make the link, as in GetPosition.
    vPointPosition* position =
        type == kPointStation ? new vStation(this) : new vPointPosition(this, 0);
    position->Serialize(ar);
  }
}

vPointPosition* vPoint::GetPosition(int32_t key) {
  if (vPointPosition* position = FindPosition(key)) return position;
  return new vPointPosition(this, key);
}

vPointPosition* vPoint::FindPosition(int32_t key) const {
  vPointPosition* found = nullptr;
  for (vPointPosition* position : positions) {
    if (position->key == key) found = position;
  }
  return found;
}

vPointMark* vPoint::FindMarkInPhoto(const vProjectImage* photo) const {
  // Positions under all keys are searched, so a mark made for a moving object is found too.
  for (vPointPosition* position : positions) {
    if (vPointMark* mark = position->FindMark(photo)) return mark;
  }
  return nullptr;
}

int32_t vPoint::FindCommonImage(const vPoint& other) const {
  if (!g_images) return 0;
  for (vProjectImage* image : *g_images) {
    if (FindMarkInPhoto(image) && other.FindMarkInPhoto(image)) return image->Id();
  }
  return 0;
}

// The far end is pointB for a line in linesFrom and pointA for one in linesTo. Both lists are read
// to the end, so the last match wins and a match in linesTo outranks one in linesFrom.
vEdge* vPoint::FindLineTo(const vPoint* other) const {
  vEdge* found = nullptr;
  for (vEdge* line : linesFrom) {
    if (line->pointB == other) found = line;
  }
  for (vEdge* line : linesTo) {
    if (line->pointA == other) found = line;
  }
  return found;
}

vEdge* vPoint::FindOrCreateLine(vPoint* other, vObject* object) {
  // A line in either direction is reused as it is, even when another object owns it; the object
  // given here matters only for a new line.
  if (vEdge* line = FindLineTo(other)) return line;
  return new vEdge(0, 0, this, other, object, 2, 0);
}

vObjectPointCoord* vPoint::FindObjectCoord(const vObject* object) const {
  vObjectPointCoord* found = nullptr;
  for (vObjectPointCoord* coord : objectCoords) {
    if (coord->object == object) found = coord;
  }
  return found;
}

vObjectPointCoord* vPoint::FirstObjectCoord() const { return objectCoords.First(); }

// Owning a line that ends here is enough, so a point can be in an object that holds no coordinate
// entry for it.
bool vPoint::IsInObject(const vObject* object) const {
  if (FindObjectCoord(object)) return true;
  for (const vEdge* line : linesFrom) {
    if (line->owner == object) return true;
  }
  for (const vEdge* line : linesTo) {
    if (line->owner == object) return true;
  }
  return false;
}

bool vPoint::IsInExportedObject() const {
  for (const vObjectPointCoord* coord : objectCoords) {
    if (coord->object && coord->object->exportFlag) return true;
  }
  for (const vEdge* line : linesFrom) {
    if (line->owner && line->owner->exportFlag) return true;
  }
  for (const vEdge* line : linesTo) {
    if (line->owner && line->owner->exportFlag) return true;
  }
  return false;
}

bool vPoint::IsReferenced() const {
  if (!attachedItems.IsEmpty() || !colinearConstraints.IsEmpty() || !planeObjects.IsEmpty()) {
    return true;
  }
  // A plain line does not count as a reference; it has to carry constraints.
  for (const vEdge* line : linesFrom) {
    if (line->HasConstraints()) return true;
  }
  for (const vEdge* line : linesTo) {
    if (line->HasConstraints()) return true;
  }
  for (const vPointPosition* position : positions) {
    if (position->IsInAdjustment()) return true;
  }
  // Lattice points of grids and the targets of the calibration grid are
  // placed by the grid's steps, so the rules need their facts.
  for (const vObjectPointCoord* coord : objectCoords) {
    if (coord->object && coord->object->IsGrid()) return true;
  }
  return false;
}

bool vPoint::HasNoMarks() const {
  // GetPosition can make positions that hold no mark, so the mark lists are tested and not just
  // the position list.
  for (const vPointPosition* position : positions) {
    if (!position->marks.IsEmpty()) return false;
  }
  return true;
}

int32_t vPoint::CountMarksInOpenPhotos() const {
  int32_t count = 0;
  for (const vPointPosition* position : positions) {
    for (const vPointMark* mark : position->marks) {
      // Marks are counted, not views: a photo open in two views still adds one for its mark.
      if (mark->photo && mark->photo->CountViews() > 0) ++count;
    }
  }
  return count;
}

bool vPoint::HasMarkOnOwnCurve() const {
  // Without this test a trace with no owner would compare equal to the missing curve and give a
  // false match.
  if (!curve) return false;
  for (const vPointPosition* position : positions) {
    for (const vPointMark* mark : position->marks) {
      if (mark->snapTrace && mark->snapTrace->GetOwner() == curve) return true;
    }
  }
  return false;
}

vStation* vPoint::NewStation() {
  // The station makes the point a station point once it has its id.
  return new vStation(this);
}

vPointMark* vPoint::PlaceMark(vProjectImage* photo, int32_t status, double x, double y,
                              int32_t selector, vCurveTrace* trace) {
  // A point only of moving objects takes the photo's own position.
  bool onlyMoving = true;
  // One entry with no object, or with an object that does not move, sends a new mark to key 0. A
  // point with no object entries leaves the flag true and takes the photo's key.
  for (const vObjectPointCoord* coord : objectCoords) {
    if (!coord->object || !coord->object->moving) onlyMoving = false;
  }
  const int32_t key = onlyMoving && photo ? photo->positionKey : 0;
  // The lookup covers all keys, so an existing mark is measured again on the position it already
  // has. The key and the trace matter only for a new mark.
  vPointMark* mark = FindMarkInPhoto(photo);
  if (mark) {
    mark->SetMeasured(status, x, y);
  } else {
    mark = new vPointMark(photo, GetPosition(key), status, x, y);
    if (trace) mark->SnapTo(trace);
    // A new mark cancels the verified state, while measuring an old one again keeps it.
    // UpdateVerified derives it afresh from the photos.
    verified = 0;
  }
  ShowLinesInAllPhotos(selector);
  return mark;
}

void vPoint::SelectMark(int32_t selector, vPointMark* mark) {
  for (vPointPosition* position : positions) {
    for (vPointMark* other : position->marks) {
      // Marks that are already selected stay so, which lets several be selected at once. With a
      // null mark, those not selected are all highlighted.
      if (other == mark) {
        other->SetSelection(kMarkSelected, selector);
      } else if (other->selection != kMarkSelected) {
        other->SetSelection(kMarkHighlighted, selector);
      }
    }
  }
}

void vPoint::DeselectMarks(int32_t selector) {
  for (vPointPosition* position : positions) {
    for (vPointMark* mark : position->marks) mark->Deselect(selector);
  }
}

void vPoint::SetHighlightSlot(int index) {
  // The index goes straight into endMarkSlot, so values other than 0 and 1 are refused. If a photo
  // holds several marks of the point, the last one visited keeps the slot.
  if (index < 0 || index > 1) return;
  for (vPointPosition* position : positions) {
    for (vPointMark* mark : position->marks) {
      if (mark->photo) mark->photo->endMarkSlot[index] = mark;
    }
  }
}

void vPoint::ShowLinesInAllPhotos(int32_t selector) {
  // The walk uses a snapshot, so a line joining or leaving the list while lines are shown does not
  // disturb the iteration.
  for (vEdge* line : Snapshot(linesFrom)) line->ShowInAllPhotos(selector);
  for (vEdge* line : Snapshot(linesTo)) line->ShowInAllPhotos(selector);
}

void vPoint::NotifyLinesInPhoto(vProjectImage* photo, int32_t selector) {
  for (vEdge* line : linesFrom) line->InvalidateInPhoto(photo, selector);
  for (vEdge* line : linesTo) line->InvalidateInPhoto(photo, selector);
}

void vPoint::SetCurve(vCurveObject* newCurve) {
  // Setting the same curve again touches no list, so the point is not entered twice.
  if (newCurve != curve) {
    if (curve) curve->points.Remove(this);
    curve = newCurve;
    if (curve) curve->points.AddTail(this);
  }
  // Unsnapping a mark takes its point off the curve again: the marks are
  // let go once.
  if (newCurve || unsnapping_) return;
  // While the flag is set, a nested call with no curve returns above; otherwise this method and
  // the unsnapping could call each other without end. Marks are unsnapped even if the point had no
  // curve to begin with.
  unsnapping_ = true;
  for (vPointPosition* position : positions) position->UnsnapMarks();
  unsnapping_ = false;
}

void vPoint::UpdateVerified() {
  // One mark without a photo, or in a photo whose verification is not set, clears the value. A
  // point with no marks therefore ends at 1.
  verified = 1;
  for (const vPointPosition* position : positions) {
    for (const vPointMark* mark : position->marks) {
      if (!mark->photo || !mark->photo->verification) verified = 0;
    }
  }
}

void vPoint::ForgetPhotoUnlessMarked(const vProjectImage* photo) {
  // Call this once the mark is gone, since the bit stays while a mark is still found. A stale bit
  // would make MergeSeparation answer -1 for points that no longer share a photo.
  if (photo && !FindMarkInPhoto(photo)) photoSet.Set(photo->Id(), 0);
}

void vPoint::ResetPositions() {
  for (vPointPosition* position : positions) position->Reset();
}

void vPoint::ClearAuxValues() {
  for (vPointPosition* position : positions) position->coordinate.ClearAuxValues();
}

namespace {

// The length of a line's record for the key, when it has one.
bool LineLength(vEdge* line, int32_t key, double& length) {
  vEdgePosition* record = line ? line->FindPosition(key) : nullptr;
  return record && record->GetLength(length) != 0;
}

// The located position of the line's end that is not this point.
const vPointPosition* OtherEnd(const vEdge* line, const vPoint* self, int32_t key) {
  // The line must end at this point: for an unrelated line, pointA would be taken as the far end.
  const vPoint* other = line->pointA == self ? line->pointB : line->pointA;
  if (!other || other == self) return nullptr;
  const vPointPosition* position = other->FindPosition(key);
  return position && position->IsCoordinateKnown() ? position : nullptr;
}

}  // namespace

// The point lies on a sphere around each located end, so it must be on the circle where the
// spheres meet and on the constraint plane. With ends (0,0,0) and (6,0,0) and both lengths 5, the
// circle lies at x = 3 with radius 4. The plane z = 0 cuts it at (3,4,0) and (3,-4,0), so the
// photos must choose; the plane z = 4 touches it only at (3,0,4), which returns 2. When the result
// is 0 the position keeps its coordinate.
int32_t vPoint::LocateFromTwoLineLengths(int32_t key, vEdge* line1, vEdge* line2) {
  double length1 = 0.0;
  double length2 = 0.0;
  // This also turns away null lines, which OtherEnd does not test for.
  if (!LineLength(line1, key, length1) || !LineLength(line2, key, length2)) return 0;
  const vPointPosition* end1 = OtherEnd(line1, this, key);
  const vPointPosition* end2 = OtherEnd(line2, this, key);
  // The position is looked up, not made, so a point with none for the key stays unchanged.
  vPointPosition* position = FindPosition(key);
  if (!end1 || !end2 || !position) return 0;

  const vSphere sphere1(end1->coordinate, length1);
  const vSphere sphere2(end2->coordinate, length2);
  const std::unique_ptr<vCircle3d> circle = sphere1.IntersectSphere(sphere2);
  if (!circle) return 0;
  const std::unique_ptr<vPlane> plane = ConstraintPlane(*position);
  if (!plane) return 0;
  v3DPoint candidate1;
  v3DPoint candidate2;
  if (plane->IntersectCircle(*circle, candidate1, candidate2) == 0) return 0;
  // A circle that only touches the plane gives one place.
  if (candidate1.DistanceTo(candidate2) < 1e-9) {
    position->SetCoordFromPoint(candidate1, kAxisComputed);
    return 2;
  }
  vCertainty rating1;
  vCertainty rating2;
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      vCertainty r1;
      vCertainty r2;
      // A photo that cannot rate the pair is skipped for both candidates, so both totals rest on
      // the same photos.
      if (!photo->RateCandidates(*end1, *end2, *position, candidate1, r1, candidate2, r2)) continue;
      rating1 = vCertainty::Combine(rating1, r1);
      rating2 = vCertainty::Combine(rating2, r2);
    }
  }
  // One candidate must rate high and the other low: 0.7 against 0.3 decides, while 0.7 against 0.5
  // returns 0.
  if (rating1.value > 0.6 && rating2.value < 0.4) {
    position->SetCoordFromPoint(candidate1, kAxisComputed);
    return 1;
  }
  if (rating2.value > 0.6 && rating1.value < 0.4) {
    position->SetCoordFromPoint(candidate2, kAxisComputed);
    return 1;
  }
  return 0;
}

void vPoint::ComputeMergeDistances() {
  if (!g_points) return;
  for (vPoint* other : *g_points) {
    other->mergeSeparation = other == this ? 0.0 : MergeSeparation(*other);
  }
  // Covers this point when it is not in the list.
  mergeSeparation = 0.0;
}

double vPoint::MergeSeparation(vPoint& other) {
  if (photoSet.And(other.photoSet).Any()) return -1.0;
  double separation = 0.0;
  for (vPointPosition* position : Snapshot(positions)) {
    // GetPosition makes a position in the other point for a key it lacks, so comparing can add to
    // that point. The largest value over this point's keys counts: 0.5 and 2 give 2.
    separation = std::max(separation, position->SeparationFrom(*other.GetPosition(position->key)));
  }
  return separation;
}

void vPoint::Merge(vPoint* other, int32_t selector) {
  if (!other) return;
  if (other == this) {
    ShowLinesInAllPhotos(selector);
    return;
  }
  MergePositions(other);
  if (vCoincidenceGroup* group = other->coincidenceGroup) {
    group->points.Remove(other);
    other->coincidenceGroup = nullptr;
    // This point leaves its own group for the other's. If both were in the same group, it is taken
    // out and put back, so it is listed once.
    if (coincidenceGroup) coincidenceGroup->points.Remove(this);
    coincidenceGroup = group;
    group->points.AddTail(this);
  }
  MergeLines(other, selector);
  ShowLinesInAllPhotos(selector);
  MergeConstraints(other);
  // These items must move before the caller deletes the other point, because its destructor
  // deletes those still attached.
  while (vCurveObject* item = other->attachedItems.First()) {
    other->attachedItems.Remove(item);
    attachedItems.AddTail(item);
    item->SetAttachedPoint(this);
  }
}

void vPoint::MergePositions(vPoint* other) {
  while (vPointPosition* position = other->positions.First()) {
    other->positions.Remove(position);
    // Two positions with the same key are joined into one; a position whose key is new here moves
    // over whole.
    if (vPointPosition* mine = FindPosition(position->key)) {
      mine->MergeFrom(position);
      // The emptied position belongs to nobody now.
      position->point = nullptr;
      delete position;
    } else {
      position->point = this;
      positions.AddTail(position);
    }
  }
  // The marks now belong to this point.
  for (vPointPosition* position : positions) {
    for (vPointMark* mark : position->marks) {
      if (mark->photo) photoSet.Set(mark->photo->Id(), 1);
    }
  }
}

void vPoint::MergeLines(vPoint* other, int32_t selector) {
  // No statement here takes the line off the list, so the loop relies on deleting the line or on
  // SetFirstEnd to do it. Faces are switched to this point first, while the line still exists.
  while (vEdge* line = other->linesFrom.First()) {
    line->ReplacePointInFaces(this, other);
    if (line->pointB == this) {
      // The line joined the two merged points: it has nothing left to join.
      delete line;
    } else if (vEdge* existing = FindLineTo(line->pointB)) {
      // If both points had a line to the same third point, the merge would leave two lines between
      // the same ends, so the existing one absorbs the other.
      existing->AbsorbLine(line, selector);
      delete line;
    } else {
      line->SetFirstEnd(this);
    }
  }
  while (vEdge* line = other->linesTo.First()) {
    line->ReplacePointInFaces(this, other);
    if (line->pointA == this) {
      delete line;
    } else if (vEdge* existing = FindLineTo(line->pointA)) {
      existing->AbsorbLine(line, selector);
      delete line;
    } else {
      line->SetSecondEnd(this);
    }
  }
}

void vPoint::MergeConstraints(vPoint* other) {
  while (vPlaneObject* plane = other->planeObjects.First()) {
    plane->RemovePoint(other);
    other->planeObjects.Remove(plane);
    bool held = false;
    // Ids are compared so that a plane both points belonged to does not receive this point twice;
    // the colinear constraints below follow the same rule.
    for (const vPlaneObject* mine : planeObjects) held = held || mine->Id() == plane->Id();
    if (!held) plane->AddPoint(this);
  }
  while (vConstraint* constraint = other->colinearConstraints.First()) {
    constraint->RemovePoint(other);
    other->colinearConstraints.Remove(constraint);
    bool held = false;
    for (const vConstraint* mine : colinearConstraints) held = held || mine->Id() == constraint->Id();
    if (!held) constraint->AddPoint(this);
  }
}

vPoint* FindPointById(const vLinkedList<vPoint>& list, int32_t id) { return list.FindById(id); }

vPointMark* CreatePointWithMark(vProjectImage* photo, int32_t key, int32_t status, double x,
                                double y, vCurveTrace* trace) {
  // The constructor enters the point in the point list when there is one; the caller gets only the
  // mark.
  vPoint* point = new vPoint(NextId(g_pointIdCounter));
  vPointMark* mark = new vPointMark(photo, point->GetPosition(key), status, x, y);
  if (trace) mark->SnapTo(trace);
  return mark;
}
