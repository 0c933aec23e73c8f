#pragma once
// One side of a photo's view pyramid: the wedge between two edge directions
// from an apex, opening by an angle. Tells whether a line passes through it
// and where across it.

#include "geometry/shape3d.h"
#include "geometry/vector3d.h"

class vViewWedge {
 public:
  // The edges are kept as given; an angle within 1e-6 of zero counts as
  // 1e-6 so that the wedge keeps a width.
  vViewWedge(const v3DPoint& apex, const v3DUnitVector& e1, const v3DUnitVector& e2, double angle);

  // Solves apex + u·e1 + v·e2 = the point where the line meets the wedge's
  // plane. False (u and v untouched) when the line runs along that plane;
  // otherwise true when the point lies inside the wedge (u > 0, |v| < s·u).
  bool IntersectRay(const vLine3d& line, double& u, double& v) const;
  // Maps a hit inside the wedge to 0 .. 1 across it.
  double Fraction(double u, double v) const;

 private:
  v3DPoint apex_;
  v3DUnitVector e1_;
  v3DUnitVector e2_;
  v3DUnitVector normal_;
  double sine_;
};
