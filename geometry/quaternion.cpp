/*
 * Keeps a rotation as a unit quaternion and as a 3x3 matrix, and converts between them on demand.
 * The state tells which form is newer: setting the quaternion makes the matrix stale until
 * GetMatrix rebuilds it, while SetMatrix leaves the old quaternion in place until GetQuaternion
 * calls FromMatrix. That conversion feeds the matrix columns to the orientation fit, which writes
 * its answer back through Set. Gradients are collected per matrix entry and turned into
 * derivatives by the raw quaternion when read.
 */
#include "geometry/quaternion.h"

#include <algorithm>
#include <cmath>

#include "geometry/eigen4.h"
#include "platform/archive.h"

namespace {

// Below this length a quaternion carries no usable direction.
constexpr double kShortest = 0.0001;

// The stored matrix of the unit quaternion (w, x, y, z), row order.
void MatrixOf(const double q[4], double m[9]) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  m[0] = 1.0 - 2.0 * (y * y + z * z);
  // The signs fix the direction of turning: w = z = 0.7071 gives m[1] = 1 and m[3] = -1, so
  // RotatePoint takes (1, 0, 0) to (0, -1, 0). MatrixDerivatives and the fit depend on them.
  m[1] = 2.0 * (x * y + w * z);
  m[2] = 2.0 * (x * z - w * y);
  m[3] = 2.0 * (x * y - w * z);
  m[4] = 1.0 - 2.0 * (x * x + z * z);
  m[5] = 2.0 * (y * z + w * x);
  m[6] = 2.0 * (x * z + w * y);
  m[7] = 2.0 * (y * z - w * x);
  m[8] = 1.0 - 2.0 * (x * x + y * y);
}

// d m[i] / d q[k] of MatrixOf, row i, column k (w, x, y, z).
void MatrixDerivatives(const double q[4], double d[9][4]) {
  const double w = 2.0 * q[0], x = 2.0 * q[1], y = 2.0 * q[2], z = 2.0 * q[3];
  const double rows[9][4] = {
      {0.0, 0.0, -2.0 * y, -2.0 * z},
      {z, y, x, w},
      {-y, z, -w, x},
      {-z, y, x, -w},
      {0.0, -2.0 * x, 0.0, -2.0 * z},
      {x, w, z, y},
      {y, z, w, x},
      {-x, -w, z, y},
      {0.0, -2.0 * x, -2.0 * y, 0.0},
  };
  std::copy(&rows[0][0], &rows[0][0] + 36, &d[0][0]);
}

}  // namespace

// ---- vQuaternion ----

vQuaternion::vQuaternion()
    : q_{1.0, 0.0, 0.0, 0.0}, raw_{1.0, 0.0, 0.0, 0.0}, state_(kMatrixStale), m_{} {}

vQuaternion::vQuaternion(const vQuaternion& other) : state_(kMatrixStale), m_{} {
  std::copy_n(other.q_, 4, q_);
  std::copy_n(other.raw_, 4, raw_);
}

vQuaternion& vQuaternion::operator=(const vQuaternion& other) {
  std::copy_n(other.q_, 4, q_);
  std::copy_n(other.raw_, 4, raw_);
  state_ = kMatrixStale;
  return *this;
}

void vQuaternion::Set(double w, double x, double y, double z) {
  raw_[0] = w;
  raw_[1] = x;
  raw_[2] = y;
  raw_[3] = z;
  Normalize();
  state_ = kMatrixStale;
}

// Reads raw_ and writes q_, so raw_ keeps its length: (3, 0, 4, 0) has length 5 and gives q_ =
// (0.6, 0, 0.8, 0). A NaN length fails the test below and also yields the identity.
void vQuaternion::Normalize() {
  const double length = std::sqrt(raw_[0] * raw_[0] + raw_[1] * raw_[1] + raw_[2] * raw_[2] + raw_[3] * raw_[3]);
  // An infinite length would leave no direction either.
  if (length > kShortest && std::isfinite(length)) {
    for (int k = 0; k < 4; ++k) q_[k] = raw_[k] / length;
  } else {
    q_[0] = 1.0;
    q_[1] = q_[2] = q_[3] = 0.0;
  }
}

// The entries are taken without a check that they form a rotation; q_ and raw_ keep their old
// values for now.
void vQuaternion::SetMatrix(const double m[9]) {
  std::copy_n(m, 9, m_);
  state_ = kMatrixSet;
}

void vQuaternion::GetMatrix(double m[9]) const {
  if (state_ == kMatrixStale) {
    MatrixOf(q_, m_);
    state_ = kCurrent;
  }
  std::copy_n(m_, 9, m);
}

void vQuaternion::GetQuaternion(double& w, double& x, double& y, double& z) {
  if (state_ == kMatrixSet) FromMatrix();
  w = q_[0];
  x = q_[1];
  y = q_[2];
  z = q_[3];
}

void vQuaternion::GetRawQuaternion(double& w, double& x, double& y, double& z) const {
  w = raw_[0];
  x = raw_[1];
  y = raw_[2];
  z = raw_[3];
}

void vQuaternion::UpdateMatrix() {
  MatrixOf(q_, m_);
  state_ = kCurrent;
}

v3DVector vQuaternion::RotatePoint(const v3DVector& v) const {
  double m[9];
  GetMatrix(m);
  return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
          m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// Multiplies by the transpose, which undoes RotatePoint only if the matrix is orthonormal.
v3DVector vQuaternion::RotateInverse(const v3DVector& v) const {
  double m[9];
  GetMatrix(m);
  return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
          m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

// The product stands for this rotation applied first and the other one second.
vQuaternion vQuaternion::Compose(const vQuaternion& other) const {
  const double aw = q_[0], ax = q_[1], ay = q_[2], az = q_[3];
  const double bw = other.q_[0], bx = other.q_[1], by = other.q_[2], bz = other.q_[3];
  vQuaternion result;
  result.q_[0] = aw * bw - (ax * bx + ay * by + az * bz);
  result.q_[1] = aw * bx + bw * ax + (ay * bz - az * by);
  result.q_[2] = aw * by + bw * ay + (az * bx - ax * bz);
  result.q_[3] = aw * bz + bw * az + (ax * by - ay * bx);
  return result;
}

// The axis must have unit length, because q_ is written directly and Normalize is not called.
void vQuaternion::SetAngleAxis(const v3DVector& axis, double angle) {
  const double s = std::sin(angle / 2.0);
  q_[0] = std::cos(angle / 2.0);
  q_[1] = s * axis.x;
  q_[2] = s * axis.y;
  q_[3] = s * axis.z;
  state_ = kMatrixStale;
}

double vQuaternion::AngleAxis(v3DVector& axis) const {
  axis.SetXYZ(q_[1], q_[2], q_[3]);
  // A product of unit quaternions may round to just beyond 1.
  return 2.0 * std::acos(std::clamp(q_[0], -1.0, 1.0));
}

// ---- vQuatRotation ----

vQuatRotation::vQuatRotation() { ClearGradients(); }

// The third row is the direction that RotatePoint carries onto the z axis.
v3DUnitVector vQuatRotation::GetRow3() const {
  double m[9];
  GetMatrix(m);
  return v3DUnitVector(m[6], m[7], m[8]);
}

void vQuatRotation::ClearGradients() {
  std::fill_n(quatGradient_, 4, 0.0);
  std::fill_n(matrixGradient_, 9, 0.0);
  gradientStale_ = 0;
}

void vQuatRotation::AddMatrixGradient(const double g[9]) {
  for (int i = 0; i < 9; ++i) matrixGradient_[i] += g[i];
  gradientStale_ = 1;
}

void vQuatRotation::GetMatrixGradient(double g[9]) const { std::copy_n(matrixGradient_, 9, g); }

void vQuatRotation::GetQuatGradient(double& w, double& x, double& y, double& z) {
  if (gradientStale_) UpdateQuatGradient();
  w = quatGradient_[0];
  x = quatGradient_[1];
  y = quatGradient_[2];
  z = quatGradient_[3];
}

void vQuatRotation::UpdateQuatGradient() {
  // With u = p / |p|: d/dp = (I - u u^T) / |p| applied to d/du, so the
  // derivative is orthogonal to p and scaling p changes nothing.
  double p[4];
  GetRawQuaternion(p[0], p[1], p[2], p[3]);
  double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2] + p[3] * p[3]);
  // This must match the test in Normalize, or the gradient would be taken at another rotation; the
  // negation also catches a NaN length.
  if (!(length > kShortest) || !std::isfinite(length)) {
    // The rotation in use is the identity then; differentiate there.
    p[0] = 1.0;
    p[1] = p[2] = p[3] = 0.0;
    length = 1.0;
  }
  double u[4];
  for (int k = 0; k < 4; ++k) u[k] = p[k] / length;
  double d[9][4];
  MatrixDerivatives(u, d);
  double byU[4] = {0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 9; ++i) {
    for (int k = 0; k < 4; ++k) byU[k] += matrixGradient_[i] * d[i][k];
  }
  const double radial = u[0] * byU[0] + u[1] * byU[1] + u[2] * byU[2] + u[3] * byU[3];
  // With p = (2, 0, 0, 0) and a gradient of 1 on m[5] alone, byU is (0, 2, 0, 0), radial is 0 and
  // (0, 1, 0, 0) is added.
  for (int k = 0; k < 4; ++k) quatGradient_[k] += (byU[k] - radial * u[k]) / length;
  gradientStale_ = 0;
}

void vQuatRotation::FromMatrix() {
  double m[9];
  GetMatrix(m);
  vOrientationFit fit;
  const v3DVector axes[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  for (int k = 0; k < 3; ++k) {
    // Column k is what RotatePoint makes of axis k; normalizing it keeps a uniform scale in the
    // matrix from affecting the fit.
    v3DVector column(m[k], m[3 + k], m[6 + k]);
    column.Normalize();
    fit.AddPair(column, axes[k], 1.0);
  }
  // Solve sets the quaternion only; the matrix stays exactly as it was set.
  if (fit.Solve(*this)) SetState(kCurrent);
}

void vQuatRotation::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    double w, x, y, z;
    GetQuaternion(w, x, y, z);
    ar << w << x << y << z;
  } else {
    // All four values are read and checked before the rotation is touched, so a throw here leaves
    // it unchanged.
    double q[4];
    for (double& v : q) {
      v = ar.ReadDouble();
      if (!std::isfinite(v)) throw vArchiveError("rotation with a component that is not a number");
    }
    SetQuaternion(q[0], q[1], q[2], q[3]);
  }
}

// ---- vOrientationFit ----

void vOrientationFit::AddPair(const v3DVector& p, const v3DVector& q, double w) {
  ++count_;
  s_ += w * v3DVector::Dot(p, q);
  const v3DVector cross = v3DVector::Cross(p, q);
  c_ = v3DVector(c_.x + w * cross.x, c_.y + w * cross.y, c_.z + w * cross.z);
  // These sums form the upper half of the symmetric w * (p q^T + q p^T); on the diagonal both
  // products are equal, hence the 2.0.
  a11_ += 2.0 * w * p.x * q.x;
  a12_ += w * (p.x * q.y + q.x * p.y);
  a13_ += w * (p.x * q.z + q.x * p.z);
  a22_ += 2.0 * w * p.y * q.y;
  a23_ += w * (p.y * q.z + q.y * p.z);
  a33_ += 2.0 * w * p.z * q.z;
}

int16_t vOrientationFit::Solve(vQuaternion& rotation) const {
  // A single pair leaves the turn about its own direction open, so the fit fails and rotation
  // stays untouched.
  if (count_ < 2) return 0;
  double w, x, y, z;
  // The ten values are the upper triangle of a symmetric matrix whose quadratic form, for a unit
  // quaternion, is the weighted sum of p dot RotatePoint(q), so the top eigenvector fits best. For
  // the columns of the quarter turn w = z = 0.7071, the w and z block is 1, 2, 2, 1 with top
  // eigenvalue 3 and w = z again.
  LargestEigenvector4(s_, c_.x, c_.y, c_.z, a11_ - s_, a12_, a13_, a22_ - s_, a23_, a33_ - s_, w, x, y, z);
  rotation.Set(w, x, y, z);
  return 1;
}
