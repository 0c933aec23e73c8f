#pragma once
// The ray surface finds where a known 3D line is seen on a curve drawn in a
// photo, which is how a curve marked in one photo is matched in another.

#include "geometry/frame3d.h"
#include "geometry/shape3d.h"
#include "geometry/surface.h"
#include "geometry/vector3d.h"
#include "platform/linked_list.h"

class vCurve2d;

// The fan of rays from a camera point through an image curve. The frame
// places image coordinates in space: the image point (x, y) lies at
// origin + x·x axis + y·y axis, on the camera's picture plane. u is the
// curve's parameter, v the distance along the ray from the camera.
class vRaySurface : public vSurface {
 public:
  // The curve is not owned and must outlive the surface.
  vRaySurface(const v3DPoint& camera, const v3DFrame& frame, const vCurve2d* curve);
  vRaySurface(const vRaySurface&) = default;
  vRaySurface& operator=(const vRaySurface&) = default;
  ~vRaySurface() override = default;

  // From the camera through the curve's point at u, unit direction.
  vLine3d RayAt(double u) const;
  v3DPoint PointAt(double u, double v) const override;
  // Across the fan: the ray at u crossed with the curve's tangent there.
  v3DUnitVector Normal(double u, double v) const override;

  // Appends a new candidate (owned by the list) for every place between the
  // curve parameters low and high where the line is seen on the curve in
  // front of the camera, at the line's closest approach to that ray; returns
  // the list's count. tolerance lets a curve that only nears the projected
  // line count once.
  int FindMatches(const vLine3d& line, vLinkedList<v3DCandidatePoint>& candidates, double tolerance,
                  double low, double high) const;

  const v3DPoint& Camera() const { return camera_; }
  const vCurve2d* Curve() const { return curve_; }

 private:
  // The image point (x, y) placed in space.
  v3DPoint PlaceImagePoint(double x, double y) const;

  const vCurve2d* curve_;
  v3DPoint camera_;
};
