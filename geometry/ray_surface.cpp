#include "geometry/ray_surface.h"

#include <cmath>

#include "geometry/closest_approach.h"
#include "geometry/curve2d.h"
#include "geometry/line2d.h"

namespace {

// Relative size below which a cross product counts as zero: a line through
// the camera, or a line in the camera's own plane parallel to the picture.
constexpr double kDegenerate = 1e-18;

v3DVector Along(const v3DVector& a, double s) { return v3DVector::Scaled(s, a); }

}  // namespace

// ---- vRaySurface ----

vRaySurface::vRaySurface(const v3DPoint& camera, const v3DFrame& frame, const vCurve2d* curve)
    : vSurface(frame), curve_(curve), camera_(camera) {}

v3DPoint vRaySurface::PlaceImagePoint(double x, double y) const {
  return frame_.origin.Plus(v3DVector::Sum(Along(frame_.xAxis, x), Along(frame_.yAxis, y)));
}

vLine3d vRaySurface::RayAt(double u) const {
  v2DPoint image;
  curve_->PointAt(u, image);
  return vLine3d(camera_, MakeUnitVector(PlaceImagePoint(image.x, image.y).Minus(camera_)));
}

v3DPoint vRaySurface::PointAt(double u, double v) const { return RayAt(u).PointAt(v); }

v3DUnitVector vRaySurface::Normal(double u, double /*v*/) const {
  const v2DDirection tangent = curve_->TangentAt(u);
  const v3DUnitVector across =
      MakeUnitVector(v3DVector::Sum(Along(frame_.xAxis, tangent.x), Along(frame_.yAxis, tangent.y)));
  return MakeUnitVector(v3DVector::Cross(RayAt(u).direction, across));
}

int vRaySurface::FindMatches(const vLine3d& line, vLinkedList<v3DCandidatePoint>& candidates,
                             double tolerance, double low, double high) const {
  // The line is seen in the picture where the plane through the camera and
  // the line cuts the picture plane: a picture point P is on it when
  // m · (P − camera) = 0 with m = D × (L − camera). Points behind the camera
  // land on the same picture line, so their hits are sorted out below by the
  // side of the camera on which the ray meets the line.
  const v3DVector toLine = line.origin.Minus(camera_);
  const v3DVector m = v3DVector::Cross(line.direction, toLine);
  const double mSquared = m.LengthSquared();
  // A line through the camera is seen as one point, not as a line.
  if (mSquared <= kDegenerate * line.direction.LengthSquared() * toLine.LengthSquared()) {
    return candidates.Count();
  }
  const double a = v3DVector::Dot(m, frame_.xAxis);
  const double b = v3DVector::Dot(m, frame_.yAxis);
  const double c = v3DVector::Dot(m, frame_.origin.Minus(camera_));
  const double abSquared = a * a + b * b;
  // A line in the camera's plane parallel to the picture is seen nowhere.
  if (abSquared <= kDegenerate * mSquared) return candidates.Count();

  // The picture line a·x + b·y + c = 0, running the way the line's direction
  // moves across the picture as seen square-on.
  const double norm = std::sqrt(abSquared);
  v2DVector along(-b / norm, a / norm);
  const double seenX = v3DVector::Dot(line.direction, frame_.xAxis);
  const double seenY = v3DVector::Dot(line.direction, frame_.yAxis);
  if (along.x * seenX + along.y * seenY < 0.0) along = along.Negated();
  const v2DPoint base(-c * a / abSquared, -c * b / abSquared);
  const v2DLine seen(base, along);

  vLinkedList<v2DCurvePoint> hits;
  curve_->IntersectLine(seen, hits, tolerance, low, high);
  for (const v2DCurvePoint* hit : hits) {
    const vLine3d ray = RayAt(hit->t);
    v3DPoint midpoint;
    double onLine = 0.0, onRay = 0.0;
    const double gap = ClosestApproachOfLines(line, ray, midpoint, onLine, onRay);
    // Where the ray meets the line behind the camera the line is not seen.
    if (gap != -1.0 && onRay < 0.0) continue;
    auto* candidate = new v3DCandidatePoint;
    candidate->line = &line;
    candidate->raySurface = this;
    candidate->lineParam = onLine;
    candidate->itemParam = hit->t;
    candidate->rayParam = onRay;
    candidate->SetXYZ(midpoint.x, midpoint.y, midpoint.z);
    candidates.AddTail(candidate);
  }
  hits.DeleteAll();
  return candidates.Count();
}
