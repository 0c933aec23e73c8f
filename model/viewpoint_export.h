#pragma once
// A camera viewpoint for the Inventor and VRML files: the picture's file
// name, where a solved photo's camera stands, what it looks at and how it
// is turned. A photo makes one for the exporters, which write it and then
// delete it.

#include <string>

#include "geometry/quaternion.h"
#include "geometry/vector3d.h"

class vViewpointExport {
 public:
  vViewpointExport(const std::string& name, const v3DPoint& position, const v3DPoint& target,
                   const vQuaternion& rotation, double value1, double value2, double value3);
  virtual ~vViewpointExport() = default;

  // The camera's turn as those files give it, an axis (unit) and an angle in
  // radians: a VRML camera looks along its -z with +y up, the photo's camera
  // along its +z with y down the picture, so the photo's rotation is
  // followed by a half turn about x.
  double Orientation(v3DUnitVector& axis) const;

  std::string name;  // the picture's file name, without its folder
  v3DPoint position;
  v3DPoint target;
  vQuaternion rotation;  // model directions into the camera frame, as the photo's
  double values[3];
  // The photo's angle of view across its shorter side (radians): the angle
  // a viewer spreads over the shorter side of its window. 0 when the photo
  // has no usable camera model, and then none is written.
  double angleOfView = 0.0;
};
