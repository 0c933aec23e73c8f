#include "objects/circle_error_terms.h"

#include <algorithm>
#include <cmath>

#include "model/photo.h"
#include "model/point_position.h"
#include "model/station.h"

namespace {

// The minimisers work in single precision and give up on a value that is
// not finite there. A trial step far out (a plane turned almost along a ray,
// a radius thrown far off) could make an error of any size, so an error
// beyond this stands at it, flat: no derivative leads further out.
constexpr double kLargestError = 1e30;

// The terms run for every sample at every minimiser iteration: plain stack
// values and straight-line arithmetic only.
struct V {
  double x, y, z;
};

inline V Of(const v3DVector& v) { return {v.x, v.y, v.z}; }
inline V Of(const v3DPoint& p) { return {p.x, p.y, p.z}; }
inline V Sub(const V& a, const V& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V Scale(double s, const V& a) { return {s * a.x, s * a.y, s * a.z}; }
inline V Combine(double s, const V& a, double t, const V& b) {
  return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z};
}
inline double Dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(const V& a, const V& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline v3DVector ToVector(const V& a) { return v3DVector(a.x, a.y, a.z); }

inline void AddTo(vAxisStateCoord& coordinate, const V& g) {
  coordinate.auxX += g.x;
  coordinate.auxY += g.y;
  coordinate.auxZ += g.z;
}

inline void AddTo(v3DVector& accumulator, const V& g) {
  accumulator.x += g.x;
  accumulator.y += g.y;
  accumulator.z += g.z;
}

}  // namespace

double RayCircleError(const v3DPoint& origin, const v3DVector& direction, const v3DPoint& centre,
                      const v3DVector& normal, double radius, vRayCircleDerivatives* derivatives) {
  const V o = Of(origin);
  const V d = Of(direction);
  const V n = Of(normal);
  const V w = Sub(Of(centre), o);
  const double a = Dot(n, d);
  const double b = Dot(n, w);
  if (derivatives) *derivatives = vRayCircleDerivatives();
  // A ray along the plane never meets it: the sample is left out rather than
  // given a huge value whose size would only depend on rounding.
  if (a == 0.0 || !std::isfinite(a)) return 0.0;
  // V = a w - b d is |a| times the hit's offset from the centre, so dist =
  // |V| / |a| whatever the lengths of n and d.
  const V offset = Combine(a, w, -b, d);
  const double length = std::sqrt(Dot(offset, offset));
  const double dist = length / std::fabs(a);
  const double e = dist - radius;
  if (!(e * e < kLargestError)) return kLargestError;
  if (!derivatives) return e * e;

  // d dist = u . dV - (dist / a) da with u = V / (|V| |a|); a ray through the
  // centre itself has no direction of steepest change and gives u = 0.
  const V u = length > 0.0 ? Scale(1.0 / (length * std::fabs(a)), offset) : V{0.0, 0.0, 0.0};
  const double alpha = Dot(u, w) - dist / a;
  const double beta = Dot(u, d);
  const double g = 2.0 * e;
  const V byW = Combine(g * a, u, -g * beta, n);
  derivatives->centre = ToVector(byW);
  derivatives->origin = ToVector(Scale(-1.0, byW));
  derivatives->direction = ToVector(Combine(g * alpha, n, -g * b, u));
  derivatives->normal = ToVector(Combine(g * alpha, d, -g * beta, w));
  derivatives->radius = -g;
  return e * e;
}

double CircleTraceSampleError(const v2DPoint& image, vPhoto& photo, vPointPosition& centre,
                              vCircleTermValues circle, double weight, int16_t gradient,
                              int16_t lensMode, int16_t lensCalibration) {
  vStation* station = photo.station;
  if (!station) return 0.0;
  v2DPoint film;
  photo.ProjectWithDistortion(1, image, film, 0.0, 0.0, 0, 0);
  v3DVector direction;
  double unusedX = 0.0;
  double unusedY = 0.0;
  photo.ImageRayDirection(1, film, direction, 0.0, 0.0, 0.0, unusedX, unusedY, 0, 0);

  if (!gradient) {
    return std::min(kLargestError, weight * RayCircleError(station->coordinate, direction,
                                                           centre.coordinate, circle.normal,
                                                           circle.radius, nullptr));
  }
  vRayCircleDerivatives dE;
  const double value = weight * RayCircleError(station->coordinate, direction, centre.coordinate,
                                               circle.normal, circle.radius, &dE);
  if (!(value < kLargestError)) return kLargestError;
  AddTo(centre.coordinate, Scale(weight, Of(dE.centre)));
  AddTo(station->coordinate, Scale(weight, Of(dE.origin)));
  AddTo(circle.normalGradient, Scale(weight, Of(dE.normal)));
  circle.radiusGradient += weight * dE.radius;
  // Back through the camera model: the direction's derivative reaches the
  // rotation (and the film position and focal length), the film position's
  // the interior values and the distortion.
  double filmX = 0.0;
  double filmY = 0.0;
  photo.ImageRayDirection(0, film, direction, weight * dE.direction.x, weight * dE.direction.y,
                          weight * dE.direction.z, filmX, filmY, lensMode, lensCalibration);
  photo.ProjectWithDistortion(0, image, film, filmX, filmY, lensMode, lensCalibration);
  return value;
}

double CirclePointError(vPointPosition& point, vPointPosition& centre, vCircleTermValues circle,
                        double weight, int16_t gradient) {
  const V s = Sub(Of(point.coordinate), Of(centre.coordinate));
  const V n = Of(circle.normal);
  const double h = Dot(s, n);
  const V across = Cross(s, n);
  const double rho = std::sqrt(Dot(across, across));
  const double e = rho - circle.radius;
  const double value = weight * (e * e + h * h);
  if (!(value < kLargestError)) return kLargestError;
  if (!gradient) return value;

  // d rho = (n x X) / rho . ds + (X x s) / rho . dn with X = s x n; a point on
  // the axis has no such direction and takes only the height's share.
  const double k = rho > 0.0 ? 2.0 * weight * e / rho : 0.0;
  const double kh = 2.0 * weight * h;
  const V byS = Combine(k, Cross(n, across), kh, n);
  AddTo(point.coordinate, byS);
  AddTo(centre.coordinate, Scale(-1.0, byS));
  AddTo(circle.normalGradient, Combine(k, Cross(across, s), kh, s));
  circle.radiusGradient += -2.0 * weight * e;
  return value;
}
