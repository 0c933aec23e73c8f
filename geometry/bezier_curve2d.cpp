/*
 * Stores the curve as one flat list of control points in which neighbouring segments share their
 * joint: segment i uses points 3i to 3i + 3. Fitting and loading fill that list, and evaluation,
 * derivatives and line crossings copy one segment out of it at a time. A segment carries its index
 * as offset, so it takes curve parameters directly. The walker reads the same list through a
 * pointer and keeps its current segment between calls, so the curve must outlive it.
 */
#include "geometry/bezier_curve2d.h"

#include <algorithm>
#include <cmath>

#include "geometry/bezier_fit.h"
#include "platform/archive.h"

namespace {

// Starting values of the bounds search, beyond any picture position.
constexpr double kFarAway = 9999999.0;
// A walk that starts inside the curve begins a hair after its start.
constexpr double kWalkLead = 0.0001;
// Bytes of one control point in the record.
constexpr std::size_t kPointBytes = 16;

v2DPoint AsPoint(const v2DVector& v) { return v2DPoint(v.x, v.y); }

}  // namespace

// Ten points give three segments, as each one after the first adds three points. Up to two points
// left over at the end are ignored.
int32_t vBezierCurve2d::SegmentCount() const {
  const auto n = static_cast<int64_t>(controlPoints_.size());
  return n < 4 ? 0 : static_cast<int32_t>((n - 1) / 3);
}

// Without control points the starting values go into the rectangle as they are, with left greater
// than right.
v2DRect vBezierCurve2d::Bounds() const {
  double left = kFarAway, top = kFarAway, right = -kFarAway, bottom = -kFarAway;
  for (const v2DVector& p : controlPoints_) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  return v2DRect(left, top, right, bottom);
}

// On three segments t = 3.0 truncates to 3 and is held to 2, so the curve's end is the last
// segment at local 1. NaN counts as 0 and the clamp comes before the cast, because converting NaN
// or an out-of-range double to an integer is undefined.
bool vBezierCurve2d::GetSegment(double t, vBezierSegment2d& seg) const {
  const int32_t segments = SegmentCount();
  if (segments < 1) return false;
  // The segment index is t truncated toward zero, held to the curve.
  double k = std::isnan(t) ? 0.0 : std::trunc(t);
  k = std::clamp(k, 0.0, static_cast<double>(segments - 1));
  const auto i = static_cast<std::size_t>(k) * 3;
  seg.p0 = AsPoint(controlPoints_[i]);
  seg.p1 = AsPoint(controlPoints_[i + 1]);
  seg.p2 = AsPoint(controlPoints_[i + 2]);
  seg.p3 = AsPoint(controlPoints_[i + 3]);
  seg.offset = k;
  return true;
}

void vBezierCurve2d::PointAt(double t, v2DPoint& out) const {
  vBezierSegment2d seg;
  if (GetSegment(t, seg)) seg.PointAt(t, out);
}

void vBezierCurve2d::Derivatives(double t, v2DVector& d1, v2DVector& d2) const {
  vBezierSegment2d seg;
  if (GetSegment(t, seg)) {
    seg.Derivatives(t, d1, d2);
  } else {
    d1 = v2DVector(0.0, 0.0);
    d2 = v2DVector(0.0, 0.0);
  }
}

// Turning the whole list round reverses both the order of the segments and the points within each,
// so what lay at t now lies at EndParameter() - t.
void vBezierCurve2d::Reverse() {
  if (controlPoints_.size() < 2) return;
  std::reverse(controlPoints_.begin(), controlPoints_.end());
}

double vBezierCurve2d::EndParameter() const {
  const auto n = static_cast<int64_t>(controlPoints_.size());
  return n < 1 ? 0.0 : static_cast<double>((n - 1) / 3);
}

std::unique_ptr<vCurveIterator> vBezierCurve2d::NewStepper(double, double start, double end) const {
  return std::make_unique<vCurveWalker2d>(this, start, end);
}

// Segment i covers i to i + 1: a window from 1.5 to 2.2 visits segments 1 and 2. The list is not
// emptied first, so the result includes entries it already held.
int32_t vBezierCurve2d::IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance,
                                      double lo, double hi) const {
  const int32_t segments = SegmentCount();
  for (int32_t i = 0; i < segments; ++i) {
    if (!(lo - 1.0 <= i && i <= hi)) continue;
    vBezierSegment2d seg;
    GetSegment(i, seg);
    seg.IntersectLine(line, list, tolerance, lo, hi);
  }
  return list.Count();
}

void vBezierCurve2d::FitThroughPoints(const vLinkedList<v2DPoint>& points, double tolerance, bool isClosed) {
  std::vector<v2DVector> d;
  for (const v2DPoint* p : points) d.emplace_back(p->x, p->y);
  if (isClosed && d.size() >= 2) d.push_back(d.front());
  Fit(d, tolerance, isClosed);
}

// The points must not be a view of this curve's own control points, which are cleared before the
// fit reads them. A closed curve needs its first point repeated at the end by the caller here.
void vBezierCurve2d::Fit(std::span<const v2DVector> points, double tolerance, bool isClosed) {
  closed = isClosed ? 1 : 0;
  controlPoints_.clear();
  FitBezierCurve(points, tolerance, isClosed, controlPoints_);
}

void vBezierCurve2d::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar << int16_t{1} << closed << static_cast<int32_t>(controlPoints_.size());
    for (const v2DVector& p : controlPoints_) StoreVector2D(ar, p);
    return;
  }
  const int16_t version = ar.ReadI16();
  const int16_t isClosed = version == 0 ? closed : ar.ReadI16();
  const int32_t n = ar.ReadI32();
  if (n < 0) throw vArchiveError("Free-form curve record has a negative number of control points");
  ar.CheckCount(static_cast<uint64_t>(n), kPointBytes, "free-form curve control points");
  // Reads into a local list first, so a record that breaks off midway throws with the curve
  // unchanged.
  std::vector<v2DVector> read(static_cast<std::size_t>(n));
  for (v2DVector& p : read) LoadVector2D(ar, p);
  closed = isClosed;
  controlPoints_.insert(controlPoints_.end(), read.begin(), read.end());
}

vCurveWalker2d::vCurveWalker2d(const vBezierCurve2d* curve, double start, double end)
    : vCurveIterator(start, end), curve_(curve), count_(curve->ControlPoints().size()) {
  // The first control point ends a virtual segment before the first one.
  if (count_ > 0) {
    q_[3] = curve_->ControlPoints()[0];
    index_ = 1;
  }
  // The virtual segment has offset -1, so this first load makes segment 0 current at offset 0.
  loaded_ = LoadNextSegment();
  if (!loaded_ || !RangeIsWalkable()) return;
  if (t_ < start_) {
    t_ = start_ + kWalkLead;
    loaded_ = ReachParameter();
  }
}

bool vCurveWalker2d::LoadNextSegment() {
  const std::vector<v2DVector>& points = curve_->ControlPoints();
  // The curve may have changed since the walk began: never read past it.
  if (index_ + 3 > count_ || index_ + 3 > points.size()) return false;
  q_[0] = q_[3];
  q_[1] = points[index_];
  q_[2] = points[index_ + 1];
  q_[3] = points[index_ + 2];
  index_ += 3;
  offset_ += 1.0;
  return true;
}

bool vCurveWalker2d::ReachParameter() {
  // A parameter exactly on a joint stays with the segment before it, at local 1. This lets t = 3.0
  // be reached on three segments, while 3.0001 finds no further segment.
  while (t_ > offset_ + 1.0) {
    if (!LoadNextSegment()) return false;
  }
  return true;
}

// Hands out the point at the current parameter and only then advances, so the first call gives the
// start of the walk. Running off the curve clears loaded_, which makes later calls return null
// too.
v2DPoint* vCurveWalker2d::Next(double step, v2DPoint& point, double& t) {
  if (stopped_ || !loaded_ || !RangeIsWalkable() || t_ > end_) return nullptr;
  if (!ReachParameter()) {
    loaded_ = false;
    return nullptr;
  }
  const double u = t_ - offset_;
  const double v = 1.0 - u;
  const double b0 = v * v * v;
  const double b1 = 3.0 * u * v * v;
  const double b2 = 3.0 * u * u * v;
  const double b3 = u * u * u;
  point.SetXY(b0 * q_[0].x + b1 * q_[1].x + b2 * q_[2].x + b3 * q_[3].x,
              b0 * q_[0].y + b1 * q_[1].y + b2 * q_[2].y + b3 * q_[3].y);
  t = t_;
  Advance(t_, step);
  return &point;
}
