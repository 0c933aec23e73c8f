#include "geometry/shape3d.h"

#include <cmath>

#include "geometry/color.h"
#include "geometry/render_sink.h"
#include "geometry/surface.h"
#include "platform/text_stream.h"

namespace {

// The circle's drawing steps by this many radians until a full turn (to
// seven decimals) is passed: 63 points, the last at 6.2.
constexpr double kCircleStep = 0.1;
constexpr double kFullTurn = 6.2831852;
// The Bezier curve's drawing: t = k / 20, 21 points from P1 to P4.
constexpr int kBezierPieces = 20;
constexpr double kBezierStep = 0.05;
// A circle's box reaches this many radii along its axes: a little beyond
// the circle whichever way it is turned in the box's axes.
constexpr double kCircleBoxReach = 1.414;

void WriteLine(vDxfStream& out, const v3DPoint& from, const v3DPoint& to) {
  out << "     0\nLINE\n";
  out.WriteLayer();
  out << " 10\n" << from.x << "\n 20\n" << from.y << "\n 30\n" << from.z << '\n';
  out << " 11\n" << to.x << "\n 21\n" << to.y << "\n 31\n" << to.z << '\n';
}

// The object coordinate system that a DXF reader derives from an entity's
// extrusion direction (the "arbitrary axis" rule): a planar entity's points
// are given in it. False for a zero normal, which has no such system.
bool ObjectAxes(const v3DVector& normal, v3DVector& ax, v3DVector& ay, v3DVector& az) {
  az = normal;
  az.Normalize();
  if (az.LengthSquared() == 0.0) return false;
  constexpr double kNearPole = 1.0 / 64.0;
  const v3DVector worldY(0.0, 1.0, 0.0);
  const v3DVector worldZ(0.0, 0.0, 1.0);
  if (std::fabs(az.x) < kNearPole && std::fabs(az.y) < kNearPole) {
    ax = v3DVector::Cross(worldY, az);
  } else {
    ax = v3DVector::Cross(worldZ, az);
  }
  ax.Normalize();
  ay = v3DVector::Cross(az, ax);
  ay.Normalize();
  return true;
}

}  // namespace

// ---- vShape3d ----

void vShape3d::Render(vRenderSink& /*sink*/, int /*mode*/) const {}

// ---- vLine3d ----

vLine3d::vLine3d(const v3DObject& at, const v3DVector& along) : origin(at) {
  // Taken as given: the unit vector's own setters would normalise.
  direction.x = along.x;
  direction.y = along.y;
  direction.z = along.z;
}

v3DPoint vLine3d::PointAt(double t) const {
  return origin.Plus(v3DVector::Scaled(t, direction));
}

void vLine3d::ExportDxf(vDxfStream& out) const { WriteLine(out, origin, PointAt(1.0)); }

vBoundingBox vLine3d::Bounds() const { return vBoundingBox(); }

double vLine3d::ProjectPoint(const v3DObject& point, v3DPoint& foot) const {
  const v3DVector v = v3DPoint(point).Minus(origin);
  // Divided by |d|² so that the foot is right for a direction of any length.
  const double lengthSquared = direction.LengthSquared();
  const double s = lengthSquared > 0.0 ? v3DVector::Dot(direction, v) / lengthSquared : 0.0;
  foot = PointAt(s);
  return point.DistanceTo(foot);
}

double vLine3d::DistanceTo(const v3DObject& point) const {
  v3DPoint foot;
  return ProjectPoint(point, foot);
}

double vLine3d::DistanceSquaredTo(const v3DObject& point) const {
  // Spelled out in plain doubles, in the same order of operations as the
  // vector helpers: the ray-meeting fits call this for every ray at every
  // evaluation, and the calls into the helpers cost more than the sums.
  double px = 0.0, py = 0.0, pz = 0.0;
  point.GetXYZ(px, py, pz);
  const double vx = px - origin.x;
  const double vy = py - origin.y;
  const double vz = pz - origin.z;
  const double dx = direction.x;
  const double dy = direction.y;
  const double dz = direction.z;
  const double lengthSquared = dx * dx + dy * dy + dz * dz;
  if (lengthSquared <= 0.0) return vx * vx + vy * vy + vz * vz;
  const double cx = dy * vz - dz * vy;
  const double cy = dz * vx - dx * vz;
  const double cz = dx * vy - dy * vx;
  return (cx * cx + cy * cy + cz * cz) / lengthSquared;
}

// ---- vSegment3d ----

vSegment3d::vSegment3d(const v3DObject& from, const v3DObject& to) : start(from), end(to) {}

v3DPoint vSegment3d::PointAt(double t) const {
  return start.Plus(v3DVector::Scaled(t, end.Minus(start)));
}

void vSegment3d::ExportDxf(vDxfStream& out) const { WriteLine(out, start, end); }

vBoundingBox vSegment3d::Bounds() const {
  vBoundingBox box;
  box.Include(start);
  box.Include(end);
  return box;
}

void vSegment3d::Render(vRenderSink& sink, int /*mode*/) const {
  sink.Line(start.Coordinates(), end.Coordinates(), vColor());
}

// ---- vPolyline3d ----

vPolyline3d::vPolyline3d(const vPolyline3d& other) : vShape3d(other) {
  for (const v3DPoint* point : other.points_) AddPoint(*point);
}

vPolyline3d& vPolyline3d::operator=(const vPolyline3d& other) {
  if (this == &other) return *this;
  Clear();
  for (const v3DPoint* point : other.points_) AddPoint(*point);
  return *this;
}

vPolyline3d::~vPolyline3d() { Clear(); }

void vPolyline3d::AddPoint(const v3DPoint& point) { points_.AddTail(new v3DPoint(point)); }

void vPolyline3d::Clear() { points_.DeleteAll(); }

v3DPoint vPolyline3d::PointAt(double /*t*/) const { return v3DPoint(); }

void vPolyline3d::ExportDxf(vDxfStream& out) const {
  vPolylineSegmentWalk walk(*this);
  vSegment3d segment;
  while (walk.Next(segment)) segment.ExportDxf(out);
}

vBoundingBox vPolyline3d::Bounds() const {
  vBoundingBox box;
  for (const v3DPoint* point : points_) box.Include(*point);
  return box;
}

void vPolyline3d::Render(vRenderSink& sink, int mode) const {
  vPolylineSegmentWalk walk(*this);
  vSegment3d segment;
  while (walk.Next(segment)) segment.Render(sink, mode);
}

// ---- vPolylineSegmentWalk ----

vPolylineSegmentWalk::vPolylineSegmentWalk(const vPolyline3d& polyline)
    : next_(polyline.Points().Head()) {
  current_ = vLinkedList<v3DPoint>::Next(next_);
}

vSegment3d* vPolylineSegmentWalk::Next(vSegment3d& segment) {
  if (!current_) return nullptr;
  const v3DPoint* following = vLinkedList<v3DPoint>::Next(next_);
  if (!following) {
    current_ = nullptr;
    return nullptr;
  }
  segment.SetStart(*current_);
  segment.SetEnd(*following);
  current_ = following;
  return &segment;
}

// ---- vFramedShape3d ----

vFramedShape3d::vFramedShape3d(const v3DObject& centre, const v3DUnitVector& normal)
    : frame_(v3DPoint(centre), normal) {}

vBoundingBox vFramedShape3d::Bounds() const { return vBoundingBox(); }

// ---- vCircle3d ----

vCircle3d::vCircle3d(const v3DObject& centre, const v3DUnitVector& normal, double radius)
    : vFramedShape3d(centre, normal), radius_(radius) {}

v3DPoint vCircle3d::PointAt(double theta) const {
  const v3DVector along = v3DVector::Sum(v3DVector::Scaled(radius_ * std::cos(theta), frame_.xAxis),
                                         v3DVector::Scaled(radius_ * std::sin(theta), frame_.yAxis));
  return frame_.origin.Plus(along);
}

void vCircle3d::ExportDxf(vDxfStream& out) const {
  // A DXF reader places a circle's centre in the object coordinates of its
  // normal; for the normal (0, 0, 1) those are the model's own.
  v3DVector ax, ay, az;
  v3DVector centre(frame_.origin);
  v3DVector normal = frame_.zAxis;
  if (ObjectAxes(frame_.zAxis, ax, ay, az)) {
    centre = v3DVector(v3DVector::Dot(centre, ax), v3DVector::Dot(centre, ay), v3DVector::Dot(centre, az));
  } else {
    normal = v3DVector(0.0, 0.0, 1.0);
  }
  out << "     0\nCIRCLE\n";
  out.WriteLayer();
  out << " 10\n" << centre.x << "\n 20\n" << centre.y << "\n 30\n" << centre.z << '\n';
  out << " 40\n" << radius_ << '\n';
  out << "210\n" << normal.x << "\n220\n" << normal.y << "\n230\n" << normal.z << '\n';
}

vBoundingBox vCircle3d::Bounds() const {
  const double d = kCircleBoxReach * radius_;
  vBoundingBox box;
  box.Include(frame_.origin.Plus(v3DVector::Scaled(d, frame_.xAxis)));
  box.Include(frame_.origin.MinusAsPoint(v3DVector::Scaled(d, frame_.xAxis)));
  box.Include(frame_.origin.Plus(v3DVector::Scaled(d, frame_.yAxis)));
  box.Include(frame_.origin.MinusAsPoint(v3DVector::Scaled(d, frame_.yAxis)));
  return box;
}

void vCircle3d::Render(vRenderSink& sink, int mode) const { Polyline().Render(sink, mode); }

vPlane vCircle3d::GetPlane() const { return vPlane(frame_); }

const vPolyline3d& vCircle3d::Polyline() const {
  if (stale_) RebuildPolyline();
  return polyline_;
}

void vCircle3d::RebuildPolyline() const {
  polyline_.Clear();
  double theta = 0.0;
  do {
    polyline_.AddPoint(PointAt(theta));
    theta += kCircleStep;
  } while (theta <= kFullTurn);
  stale_ = 0;
}

// ---- vBezier3d ----

void vBezier3d::SetControlPoints(const v3DPoint& p1, const v3DPoint& p2, const v3DPoint& p3,
                                 const v3DPoint& p4) {
  points_[0] = p1;
  points_[1] = p2;
  points_[2] = p3;
  points_[3] = p4;
  stale_ = 1;
}

v3DPoint vBezier3d::PointAt(double t) const {
  const double s = 1.0 - t;
  const double weights[4] = {s * s * s, 3.0 * t * s * s, 3.0 * t * t * s, t * t * t};
  v3DVector sum;
  for (int k = 0; k < 4; ++k) sum = v3DVector::Sum(sum, v3DVector::Scaled(weights[k], v3DVector(points_[k])));
  return v3DPoint(sum.x, sum.y, sum.z);
}

void vBezier3d::ExportDxf(vDxfStream& out) const { Polyline().ExportDxf(out); }

vBoundingBox vBezier3d::Bounds() const {
  vBoundingBox box;
  for (const v3DPoint& point : points_) box.Include(point);
  return box;
}

void vBezier3d::Render(vRenderSink& sink, int mode) const { Polyline().Render(sink, mode); }

const vPolyline3d& vBezier3d::Polyline() const {
  if (stale_) RebuildPolyline();
  return polyline_;
}

void vBezier3d::RebuildPolyline() const {
  polyline_.Clear();
  for (int k = 0; k <= kBezierPieces; ++k) polyline_.AddPoint(PointAt(k * kBezierStep));
  stale_ = 0;
}
