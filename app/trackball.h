#pragma once
// The virtual trackball of the 3D views: a drag on the window turns a ball
// centred where the drag began, so the part of the model under the cursor
// follows it. Positions are window pixels with y measured upwards.

#include "geometry/vector3d.h"

class vTrackball {
 public:
  // A drag begins at (x, y) on a ball of the given radius in pixels.
  void Begin(double x, double y, double radius);
  // The turn from the start of the drag to (x, y): an axis in window
  // coordinates (x right, y up, z towards the viewer; not of unit length,
  // zero when there is no turn) and the angle in radians about it.
  void Drag(double x, double y, v3DVector& axis, double& angle) const;
  void End() { dragging_ = false; }
  bool IsDragging() const { return dragging_; }

 private:
  double startX_ = 0.0;
  double startY_ = 0.0;
  double radius_ = 1.0;
  bool dragging_ = false;
};
