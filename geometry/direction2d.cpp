#include "geometry/direction2d.h"

#include <algorithm>
#include <cmath>

namespace {

// The right angle as the angle rule has always used it, to seven decimals;
// stored angles were computed with it.
constexpr double kRightAngle = 1.5707963;

// asin that tolerates components a rounding step beyond +-1.
double SafeAsin(double v) { return std::asin(std::clamp(v, -1.0, 1.0)); }

}  // namespace

v2DDirection::v2DDirection(const v2DVector& v) : x(v.x), y(v.y) { Normalize(); }

v2DDirection::v2DDirection(double dx, double dy) : x(dx), y(dy) { Normalize(); }

void v2DDirection::Set(double dx, double dy) {
  x = dx;
  y = dy;
  Normalize();
}

void v2DDirection::Normalize() {
  const double length = std::sqrt(x * x + y * y);
  if (length > 0.0) {
    x /= length;
    y /= length;
  }
}

double v2DDirection::Angle() const {
  switch (Vector().Quadrant()) {
    case 1:
      return SafeAsin(-x) + kRightAngle;
    case 2:
      return -SafeAsin(-x) - kRightAngle;
    default:
      return SafeAsin(y);
  }
}
