#include "geometry/closest_approach.h"

#include "geometry/shape3d.h"

namespace {

// Absolute bound on |d1 × d2|² below which the lines count as parallel; with
// unit directions that is an angle of about 3e-6 radians.
constexpr double kParallelLimit = 1e-11;

// The parameters of the closest points, or false for parallel lines.
bool ClosestParameters(const v3DPoint& p1, const v3DVector& d1, const v3DPoint& p2,
                       const v3DVector& d2, double& t1, double& t2) {
  const v3DVector n = v3DVector::Cross(d1, d2);
  const double d = n.LengthSquared();
  if (d > -kParallelLimit && d < kParallelLimit) return false;
  const v3DVector w = p2.Minus(p1);
  t1 = v3DVector::Dot(v3DVector::Cross(w, d2), n) / d;
  t2 = v3DVector::Dot(v3DVector::Cross(w, d1), n) / d;
  return true;
}

}  // namespace

double LineLineClosestApproach(const v3DPoint& p1, const v3DVector& d1, const v3DPoint& p2,
                               const v3DVector& d2, double& t1, double& t2) {
  double s1 = 0.0, s2 = 0.0;
  if (!ClosestParameters(p1, d1, p2, d2, s1, s2)) return -1.0;
  t1 = s1;
  t2 = s2;
  const v3DPoint q1 = p1.Plus(v3DVector::Scaled(s1, d1));
  const v3DPoint q2 = p2.Plus(v3DVector::Scaled(s2, d2));
  return q1.DistanceTo(q2);
}

double ClosestApproachOfLines(const vLine3d& a, const vLine3d& b, v3DPoint& midpoint, double& ta,
                              double& tb) {
  double sa = 0.0, sb = 0.0;
  if (!ClosestParameters(a.origin, a.direction, b.origin, b.direction, sa, sb)) return -1.0;
  ta = sa;
  tb = sb;
  const v3DPoint qa = a.origin.Plus(v3DVector::Scaled(sa, a.direction));
  const v3DPoint qb = b.origin.Plus(v3DVector::Scaled(sb, b.direction));
  midpoint.x = (qa.x + qb.x) * 0.5;
  midpoint.y = (qa.y + qb.y) * 0.5;
  midpoint.z = (qa.z + qb.z) * 0.5;
  return qa.DistanceTo(qb);
}
