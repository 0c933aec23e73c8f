#include "geometry/line2d.h"

#include <cmath>

#include "geometry/rect2d.h"

namespace {

// Coincidence and degeneracy tolerance of the implicit equation.
constexpr double kEquationTolerance = 1e-7;
// Half the side of the box a line reports as its bounds.
constexpr double kLineExtent = 32000.0;

struct Equation {
  double a;
  double b;
  double c;
};

// The equation through p and q, or false when the points coincide.
bool EquationThrough(const v2DPoint& p, const v2DPoint& q, Equation& e) {
  if (std::fabs(q.x - p.x) <= kEquationTolerance && std::fabs(q.y - p.y) <= kEquationTolerance) {
    return false;
  }
  e.a = -(q.y - p.y);
  e.b = q.x - p.x;
  e.c = p.x * q.y - q.x * p.y;
  return true;
}

// Scales (a, b) to a unit normal chosen so that the origin lies on the
// negative side (c <= 0), and b >= 0 for a line through the origin.
void Normalize(Equation& e) {
  const double n2 = e.a * e.a + e.b * e.b;
  if (n2 <= kEquationTolerance) return;
  double s = 1.0 / std::sqrt(n2);
  if (e.c > kEquationTolerance || (std::fabs(e.c) <= kEquationTolerance && e.b < -kEquationTolerance)) {
    s = -s;
  }
  e.a *= s;
  e.b *= s;
  e.c *= s;
}

}  // namespace

v2DLine::v2DLine() { SetFromPoints(v2DPoint(0.0, 0.0), v2DPoint(1.0, 0.0)); }

v2DLine::v2DLine(const v2DPoint& p, const v2DPoint& q) { SetFromPoints(p, q); }

v2DLine::v2DLine(const v2DPoint& p, const v2DVector& v) { SetFromPoints(p, p.Plus(v)); }

void v2DLine::SetFromPoints(const v2DPoint& p, const v2DPoint& q) {
  base_ = p;
  const v2DVector v = FromPoints(q, p);
  Equation e{a_, b_, c_};
  if (v.LengthSquared() > kEquationTolerance) {
    direction_ = v2DDirection(v);
    EquationThrough(p, q, e);
  } else {
    direction_ = v2DDirection(1.0, 0.0);
    EquationThrough(p, p.Plus(v2DVector(1.0, 0.0)), e);
  }
  Normalize(e);
  a_ = e.a;
  b_ = e.b;
  c_ = e.c;
}

double v2DLine::Distance(const v2DPoint& p) const { return std::fabs(a_ * p.x + b_ * p.y + c_); }

double v2DLine::DistanceSquared(const v2DPoint& p) const {
  const double d = Distance(p);
  return d * d;
}

double v2DLine::SignedDistance(const v2DPoint& p) const {
  return Dot(FromPoints(p, base_), v2DVector(-direction_.y, direction_.x));
}

double v2DLine::Projection(const v2DPoint& p) const {
  return Dot(FromPoints(p, base_), direction_.Vector());
}

v2DDirection v2DLine::Direction() const { return direction_; }

bool v2DLine::Intersect(const v2DLine& other, v2DPoint& out) const {
  if (std::fabs(a_ - other.a_) <= kEquationTolerance && std::fabs(b_ - other.b_) <= kEquationTolerance &&
      std::fabs(c_ - other.c_) <= kEquationTolerance) {
    return false;
  }
  const double det = a_ * other.b_ - other.a_ * b_;
  if (std::fabs(det) <= kEquationTolerance) return false;
  out.SetXY((b_ * other.c_ - other.b_ * c_) / det, (other.a_ * c_ - a_ * other.c_) / det);
  return true;
}

std::unique_ptr<v2DPoint> v2DLine::IntersectNew(const v2DLine& other) const {
  auto point = std::make_unique<v2DPoint>();
  if (!Intersect(other, *point)) return nullptr;
  return point;
}

v2DRect v2DLine::Bounds() const { return v2DRect(-kLineExtent, -kLineExtent, kLineExtent, kLineExtent); }
