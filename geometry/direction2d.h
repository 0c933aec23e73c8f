#pragma once
// A unit direction in the plane; built from a zero vector it stays (0, 0).

#include "geometry/point2d.h"

class v2DDirection {
 public:
  v2DDirection() = default;
  explicit v2DDirection(const v2DVector& v);
  v2DDirection(double dx, double dy);
  virtual ~v2DDirection() = default;
  v2DDirection(const v2DDirection&) = default;
  v2DDirection& operator=(const v2DDirection&) = default;

  // Stores and normalises.
  virtual void Set(double dx, double dy);
  // Divides by the length when it is above 0, else leaves the components.
  void Normalize();
  // The direction's angle in radians from the x axis, from about -pi to pi/2
  // plus a right angle; the negative x axis gives about -pi.
  double Angle() const;
  v2DVector Vector() const { return v2DVector(x, y); }

  double x = 1.0;
  double y = 0.0;
};
