#pragma once
// The closest approach of two 3D lines: how a point seen along two rays is
// triangulated.

#include "geometry/vector3d.h"

class vLine3d;

// The distance between the closest points of the lines p1 + t1·d1 and
// p2 + t2·d2, or -1 when the lines are parallel (then t1 and t2 are left as
// they were). The directions need not be unit vectors; t1 and t2 are in the
// directions' own lengths.
double LineLineClosestApproach(const v3DPoint& p1, const v3DVector& d1, const v3DPoint& p2,
                               const v3DVector& d2, double& t1, double& t2);

// The same for two lines (origin and direction); when they are not parallel
// the midpoint of the two closest points is also written.
double ClosestApproachOfLines(const vLine3d& a, const vLine3d& b, v3DPoint& midpoint, double& ta,
                              double& tb);
