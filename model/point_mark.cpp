#include "model/point_mark.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/rect2d.h"
#include "geometry/shape3d.h"
#include "model/curve_object.h"
#include "model/curve_trace.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "model/solver_constants.h"
#include "model/station.h"
#include "platform/archive.h"

namespace {

// Version 4 is the mark body of the file format; version 5 adds the hidden
// word. A mark that is not hidden is written as version 4, so that a file
// without hidden marks keeps to the format byte for byte.
constexpr uint16_t kMarkRecordVersion = 4;
constexpr uint16_t kHiddenMarkRecordVersion = 5;

// Half sizes of the box repainted around a mark; a highlighted, selected or
// approximate mark is drawn larger.
constexpr double kHitHalfWidth = 0.025;
constexpr double kHitHalfHeight = 0.04;
constexpr double kBigHitHalfWidth = 0.04;
constexpr double kBigHitHalfHeight = 0.1;

// A photo id indexes the points' photo sets; a negative one is damage. One
// past the sets is the photo's until the whole project is read, when the
// photo is given a free id and its marks' bits are set.
void CheckPhotoIdForSet(const vProjectImage* photo) {
  if (!photo) throw vArchiveError("mark record: the mark belongs to no photo");
  if (photo->Id() < 0) {
    throw vArchiveError("mark record: photo id " + std::to_string(photo->Id()) +
                        " is outside the photo sets");
  }
}

}  // namespace

vPointMark::vPointMark(vProjectImage* p, vPointPosition* pos, int32_t markStatus, double x, double y)
    : photo(p), status(markStatus), measuredX(x), measuredY(y) {
  if (photo) photo->marks.AddTail(this);
  if (pos) BindToPosition(pos);
}

vPointMark::vPointMark(vProjectImage* p) : photo(p) {
  if (photo) photo->marks.AddTail(this);
}

void vPointMark::BindToPosition(vPointPosition* target) {
  position = target;
  position->marks.AddTail(this);
  if (vPoint* point = position->point; point && photo) point->photoSet.Set(photo->Id(), 1);
}

namespace {

// The points whose marks are being destroyed, innermost last. Deleting a mark
// can delete further marks of the same point (its mirror, its end handles);
// only the outermost of them may delete the point when no mark is left.
std::vector<const vPoint*>& PointsInCascade() {
  static std::vector<const vPoint*> points;
  return points;
}

class vCascadeGuard {
 public:
  explicit vCascadeGuard(const vPoint* point) : point_(point) {
    if (!point_) return;
    auto& points = PointsInCascade();
    outer_ = std::find(points.begin(), points.end(), point_) == points.end();
    points.push_back(point_);
  }
  ~vCascadeGuard() {
    if (point_) PointsInCascade().pop_back();
  }
  vCascadeGuard(const vCascadeGuard&) = delete;
  vCascadeGuard& operator=(const vCascadeGuard&) = delete;
  bool IsOuter() const { return outer_; }

 private:
  const vPoint* point_;
  bool outer_ = false;
};

}  // namespace

bool IsLosingMark(const vPoint* point) {
  const auto& points = PointsInCascade();
  return point && std::find(points.begin(), points.end(), point) != points.end();
}

vPointMark::~vPointMark() {
  vPoint* point = Point();
  vCascadeGuard guard(point);
  if (selection == kMarkSelected) {
    --g_selectedMarks;
    g_selectionChanged = 1;
  }
  if (vPhotoMark33* mirror = dependent) {
    dependent = nullptr;
    delete mirror;
  }
  if (photo) photo->marks.Remove(this);
  // The trace goes before the point can go: a point takes its attached
  // curves, and so perhaps this trace, with it.
  if (vCurveTrace* trace = snapTrace) {
    snapTrace = nullptr;
    trace->RemoveMark(this);
    // A trace already on its way out (taking this mark with it) is not
    // deleted twice.
    if (ownsTrace && !trace->IsBeingDestroyed()) {
      trace->RedrawInPhoto(1);
      delete trace;
    }
  }
  if (!position) return;
  vPointPosition* owner = position;
  ForgetLines();
  owner->marks.Remove(this);
  position = nullptr;
  // Marks that hang on this one go with it.
  for (;;) {
    vPointMark* hanging = nullptr;
    for (vPointMark* other : owner->marks) {
      if (other->Anchor() == this) {
        hanging = other;
        break;
      }
    }
    if (!hanging) break;
    delete hanging;
  }
  if (!point) return;
  if (photo) point->ForgetPhotoUnlessMarked(photo);
  if (guard.IsOuter() && point->HasNoMarks()) delete point;
}

void vPointMark::DetachRelatives() {
  if (dependent && dependent->anchor == this) dependent->anchor = nullptr;
  dependent = nullptr;
}

void vPointMark::ForgetLines() {
  vPoint* point = Point();
  if (!point) return;
  std::vector<vEdge*> lines;
  for (vEdge* line : point->linesFrom) lines.push_back(line);
  for (vEdge* line : point->linesTo) lines.push_back(line);
  std::vector<vEdge*> emptied;
  for (vEdge* line : lines) {
    if (line->ForgetMark(this, 1)) emptied.push_back(line);
  }
  // A line drawn in no photo any more does not survive its last segment.
  for (vEdge* line : emptied) delete line;
}

vPoint* vPointMark::Point() const { return position ? position->point : nullptr; }

void vPointMark::Invalidate(int32_t selector) {
  if (!photo) return;
  const v2DPoint at = GetPosition(selector);
  const bool big = selection != kMarkNotSelected || status == kMarkApproximate;
  const double w = big ? kBigHitHalfWidth : kHitHalfWidth;
  const double h = big ? kBigHitHalfHeight : kHitHalfHeight;
  photo->InvalidateImageRect(v2DRect(at.x - w, at.y - h, at.x + w, at.y + h));
}

void vPointMark::SetMeasured(int32_t newStatus, double x, double y) {
  status = newStatus;
  measuredX = x;
  measuredY = y;
}

v2DPoint vPointMark::GetPosition(int32_t selector) const {
  return selector == 1 ? v2DPoint(measuredX, measuredY) : v2DPoint(computedX, computedY);
}

void vPointMark::CopyPosition(int32_t selector, v2DPoint& out) const {
  out.SetXY(selector == 1 ? measuredX : computedX, selector == 1 ? measuredY : computedY);
}

double vPointMark::Residual2() const {
  if (!computedValid || !IsMeasuredStatus(status)) return 0.0;
  const double dx = measuredX - computedX;
  const double dy = measuredY - computedY;
  return dx * dx + dy * dy;
}

void vPointMark::SetSelection(int32_t state, int32_t selector) {
  if (state == kMarkSelected && selection != kMarkSelected) {
    ++g_selectedMarks;
    g_selectionChanged = 1;
  } else if (state != kMarkSelected && selection == kMarkSelected) {
    // Keeps the count equal to the number of selected marks.
    --g_selectedMarks;
    g_selectionChanged = 1;
  }
  selection = state;
  Invalidate(selector);
}

void vPointMark::Deselect(int32_t selector) {
  if (selection == kMarkSelected) {
    --g_selectedMarks;
    g_selectionChanged = 1;
  }
  if (selection != kMarkNotSelected) {
    selection = kMarkNotSelected;
    Invalidate(selector);
  }
}

vCurveTrace* vPointMark::GetSnap(double& parameter, int16_t& anchor) const {
  parameter = snapParameter;
  anchor = ownsTrace;
  return snapTrace;
}

void vPointMark::SetSnap(vCurveTrace* trace, double parameter, int16_t anchor) {
  if (trace != snapTrace) {
    vCurveTrace* old = snapTrace;
    snapTrace = nullptr;
    if (old) old->RemoveMark(this);
    if (trace) trace->AddMark(this);
  }
  snapTrace = trace;
  snapParameter = parameter;
  ownsTrace = anchor;
  // Leaving a curve unsnaps every mark of the point, this one included,
  // which would come back here: the move happens once.
  if (settingSnap_) return;
  vPoint* point = Point();
  if (!point) return;
  settingSnap_ = true;
  if (!trace) {
    // The curve is drawn in several photos: a mark leaving one trace (the
    // trace or its photo being deleted, say) must not strip the point and
    // its snaps from the traces in the other photos. The point leaves its
    // curve only with the last of its marks on it.
    if (!point->HasMarkOnOwnCurve()) point->SetCurve(nullptr);
  } else if (vCurveObject* curve = trace->GetOwner()) {
    point->SetCurve(curve);
  }
  settingSnap_ = false;
}

void vPointMark::SnapTo(vCurveTrace* trace) {
  if (!trace) return;
  v2DPoint projected;
  const double t = trace->ProjectPoint(v2DPoint(measuredX, measuredY), projected,
                                       g_solverConstants.snapTolerance, 1);
  measuredX = projected.x;
  measuredY = projected.y;
  SetSnap(trace, t, ownsTrace);
}

std::unique_ptr<vLine3d> vPointMark::RayOf() const {
  if (!photo) return nullptr;
  const vPointPosition* origin = nullptr;
  if (position && position->IsCoordinateKnown()) {
    origin = position;
  } else if (vStation* station = photo->GetStation(); station && station->IsCoordinateKnown()) {
    origin = station;
  }
  if (!origin) return nullptr;
  return std::make_unique<vLine3d>(origin->coordinate, photo->MarkWorldRay(*this));
}

void vPointMark::NotifyLines(int32_t selector) {
  if (vPoint* point = Point()) point->NotifyLinesInPhoto(photo, selector);
}

void vPointMark::PlaceMeasured(double x, double y) {
  if (snapTrace && !ownsTrace) {
    v2DPoint projected;
    snapParameter =
        snapTrace->ProjectPoint(v2DPoint(x, y), projected, g_solverConstants.snapTolerance, 1);
    measuredX = projected.x;
    measuredY = projected.y;
    return;
  }
  measuredX = x;
  measuredY = y;
}

void vPointMark::Move(double x, double y, int32_t selector, int16_t keep) {
  Invalidate(selector);
  PlaceMeasured(x, y);
  Invalidate(selector);
  NotifyLines(selector);
  if (snapTrace && ownsTrace) {
    snapTrace->Refit(1);
    snapTrace->RedrawInPhoto(selector);
    if (!keep) snapTrace->UpdateMarks(selector);
  }
  if (dependent) dependent->UpdateEnds(selector);
}

void vPointMark::Serialize(vArchive& ar) {
  if (ar.IsStoring()) ar.WriteU16(static_cast<uint16_t>(Kind()));
  SerializeBody(ar);
}

void vPointMark::SerializeBody(vArchive& ar) {
  if (ar.IsStoring()) {
    const vPoint* point = Point();
    ar.WriteU16(hidden != 0 ? kHiddenMarkRecordVersion : kMarkRecordVersion);
    ar.WriteI32(point ? point->Id() : 0);
    ar.WriteI32(position ? position->key : 0);
    ar.WriteI16(static_cast<int16_t>(status));
    ar.WriteDouble(measuredX);
    ar.WriteDouble(measuredY);
    ar.WriteDouble(computedX);
    ar.WriteDouble(computedY);
    ar.WriteI16(computedValid);
    ar.WriteI16(secondWord);
    ar.WriteI16(firstWord);
    if (hidden != 0) ar.WriteI16(hidden);
    return;
  }
  const uint16_t version = ar.ReadU16();
  const int32_t pointId = ar.ReadI32();
  const int32_t key = ar.ReadI32();
  const int16_t readStatus = ar.ReadI16();
  measuredX = ar.ReadDouble();
  measuredY = ar.ReadDouble();
  computedX = ar.ReadDouble();
  computedY = ar.ReadDouble();
  computedValid = ar.ReadI16();
  secondWord = version != 0 ? ar.ReadI16() : 0;
  if (version > 3) firstWord = ar.ReadI16();
  hidden = version > 4 ? ar.ReadI16() : 0;
  if (version == 2) {
    ar.ReadI32();
    ar.ReadDouble();
    ar.ReadI16();
  }
  snapTrace = nullptr;
  snapParameter = 0.0;
  ownsTrace = 0;

  // A damaged file may name a point or key that is not there; the mark is
  // then refused rather than left bound to nothing.
  CheckPhotoIdForSet(photo);
  vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
  if (!point) {
    throw vArchiveError("mark record: no point with id " + std::to_string(pointId));
  }
  vPointPosition* target = point->FindPosition(key);
  if (!target) {
    throw vArchiveError("mark record: point " + std::to_string(pointId) + " has no position " +
                        std::to_string(key));
  }
  BindToPosition(target);
  status = readStatus;
}

int32_t CommonMarkStatus() {
  int32_t common = 6;
  if (!g_photos) return common;
  for (vPhoto* photo : *g_photos) {
    if (photo->CountViews() == 0) continue;
    for (const vPointMark* mark : photo->marks) {
      if (mark->selection != kMarkSelected) continue;
      if (common == 6) {
        common = mark->status;
      } else if (common != mark->status) {
        return 5;
      }
    }
  }
  return common;
}

// End handles.

vPhotoMark31::vPhotoMark31(vProjectImage* p, vPointPosition* pos, double x, double y)
    : vPointMark(p, pos, kMarkExact, x, y) {}

vPhotoMark31::~vPhotoMark31() {
  if (ownerAsEndA) ownerAsEndA->ReleaseEnd(this);
  if (ownerAsEndB) ownerAsEndB->ReleaseEnd(this);
}

void vPhotoMark31::DetachRelatives() {
  vPointMark::DetachRelatives();
  if (ownerAsEndA && ownerAsEndA->endA == this) ownerAsEndA->endA = nullptr;
  if (ownerAsEndB && ownerAsEndB->endB == this) ownerAsEndB->endB = nullptr;
  ownerAsEndA = ownerAsEndB = nullptr;
}

void vPhotoMark31::Serialize(vArchive& ar) {
  if (ar.IsStoring()) ar.WriteU16(kMarkKindEndHandle);
}

void vPhotoMark31::Move(double x, double y, int32_t selector, int16_t keep) {
  vPointMark::Move(x, y, selector, keep);
  if (vMidpointMark* owner = ownerAsEndA ? ownerAsEndA : ownerAsEndB) owner->FollowEnds(selector);
}

vPointMark* vPhotoMark31::Anchor() const {
  return ownerAsEndA ? static_cast<vPointMark*>(ownerAsEndA) : ownerAsEndB;
}

// Midpoint marks.

vMidpointMark::vMidpointMark(vProjectImage* p, vPointPosition* pos, const v2DPoint& a,
                             const v2DPoint& b)
    : vPointMark(p, pos, kMarkExact, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0) {
  endA = new vPhotoMark31(p, pos, a.x, a.y);
  endA->ownerAsEndA = this;
  endB = new vPhotoMark31(p, pos, b.x, b.y);
  endB->ownerAsEndB = this;
}

vMidpointMark::~vMidpointMark() {
  if (vPhotoMark31* end = endA) {
    endA = nullptr;
    end->ownerAsEndA = nullptr;
    delete end;
  }
  if (vPhotoMark31* end = endB) {
    endB = nullptr;
    end->ownerAsEndB = nullptr;
    delete end;
  }
}

void vMidpointMark::DetachRelatives() {
  vPointMark::DetachRelatives();
  if (endA && endA->ownerAsEndA == this) endA->ownerAsEndA = nullptr;
  if (endB && endB->ownerAsEndB == this) endB->ownerAsEndB = nullptr;
  endA = endB = nullptr;
}

void vMidpointMark::ReleaseEnd(const vPhotoMark31* end) {
  if (endA == end) endA = nullptr;
  if (endB == end) endB = nullptr;
}

void vMidpointMark::FollowEnds(int32_t selector) {
  if (!endA || !endB) return;
  computedX = (endA->computedX + endB->computedX) / 2.0;
  computedY = (endA->computedY + endB->computedY) / 2.0;
  status = endA->status;
  MoveOnly((endA->measuredX + endB->measuredX) / 2.0, (endA->measuredY + endB->measuredY) / 2.0,
           selector);
  Invalidate(selector);
}

void vMidpointMark::MoveOnly(double x, double y, int32_t selector) {
  vPointMark::Move(x, y, selector, 0);
}

void vMidpointMark::Move(double x, double y, int32_t selector, int16_t keep) {
  vPointMark::Move(x, y, selector, keep);
  if (!endA || !endB) return;
  const double dx = (endA->measuredX - endB->measuredX) / 2.0;
  const double dy = (endA->measuredY - endB->measuredY) / 2.0;
  // The ends move as plain marks: their own move would recompute this one.
  endA->vPointMark::Move(measuredX + dx, measuredY + dy, selector, keep);
  endB->vPointMark::Move(measuredX - dx, measuredY - dy, selector, keep);
}

void vMidpointMark::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMarkKindMidpoint);
    ar.WriteU16(0);
    ar.WriteI32(endA ? 1 : 0);
    ar.WriteI32(endB ? 1 : 0);
    SerializeBody(ar);
    if (endA) endA->SerializeHandleBody(ar);
    if (endB) endB->SerializeHandleBody(ar);
    return;
  }
  ar.ReadU16();
  const int32_t hasA = ar.ReadI32();
  const int32_t hasB = ar.ReadI32();
  SerializeBody(ar);
  if (hasA) {
    endA = new vPhotoMark31(photo);
    endA->ownerAsEndA = this;
    endA->SerializeHandleBody(ar);
  }
  if (hasB) {
    endB = new vPhotoMark31(photo);
    endB->ownerAsEndB = this;
    endB->SerializeHandleBody(ar);
  }
}

// Mirror marks.

vPhotoMark33::vPhotoMark33(vPointMark* anchorMark, vCurveTrace* mirrorTrace)
    : vPointMark(anchorMark->photo, anchorMark->position, anchorMark->status, anchorMark->measuredX,
                 anchorMark->measuredY),
      anchor(anchorMark),
      trace(mirrorTrace) {
  if (trace) trace->AddDependentMark(this);
  anchor->dependent = this;
  UpdateEnds(1);
  UpdateEnds(2);
}

void vPhotoMark33::DetachRelatives() {
  vPointMark::DetachRelatives();
  if (anchor && anchor->dependent == this) anchor->dependent = nullptr;
  anchor = nullptr;
}

vPhotoMark33::~vPhotoMark33() {
  if (trace) trace->RemoveDependentMark(this);
  if (anchor && anchor->dependent == this) anchor->dependent = nullptr;
}

void vPhotoMark33::UpdateEnds(int32_t selector) {
  // A mirror mark read from a file has no trace to mirror across.
  if (!trace || !anchor) return;
  v2DPoint s;
  v2DPoint e;
  if (!trace->GetMirrorSegment(selector, s, e)) return;
  v2DPoint c = anchor->GetPosition(selector);
  // The reflection is taken on the film, where lengths are the same along
  // both axes of the picture.
  const vPhoto* camera = dynamic_cast<const vPhoto*>(photo);
  if (camera) {
    s = camera->ImageToFilm(s);
    e = camera->ImageToFilm(e);
    c = camera->ImageToFilm(c);
  }
  const v2DVector se = FromPoints(e, s);
  const double length = se.Length();
  if (length <= 0.0) return;
  const v2DVector d(se.x / length, se.y / length);
  const v2DVector n(-d.y, d.x);
  const v2DVector v = FromPoints(c, s);
  const double along = Dot(v, d);
  const double across = Dot(v, n);
  v2DPoint mirrored(s.x + along * d.x - across * n.x, s.y + along * d.y - across * n.y);
  if (camera) mirrored = camera->FilmToImage(mirrored);
  if (selector == 1) {
    measuredX = mirrored.x;
    measuredY = mirrored.y;
  } else {
    computedX = mirrored.x;
    computedY = mirrored.y;
  }
  Invalidate(selector);
  NotifyLines(selector);
}

void vPhotoMark33::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMarkKindMirror);
    ar.WriteU16(0);
    SerializeBody(ar);
    return;
  }
  ar.ReadU16();
  SerializeBody(ar);
  vPoint* point = Point();
  vPointMark* found = point ? point->FindMarkInPhoto(photo) : nullptr;
  if (found && found != this) {
    anchor = found;
    anchor->dependent = this;
  }
}

// Circle-centre marks.

vPhotoMark34::vPhotoMark34(vCurveTrace* trace, vProjectImage* p, vPointPosition* pos,
                           int32_t markStatus, double x, double y)
    : vPointMark(p, pos, markStatus, x, y), circleTrace(trace) {}

vPhotoMark34::~vPhotoMark34() {
  if (vCurveTrace* trace = circleTrace) {
    circleTrace = nullptr;
    trace->ForgetCentreMark();
    if (!trace->IsBeingDestroyed()) delete trace;
  }
}

void vPhotoMark34::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMarkKindCircleCentre);
    ar.WriteU16(0);
    SerializeBody(ar);
    return;
  }
  ar.ReadU16();
  SerializeBody(ar);
}
