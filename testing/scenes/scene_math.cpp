/*
 * Carries out the vector, matrix, rotation and random number work of the scenes. Matrix products
 * and transposes are built from the row and column accessors, so the storage order matters only
 * there and in the nine-number initialisers. Rotations can be made from an axis and angle, turned
 * into a quaternion or compared by angle. The noise keeps state between calls, so its results
 * depend on the seed and on the order of calls.
 */
#include "testing/scenes/scene_math.h"

#include <cmath>
#include <numbers>

namespace tsy::testing {

double Vec3::Norm() const { return std::sqrt(Dot(*this)); }

Vec3 Vec3::Normalized() const {
  const double n = Norm();
  return n > 0.0 ? *this / n : *this;
}

double Distance(const Vec3& a, const Vec3& b) { return (a - b).Norm(); }

Mat3 Mat3::FromRows(const Vec3& r0, const Vec3& r1, const Vec3& r2) {
  return Mat3{{r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z}};
}

Mat3 Mat3::FromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2) {
  // The columns are laid down as rows and then transposed, which keeps the element order in one
  // place.
  return FromRows(c0, c1, c2).Transposed();
}

Vec3 Mat3::operator*(const Vec3& v) const { return {Row(0).Dot(v), Row(1).Dot(v), Row(2).Dot(v)}; }

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r = Zero();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r(i, j) = Row(i).Dot(o.Column(j));
  }
  return r;
}

Mat3 Mat3::Transposed() const { return FromRows(Column(0), Column(1), Column(2)); }

// The triple product of the rows: 1 for a rotation, -1 for one combined with a mirroring.
double Mat3::Determinant() const { return Row(0).Dot(Row(1).Cross(Row(2))); }

// Rodrigues' formula. A quarter turn about z gives the first column (0, 1, 0), so x goes to y. The
// axis may have any length but zero: a zero axis yields cos(angle) times the identity, which is in
// general no rotation.
Mat3 RotationAboutAxis(const Vec3& axis, double angle) {
  const Vec3 u = axis.Normalized();
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double t = 1.0 - c;
  return Mat3{{t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y,
               t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x,
               t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c}};
}

std::array<double, 4> QuaternionOfRotation(const Mat3& r) {
  // Shepperd's choice: divide by the largest of the four candidates, so that
  // no component comes from a difference of nearly equal numbers.
  const double t = r(0, 0) + r(1, 1) + r(2, 2);
  std::array<double, 4> q{};
  // The trace is 4w^2 - 1, so s is 4w here, and 4 times the chosen component in the other
  // branches. The identity has t = 3, s = 4 and q = (1, 0, 0, 0); a half turn about x has t = -1
  // and goes to the next branch.
  if (t >= r(0, 0) && t >= r(1, 1) && t >= r(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + t);
    q = {s / 4, (r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s};
  } else if (r(0, 0) >= r(1, 1) && r(0, 0) >= r(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + r(0, 0) - r(1, 1) - r(2, 2));
    q = {(r(2, 1) - r(1, 2)) / s, s / 4, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s};
  } else if (r(1, 1) >= r(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 - r(0, 0) + r(1, 1) - r(2, 2));
    q = {(r(0, 2) - r(2, 0)) / s, (r(0, 1) + r(1, 0)) / s, s / 4, (r(1, 2) + r(2, 1)) / s};
  } else {
    const double s = 2.0 * std::sqrt(1.0 - r(0, 0) - r(1, 1) + r(2, 2));
    q = {(r(1, 0) - r(0, 1)) / s, (r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, s / 4};
  }
  // q and -q are the same rotation; this picks the one with w >= 0. At a half turn w is 0 and
  // either sign may remain.
  if (q[0] < 0.0) {
    for (double& c : q) c = -c;
  }
  // Takes out the small error in length left by a matrix that is a rotation only to rounding.
  double norm = 0.0;
  for (double c : q) norm += c * c;
  norm = std::sqrt(norm);
  for (double& c : q) c /= norm;
  return q;
}

double RotationAngleBetween(const Mat3& a, const Mat3& b) {
  const Mat3 r = a * b.Transposed();
  // From both the cosine (trace) and the sine (skew part): acos alone loses
  // half the digits near zero, where the tests look.
  const double c = (r(0, 0) + r(1, 1) + r(2, 2) - 1.0) / 2.0;
  // The skew part's length is twice the sine. For a quarter turn c is 0 and the length 2, giving
  // atan2(1, 0) = pi / 2; for a half turn the sine is 0 and c = -1 gives pi.
  const Vec3 skew{r(2, 1) - r(1, 2), r(0, 2) - r(2, 0), r(1, 0) - r(0, 1)};
  return std::atan2(skew.Norm() / 2.0, c);
}

double SceneNoise::Uniform() {
  // 53 random bits, offset by half a step so that 0 never comes out.
  const uint64_t bits = engine_() >> 11;
  // The divisor is 2^53, so the smallest result is 2^-54. Gaussian takes the logarithm of this
  // value and needs it above 0.
  return (static_cast<double>(bits) + 0.5) / 9007199254740992.0;
}

// Two uniform draws make two numbers, and the second waits for the next call. Calling Uniform in
// between leaves the waiting number alone but changes the draws after it.
double SceneNoise::Gaussian() {
  if (haveSpare_) {
    haveSpare_ = false;
    return spare_;
  }
  // Radius and angle are drawn in separate statements, so the order of the two draws is fixed and
  // a seed gives the same sequence with every compiler.
  const double r = std::sqrt(-2.0 * std::log(Uniform()));
  const double a = 2.0 * std::numbers::pi * Uniform();
  spare_ = r * std::sin(a);
  haveSpare_ = true;
  return r * std::cos(a);
}

}  // namespace tsy::testing
