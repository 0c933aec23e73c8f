/*
 * Ties the image curve of one photo to the marks that lie on it. Geometric questions go through
 * the virtual GetCurve of the derived kind, and a missing curve gets a neutral answer. Selection
 * is passed on to the curve object behind the trace's item. Reversal, matching between photos and
 * the record all work on the one list of marks. For matching, FindMatchedMark leads from a mark to
 * a trace in another photo, and ParameterWindow, called on that trace, narrows the stretch to
 * search. A trace joins its photo's list when it is built and leaves it when it is destroyed.
 */
#include "model/curve_trace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/curve_object.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kMarksRecordVersion = 0;
// Bytes of one mark entry of the marks record: point id, parameter, anchor.
constexpr uint32_t kMarkEntryBytes = 4 + 8 + 2;
// How far the trace's bounds are grown when it is repainted.
constexpr double kRedrawMargin = 0.02;
// A parameter window around a mark's own counterpart, on either side.
constexpr double kCounterpartReach = 0.3;
// The distance a curve that has not been fitted is from everything.
constexpr double kNoCurveDistance = 999999.0;
// Samples of the hit test over a curve's range.
constexpr int kHitSamples = 100;

vPhoto* SolvedPhoto(vProjectImage* image) {
  // The cast gives null both for a null image and for one that is not a vPhoto, so callers need
  // only one test.
  auto* photo = dynamic_cast<vPhoto*>(image);
  return photo && photo->IsSolved() ? photo : nullptr;
}

}  // namespace

vCurveTrace::vCurveTrace(vProjectImage* tracePhoto) : photo(tracePhoto) {
  // The trace enters the list before the derived constructor has run, so its virtual operations
  // cannot be relied on yet.
  if (photo) photo->curveTraces.AddTail(this);
}

vCurveTrace::~vCurveTrace() {
  BeginDestruction();
  // The owner goes with its last trace (or when it is otherwise of no more
  // use): its points go with it, so their marks leave this trace first.
  if (vCurveObjectItem* own = item) {
    // Read before RemoveTrace, so that the check for an empty owner does not need the item
    // afterwards.
    vCurveObject* owner = own->owner;
    own->RemoveTrace(this);
    vCurveObject::DeleteIfEmpty(owner);
  }
  // Each pass takes the head off the list, through SetSnap or by hand, so the loop ends and no
  // iterator is held while the list changes.
  while (vPointMark* mark = marks.First()) {
    mark->SetSnap(nullptr, 0.0, 0);
    // A mark that was not snapped here (a kind that keeps its own list) only
    // leaves the list.
    if (marks.First() == mark) marks.Remove(mark);
  }
  if (photo) photo->curveTraces.Remove(this);
}

// ---------------------------------------------------------------------------
// Virtual operations on the image curve

int32_t vCurveTrace::AddMark(vPointMark* mark) { return marks.AddTail(mark); }

void vCurveTrace::RemoveMark(vPointMark* mark) { marks.Remove(mark); }

v2DRect vCurveTrace::GetBounds(int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->Bounds() : v2DRect();
}

double vCurveTrace::DistanceTo(const v2DPoint& at, int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->SampledDistance(at) : kNoCurveDistance;
}

v2DPoint vCurveTrace::PointAt(int32_t selector, double t) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->PointAt(t) : v2DPoint();
}

double vCurveTrace::ProjectPoint(const v2DPoint& at, v2DPoint& foot, double tolerance,
                                 int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  if (!curve) {
    foot = at;
    return 0.0;
  }
  // The parameter is found before foot is written, so one point object can serve as both at and
  // foot.
  const double t = curve->NearestParameter(at, tolerance);
  curve->PointAt(t, foot);
  return t;
}

void vCurveTrace::Reverse() {
  if (vCurve2d* curve = GetCurve(kMeasured)) curve->Reverse();
  ReverseMarks();
}

std::unique_ptr<vCurveIterator> vCurveTrace::NewStepper(int32_t selector, double step, double from,
                                                        double to) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->NewStepper(step, from, to) : nullptr;
}

double vCurveTrace::StartParameter(int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->StartParameter() : 0.0;
}

double vCurveTrace::EndParameter(int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  return curve ? curve->EndParameter() : 0.0;
}

vCurveObject* vCurveTrace::GetOwner() const { return item ? item->owner : nullptr; }

int16_t vCurveTrace::HitTest(const v2DRect& rect, int32_t selector) {
  const vCurve2d* curve = GetCurve(selector);
  if (!curve) return 0;
  const double start = curve->StartParameter();
  const double end = curve->EndParameter();
  // Tests 101 evenly spaced points, both ends included. On a range of 0 to 2 they lie 0.02 apart,
  // and the rectangle counts as hit when it contains one of them.
  for (int i = 0; i <= kHitSamples; ++i) {
    if (rect.Contains(curve->PointAt(start + (end - start) * i / kHitSamples))) return 1;
  }
  return 0;
}

int16_t vCurveTrace::IsSelected() const {
  const vCurveObject* owner = GetOwner();
  return owner ? owner->IsSelected() : 0;
}

void vCurveTrace::Select(int32_t how) {
  if (vCurveObject* owner = GetOwner()) owner->Select(how);
}

void vCurveTrace::Deselect(int32_t how) {
  if (vCurveObject* owner = GetOwner()) owner->Deselect(how);
}

// ---------------------------------------------------------------------------
// Marks

void vCurveTrace::UpdateMarks(int32_t how) {
  // The marks are collected first and moved afterwards, so the walk over the list does not depend
  // on what Move does to it. Marks with the flag set are left out, as the curve is fitted from
  // them and not the other way round.
  std::vector<vPointMark*> lying;
  for (vPointMark* mark : marks) {
    if (!mark->ownsTrace) lying.push_back(mark);
  }
  for (vPointMark* mark : lying) mark->Move(mark->measuredX, mark->measuredY, how, 1);
}

void vCurveTrace::RedrawInPhoto(int32_t how) {
  if (!photo) return;
  // The argument picks the curve whose bounds are taken, so it has to be kMeasured or kComputed.
  v2DRect area = GetBounds(how);
  area.Inflate(kRedrawMargin);
  photo->InvalidateImageRect(area);
}

vPointMark* vCurveTrace::FirstSnappedMark() const {
  for (vPointMark* mark : marks) {
    if (mark->ownsTrace) return mark;
  }
  return nullptr;
}

vPointMark* vCurveTrace::LastSnappedMark() const {
  // There is no early exit: the walk starts at the head, and the latest mark with the flag set
  // replaces the one before.
  vPointMark* last = nullptr;
  for (vPointMark* mark : marks) {
    if (mark->ownsTrace) last = mark;
  }
  return last;
}

vPointMark* vCurveTrace::NearestMark(const v2DPoint& at, double limit) const {
  vPointMark* nearest = nullptr;
  // Starting from the limit makes it exclusive: with a limit of 0.05, a mark exactly 0.05 away is
  // not returned.
  double best = limit;
  for (vPointMark* mark : marks) {
    const double distance = mark->GetPosition(kMeasured).DistanceTo(at);
    if (distance < best) {
      best = distance;
      nearest = mark;
    }
  }
  return nearest;
}

void vCurveTrace::ReverseMarks() {
  // The order is copied because the list is emptied before it is refilled from the back: A, B, C
  // becomes C, B, A. The list is used directly, so a derived kind's AddMark and RemoveMark do not
  // run here.
  std::vector<vPointMark*> order;
  for (vPointMark* mark : marks) order.push_back(mark);
  for (vPointMark* mark : order) marks.Remove(mark);
  for (auto it = order.rbegin(); it != order.rend(); ++it) marks.AddTail(*it);
}

// ---------------------------------------------------------------------------
// Matching between photos

void vCurveTrace::ParameterWindow(const vPointMark& mark, double& lo, double& hi) {
  // Relies on both traces running the same way. Say this curve runs from 0 to 1 and the mark sits
  // at 0.5 on its own trace. A neighbour at 0.2 matched here at 0.3 raises lo to 0.3, and one at
  // 0.8 matched here at 0.7 lowers hi to 0.7.
  const double start = StartParameter(kMeasured);
  const double end = EndParameter(kMeasured);
  lo = start;
  hi = end;
  const vCurveTrace* own = mark.snapTrace;
  if (!own) return;
  const double markParameter = mark.snapParameter;
  for (const vPointMark* other : own->marks) {
    // A neighbour counts only if its position also has a mark in this photo and that mark is
    // snapped to this very trace.
    const vPointMark* here = other->position ? other->position->FindMark(photo) : nullptr;
    if (!here || here->snapTrace != this) continue;
    const double hereParameter = here->snapParameter;
    // The mark itself already has a counterpart here, so the window is laid around it and cut at
    // the curve's ends: a counterpart at 0.1 on a range of 0 to 1 gives 0 to 0.4.
    if (other == &mark) {
      lo = std::max(hereParameter - kCounterpartReach, start);
      hi = std::min(hereParameter + kCounterpartReach, end);
    } else if (other->snapParameter < markParameter && hereParameter > lo) {
      lo = hereParameter;
    } else if (other->snapParameter > markParameter && hereParameter < hi) {
      hi = hereParameter;
    }
  }
}

vCurveTrace* vCurveTrace::FindMatchedMark(const vPointMark& mark, vPointMark*& match,
                                          double& matchParam) const {
  // Only match is cleared here. matchParam is written on success alone, so callers must test the
  // result before they read it.
  match = nullptr;
  if (!mark.position) return nullptr;
  const vPhoto* markPhoto = dynamic_cast<const vPhoto*>(mark.photo);
  const vStation* markStation = markPhoto ? markPhoto->GetStation() : nullptr;
  for (vPointMark* other : mark.position->marks) {
    if (other == &mark || !other->snapTrace) continue;
    const vPhoto* otherPhoto = SolvedPhoto(other->photo);
    // Two photos without a station compare as equal, so such a candidate is passed over too.
    if (!otherPhoto || otherPhoto->GetStation() == markStation) continue;
    match = other;
    matchParam = other->snapParameter;
    return other->snapTrace;
  }
  return nullptr;
}

double vCurveTrace::ParamAtFraction(double f) {
  const vCurve2d* curve = GetCurve(kMeasured);
  return curve ? arcTable.ParamAtFraction(*curve, f) : 0.0;
}

double vCurveTrace::LengthFraction(double t) {
  const vCurve2d* curve = GetCurve(kMeasured);
  return curve ? arcTable.LengthFraction(*curve, t) : 0.0;
}

void vCurveTrace::BuildArcTable() {
  if (const vCurve2d* curve = GetCurve(kMeasured)) arcTable.Build(*curve);
}

// ---------------------------------------------------------------------------
// Record

void vCurveTrace::SerializeMarks(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMarksRecordVersion);
    ar.WriteI32(marks.Count());
    for (const vPointMark* mark : marks) {
      const vPoint* point = mark->Point();
      ar.WriteI32(point ? point->Id() : 0);
      ar.WriteDouble(mark->snapParameter);
      ar.WriteI16(mark->ownsTrace);
    }
    return;
  }
  ar.ReadU16();
  const int32_t count = ar.ReadI32();
  // Tested while still signed: a count of -1 would turn into 4294967295 in the cast below.
  if (count < 0) throw vArchiveError("curve trace record: negative mark count " + std::to_string(count));
  ar.CheckCount(static_cast<uint32_t>(count), kMarkEntryBytes, "curve trace marks");
  // A derived kind has to restore its curve before this call for the range to apply. Without a
  // curve both ends are 0, and limiting to them would pull every parameter to 0, so the flag turns
  // the limiting off.
  const bool hasCurve = GetCurve(kMeasured) != nullptr;
  const double start = StartParameter(kMeasured);
  const double end = EndParameter(kMeasured);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t pointId = ar.ReadI32();
    double parameter = ar.ReadDouble();
    const int16_t anchor = ar.ReadI16();
    if (hasCurve) {
      // Not-a-number fails both tests; it takes the start.
      if (!(parameter >= start)) parameter = start;
      if (parameter > end) parameter = end;
    }
    // The entry's three fields have been read by now, so passing over a point leaves the archive
    // at the next entry.
    vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
    vPointMark* mark = point ? point->FindMarkInPhoto(photo) : nullptr;
    // A point without a mark in this photo has nothing to snap.
    if (mark) mark->SetSnap(this, parameter, anchor);
  }
}
