/*
 * Evaluates chains of cubic Bezier segments and derives distance, size and camera views from
 * points sampled along them. SegmentCount fixes the parameter range, and PointAt turns a parameter
 * into a segment and a place within it; the other functions build on PointAt. Distance and size
 * are therefore as fine as the sampling, not exact.
 */
#include "testing/scenes/scene_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tsy::testing {

// An open curve needs one more point than three per segment, a closed one reuses point 0. Six
// points make two closed segments but only one open one.
int SceneBezierCurve::SegmentCount() const {
  const int n = static_cast<int>(controlPoints.size());
  if (closed) return n >= 3 ? n / 3 : 0;
  return n >= 4 ? (n - 1) / 3 : 0;
}

Vec3 SceneBezierCurve::PointAt(double t) const {
  const int segments = SegmentCount();
  if (segments == 0) return controlPoints.empty() ? Vec3{} : controlPoints.front();
  // The clamp gives the curve's end to the last segment: with two segments, t = 2 becomes i = 1
  // and u = 1. Parameters outside the range extend the end segments' cubics.
  const int i = std::clamp(static_cast<int>(std::floor(t)), 0, segments - 1);
  const double u = t - i;
  const double v = 1.0 - u;
  // The remainder closes the curve: with six points, the last segment's index 6 becomes 0.
  const auto at = [this](int k) { return controlPoints[static_cast<std::size_t>(k) % controlPoints.size()]; };
  return at(3 * i) * (v * v * v) + at(3 * i + 1) * (3.0 * u * v * v) + at(3 * i + 2) * (3.0 * u * u * v) +
         at(3 * i + 3) * (u * u * u);
}

double SceneBezierCurve::DistanceTo(const Vec3& point, int samplesPerSegment) const {
  double best = std::numeric_limits<double>::infinity();
  // The loop includes both ends of the curve. Without segments it still measures the single point
  // PointAt(0) gives; samplesPerSegment must be positive.
  const int total = SegmentCount() * samplesPerSegment;
  for (int k = 0; k <= total; ++k) {
    best = std::min(best, Distance(point, PointAt(static_cast<double>(k) / samplesPerSegment)));
  }
  return best;
}

double SceneBezierCurve::Radius() const {
  const int total = SegmentCount() * 100;
  Vec3 lo = PointAt(0.0);
  Vec3 hi = lo;
  // The samples are kept because the box's centre is known only after all of them have been seen.
  std::vector<Vec3> samples;
  for (int k = 0; k <= total; ++k) {
    const Vec3 p = PointAt(k / 100.0);
    samples.push_back(p);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vec3 centre = (lo + hi) * 0.5;
  double radius = 0.0;
  for (const Vec3& p : samples) radius = std::max(radius, Distance(p, centre));
  return radius;
}

std::vector<ScenePicturePoint> ImageOfCurve(const SceneCamera& camera, const SceneBezierCurve& curve,
                                            const std::vector<double>& parameters) {
  std::vector<ScenePicturePoint> seen;
  seen.reserve(parameters.size());
  for (double t : parameters) seen.push_back(camera.Project(curve.PointAt(t)));
  return seen;
}

}  // namespace tsy::testing
