#include "geometry/ellipse2d.h"

#include <algorithm>
#include <cmath>

#include "platform/archive.h"

namespace {

// Conic coefficients closer than this (relative to their size) count as a
// circle, whose axes any rotation describes.
constexpr double kCircleTolerance = 1e-6;
// A system determinant this small against its entries means the three
// points do not fix an ellipse about the centre.
constexpr double kSingularRatio = 1e-12;
// Axis ratios are kept at least this far from 0 so the axis length stays finite.
constexpr double kSmallestRatio = 0.01;

double Det3(const double m[3][3]) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The determinant with column c replaced by ones.
double DetWithOnes(double m[3][3], int c) {
  double saved[3];
  for (int r = 0; r < 3; ++r) {
    saved[r] = m[r][c];
    m[r][c] = 1.0;
  }
  const double d = Det3(m);
  for (int r = 0; r < 3; ++r) m[r][c] = saved[r];
  return d;
}

v2DVector Unit(const v2DVector& v) {
  const double length = v.Length();
  return length != 0.0 ? v2DVector(v.x / length, v.y / length) : v;
}

}  // namespace

v2DRect vEllipse2d::Bounds() const {
  v2DRect r;
  r.Extend(centre.Plus(axis1).Plus(axis2));
  r.Extend(centre.Minus(axis1).Minus(axis2));
  return r;
}

void vEllipse2d::Derivatives(double t, v2DVector& d1, v2DVector& d2) const {
  const double c = std::cos(t);
  const double s = std::sin(t);
  d1 = v2DVector(-s * axis1.x + c * axis2.x, -s * axis1.y + c * axis2.y);
  d2 = v2DVector(-c * axis1.x - s * axis2.x, -c * axis1.y - s * axis2.y);
}

void vEllipse2d::PointAt(double t, v2DPoint& out) const {
  if (t > kFullTurn) t -= kFullTurn;
  const double c = std::cos(t);
  const double s = std::sin(t);
  out.SetXY(centre.x + c * axis1.x + s * axis2.x, centre.y + c * axis1.y + s * axis2.y);
}

void vEllipse2d::Reverse() {
  axis2 = axis2.Negated();
  const double oldStart = startAngle;
  startAngle = kFullTurn - endAngle;
  endAngle = kFullTurn - oldStart;
}

std::unique_ptr<vCurveIterator> vEllipse2d::NewStepper(double, double start, double end) const {
  return std::make_unique<vCurveStepper>(this, start, end);
}

bool vEllipse2d::FitFromPoints(const v2DPoint points[3], const v2DPoint& centreAt, bool isClosed, double step) {
  // The conic A dx^2 + B dx dy + C dy^2 = 1 through the three offsets.
  double m[3][3];
  double largest = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double dx = points[i].x - centreAt.x;
    const double dy = points[i].y - centreAt.y;
    m[i][0] = dx * dx;
    m[i][1] = dx * dy;
    m[i][2] = dy * dy;
    for (double v : m[i]) largest = std::max(largest, std::fabs(v));
  }
  const double det = Det3(m);
  if (!std::isfinite(det) || std::fabs(det) <= kSingularRatio * largest * largest * largest) return false;
  const double nA = DetWithOnes(m, 0);
  const double nB = DetWithOnes(m, 1);
  const double nC = DetWithOnes(m, 2);
  // The working coefficients carry the opposite sign; only their magnitudes
  // along the axes matter below.
  const double a = -nA / det;
  const double b = -nB / det;
  const double c = -nC / det;
  // The principal axes from the full angle: equal A and C with a cross term
  // is an ellipse at 45 degrees, not a circle. A circle (judged against the
  // size of its coefficients, so pixel and picture units alike) has no axes
  // of its own; its angle would be rounding noise, so it takes 0.
  const double size = std::fabs(a) + std::fabs(c);
  const bool circle = std::fabs(a - c) <= kCircleTolerance * size && std::fabs(b) <= kCircleTolerance * size;
  const double theta = circle ? 0.0 : 0.5 * std::atan2(-nB, nC - nA);
  const double cs = std::cos(theta);
  const double sn = std::sin(theta);
  const double r = std::sqrt(std::fabs(a * cs * cs + b * sn * cs + c * sn * sn));
  const double q = std::sqrt(std::fabs(a * sn * sn - b * sn * cs + c * cs * cs));
  if (!(r > 0.0) || !(q > 0.0) || !std::isfinite(r) || !std::isfinite(q)) return false;

  centre = centreAt;
  closed = isClosed ? 1 : 0;
  if (!circle) rotation = theta;
  axis1 = v2DVector(cs / r, sn / r);
  axis2 = v2DVector(-sn / q, cs / q);
  radius1 = axis1.Length();
  radius2 = axis2.Length();
  startAngle = 0.0;
  endAngle = kFullTurn;
  if (isClosed) return true;

  // An arc runs from the first point through the second to the third: when
  // the angle grows from the first point to the third before reaching the
  // second, the parameter is turned round by negating axis1.
  const double u0 = NearestParameter(points[0], step);
  const double u1 = NearestParameter(points[1], step);
  const double u2 = NearestParameter(points[2], step);
  if ((u0 < u2 && u2 <= u1) || (u1 <= u0 && u0 < u2) || (u2 <= u1 && u1 <= u0)) axis1 = axis1.Negated();
  // Both ends are found over the whole turn before either is stored: the
  // search runs over the current range, which the first would narrow.
  const double first = NearestParameter(points[0], step);
  double last = NearestParameter(points[2], step);
  if (last < first) last += kFullTurn;
  startAngle = first;
  endAngle = last;
  return true;
}

void vEllipse2d::SetFromAxisEnds(const v2DPoint& a, const v2DPoint& b, double ratio, double offset) {
  const double c = a.DistanceTo(b);
  const double h = c / 2.0;
  const v2DPoint middle((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  const v2DVector dir1 = Unit(FromPoints(a, b));
  const v2DVector dir2 = Unit(dir1.Perpendicular());
  centre = middle.Plus(Scaled(c * offset, dir2));
  double d = ratio;
  if (d > 0.0 && d < kSmallestRatio) d = kSmallestRatio;
  if (d > -kSmallestRatio && d <= 0.0) d = -kSmallestRatio;
  radius1 = h * std::sqrt(1.0 + 4.0 * offset * offset / (d * d));
  radius2 = d * radius1;
  axis1 = Scaled(radius1, dir1);
  axis2 = Scaled(radius2, dir2);
}

void vEllipse2d::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar << int16_t{1};
    StorePoint2D(ar, centre);
    StoreVector2D(ar, axis1);
    StoreVector2D(ar, axis2);
    ar << radius1 << radius2 << startAngle << endAngle << closed;
    return;
  }
  const int16_t version = ar.ReadI16();
  v2DPoint c;
  v2DVector a1;
  v2DVector a2;
  LoadPoint2D(ar, c);
  LoadVector2D(ar, a1);
  LoadVector2D(ar, a2);
  const double r1 = ar.ReadDouble();
  const double r2 = ar.ReadDouble();
  const double start = ar.ReadDouble();
  const double end = ar.ReadDouble();
  const int16_t isClosed = version == 0 ? closed : ar.ReadI16();
  centre = c;
  axis1 = a1;
  axis2 = a2;
  radius1 = r1;
  radius2 = r2;
  startAngle = start;
  endAngle = end;
  closed = isClosed;
}
