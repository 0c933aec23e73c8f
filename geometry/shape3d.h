#pragma once
// The 3D shapes that the model, the solver and the 3D preview build from
// points: the infinite line (every ray of the program is one), the segment,
// the polyline, the circle and the cubic Bezier curve. Each gives a point for
// a parameter, writes itself as DXF, reports its bounds and draws itself.

#include <cstdint>

#include "geometry/bounding_box.h"
#include "geometry/frame3d.h"
#include "geometry/vector3d.h"
#include "platform/linked_list.h"

class vDxfStream;
class vPlane;
class vRenderSink;

class vShape3d {
 public:
  virtual ~vShape3d() = default;

  virtual v3DPoint PointAt(double t) const = 0;
  virtual void ExportDxf(vDxfStream& out) const = 0;
  virtual vBoundingBox Bounds() const = 0;
  // Draws nothing unless the shape says otherwise. The mode is the scene's
  // and is read by no shape.
  virtual void Render(vRenderSink& sink, int mode) const;

 protected:
  vShape3d() = default;
  vShape3d(const vShape3d&) = default;
  vShape3d& operator=(const vShape3d&) = default;
};

// An infinite line through origin along direction. The direction is kept as
// it was given (the constructor does not normalise it), so every operation
// here works for a direction of any length; parameters of PointAt count in
// the direction's own length.
class vLine3d : public vShape3d {
 public:
  // Through (0, 0, 0) along (1, 0, 0).
  vLine3d() = default;
  vLine3d(const v3DObject& at, const v3DVector& along);
  vLine3d(const vLine3d&) = default;
  vLine3d& operator=(const vLine3d&) = default;
  ~vLine3d() override = default;

  v3DPoint PointAt(double t) const override;
  // A LINE entity one direction long, from the origin on.
  void ExportDxf(vDxfStream& out) const override;
  // Empty: a line has no extent to show.
  vBoundingBox Bounds() const override;

  // Copies the foot of the perpendicular from point into foot and returns
  // the distance from point to foot. A zero direction gives the origin.
  virtual double ProjectPoint(const v3DObject& point, v3DPoint& foot) const;
  virtual double DistanceTo(const v3DObject& point) const;
  double DistanceSquaredTo(const v3DObject& point) const;

  v3DPoint origin;
  v3DUnitVector direction;
};

// A straight piece from start (t = 0) to end (t = 1); the model's lines are
// exported as these.
class vSegment3d : public vShape3d {
 public:
  vSegment3d() = default;
  vSegment3d(const v3DObject& from, const v3DObject& to);
  vSegment3d(const vSegment3d&) = default;
  vSegment3d& operator=(const vSegment3d&) = default;
  ~vSegment3d() override = default;

  void SetStart(const v3DPoint& point) { start = point; }
  void SetEnd(const v3DPoint& point) { end = point; }

  v3DPoint PointAt(double t) const override;
  void ExportDxf(vDxfStream& out) const override;
  vBoundingBox Bounds() const override;
  // One white line.
  void Render(vRenderSink& sink, int mode) const override;

  v3DPoint start;
  v3DPoint end;
};

// An open chain of points that it owns; the cached drawing of a circle or a
// Bezier curve.
class vPolyline3d : public vShape3d {
 public:
  vPolyline3d() = default;
  vPolyline3d(const vPolyline3d& other);
  vPolyline3d& operator=(const vPolyline3d& other);
  ~vPolyline3d() override;

  // Appends a copy at the tail.
  void AddPoint(const v3DPoint& point);
  void Clear();
  int32_t Count() const { return points_.Count(); }
  const vLinkedList<v3DPoint>& Points() const { return points_; }

  // A polyline has no parameter: always (0, 0, 0).
  v3DPoint PointAt(double t) const override;
  // One LINE per consecutive pair; nothing for fewer than two points.
  void ExportDxf(vDxfStream& out) const override;
  vBoundingBox Bounds() const override;
  // Every consecutive pair as its own segment.
  void Render(vRenderSink& sink, int mode) const override;

 private:
  vLinkedList<v3DPoint> points_;
};

// Hands out the consecutive point pairs of a polyline: (Q1, Q2), (Q2, Q3), ...
class vPolylineSegmentWalk {
 public:
  explicit vPolylineSegmentWalk(const vPolyline3d& polyline);

  // Fills segment with the next pair and returns it, or null at the end.
  vSegment3d* Next(vSegment3d& segment);

 private:
  vLinkedList<v3DPoint>::Cursor next_;
  const v3DPoint* current_ = nullptr;
};

// A shape placed by its own frame, built on a centre and a normal.
class vFramedShape3d : public vShape3d {
 public:
  ~vFramedShape3d() override = default;

  // Empty.
  vBoundingBox Bounds() const override;
  const v3DFrame& Frame() const { return frame_; }

 protected:
  // The frame's z axis is the normal, its x axis the normal's perpendicular.
  vFramedShape3d(const v3DObject& centre, const v3DUnitVector& normal);
  vFramedShape3d(const vFramedShape3d&) = default;
  vFramedShape3d& operator=(const vFramedShape3d&) = default;

  v3DFrame frame_;
};

// A circle about the frame's origin in the plane of its x and y axes. Its
// frame and radius are fixed; it draws through a polyline built once.
class vCircle3d : public vFramedShape3d {
 public:
  vCircle3d(const v3DObject& centre, const v3DUnitVector& normal, double radius);
  vCircle3d(const vCircle3d&) = default;
  vCircle3d& operator=(const vCircle3d&) = default;
  ~vCircle3d() override = default;

  // The point at angle theta (radians) from the frame's x axis towards its y
  // axis.
  v3DPoint PointAt(double theta) const override;
  // One CIRCLE entity.
  void ExportDxf(vDxfStream& out) const override;
  // The box of the four points 1.414 radii out along the x and y axes.
  vBoundingBox Bounds() const override;
  void Render(vRenderSink& sink, int mode) const override;

  // The circle's plane: the same origin and axes.
  vPlane GetPlane() const;

  const v3DPoint& Center() const { return frame_.origin; }
  const v3DUnitVector& Normal() const { return frame_.zAxis; }
  double Radius() const { return radius_; }
  // The drawing: 63 points 0.1 radians apart, not closed.
  const vPolyline3d& Polyline() const;

 private:
  void RebuildPolyline() const;

  double radius_;
  mutable vPolyline3d polyline_;
  mutable int16_t stale_ = 1;
};

// A cubic Bezier curve of four control points, for t from 0 (P1) to 1 (P4).
// It draws and exports through a polyline of 21 points, rebuilt after the
// control points change.
class vBezier3d : public vShape3d {
 public:
  vBezier3d() = default;
  vBezier3d(const vBezier3d&) = default;
  vBezier3d& operator=(const vBezier3d&) = default;
  ~vBezier3d() override = default;

  void SetControlPoints(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                        const v3DPoint& p4);
  // Control point 0 to 3.
  const v3DPoint& ControlPoint(int index) const { return points_[index & 3]; }

  v3DPoint PointAt(double t) const override;
  // The polyline's LINE entities.
  void ExportDxf(vDxfStream& out) const override;
  // The box of the control points, which holds the whole curve.
  vBoundingBox Bounds() const override;
  void Render(vRenderSink& sink, int mode) const override;

  const vPolyline3d& Polyline() const;

 private:
  void RebuildPolyline() const;

  v3DPoint points_[4];
  mutable vPolyline3d polyline_;
  mutable int16_t stale_ = 1;
};
