#include "model/viewpoint_export.h"

namespace {

// The half turn as the viewpoint files have always been written with, not
// the full-precision pi: the last digits of the written angles depend on it.
constexpr double kHalfTurn = 3.1415926;

}  // namespace

vViewpointExport::vViewpointExport(const std::string& pictureName, const v3DPoint& at,
                                   const v3DPoint& lookingAt, const vQuaternion& turn,
                                   double value1, double value2, double value3)
    : name(pictureName), position(at), target(lookingAt), rotation(turn),
      values{value1, value2, value3} {}

double vViewpointExport::Orientation(v3DUnitVector& axis) const {
  vQuaternion halfTurn;
  halfTurn.SetAngleAxis(v3DVector(1.0, 0.0, 0.0), kHalfTurn);
  return rotation.Compose(halfTurn).AngleAxis(axis);
}
