#include "geometry/surface.h"

#include <cmath>

#include "platform/archive.h"

namespace {

// A line counts as running along a plane when the cosine between its
// direction and the plane's normal is this small.
constexpr double kAlongPlane = 1e-6;
// Two planes count as parallel when |n1 × n2|² is this small: normals within
// about 0.01 radians.
constexpr double kParallelPlanes = 0.0001;
// Spheres whose centres are closer than this have no circle in common.
constexpr double kSameCentre = 0.00001;
// In a plane fit a turning vector that opposes the sum by more than this is
// taken the other way round, so that all points turn the same way.
constexpr double kOpposedTurn = -0.0001;

v3DVector Along(const v3DVector& a, double s) { return v3DVector::Scaled(s, a); }

}  // namespace

// ---- vSurface ----

vSurface::~vSurface() = default;

vSurface::vSurface(const v3DPoint& origin) { frame_.origin = origin; }

void vSurface::Export(std::ostream& out) const {
  out << "error -- subclass did not provide an export method\n";
}

// ---- vPlane ----

vPlane::vPlane() { RefreshEquation(); }

vPlane::vPlane(const v3DFrame& frame) : vSurface(frame) { RefreshEquation(); }

v3DPoint vPlane::PointAt(double u, double v) const {
  return frame_.origin.Plus(v3DVector::Sum(Along(frame_.xAxis, u), Along(frame_.yAxis, v)));
}

v3DUnitVector vPlane::Normal(double /*u*/, double /*v*/) const { return frame_.zAxis; }

void vPlane::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar << uint16_t{0} << a_ << b_ << c_ << d_;
    frame_.Serialize(ar);
    return;
  }
  // Read into copies, so that a short record leaves the plane as it was.
  uint16_t version = 0;
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  v3DFrame frame;
  ar >> version >> a >> b >> c >> d;
  frame.Serialize(ar);
  a_ = a;
  b_ = b;
  c_ = c;
  d_ = d;
  frame_ = frame;
}

void vPlane::RefreshEquation() {
  a_ = frame_.zAxis.x;
  b_ = frame_.zAxis.y;
  c_ = frame_.zAxis.z;
  d_ = -v3DVector::Dot(v3DVector(frame_.origin), frame_.zAxis);
}

void vPlane::SetFrame(const v3DFrame& frame) {
  frame_ = frame;
  RefreshEquation();
}

void vPlane::SetFromPointAndNormal(const v3DPoint& point, const v3DUnitVector& normal) {
  frame_.origin = point;
  frame_.zAxis = normal;  // copied as given
  frame_.zAxis.Perpendicular(frame_.xAxis);
  frame_.yAxis = MakeUnitVector(v3DVector::Cross(frame_.zAxis, frame_.xAxis));
  RefreshEquation();
}

void vPlane::FitPoints(const v3DPoint& origin, const vLinkedList<v3DPoint>& points) {
  frame_.origin = origin;
  const v3DPoint* farthest = nullptr;
  if (points.Count() >= 2) {
    double best = 0.0;
    for (const v3DPoint* q : points) {
      const double distance = q->DistanceTo(origin);
      if (distance > best) {
        best = distance;
        farthest = q;
      }
    }
  }
  // With no point away from the origin there is no direction to fit to.
  if (!farthest) {
    RefreshEquation();
    return;
  }
  const v3DUnitVector xAxis = MakeUnitVector(farthest->Minus(origin));
  v3DVector sum;
  for (const v3DPoint* q : points) {
    if (q == farthest) continue;
    v3DVector turn = v3DVector::Cross(xAxis, q->Minus(origin));
    if (v3DVector::Dot(sum, turn) < kOpposedTurn) turn = turn.Negated();
    sum = v3DVector::Sum(sum, turn);
  }
  frame_.xAxis = xAxis;
  const v3DVector yDirection = v3DVector::Cross(sum, xAxis);
  if (yDirection.LengthSquared() > 0.0) {
    frame_.yAxis = MakeUnitVector(yDirection);
    frame_.zAxis = MakeUnitVector(v3DVector::Cross(frame_.xAxis, frame_.yAxis));
  } else {
    // All points on one line through the origin: any plane holding that
    // line fits them; take the one the perpendicular rule gives.
    frame_.xAxis.Perpendicular(frame_.zAxis);
    frame_.yAxis = MakeUnitVector(v3DVector::Cross(frame_.zAxis, frame_.xAxis));
  }
  RefreshEquation();
}

std::unique_ptr<v3DPoint> vPlane::IntersectLine(const vLine3d& line, double& t) const {
  const double k = v3DVector::Dot(frame_.zAxis, line.direction);
  // Compared with the direction's length, so that a line of any direction
  // length is judged by its angle.
  if (std::fabs(k) <= kAlongPlane * line.direction.Length()) return nullptr;
  t = v3DVector::Dot(frame_.zAxis, frame_.origin.Minus(line.origin)) / k;
  return std::make_unique<v3DPoint>(line.PointAt(t));
}

std::unique_ptr<v3DPoint> vPlane::IntersectRay(const vLine3d& line) const {
  double t = 0.0;
  return IntersectLine(line, t);
}

std::unique_ptr<vLine3d> vPlane::IntersectPlane(const vPlane& other) const {
  const v3DVector normalA(a_, b_, c_);
  const v3DVector normalB(other.a_, other.b_, other.c_);
  const v3DVector u = v3DVector::Cross(normalA, normalB);
  const double lengthSquared = u.LengthSquared();
  if (lengthSquared <= kParallelPlanes) return nullptr;
  const v3DVector w = Along(normalB, d_).Minus(Along(normalA, other.d_));
  const v3DVector onBoth = v3DVector::Cross(u, w).Divided(lengthSquared);
  return std::make_unique<vLine3d>(v3DPoint(onBoth.x, onBoth.y, onBoth.z), MakeUnitVector(u));
}

int16_t vPlane::IntersectCircle(const vCircle3d& circle, v3DPoint& point1, v3DPoint& point2) const {
  const std::unique_ptr<vLine3d> line = circle.GetPlane().IntersectPlane(*this);
  if (!line) return 0;
  v3DPoint foot;
  const double a = line->ProjectPoint(circle.Center(), foot);
  const double radius = circle.Radius();
  if (!(a < radius)) return 0;
  const double h = std::sqrt(radius * radius - a * a);
  point1 = foot.Plus(Along(line->direction, h));
  point2 = foot.MinusAsPoint(Along(line->direction, h));
  return 2;
}

vArchive& SerializeToArchive(vArchive& ar, v3DVector& vector) {
  vector.Serialize(ar);
  return ar;
}

vArchive& SerializeToArchive(vArchive& ar, vPlane& plane) {
  plane.Serialize(ar);
  return ar;
}

// ---- vSphere ----

vSphere::vSphere(const v3DPoint& centre, double radius) : vSurface(centre), radius_(radius) {}

v3DPoint vSphere::PointAt(double longitude, double latitude) const {
  const v3DVector around = v3DVector::Sum(Along(frame_.xAxis, std::cos(longitude)),
                                          Along(frame_.yAxis, std::sin(longitude)));
  const v3DVector out = v3DVector::Sum(Along(around, radius_ * std::cos(latitude)),
                                       Along(frame_.zAxis, radius_ * std::sin(latitude)));
  return frame_.origin.Plus(out);
}

v3DUnitVector vSphere::NormalAt(double longitude, double latitude) const {
  const v3DVector around = v3DVector::Sum(Along(frame_.xAxis, std::cos(longitude)),
                                          Along(frame_.yAxis, std::sin(longitude)));
  return MakeUnitVector(
      v3DVector::Sum(Along(around, std::cos(latitude)), Along(frame_.zAxis, std::sin(latitude))));
}

std::unique_ptr<vCircle3d> vSphere::IntersectSphere(const vSphere& other) const {
  const v3DVector between = other.Center().Minus(Center());
  const double a = between.Length();
  const double r1 = radius_;
  const double r2 = other.radius_;
  if (a >= r1 + r2 || std::fabs(a) <= kSameCentre) return nullptr;
  const double a2 = a * a, r12 = r1 * r1, r22 = r2 * r2;
  // Sixteen times the squared area of the triangle of sides a, r1, r2.
  const double k = 2.0 * (a2 + r12) * r22 - r22 * r22 + 2.0 * a2 * r12 - a2 * a2 - r12 * r12;
  if (k < 0.0) return nullptr;
  const double x = (r12 + a2 - r22) / a * 0.5;
  const v3DUnitVector axis = MakeUnitVector(between);
  return std::make_unique<vCircle3d>(Center().Plus(Along(axis, x)), axis, std::sqrt(k) / a * 0.5);
}
