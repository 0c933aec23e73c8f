/*
 * Builds coordinate frames and moves them through an archive, leaving the encoding of each vector
 * to the vector itself.
 */
#include "geometry/frame3d.h"

#include <cstdint>

#include "platform/archive.h"

v3DFrame::v3DFrame()
    : xAxis(1.0, 0.0, 0.0), yAxis(0.0, 1.0, 0.0), zAxis(0.0, 0.0, 1.0) {}

v3DFrame::v3DFrame(const v3DPoint& at, const v3DUnitVector& normal)
    : origin(at), zAxis(normal) {
  zAxis.Perpendicular(xAxis);
  // The order z × x matters: x × z would make the frame left-handed.
  yAxis = MakeUnitVector(v3DVector::Cross(zAxis, xAxis));
}

void v3DFrame::Serialize(vArchive& ar) {
  // The origin travels as a plain vector, so loading does not normalise it.
  v3DVector stored(origin.x, origin.y, origin.z);
  if (ar.IsStoring()) {
    ar << uint16_t{0};
    stored.Serialize(ar);
    xAxis.Serialize(ar);
    yAxis.Serialize(ar);
    zAxis.Serialize(ar);
    return;
  }
  // Loaded into copies first, so a short file leaves the frame as it was.
  v3DUnitVector x, y, z;
  uint16_t version = 0;
  ar >> version;
  stored.Serialize(ar);
  x.Serialize(ar);
  y.Serialize(ar);
  z.Serialize(ar);
  origin = v3DPoint(stored.x, stored.y, stored.z);
  xAxis = x;
  yAxis = y;
  zAxis = z;
}
