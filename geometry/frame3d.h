#pragma once
// A right-handed coordinate frame of model space: an origin and three unit
// axes. Surfaces and framed shapes carry one as a member.

#include "geometry/vector3d.h"

class vArchive;

class v3DFrame {
 public:
  // The model's own frame: origin 0, axes X, Y, Z.
  v3DFrame();
  // A frame on a normal: the z axis is taken as given (not normalised again),
  // the x axis is its perpendicular and the y axis z × x.
  v3DFrame(const v3DPoint& origin, const v3DUnitVector& zAxis);

  // Version word 0, the origin as a vector record, then the three axes as
  // unit-vector records: 106 bytes.
  virtual void Serialize(vArchive& ar);

  v3DPoint origin;
  v3DUnitVector xAxis;
  v3DUnitVector yAxis;
  v3DUnitVector zAxis;
};
