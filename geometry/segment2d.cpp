/*
 * A straight segment as a curve whose parameter is the weight of the start point: 1 gives the
 * start, 0 the end. It extends a line, which holds the base point and direction, with an end point
 * and a length. Changes to the ends go through SetFromPoints, which keeps these four in agreement.
 */
#include "geometry/segment2d.h"

#include <algorithm>

#include "platform/text_stream.h"

namespace {

// Below this length a segment has no direction of its own.
constexpr double kShortSegment = 1e-5;
// Margin that the bounds of a segment leave around it.
constexpr double kBoundsMargin = 2.0;

}  // namespace

v2DSegment::v2DSegment() : vCurve2d(kSegment), end_(0.0, 0.0) {}

v2DSegment::v2DSegment(const v2DPoint& start, const v2DPoint& end) : vCurve2d(kSegment) {
  SetFromPoints(start, end);
}

void v2DSegment::Export(std::ostream& out) const {
  if (auto* dxf = dynamic_cast<vDxfStream*>(&out)) {
    ExportDxf(*dxf);
    return;
  }
  v2DObject::Export(out);
}

void v2DSegment::ExportDxf(vDxfStream& out) const {
  out << "  0\nLINE\n";
  out.WriteLayer();
  out << " 10\n" << base_.x << "\n" << " 20\n" << base_.y << "\n";
  out << " 11\n" << end_.x << "\n" << " 21\n" << end_.y << "\n";
}

v2DRect v2DSegment::Bounds() const {
  v2DRect r(base_, end_);
  // The margin gives even a horizontal or vertical segment an area, with both ends strictly
  // inside.
  r.Inflate(kBoundsMargin);
  return r;
}

void v2DSegment::Derivatives(double, v2DVector& d1, v2DVector& d2) const {
  d1 = FromPoints(end_, base_);
  d2 = v2DVector(0.0, 0.0);
}

void v2DSegment::PointAt(double t, v2DPoint& out) const {
  out.SetXY(t * base_.x + (1.0 - t) * end_.x, t * base_.y + (1.0 - t) * end_.y);
}

void v2DSegment::Reverse() {
  // Copied because SetStart overwrites base_. Between the two calls both ends coincide and the
  // length is zero.
  const v2DPoint oldStart = base_;
  SetStart(end_);
  SetEnd(oldStart);
}

std::unique_ptr<vCurveIterator> v2DSegment::NewStepper(double, double start, double end) const {
  return std::make_unique<v2DSegmentStepper>(this, start, end);
}

// An overshoot past either end is added to the distance from the line: 4 off the line and 3 beyond
// the end gives 7.
double v2DSegment::DistanceTo(const v2DPoint& p) const {
  const double along = Dot(FromPoints(p, base_), direction_.Vector());
  double d = Distance(p);
  if (along < 0.0) d -= along;
  if (along > length_) d += along - length_;
  return d;
}

v2DDirection v2DSegment::Direction() const {
  if (length_ > kShortSegment) return v2DDirection(FromPoints(end_, base_).Divided(length_));
  return v2DDirection(1.0, 0.0);
}

void v2DSegment::SetFromPoints(const v2DPoint& start, const v2DPoint& end) {
  // end_ is written before start is read, so start must not refer to end_ unless end does too.
  end_ = end;
  v2DLine::SetFromPoints(start, end);
  length_ = start.DistanceTo(end);
}

void v2DSegment::SetStart(const v2DPoint& p) { SetFromPoints(p, end_); }

void v2DSegment::SetEnd(const v2DPoint& p) { SetFromPoints(v2DPoint(base_), p); }

v2DPoint* v2DSegmentStepper::Next(double step, v2DPoint& point, double& t) {
  if (stopped_ || !RangeIsWalkable() || current_ > end_) return nullptr;
  curve_->PointAt(current_, point);
  // Taken before Advance, so t belongs to the point returned.
  t = current_;
  Advance(current_, step);
  return &point;
}
