/*
 * Evaluates, reverses and intersects a single cubic whose parameter is shifted by its offset.
 * Methods taking t subtract the offset to get a local u from 0 to 1, and IntersectLine adds it
 * back before reporting a crossing. The four control points and the offset are the whole state, so
 * a change to them shows in the next call.
 */
#include "geometry/bezier_segment2d.h"

#include <utility>

#include "geometry/line2d.h"
#include "geometry/solve_cubic.h"

namespace {

// The stepper of a segment begins just inside it, so a walk along a curve
// does not sample a shared end point twice.
constexpr double kStepperLead = 0.0001;

}  // namespace

vBezierSegment2d::vBezierSegment2d(const v2DPoint& q0, const v2DPoint& q1, const v2DPoint& q2, const v2DPoint& q3,
                                   double segmentOffset)
    : vCurve2d(kFreeFormSegment), p0(q0), p1(q1), p2(q2), p3(q3), offset(segmentOffset) {}

// A Bezier curve stays inside the hull of its control points, so extending by these four covers
// the segment without solving for its extremes, though often with room to spare.
v2DRect vBezierSegment2d::Bounds() const {
  v2DRect r;
  r.Extend(p0);
  r.Extend(p1);
  r.Extend(p2);
  r.Extend(p3);
  return r;
}

// Since u is t minus a constant, derivatives by u and by t are equal. Each set of weights sums to
// zero, so moving the segment changes nothing; at u = 0 the first set is -3, 3, 0, 0, giving 3(p1
// - p0).
void vBezierSegment2d::Derivatives(double t, v2DVector& d1, v2DVector& d2) const {
  const double u = t - offset;
  const double v = 1.0 - u;
  const double w0 = -3.0 * v * v;
  const double w1 = 3.0 - 12.0 * u + 9.0 * u * u;
  const double w2 = 6.0 * u - 9.0 * u * u;
  const double w3 = 3.0 * u * u;
  d1 = v2DVector(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y);
  const double s0 = 6.0 - 6.0 * u;
  const double s1 = 18.0 * u - 12.0;
  const double s2 = 6.0 - 18.0 * u;
  const double s3 = 6.0 * u;
  d2 = v2DVector(s0 * p0.x + s1 * p1.x + s2 * p2.x + s3 * p3.x, s0 * p0.y + s1 * p1.y + s2 * p2.y + s3 * p3.y);
}

// With offset 2, t = 2.5 gives u = 0.5 and weights 1/8, 3/8, 3/8, 1/8. Nothing is clamped: t
// outside the segment extrapolates the cubic.
void vBezierSegment2d::PointAt(double t, v2DPoint& out) const {
  const double u = t - offset;
  const double v = 1.0 - u;
  const double b0 = v * v * v;
  const double b1 = 3.0 * u * v * v;
  const double b2 = 3.0 * u * u * v;
  const double b3 = u * u * u;
  out.SetXY(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y);
}

void vBezierSegment2d::Reverse() {
  std::swap(p0, p3);
  std::swap(p1, p2);
}

std::unique_ptr<vCurveIterator> vBezierSegment2d::NewStepper(double, double start, double end) const {
  return std::make_unique<vCurveStepper>(this, start + kStepperLead, end);
}

int32_t vBezierSegment2d::IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double, double lo,
                                        double hi) const {
  // The segment as a polynomial in u, measured along the line's normal from
  // the line's base point.
  const v2DPoint& base = line.Base();
  const v2DVector a3(-p0.x + 3.0 * p1.x - 3.0 * p2.x + p3.x, -p0.y + 3.0 * p1.y - 3.0 * p2.y + p3.y);
  const v2DVector a2(3.0 * p0.x - 6.0 * p1.x + 3.0 * p2.x, 3.0 * p0.y - 6.0 * p1.y + 3.0 * p2.y);
  const v2DVector a1(-3.0 * p0.x + 3.0 * p1.x, -3.0 * p0.y + 3.0 * p1.y);
  const v2DVector a0(p0.x - base.x, p0.y - base.y);
  const v2DVector normal = line.Direction().Vector().Perpendicular();
  // Constant term first. The dot product drops movement along the line, so a root is a u where the
  // segment lies on the line.
  const double c[4] = {Dot(a0, normal), Dot(a1, normal), Dot(a2, normal), Dot(a3, normal)};
  double roots[3];
  const int count = SolveCubic(c, roots);
  int32_t added = 0;
  for (int i = 0; i < count; ++i) {
    const double u = roots[i];
    const double t = u + offset;
    // The ends of the segment count but lo and hi do not. The negated comparisons also reject a
    // NaN root.
    if (u < 0.0 || u > 1.0 || !(lo < t) || !(t < hi)) continue;
    list.AddTail(new v2DCurvePoint(PointAt(t), t));
    ++added;
  }
  return added;
}
