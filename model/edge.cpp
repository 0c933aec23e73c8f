#include "model/edge.h"

#include <vector>

#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"

vEdgePosition::vEdgePosition(vEdge* owner, int32_t positionKey) : key(positionKey), line(owner) {
  if (line) line->records.AddTail(this);
}

vEdgePosition::~vEdgePosition() {
  while (vPhotoEdge* segment = segments.First()) {
    segments.Remove(segment);
    segment->record = nullptr;
    delete segment;
  }
  if (line) line->records.Remove(this);
}

int32_t vEdgePosition::GetLength(double& out) {
  if (lengthState != 0) {
    out = length;
    return lengthState;
  }
  if (!line || !line->pointA || !line->pointB) return 0;
  const vPointPosition* a = line->pointA->GetPosition(key);
  const vPointPosition* b = line->pointB->GetPosition(key);
  if (!a->IsCoordinateKnown() || !b->IsCoordinateKnown()) return 0;
  length = a->coordinate.DistanceTo(b->coordinate);
  lengthState = 3;
  out = length;
  return lengthState;
}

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
  id_ = ++g_lineIdCounter;
  if (pointA) pointA->linesFrom.AddTail(this);
  if (pointB) pointB->linesTo.AddTail(this);
  if (owner) owner->lines.AddTail(this);
  if (g_lines) g_lines->AddTail(this);
  new vEdgePosition(this, key);
}

vEdge::vEdge() {
  id_ = ++g_lineIdCounter;
  if (g_lines) g_lines->AddTail(this);
}

vEdge::~vEdge() {
  if (selected) {
    --g_selectedLines;
    g_lineSelectionChanged = 1;
  }
  while (vEdgePosition* record = records.First()) {
    records.Remove(record);
    record->line = nullptr;
    delete record;
  }
  if (g_lines) g_lines->Remove(this);
  if (pointA) pointA->linesFrom.Remove(this);
  if (pointB) pointB->linesTo.Remove(this);
  if (owner) owner->lines.Remove(this);
}

void vEdge::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vEdge::Select(int32_t selector) {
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
  if (kind < 1 || kind > 3) representation = 2;
  g_lineSelectionChanged = 1;
}

vEdgePosition* vEdge::FindPosition(int32_t key) const {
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

bool vEdge::ForgetMark(const vPointMark* mark, int32_t selector) {
  const bool hadSegments = CountSegments() > 0;
  for (vEdgePosition* record : records) {
    std::vector<vPhotoEdge*> ending;
    for (vPhotoEdge* segment : record->segments) {
      if (segment->EndsAt(mark)) ending.push_back(segment);
    }
    for (vPhotoEdge* segment : ending) {
      segment->Invalidate(selector);
      delete segment;
    }
  }
  return hadSegments && CountSegments() == 0;
}

namespace {

// The last mark of the point in the photo, over all its positions.
vPointMark* LastMarkIn(const vPoint* point, const vProjectImage* photo) {
  vPointMark* found = nullptr;
  if (!point) return nullptr;
  for (const vPointPosition* position : point->positions) {
    for (vPointMark* mark : position->marks) {
      if (mark->photo == photo) found = mark;
    }
  }
  return found;
}

}  // namespace

void vEdge::ShowInAllPhotos(int32_t selector) {
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) {
    vPointMark* a = LastMarkIn(pointA, photo);
    vPointMark* b = LastMarkIn(pointB, photo);
    if (!a || !b || FindSegmentInPhoto(photo)) continue;
    vEdgePosition* record = FindPosition(owner ? owner->PositionKey(photo) : 0);
    if (!record) continue;
    vPhotoEdge* segment = new vPhotoEdge(record, a, b, photo, 0);
    segment->Invalidate(selector);
  }
}

void vEdge::AbsorbLine(vEdge* other, int32_t selector) {
  (void)other;
  (void)selector;
}

void vEdge::ReplacePointInFaces(vPoint* newPoint, vPoint* oldPoint) {
  (void)newPoint;
  (void)oldPoint;
}

bool vEdge::HasConstraints() const {
  if (axisKind != 0 && representation != 0) return true;
  for (const vEdgePosition* record : records) {
    if (record->lengthKnown) return true;
  }
  return false;
}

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

void vEdge::MergeSelectionProperties(int32_t& axis, int32_t& representationFilter,
                                     vObject*& object) const {
  if (axis != axisHint) axis = 7;
  if (representationFilter == 1 && representation != 0) representationFilter = 0;
  if (representationFilter == 2 && representation == 0) representationFilter = 0;
  if (object != owner) object = nullptr;
}

bool vEdge::SetOwner(vObject* object) {
  if (!object || object == owner) return false;
  if (owner) owner->lines.Remove(this);
  owner = object;
  owner->lines.AddTail(this);
  return true;
}

void vEdge::ClearSegmentFlags() {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->flags = 0;
  }
}

void vEdge::OrSegmentFlags(int32_t bits) {
  for (vEdgePosition* record : records) {
    for (vPhotoEdge* segment : record->segments) segment->flags |= bits;
  }
}

void vEdge::CheckFaceCount(vLinkedList<vProblem>& problems) { (void)problems; }
