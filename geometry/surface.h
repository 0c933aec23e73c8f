#pragma once
// Surfaces: two-parameter families of 3D points placed by a frame. Planes
// carry the plane intersections the model needs, spheres the circle in which
// two of them meet. The ray surface lives in ray_surface.h.

#include <cstdint>
#include <memory>
#include <ostream>

#include "geometry/frame3d.h"
#include "geometry/shape3d.h"
#include "geometry/vector3d.h"
#include "platform/linked_list.h"

class vArchive;

class vSurface {
 public:
  virtual ~vSurface() = 0;

  virtual v3DPoint PointAt(double u, double v) const = 0;
  // No surface has a text form: writes the error line every image object
  // without one writes.
  virtual void Export(std::ostream& out) const;
  virtual v3DUnitVector Normal(double u, double v) const = 0;

  const v3DFrame& Frame() const { return frame_; }

 protected:
  vSurface() = default;
  explicit vSurface(const v3DFrame& frame) : frame_(frame) {}
  // Default axes at the given origin.
  explicit vSurface(const v3DPoint& origin);
  vSurface(const vSurface&) = default;
  vSurface& operator=(const vSurface&) = default;

  v3DFrame frame_;
};

// A plane: the frame's x and y axes span it and its z axis is the normal. The
// implicit equation a·x + b·y + c·z + d = 0 is kept beside the frame and
// refreshed whenever the frame changes, because plane meets plane through
// the equations.
class vPlane : public vSurface {
 public:
  // The plane z = 0.
  vPlane();
  explicit vPlane(const v3DFrame& frame);
  vPlane(const vPlane&) = default;
  vPlane& operator=(const vPlane&) = default;
  ~vPlane() override = default;

  // origin + u·x axis + v·y axis.
  v3DPoint PointAt(double u, double v) const override;
  // The z axis wherever it is asked.
  v3DUnitVector Normal(double u, double v) const override;
  // Version word 0, a, b, c, d and the frame record: 140 bytes. A loaded
  // equation is taken as stored.
  virtual void Serialize(vArchive& ar);

  void RefreshEquation();
  void SetFrame(const v3DFrame& frame);
  // Through point with the given normal; the x axis is the normal's
  // perpendicular.
  void SetFromPointAndNormal(const v3DPoint& point, const v3DUnitVector& normal);
  // The plane through origin that best follows the points: the x axis points
  // to the farthest of them, the normal is the summed turning of the others
  // about it. Fewer than two points, or points all at the origin, change
  // nothing but the origin.
  void FitPoints(const v3DPoint& origin, const vLinkedList<v3DPoint>& points);

  // Where the line crosses the plane, with its parameter on the line in t;
  // null (t untouched) when the line runs along the plane.
  std::unique_ptr<v3DPoint> IntersectLine(const vLine3d& line, double& t) const;
  std::unique_ptr<v3DPoint> IntersectRay(const vLine3d& line) const;
  // The line in which two planes meet (unit direction), or null when their
  // normals are within about 0.01 radians of each other.
  std::unique_ptr<vLine3d> IntersectPlane(const vPlane& other) const;
  // The two points where the circle passes through the plane: returns 2, or
  // 0 (outputs untouched) when it does not cross it.
  int16_t IntersectCircle(const vCircle3d& circle, v3DPoint& point1, v3DPoint& point2) const;

  double A() const { return a_; }
  double B() const { return b_; }
  double C() const { return c_; }
  double D() const { return d_; }

 private:
  double a_ = 0.0;
  double b_ = 0.0;
  double c_ = 1.0;
  double d_ = 0.0;
};

// Calls the object's own record writer or reader and returns the archive, so
// that one call serves for loading and storing.
vArchive& SerializeToArchive(vArchive& ar, v3DVector& vector);
vArchive& SerializeToArchive(vArchive& ar, vPlane& plane);

// A sphere about the frame's origin; u is the longitude, v the latitude.
class vSphere : public vSurface {
 public:
  vSphere(const v3DPoint& centre, double radius);
  vSphere(const vSphere&) = default;
  vSphere& operator=(const vSphere&) = default;
  ~vSphere() override = default;

  v3DPoint PointAt(double longitude, double latitude) const override;
  v3DUnitVector Normal(double longitude, double latitude) const override { return NormalAt(longitude, latitude); }
  v3DUnitVector NormalAt(double longitude, double latitude) const;

  // The circle in which the two spheres meet, or null when they do not
  // (apart, one inside the other, or the same centre).
  std::unique_ptr<vCircle3d> IntersectSphere(const vSphere& other) const;

  const v3DPoint& Center() const { return frame_.origin; }
  double Radius() const { return radius_; }

 private:
  double radius_;
};
