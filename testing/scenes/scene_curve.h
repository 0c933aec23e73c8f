#pragma once
// Space curves of a synthetic scene made of cubic Bezier segments, and where
// a camera sees their points, worked out with plain maths: the truth against
// which a free-form curve recovered from its drawings is measured.

#include <vector>

#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_math.h"

namespace tsy::testing {

// Segment i runs through control points 3i to 3i + 3; a closed curve's last
// segment ends at control point 0. The parameter runs from 0 to the number
// of segments, one unit per segment.
struct SceneBezierCurve {
  std::vector<Vec3> controlPoints;
  bool closed = false;

  int SegmentCount() const;
  Vec3 PointAt(double t) const;
  // The smallest distance from the point to samples of the curve, the given
  // number per segment.
  double DistanceTo(const Vec3& point, int samplesPerSegment = 2000) const;
  // The largest distance of the curve's sampled points from their bounding
  // box's centre: the curve's size for relative tolerances.
  double Radius() const;
};

// Where the camera sees the curve's point at each parameter.
std::vector<ScenePicturePoint> ImageOfCurve(const SceneCamera& camera, const SceneBezierCurve& curve,
                                            const std::vector<double>& parameters);

}  // namespace tsy::testing
