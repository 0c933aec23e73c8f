/*
 * Builds and combines 4 x 4 transforms for column vectors. The factories start from the identity
 * and overwrite the entries they need, and a product chains two transforms with the right-hand one
 * acting first. Apply divides by the fourth coordinate and so suits projections too, while Turn
 * leaves the translation out.
 */
#include "app/matrix4.h"

#include <cmath>

vMatrix4::vMatrix4() {
  for (int i = 0; i < 4; ++i) m_[i][i] = 1.0;
}

vMatrix4 vMatrix4::FromRows(const std::array<std::array<double, 4>, 4>& rows) {
  vMatrix4 result;
  result.m_ = rows;
  return result;
}

vMatrix4 vMatrix4::Translation(double x, double y, double z) {
  vMatrix4 result;
  result.m_[0][3] = x;
  result.m_[1][3] = y;
  result.m_[2][3] = z;
  return result;
}

vMatrix4 vMatrix4::Rotation(double angle, const v3DVector& axis) {
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  vMatrix4 result;
  // Written as a negation so that a NaN length gives the identity as well as a zero one.
  if (!(length > 0.0)) return result;
  const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
  // A quarter turn about z has c = 0, s = 1, t = 1: the rows begin (0, -1, 0) and (1, 0, 0), which
  // takes the x axis to the y axis.
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  result.m_[0] = {t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0};
  result.m_[1] = {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0};
  result.m_[2] = {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0};
  return result;
}

vMatrix4 vMatrix4::Frustum(double left, double right, double bottom, double top, double nearPlane,
                           double farPlane) {
  vMatrix4 result;
  result.m_[0] = {2.0 * nearPlane / (right - left), 0.0, (right + left) / (right - left), 0.0};
  result.m_[1] = {0.0, 2.0 * nearPlane / (top - bottom), (top + bottom) / (top - bottom), 0.0};
  // With planes 1 and 3 this row is (0, 0, -2, -3): z = -1 gives -1 / 1 = -1 and z = -3 gives 3 /
  // 3 = 1. Opposite bounds must differ, as their differences are divisors.
  result.m_[2] = {0.0, 0.0, -(farPlane + nearPlane) / (farPlane - nearPlane),
                  -2.0 * farPlane * nearPlane / (farPlane - nearPlane)};
  result.m_[3] = {0.0, 0.0, -1.0, 0.0};
  return result;
}

vMatrix4 vMatrix4::operator*(const vMatrix4& other) const {
  vMatrix4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m_[r][k] * other.m_[k][c];
      result.m_[r][c] = sum;
    }
  }
  return result;
}

v3DPoint vMatrix4::Apply(const v3DPoint& p) const {
  double out[4];
  for (int r = 0; r < 4; ++r) out[r] = m_[r][0] * p.x + m_[r][1] * p.y + m_[r][2] * p.z + m_[r][3];
  // A zero fourth coordinate leaves the point undivided instead of making it infinite.
  const double w = out[3] != 0.0 ? out[3] : 1.0;
  return v3DPoint(out[0] / w, out[1] / w, out[2] / w);
}

v3DVector vMatrix4::Turn(const v3DVector& v) const {
  return v3DVector(m_[0][0] * v.x + m_[0][1] * v.y + m_[0][2] * v.z,
                   m_[1][0] * v.x + m_[1][1] * v.y + m_[1][2] * v.z,
                   m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z);
}

vMatrix4 vMatrix4::Transposed() const {
  vMatrix4 result;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) result.m_[r][c] = m_[c][r];
  }
  return result;
}

void vMatrix4::Orthonormalize() {
  auto dot = [this](int a, int b) {
    return m_[a][0] * m_[b][0] + m_[a][1] * m_[b][1] + m_[a][2] * m_[b][2];
  };
  for (int row = 0; row < 3; ++row) {
    for (int earlier = 0; earlier < row; ++earlier) {
      // Earlier rows already have unit length or are zero, so the dot product is the share to take
      // off without a division.
      const double d = dot(row, earlier);
      for (int k = 0; k < 3; ++k) m_[row][k] -= d * m_[earlier][k];
    }
    const double length = std::sqrt(dot(row, row));
    if (length > 0.0) {
      for (int k = 0; k < 3; ++k) m_[row][k] /= length;
    }
  }
}

std::array<float, 16> vMatrix4::ColumnMajor() const {
  std::array<float, 16> out{};
  for (int c = 0; c < 4; ++c) {
    // The x translation, entry (0, 3), lands at index 12.
    for (int r = 0; r < 4; ++r) out[static_cast<std::size_t>(4 * c + r)] = static_cast<float>(m_[r][c]);
  }
  return out;
}
