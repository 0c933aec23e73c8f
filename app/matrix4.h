#pragma once
// A 4 x 4 matrix of the 3D views: model, rotation, view and projection
// transforms acting on column vectors (p' = M p), kept in doubles so that a
// rotation built up from many drags loses little; the renderer takes it as
// floats, column after column.

#include <array>

#include "geometry/vector3d.h"

class vMatrix4 {
 public:
  // The identity.
  vMatrix4();

  static vMatrix4 Identity() { return vMatrix4(); }
  static vMatrix4 FromRows(const std::array<std::array<double, 4>, 4>& rows);
  static vMatrix4 Translation(double x, double y, double z);
  // The right-handed rotation by the angle (radians) about the axis, which
  // need not be of unit length; the identity for a zero axis.
  static vMatrix4 Rotation(double angle, const v3DVector& axis);
  // The perspective projection of the frustum whose near rectangle runs
  // from left to right and bottom to top at distance nearPlane in front of
  // the eye, which looks along -z; depths from nearPlane to farPlane map to
  // -1 to 1.
  static vMatrix4 Frustum(double left, double right, double bottom, double top, double nearPlane,
                          double farPlane);

  double operator()(int row, int column) const { return m_[row][column]; }
  double& operator()(int row, int column) { return m_[row][column]; }
  vMatrix4 operator*(const vMatrix4& other) const;

  // The point moved by the whole matrix, divided by its fourth coordinate.
  v3DPoint Apply(const v3DPoint& point) const;
  // The vector turned by the upper-left 3 x 3 part.
  v3DVector Turn(const v3DVector& vector) const;
  vMatrix4 Transposed() const;
  // Makes the upper-left 3 x 3 part a rotation again (Gram-Schmidt on its
  // rows), undoing the drift that many products leave.
  void Orthonormalize();
  // The column-major floats that OpenGL takes.
  std::array<float, 16> ColumnMajor() const;

 private:
  std::array<std::array<double, 4>, 4> m_{};
};
