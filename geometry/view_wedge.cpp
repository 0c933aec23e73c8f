#include "geometry/view_wedge.h"

#include <cmath>

namespace {

// The narrowest wedge kept, as the sine of its half opening.
constexpr double kNarrowest = 1e-6;
// A line whose direction is this close to the wedge's plane (as a cosine
// with its normal, for a unit direction) never meets it usefully.
constexpr double kAlongPlane = 1e-7;

}  // namespace

vViewWedge::vViewWedge(const v3DPoint& apex, const v3DUnitVector& e1, const v3DUnitVector& e2,
                       double angle)
    : apex_(apex),
      e1_(e1),
      e2_(e2),
      normal_(MakeUnitVector(v3DVector::Cross(e1, e2))),
      sine_(std::fabs(angle) > kNarrowest ? std::sin(std::fabs(angle)) : kNarrowest) {}

bool vViewWedge::IntersectRay(const vLine3d& line, double& u, double& v) const {
  const v3DVector& d = line.direction;
  if (std::fabs(v3DVector::Dot(normal_, d)) < kAlongPlane * d.Length()) return false;
  const v3DVector w = line.origin.Minus(apex_);
  const v3DVector p = v3DVector::Cross(e1_, d);
  const v3DVector q = v3DVector::Cross(e2_, d);
  u = v3DVector::Dot(q, w) / v3DVector::Dot(q, e1_);
  v = v3DVector::Dot(p, w) / v3DVector::Dot(p, e2_);
  return u > 0.0 && sine_ * u > std::fabs(v);
}

double vViewWedge::Fraction(double u, double v) const { return ((v / u) / sine_ + 1.0) * 0.5; }
