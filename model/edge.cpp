/*
 * Maintains lines between two points, together with their per-key records, photo segments,
 * constraints and face entries. A line is listed by its end points, its owner and the global line
 * list, and each change of an end or owner has to update the matching list as well. Records own
 * the segments drawn in photos and cache a length, which CommitSolution resets after a solution.
 * Deletion works from the inside out: a child is unlinked and its back pointer cleared before it
 * is deleted, so that its destructor does not reach into a half-dismantled line.
 */
#include "model/edge.h"

#include <string>
#include <vector>

#include "geometry/rect2d.h"
#include "geometry/shape3d.h"
#include "model/constraint.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_boundary_entry.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project_image.h"
#include "model/vertex_chain.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kRecordVersion = 0;
// The smallest per-key record: version, key, length, state, entered length
// and the known flag.
constexpr std::size_t kRecordBytes = 2 + 4 + 8 + 2 + 8 + 2;

// The last mark of the point in the photo, over all its positions.
vPointMark* LastMarkIn(const vPoint* point, const vProjectImage* photo) {
  // No early exit: a later mark replaces an earlier one, unlike FindSegmentInPhoto, which stops at
  // the first hit.
  vPointMark* found = nullptr;
  if (!point) return nullptr;
  for (const vPointPosition* position : point->positions) {
    for (vPointMark* mark : position->marks) {
      if (mark->photo == photo) found = mark;
    }
  }
  return found;
}

// The last object of the list with exactly that name.
vObject* FindObjectByName(const vLinkedList<vObject>& objects, const std::string& name) {
  vObject* found = nullptr;
  for (vObject* object : objects) {
    if (object->name == name) found = object;
  }
  return found;
}

}  // namespace

// Intersects what is known of a line's direction with a plane the line lies in. Two different
// planes leave their common axis: XY with YZ gives Y. The result is false only when a known axis
// stands at right angles to the plane, such as X against YZ, and kind is then unchanged.
bool NarrowKindByPlane(int32_t plane, int32_t& kind) {
  switch (kind) {
    // Nothing is known yet, so the plane is taken over as it is, even if it is itself kKindNone.
    case kKindNone:
      kind = plane;
      return true;
    case kKindAxisX:
      return plane != kKindPlaneYZ;
    case kKindAxisY:
      return plane != kKindPlaneZX;
    case kKindAxisZ:
      return plane != kKindPlaneXY;
    case kKindPlaneXY:
      if (plane == kKindPlaneYZ) kind = kKindAxisY;
      if (plane == kKindPlaneZX) kind = kKindAxisX;
      return true;
    case kKindPlaneYZ:
      if (plane == kKindPlaneXY) kind = kKindAxisY;
      if (plane == kKindPlaneZX) kind = kKindAxisZ;
      return true;
    case kKindPlaneZX:
      if (plane == kKindPlaneXY) kind = kKindAxisX;
      if (plane == kKindPlaneYZ) kind = kKindAxisZ;
      return true;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// vEdgePosition

vEdgePosition::vEdgePosition(vEdge* owner, int32_t positionKey) : key(positionKey), line(owner) {
  // Joining here means that whoever creates a record for a line must not add it to the list again.
  if (line) line->records.AddTail(this);
}

vEdgePosition::~vEdgePosition() {
  // Segments let go of the record first, so they do not reach back for the
  // line while it is being taken apart.
  while (vPhotoEdge* segment = segments.First()) {
    segments.Remove(segment);
    segment->record = nullptr;
    delete segment;
  }
  // The line is null when vEdge's destructor has already taken the record off its list.
  if (line) line->records.Remove(this);
}

void vEdgePosition::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    // The reading half below takes the fields in this same order and width. The length state is
    // stored with the length, so a cached length is still valid after loading.
    ar.WriteU16(kRecordVersion);
    ar.WriteI32(key);
    ar.WriteDouble(length);
    ar.WriteU16(static_cast<uint16_t>(lengthState));
    ar.WriteDouble(enteredLength);
    ar.WriteI16(lengthKnown);
    return;
  }
  ar.ReadU16();  // every version so far has the same fields
  key = ar.ReadI32();
  length = ar.ReadDouble();
  lengthState = ar.ReadU16();
  enteredLength = ar.ReadDouble();
  lengthKnown = ar.ReadI16();
}

// Answers from the cached length if there is one, otherwise measures between the ends and caches
// the result. Ends at (0, 0, 0) and (3, 4, 0) give 5 with the state kLengthComputed. When the
// result is kLengthNone, out is left untouched.
int32_t vEdgePosition::GetLength(double& out) {
  if (lengthState != kLengthNone) {
    out = length;
    return lengthState;
  }
  if (!line || !line->pointA || !line->pointB) return kLengthNone;
  const vPointPosition* a = line->pointA->GetPosition(key);
  const vPointPosition* b = line->pointB->GetPosition(key);
  if (!a->IsCoordinateKnown() || !b->IsCoordinateKnown()) return kLengthNone;
  length = a->coordinate.DistanceTo(b->coordinate);
  lengthState = kLengthComputed;
  out = length;
  return lengthState;
}

bool vEdgePosition::HasLength() {
  if (lengthKnown || lengthState != kLengthNone) return true;
  // This can fill the cache as a side effect, which is why the method is not const.
  double ignored = 0.0;
  return GetLength(ignored) != kLengthNone;
}

void vEdgePosition::SetAxisDirection(int32_t kind) {
  switch (kind) {
    case kKindAxisX: direction = v3DUnitVector(1.0, 0.0, 0.0); break;
    case kKindAxisY: direction = v3DUnitVector(0.0, 1.0, 0.0); break;
    case kKindAxisZ: direction = v3DUnitVector(0.0, 0.0, 1.0); break;
    // A plane or an unknown kind does not fix a direction, so the present one stays.
    default: break;
  }
}

// ---------------------------------------------------------------------------
// vEdge: lifetime

vEdge::vEdge(int32_t axis, int32_t plane, vPoint* a, vPoint* b, vObject* object,
             int32_t representationWord, int32_t key)
    : pointA(a),
      pointB(b),
      owner(object),
      axisKind(axis),
      planeKind(plane),
      axisHint(axis),
      representation(representationWord),
      representation2(representationWord) {
  // The id is taken before the line enters any list, so nothing finds it there without one.
  id_ = TakeNextId(g_lineIdCounter);
  if (pointA) pointA->linesFrom.AddTail(this);
  if (pointB) pointB->linesTo.AddTail(this);
  if (owner) owner->lines.AddTail(this);
  if (g_lines) g_lines->AddTail(this);
  // The record adds itself to the line's records and is owned by them, so the pointer need not be
  // kept.
  new vEdgePosition(this, key);
}

// The starting point for Serialize: the line has no record and joins no point or owner list until
// its data are read. The id taken here is replaced by the stored one.
vEdge::vEdge() {
  id_ = TakeNextId(g_lineIdCounter);
  if (g_lines) g_lines->AddTail(this);
}

vEdge::~vEdge() {
  // The global count has to drop with the line, or it would go on counting a line that no longer
  // exists.
  if (selected) {
    --g_selectedLines;
    g_lineSelectionChanged = 1;
  }
  while (vEdgePosition* record = records.First()) {
    records.Remove(record);
    // With the back pointer cleared, the record's destructor skips its own removal from the list.
    record->line = nullptr;
    delete record;
  }
  if (g_lines) g_lines->Remove(this);
  if (pointA) pointA->linesFrom.Remove(this);
  if (pointB) pointB->linesTo.Remove(this);
  if (owner) owner->lines.Remove(this);
  DeleteConstraintLinks();
  while (vFaceBoundaryEntry* entry = faceEntries.First()) {
    faceEntries.Remove(entry);
    entry->line = nullptr;
    delete entry;
  }
}

// Parallel, colinear and equal-length constraints can outlive this line, so the Leave methods
// delete them only when Check says so. Proportional and perpendicular ones are deleted outright.
void vEdge::DeleteConstraintLinks() {
  LeaveParallel();
  LeaveColinear();
  LeaveEqualLength();
  // A proportion needs both its lines: it goes with either of them.
  if (vConstraint* constraint = proportional) {
    proportional = nullptr;
    constraint->RemoveLine(this);
    delete constraint;
  }
  // A perpendicular constraint takes itself out of its other lines' lists
  // when it is deleted; this line has already let go of it.
  while (vConstraint* constraint = perpendiculars.First()) {
    perpendiculars.Remove(constraint);
    constraint->RemoveLine(this);
    delete constraint;
  }
}

void vEdge::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

// ---------------------------------------------------------------------------
// vEdge: record

void vEdge::Serialize(vArchive& ar, const vLinkedList<vObject>& objects,
                      const vLinkedList<vPoint>& points) {
  // Ends are stored by point id and the owner by name. A missing end is written as 0 and a missing
  // owner as an empty name, and loading looks both up again.
  if (ar.IsStoring()) {
    ar.WriteU16(kVersion);
    ar.WriteI32(id_);
    ar.WriteU16(static_cast<uint16_t>(axisKind));
    ar.WriteU16(static_cast<uint16_t>(planeKind));
    ar.WriteI32(pointA ? pointA->Id() : 0);
    ar.WriteI32(pointB ? pointB->Id() : 0);
    ar.WriteI32(sense);
    ar.WriteI32(objectSense);
    ar.WriteI32(representation);
    ar.WriteI32(representation2);
    ar.WriteString(owner ? owner->name : std::string());
    ar.WriteU32(static_cast<uint32_t>(records.Count()));
    for (vEdgePosition* record : records) record->Serialize(ar);
    return;
  }

  const uint16_t version = ar.ReadU16();
  // Older layouts are converted below, but a newer one cannot be skipped over because its fields
  // are unknown, so reading stops with an error.
  if (version > kVersion) {
    throw vArchiveError("line record: unknown version " + std::to_string(version));
  }
  id_ = ar.ReadI32();
  RaiseIdCounter(g_lineIdCounter, id_, "line record");
  axisKind = ar.ReadU16();
  axisHint = axisKind;
  planeKind = ar.ReadU16();
  // A value beyond the last known kind is replaced, so later code does not meet it.
  if (planeKind > kKindMixed) planeKind = kKindNone;
  const int32_t idA = ar.ReadI32();
  const int32_t idB = ar.ReadI32();
  if (version >= 1) {
    sense = ar.ReadI32();
    objectSense = ar.ReadI32();
  } else {
    // Version 0 kept the sense as a floating-point number, and only its sign survives: -0.5
    // becomes -1, while 0.0 becomes 1.
    sense = ar.ReadDouble() < 0.0 ? -1 : 1;
    objectSense = 0;
  }
  if (version >= 3) {
    representation = ar.ReadI32();
    representation2 = ar.ReadI32();
  } else {
    // Before version 3 a 16-bit word held a yes or no, mapped here to 0 for yes and 2 for no. The
    // second word exists only in version 2; versions 0 and 1 take 2 for it.
    representation = ar.ReadI16() != 0 ? 0 : 2;
    if (version == 2) {
      representation2 = ar.ReadI16() != 0 ? 0 : 2;
    } else {
      representation2 = 2;
    }
  }
  const std::string ownerName = ar.ReadString();
  const uint32_t count = ar.ReadU32();
  ar.CheckCount(count, kRecordBytes, "line records");
  for (uint32_t i = 0; i < count; ++i) {
    // The key 0 is a placeholder that Serialize overwrites at once; the constructor has already
    // linked the record to this line.
    vEdgePosition* record = new vEdgePosition(this, 0);
    record->Serialize(ar);
  }

  vObject* object = FindObjectByName(objects, ownerName);
  vPoint* a = points.FindById(idA);
  vPoint* b = points.FindById(idB);
  // A line without an owner is stored with an empty name; it keeps its ends.
  const bool ownerFound = object || ownerName.empty();
  // The whole record has been read, so the archive is at the right place for the next one. The
  // line keeps no ends and no owner, and joins none of their lists.
  if (!a || !b || !ownerFound) return;
  pointA = a;
  pointB = b;
  owner = object;
  pointA->linesFrom.AddTail(this);
  pointB->linesTo.AddTail(this);
  if (owner) owner->lines.AddTail(this);
}

// ---------------------------------------------------------------------------
// vEdge: queries

vEdgePosition* vEdge::FindPosition(int32_t key) const {
  // If two records share a key, the later one is returned.
  vEdgePosition* found = nullptr;
  for (vEdgePosition* record : records) {
    if (record->key == key) found = record;
  }
  return found;
}

vPhotoEdge* vEdge::FindSegmentInPhoto(const vProjectImage* photo) const {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) {
      if (segment->photo == photo) return segment;
    }
  }
  return nullptr;
}

int32_t vEdge::CountSegments() const {
  int32_t count = 0;
  for (vEdgePosition* record : records) count += record->segments.Count();
  return count;
}

bool vEdge::GetEnds3D(int32_t key, vSegment3d& out) const {
  if (!pointA || !pointB) return false;
  const vPointPosition* a = pointA->FindPosition(key);
  const vPointPosition* b = pointB->FindPosition(key);
  // Both ends are tested before out is touched, so a false result leaves the caller's segment as
  // it was.
  if (!a || !b || !a->IsCoordinateKnown() || !b->IsCoordinateKnown()) return false;
  out.SetStart(a->coordinate);
  out.SetEnd(b->coordinate);
  return true;
}

// A line also belongs to the owner of a face it bounds, so it can belong to several objects at
// once. Passing null gives true for a line without an owner.
bool vEdge::BelongsTo(const vObject* object) const {
  if (owner == object) return true;
  for (const vFaceBoundaryEntry* entry : faceEntries) {
    if (entry->face && entry->face->owner == object) return true;
  }
  return false;
}

bool vEdge::HasConstraints() const {
  // An axis kind counts as a constraint only while representation is not 0.
  if (axisKind != kKindNone && representation != 0) return true;
  if (parallel || colinear || equalLength || proportional || !perpendiculars.IsEmpty()) {
    return true;
  }
  for (const vEdgePosition* record : records) {
    if (record->lengthKnown) return true;
  }
  for (const vFaceBoundaryEntry* entry : faceEntries) {
    if (entry->face && entry->face->HasOwnConstraints()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// vEdge: changes

void vEdge::Select(int32_t selector) {
  // The flag guards the global count, so selecting twice adds one only. The segments are repainted
  // either way.
  if (!selected) {
    selected = 1;
    ++g_selectedLines;
    g_lineSelectionChanged = 1;
  }
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->Invalidate(selector);
  }
}

void vEdge::Deselect(int32_t selector) {
  if (selected) {
    selected = 0;
    --g_selectedLines;
    g_lineSelectionChanged = 1;
  }
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->Invalidate(selector);
  }
}

void vEdge::SetAxisType(int32_t kind) {
  axisKind = kind;
  axisHint = kind;
  // A line that is not along an axis is forced to representation 2, whatever it had before.
  if (!IsAxisKind(kind)) representation = 2;
  g_lineSelectionChanged = 1;
}

// Steps through the three values in a ring: 0, 1, -1 and back to 0. A value outside these also
// returns to 0.
void vEdge::CycleState() {
  if (sense == 0) {
    sense = 1;
  } else if (sense == 1) {
    sense = -1;
  } else {
    sense = 0;
  }
}

bool vEdge::SetOwner(vObject* object) {
  // Null is refused, so this method can move a line to another object but cannot leave it without
  // one.
  if (!object || object == owner) return false;
  if (owner) owner->lines.Remove(this);
  owner = object;
  owner->lines.AddTail(this);
  return true;
}

// The line must leave the old point's list before pointA changes, because that pointer is the only
// way back to the list. A null point just detaches the end.
void vEdge::SetFirstEnd(vPoint* point) {
  if (pointA) pointA->linesFrom.Remove(this);
  pointA = point;
  if (pointA) pointA->linesFrom.AddTail(this);
}

void vEdge::SetSecondEnd(vPoint* point) {
  if (pointB) pointB->linesTo.Remove(this);
  pointB = point;
  if (pointB) pointB->linesTo.AddTail(this);
}

void vEdge::Redraw(int32_t selector) {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->Invalidate(selector);
  }
  if (pointA) pointA->Redraw(selector);
  if (pointB) pointB->Redraw(selector);
}

void vEdge::InvalidateInPhoto(const vProjectImage* photo, int32_t selector) {
  vEdgePosition* record = FindPosition(0);
  if (!record) return;
  for (vPhotoEdge* segment : record->segments) {
    if (segment->photo == photo) segment->Invalidate(selector);
  }
}

void vEdge::OrSegmentFlags(int32_t bits) {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->flags |= bits;
  }
}

void vEdge::ClearSegmentFlags() {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->flags = 0;
  }
}

void vEdge::ClearAccumulators() {
  for (vEdgePosition* record : records) {
    record->lengthGradient = 0.0;
    record->directionGradient = v3DVector();
  }
}

// Makes the present kind and sense the reference values and renews each length. An entered length
// of 2.5 becomes the length with the state kLengthKnown. Any other cached length is dropped, so
// that the next GetLength measures the new coordinates.
void vEdge::CommitSolution() {
  axisHint = axisKind;
  imageSense = sense;
  for (vEdgePosition* record : records) {
    if (record->lengthKnown) {
      record->length = record->enteredLength;
      record->lengthState = vEdgePosition::kLengthKnown;
    } else {
      record->lengthState = vEdgePosition::kLengthNone;
    }
  }
}

// ---------------------------------------------------------------------------
// vEdge: constraints

// The line lets go of its link before the constraint is told, so that a
// constraint that is deleted finds nothing of this line to clear.
void vEdge::LeaveLink(vConstraint*& link) {
  vConstraint* constraint = link;
  if (!constraint) return;
  link = nullptr;
  constraint->RemoveLine(this);
  // A true result from Check means the constraint has too few lines left, and no other line may
  // then keep it alive.
  if (constraint->Check()) delete constraint;
}

void vEdge::LeaveParallel() {
  // Tested before LeaveLink, which sets the pointer to null. Without the constraint the axis taken
  // as a hint may no longer hold.
  if (parallel) axisHint = kKindNone;
  LeaveLink(parallel);
}

void vEdge::LeaveColinear() {
  if (colinear) axisHint = kKindNone;
  LeaveLink(colinear);
}

void vEdge::LeaveEqualLength() { LeaveLink(equalLength); }

void vEdge::LeavePerpendiculars() {
  // A line can have several perpendicular constraints, so the list is emptied from its head.
  // Unlike DeleteConstraintLinks, this lets those with enough lines live on.
  while (vConstraint* constraint = perpendiculars.First()) {
    perpendiculars.Remove(constraint);
    constraint->RemoveLine(this);
    if (constraint->Check()) delete constraint;
  }
}

namespace {

// Moves the other line's membership of one kind to this line; a constraint
// that ends up with too few lines is deleted.
void AbsorbLink(vEdge* self, vConstraint*& mine, vEdge* other, vConstraint*& theirs) {
  vConstraint* constraint = theirs;
  if (!constraint) return;
  theirs = nullptr;
  constraint->RemoveLine(other);
  // This line simply takes the other's place. The number of lines stays the same, so no Check is
  // needed.
  if (!mine) {
    constraint->AddLine(self);
    mine = constraint;
    return;
  }
  // This line keeps its own constraint, and the other's goes on without it if enough lines remain.
  // If both were in the same one, three lines become two and it stays.
  if (!constraint->Check()) return;
  // Both lines shared the constraint and it is about to be deleted, so this line must drop its
  // pointer first or it would dangle.
  if (mine == constraint) {
    mine = nullptr;
    constraint->RemoveLine(self);
  }
  delete constraint;
}

}  // namespace

void vEdge::AbsorbLine(vEdge* other, int32_t selector) {
  (void)selector;
  // Merging a line with itself would move its entries onto the same list without end.
  if (!other || other == this) return;
  AbsorbLink(this, parallel, other, other->parallel);
  AbsorbLink(this, colinear, other, other->colinear);
  AbsorbLink(this, equalLength, other, other->equalLength);
  // True when the two lines run in opposite directions: this one from P to Q, the other from Q to
  // P. Lines that share their first or second end count as running the same way.
  const bool reversed = pointA != other->pointA && pointB != other->pointB;
  while (vFaceBoundaryEntry* entry = other->faceEntries.First()) {
    // SetLine has to take the entry off the other line's list, since the loop goes on until that
    // list is empty. The sense is then flipped for a reversed line, so that the face's boundary
    // keeps its direction.
    entry->SetLine(this);
    if (reversed) entry->sense = entry->sense ? 0 : 1;
  }
}

// ---------------------------------------------------------------------------
// vEdge: faces and photos

void vEdge::ReplacePointInFaces(vPoint* newPoint, vPoint* oldPoint) {
  for (vFaceBoundaryEntry* entry : faceEntries) {
    if (entry->face) entry->face->ReplacePoint(newPoint, oldPoint);
  }
}

bool vEdge::ForgetMark(const vPointMark* mark, int32_t selector) {
  for (vFaceBoundaryEntry* entry : faceEntries) {
    if (entry->face) entry->face->ForgetMark(mark, selector);
  }
  // Noted before anything is deleted, so that a line which had no segments to begin with is not
  // reported as emptied. Of two segments losing one gives false; losing both gives true.
  const bool hadSegments = CountSegments() > 0;
  for (vEdgePosition* record : records) {
    // The segments are gathered first because removing them from the list during the walk would
    // break the iteration.
    std::vector<vPhotoEdge*> ending;
    for (vPhotoEdge* segment : record->segments) {
      if (segment->EndsAt(mark)) ending.push_back(segment);
    }
    for (vPhotoEdge* segment : ending) {
      segment->Invalidate(selector);
      // Detached first: this line must not be deleted by its own segment
      // while it is still working here. The caller deletes an emptied line.
      record->segments.Remove(segment);
      segment->record = nullptr;
      delete segment;
    }
  }
  return hadSegments && CountSegments() == 0;
}

void vEdge::ShowInAllPhotos(int32_t selector) {
  // Leaving here also protects the loop over the faces below, which dereferences g_photos.
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) {
    vPointMark* a = LastMarkIn(pointA, photo);
    vPointMark* b = LastMarkIn(pointB, photo);
    // Only photos that already show both ends get a segment, and an existing one is not doubled.
    // No marks are created here, in contrast to ShowInPhoto.
    if (!a || !b || FindSegmentInPhoto(photo)) continue;
    vEdgePosition* record = FindPosition(owner ? owner->PositionKey(photo) : 0);
    if (!record) continue;
    vPhotoEdge* segment = new vPhotoEdge(record, a, b, photo, 0);
    segment->Invalidate(selector);
  }
  for (vFaceBoundaryEntry* entry : faceEntries) {
    if (entry->face) entry->face->ShowInPhotos(*g_photos);
  }
}

// Works in two passes. The first finds or projects both ends and can still give up; the second
// creates the missing marks and the segment. A false result therefore leaves no stray mark behind.
bool vEdge::ShowInPhoto(vProjectImage* photo) {
  if (!photo) return false;
  vEdgePosition* record = FindPosition(photo->positionKey);
  if (!record) return false;
  for (vPhotoEdge* segment : record->segments) {
    if (segment->photo == photo) return true;
  }
  if (!photo->IsSolved() || !pointA || !pointB) return false;

  struct End {
    vPoint* point;
    vPointMark* mark;
    vPointPosition* position;
    v2DPoint at;
  };
  End ends[2] = {{pointA, nullptr, nullptr, {}}, {pointB, nullptr, nullptr, {}}};
  for (End& end : ends) {
    end.mark = end.point->FindMarkInPhoto(photo);
    // An end that is already marked keeps its measured place; projection is only for ends without
    // a mark, and needs a known coordinate.
    if (end.mark) {
      end.at = end.mark->GetPosition(1);
      continue;
    }
    end.position = end.point->FindPosition(photo->positionKey);
    if (!end.position || !end.position->IsCoordinateKnown()) return false;
    end.at = photo->WorldToImage(end.position->coordinate);
  }
  const v2DRect picture;  // the unit rectangle: the whole picture
  // One end inside the picture is enough: ends at (0.5, 0.5) and (1.4, 0.5) pass, while (1.2, 0.5)
  // and (1.4, 0.5) do not.
  if (!picture.Contains(ends[0].at) && !picture.Contains(ends[1].at)) return false;

  for (End& end : ends) {
    if (end.mark) continue;
    // The position is not null here, because the first pass returned early for an unmarked end
    // without one.
    end.mark = new vPointMark(photo, end.position, kMarkProjected, end.at.x, end.at.y);
    end.mark->Invalidate(1);
  }
  vPhotoEdge* segment = new vPhotoEdge(record, ends[0].mark, ends[1].mark, photo, 0);
  segment->Invalidate(1);
  return true;
}

// Starts from the line's own kinds and narrows them face by face. With no kind of its own, a line
// between a face in XY and one in ZX ends up along X. The stored axisKind stays; only axisHint
// takes the result.
void vEdge::DeriveAxisFromFaces(int32_t& axis, int32_t& plane) {
  axis = axisKind;
  plane = planeKind;
  for (const vFaceBoundaryEntry* entry : faceEntries) {
    const vFace* face = entry->face;
    if (!face) continue;
    // If a face's global plane contradicts the axis found so far, its local plane is ignored as
    // well.
    if (NarrowKindByPlane(face->globalPlaneKind, axis)) {
      NarrowKindByPlane(face->localPlaneKind, plane);
    }
  }
  axisHint = axis;
}

void vEdge::UpdateAxisSense(int32_t kind) {
  if (!IsAxisKind(kind)) {
    axisHint = kind;
    return;
  }
  axisHint = kKindNone;
  for (vEdgePosition* record : records) {
    // Each segment overwrites the value, so the last one visited decides the sense.
    for (vPhotoEdge* segment : record->segments) imageSense = segment->SenseToward(kind);
  }
  axisHint = kind;
  // A second loop, because the photos should be refreshed only once the hint and the sense are
  // final.
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) {
      if (segment->photo) segment->photo->RefreshAxisStatus();
    }
  }
}

void vEdge::CheckFaceCount(vLinkedList<vProblem>& problems) {
  // One or two faces at a line are normal; reporting starts with the third.
  if (faceEntries.Count() < 3) return;
  problems.AddTail(new vProblem(22, nullptr, this));
  OrSegmentFlags(vPhotoEdge::kFlagTooManyFaces);
}

// Called for one selected line after another, it keeps a value only while the lines agree. A
// filter of 1 survives lines with representation 0, a filter of 2 survives the others, and a
// filter that has dropped to 0 stays there.
void vEdge::MergeSelectionProperties(int32_t& axis, int32_t& representationFilter,
                                     vObject*& object) const {
  if (axis != axisHint) axis = kKindMixed;
  if (representationFilter == 1 && representation != 0) representationFilter = 0;
  if (representationFilter == 2 && representation == 0) representationFilter = 0;
  if (object != owner) object = nullptr;
}

// ---------------------------------------------------------------------------
// Free functions

vEdge* CreateEdgeFromChain(int32_t axisKind, int32_t planeKind, vLinkedList<vChainVertex>& chain,
                           vObject* owner, int32_t representation, int32_t selector) {
  // Has to come first, since the tests below need the points of the end vertices. An empty chain
  // gives null.
  MaterializeChain(chain);
  vChainVertex* first = chain.First();
  vChainVertex* last = chain.Tail() ? chain.Tail()->item : nullptr;
  if (!first || !last || !first->point || !last->point) return nullptr;
  // An existing line between the points is returned as it is: the kinds, owner and representation
  // passed in are not applied to it.
  if (vEdge* line = first->point->FindLineTo(last->point)) return line;
  vEdge* line = new vEdge(axisKind, planeKind, first->point, last->point, owner, representation, 0);
  line->ShowInAllPhotos(selector);
  return line;
}

// Ends of a line along an axis differ in that coordinate only, so the other two are shared: axis X
// shares y and z. In a plane just the coordinate at right angles to it is shared, so XY shares z.
// Other kinds share nothing.
void LinkSharedCoordinates(vPointPosition& a, vPointPosition& b, int32_t kind) {
  bool shared[3] = {false, false, false};
  switch (kind) {
    case kKindAxisX: shared[1] = shared[2] = true; break;
    case kKindAxisY: shared[0] = shared[2] = true; break;
    case kKindAxisZ: shared[0] = shared[1] = true; break;
    case kKindPlaneXY: shared[2] = true; break;
    case kKindPlaneYZ: shared[0] = true; break;
    case kKindPlaneZX: shared[1] = true; break;
    default: return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    if (!shared[axis]) continue;
    vPointPosition::CopyAxis(axis, a, b);
    vPointPosition::CopyAxis(axis, b, a);
  }
}
