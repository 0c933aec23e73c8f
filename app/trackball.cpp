#include "app/trackball.h"

#include <cmath>

namespace {

// The point of the ball under an offset from its centre, in ball radii:
// the sphere near the centre and, beyond the rim, a hyperbolic sheet that
// meets it smoothly, so a drag that leaves the ball keeps turning it.
v3DVector BallPoint(double dx, double dy) {
  const double d2 = dx * dx + dy * dy;
  const double z = d2 <= 0.5 ? std::sqrt(1.0 - d2) : 0.5 / std::sqrt(d2);
  const double length = std::sqrt(d2 + z * z);
  return v3DVector(dx / length, dy / length, z / length);
}

}  // namespace

void vTrackball::Begin(double x, double y, double radius) {
  startX_ = x;
  startY_ = y;
  // A window of no size still gives a ball that turns.
  radius_ = radius > 0.0 ? radius : 1.0;
  dragging_ = true;
}

void vTrackball::Drag(double x, double y, v3DVector& axis, double& angle) const {
  const v3DVector from(0.0, 0.0, 1.0);
  const v3DVector to = BallPoint((x - startX_) / radius_, (y - startY_) / radius_);
  axis = v3DVector(from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z,
                   from.x * to.y - from.y * to.x);
  const double sine = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double cosine = from.x * to.x + from.y * to.y + from.z * to.z;
  angle = std::atan2(sine, cosine);
}
