#include "geometry/solve_cubic.h"

#include <algorithm>
#include <cmath>

namespace {

// A coefficient this small against the others counts as zero; the equation
// then has a lower degree (dividing by it would lose every root).
constexpr double kVanishing = 1e-12;
// The discriminant and constant of the reduced cubic count as zero when this
// small against the size of the roots (its sixth and third powers): rounding
// leaves them about a hundred times below it, while roots more than about
// 1e-6 of that size apart stand clear above it.
constexpr double kDegenerate = 1e-14;
constexpr double kThirdOfPi = 1.0471975511965976;

int SolveLinear(double c0, double c1, double roots[3]) {
  if (c1 == 0.0) return 0;
  roots[0] = -c0 / c1;
  return 1;
}

int SolveQuadratic(double c0, double c1, double c2, double roots[3]) {
  const double scale = std::max(std::fabs(c0), std::fabs(c1));
  if (std::fabs(c2) <= kVanishing * scale) return SolveLinear(c0, c1, roots);
  const double disc = c1 * c1 - 4.0 * c2 * c0;
  if (std::fabs(disc) <= kDegenerate * std::max(c1 * c1, std::fabs(4.0 * c2 * c0))) {
    roots[0] = -c1 / (2.0 * c2);
    return 1;
  }
  if (disc < 0.0) return 0;
  // The form that avoids cancellation between -c1 and the square root.
  const double q = -0.5 * (c1 + std::copysign(std::sqrt(disc), c1));
  roots[0] = q / c2;
  roots[1] = q != 0.0 ? c0 / q : 0.0;
  if (roots[1] == roots[0]) return 1;
  return 2;
}

double Evaluate(const double c[4], double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; }

// One or two Newton steps against the original coefficients, kept only while
// they bring the value closer to zero: the closed form loses digits when the
// cubic term is small against the others.
double Polish(const double c[4], double x) {
  for (int i = 0; i < 2; ++i) {
    const double f = Evaluate(c, x);
    const double df = (3.0 * c[3] * x + 2.0 * c[2]) * x + c[1];
    if (f == 0.0 || df == 0.0) break;
    const double next = x - f / df;
    if (!std::isfinite(next) || std::fabs(Evaluate(c, next)) >= std::fabs(f)) break;
    x = next;
  }
  return x;
}

}  // namespace

int SolveCubic(const double c[4], double roots[3]) {
  const double scale = std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])});
  if (c[3] == 0.0 || std::fabs(c[3]) <= kVanishing * scale) return SolveQuadratic(c[0], c[1], c[2], roots);

  const double a = c[2] / c[3];
  const double b = c[1] / c[3];
  const double k = c[0] / c[3];
  // Half the constant and a third of the linear term of the reduced cubic
  // y^3 + 3p y + 2q = 0, with x = y - a/3.
  const double q = (k - a * (b / 3.0 - a * a * (2.0 / 27.0))) / 2.0;
  const double p = (b - a * a / 3.0) / 3.0;
  const double d = q * q + p * p * p;
  // Size of the roots, against which "zero" is judged.
  const double size = std::max({std::fabs(a), std::sqrt(std::fabs(b)), std::cbrt(std::fabs(k))});
  const double size3 = size * size * size;

  int count = 0;
  if (std::fabs(d) > kDegenerate * size3 * size3) {
    if (d > 0.0) {
      const double s = std::sqrt(d);
      roots[0] = std::cbrt(s - q) - std::cbrt(s + q);
      count = 1;
    } else {
      const double phi = std::acos(std::clamp(-q / std::sqrt(-p * p * p), -1.0, 1.0));
      const double r = 2.0 * std::sqrt(-p);
      roots[0] = r * std::cos(phi / 3.0);
      roots[1] = -r * std::cos(phi / 3.0 + kThirdOfPi);
      roots[2] = -r * std::cos(phi / 3.0 - kThirdOfPi);
      count = 3;
    }
  } else if (std::fabs(q) > kDegenerate * size3) {
    const double u = std::cbrt(-q);
    roots[0] = 2.0 * u;
    roots[1] = -u;
    count = 2;
  } else {
    roots[0] = 0.0;
    count = 1;
  }
  for (int i = 0; i < count; ++i) roots[i] = Polish(c, roots[i] - a / 3.0);
  return count;
}
