/*
 * Keeps a drawn segment in step with the two lists that hold it, and turns its pair of marks into
 * directions, bounds and weighted lines for the vanishing-point fit. The record pointer ties it to
 * a line: while it is null, line queries find nothing and selection calls do nothing. Constructors
 * join the lists, loading may add the record later, and the destructor leaves them and can take
 * the line along.
 */
#include "model/photo_edge.h"

#include <string>

#include "model/edge.h"
#include "model/object.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/vanishing_line.h"
#include "platform/archive.h"

namespace {

// Ends closer than this (picture fractions) give no direction worth fitting.
constexpr double kShortestVanishingLine = 0.001;
// Weights of an axis line in the vanishing-point fit, per unit of length.
constexpr double kStrongAxisWeight = 60.0;  // representation 1
constexpr double kWeakAxisWeight = 20.0;    // representation 2
// A mark placed by the extrusion tool is trusted less as a line end.
constexpr double kExtrudedEndFactor = 0.2;

// A missing mark yields a default point, so callers for which that would matter test the marks
// themselves.
v2DPoint PositionOf(const vPointMark* mark, int32_t selector) {
  return mark ? mark->GetPosition(selector) : v2DPoint();
}

}  // namespace

vPhotoEdge::vPhotoEdge(vEdgePosition* r, vPointMark* a, vPointMark* b, vProjectImage* p,
                       int16_t companionFlag)
    : record(r), markA(a), markB(b), companion(companionFlag), photo(p) {
  if (record) record->segments.AddTail(this);
  if (photo) photo->segments.AddTail(this);
}

vPhotoEdge::vPhotoEdge(vProjectImage* p) : photo(p) {
  if (photo) photo->segments.AddTail(this);
}

vPhotoEdge::~vPhotoEdge() {
  if (photo) {
    // Comes first, while photo and marks are still set: the bounds are read from the marks, which
    // must therefore still be alive.
    Invalidate(1);
    photo->segments.Remove(this);
  }
  vEdgePosition* owner = record;
  record = nullptr;
  if (!owner) return;
  owner->segments.Remove(this);
  vEdge* line = owner->line;
  // The count no longer includes this segment, which has left the list and dropped its record; a
  // line still drawn in another photo counts at least 1 and stays.
  if (line && line->CountSegments() == 0) delete line;
}

void vPhotoEdge::Serialize(vArchive& ar, const vLinkedList<vEdge>& lines) {
  if (ar.IsStoring()) {
    const vEdge* line = Line();
    ar.WriteU16(kVersion);
    // An unresolved segment writes back the id it was loaded with, so saving does not lose the
    // reference.
    ar.WriteI32(line ? line->Id() : storedLineId_);
    ar.WriteI16(companion);
    return;
  }
  const uint16_t version = ar.ReadU16();
  if (version > kVersion) {
    throw vArchiveError("line segment record: unknown version " + std::to_string(version));
  }
  storedLineId_ = ar.ReadI32();
  // Version 0 has no companion field.
  companion = version != 0 ? ar.ReadI16() : 0;

  vEdge* line = lines.FindById(storedLineId_);
  // From here on a failed lookup returns with the segment unbound but still in the photo's list.
  // Lines, records and marks must be loaded before this runs.
  if (!line || !line->pointA || !line->pointB) return;
  vEdgePosition* found = line->FindPosition(line->owner ? line->owner->PositionKey(photo) : 0);
  if (!found) return;
  vPointMark* a = line->pointA->FindMarkInPhoto(photo);
  vPointMark* b = line->pointB->FindMarkInPhoto(photo);
  if (companion) {
    a = a ? a->dependent : nullptr;
    b = b ? b->dependent : nullptr;
  }
  if (!a || !b) return;
  // Assigned only after every lookup has succeeded, so a segment is never half bound.
  markA = a;
  markB = b;
  record = found;
  record->segments.AddTail(this);
}

vEdge* vPhotoEdge::Line() const { return record ? record->line : nullptr; }

bool vPhotoEdge::IsLineSelected() const {
  const vEdge* line = Line();
  return line && line->IsSelected();
}

void vPhotoEdge::SelectLine(int32_t selector) {
  if (vEdge* line = Line()) line->Select(selector);
}

void vPhotoEdge::DeselectLine(int32_t selector) {
  if (vEdge* line = Line()) line->Deselect(selector);
}

v2DSegment vPhotoEdge::GetSegment(int32_t selector, bool forward) const {
  const v2DPoint a = PositionOf(markA, selector);
  const v2DPoint b = PositionOf(markB, selector);
  return forward ? v2DSegment(a, b) : v2DSegment(b, a);
}

v2DDirection vPhotoEdge::GetImageDirection() const {
  v2DPoint a = PositionOf(markA, 1);
  v2DPoint b = PositionOf(markB, 1);
  // Picture fractions scale differently across and down: on a 36 x 24 film a step of (0.1, 0.1) is
  // 3.6 by 2.4 mm. Images other than photos keep their picture positions.
  if (const vPhoto* camera = dynamic_cast<const vPhoto*>(photo)) {
    a = camera->ImageToFilm(a);
    b = camera->ImageToFilm(b);
  }
  v2DVector along = FromPoints(b, a);
  const vEdge* line = Line();
  if (line && line->sense < 0) along = along.Negated();
  return v2DDirection(along);
}

bool vPhotoEdge::IsInRect(const v2DRect& rect, int32_t selector) const {
  if (!markA || !markB) return false;
  return rect.Contains(markA->GetPosition(selector)) && rect.Contains(markB->GetPosition(selector));
}

int32_t vPhotoEdge::SenseToward(int32_t axis) const {
  if (!photo || !markA || !markB) return 0;
  const v2DPoint a = markA->GetPosition(1);
  const std::unique_ptr<v2DDirection> toward = photo->AxisImageDirection(a, axis);
  if (!toward) return 0;
  const v2DDirection along = v2DSegment(a, markB->GetPosition(1)).Direction();
  // A segment exactly perpendicular to the axis gives a product of 0 and counts as -1.
  return Dot(along.Vector(), toward->Vector()) > 0.0 ? 1 : -1;
}

std::unique_ptr<vVanishingLine> vPhotoEdge::MakeVanishingCandidate(int32_t selector,
                                                                   int32_t tag) const {
  if (!markA || !markB) return nullptr;
  const v2DPoint a = markA->GetPosition(selector);
  const v2DPoint b = markB->GetPosition(selector);
  if (a.DistanceTo(b) < kShortestVanishingLine) return nullptr;
  const vEdge* line = Line();
  const bool backwards = line && line->sense < 0;
  // A negative sense swaps the ends, so the candidate runs the way the line points.
  auto candidate = backwards ? std::make_unique<vVanishingLine>(b, a, 1.0, tag)
                             : std::make_unique<vVanishingLine>(a, b, 1.0, tag);
  // A length of 0.5 with representation 1 weighs 30; one extruded end makes it 6, two make it 1.2.
  // Other representations keep the plain length.
  double weight = candidate->Length();
  if (line && line->representation == 1) weight *= kStrongAxisWeight;
  if (line && line->representation == 2) weight *= kWeakAxisWeight;
  if (markA->status == kMarkExtruded) weight *= kExtrudedEndFactor;
  if (markB->status == kMarkExtruded) weight *= kExtrudedEndFactor;
  candidate->SetWeight(weight);
  return candidate;
}

v2DRect vPhotoEdge::GetBounds(int32_t selector) const {
  v2DRect box;
  bool first = true;
  for (const vPointMark* mark : {markA, markB}) {
    if (!mark) continue;
    const v2DPoint p = mark->GetPosition(selector);
    if (first) {
      // The first mark replaces the default rectangle, which would otherwise be part of the
      // bounds. A single mark ends up as a square of 0.06 around it.
      box = v2DRect(p.x, p.y, p.x, p.y);
      first = false;
    } else {
      box.Extend(p);
    }
  }
  box.Inflate(0.03);
  return box;
}

void vPhotoEdge::Invalidate(int32_t selector) {
  if (photo) photo->InvalidateImageRect(GetBounds(selector));
}
