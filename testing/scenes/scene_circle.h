#pragma once
// Circles and arcs of a synthetic scene and the ellipses a camera shows of
// them, worked out with plain maths: the image conic is fitted to projected
// points of the circle on the film, where millimetres are the same across
// and down, and its principal axes are taken there.

#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_math.h"

namespace tsy::testing {

struct SceneCircle {
  Vec3 centre;
  Vec3 normal;  // unit
  double radius = 1.0;

  // The point at the angle (degrees) from a fixed direction in the plane,
  // turning right-handed about the normal.
  Vec3 PointAt(double degrees) const;
};

// An image ellipse in picture fractions, as the program keeps one: the
// point at parameter t is centre + cos t * axis1 + sin t * axis2, the two
// axis vectors along the ellipse's principal axes on the film.
struct SceneEllipse {
  bool valid = false;
  double centreX = 0.0;
  double centreY = 0.0;
  double axis1X = 0.0;
  double axis1Y = 0.0;
  double axis2X = 0.0;
  double axis2Y = 0.0;
  // The parameter range of an arc (the whole turn from 0 for a circle).
  double startAngle = 0.0;
  double endAngle = 0.0;

  void PointAt(double t, double& x, double& y) const;
  // The parameter of a picture position on the ellipse (or of its
  // direction from the centre).
  double ParameterOf(double x, double y) const;
};

// The ellipse the camera shows of the circle; for an arc (from and to in
// degrees, to > from) the parameter range runs from the start of the arc
// through its middle to its end. Not valid when part of the circle is
// behind the camera. The camera must be a plain pinhole.
SceneEllipse ImageOfCircle(const SceneCamera& camera, const SceneCircle& circle,
                           double fromDegrees = 0.0, double toDegrees = 360.0);

}  // namespace tsy::testing
