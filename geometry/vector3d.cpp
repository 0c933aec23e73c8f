/*
 * Implements the arithmetic and the text, DXF and archive forms of model-space points and vectors.
 * Code written against v3DObject reads positions through the virtual GetXYZ, so it works for
 * whichever class supplies the coordinates, while vectors use their own fields directly. The
 * arithmetic returns new values and leaves its operands alone. The unit vector reuses the vector's
 * code and adds a Normalize after its value constructors, SetXYZ and loading. Its fields stay
 * public, so a direct write to x, y or z skips that step.
 */
#include "geometry/vector3d.h"

#include <cmath>
#include <cstdint>

#include "platform/archive.h"
#include "platform/text_stream.h"

namespace {

// Shared by positions and vectors so that their text forms stay identical. Precision and notation
// come from the stream's own state.
void WriteTriple(std::ostream& out, double x, double y, double z) {
  out << x << ' ' << y << ' ' << z;
}

}  // namespace

// ---- v3DObject ----

void v3DObject::Write(std::ostream& out) const {
  double x, y, z;
  GetXYZ(x, y, z);
  WriteTriple(out, x, y, z);
}

vFloat3 v3DObject::Coordinates() const {
  double x, y, z;
  GetXYZ(x, y, z);
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

double v3DObject::DistanceTo(const v3DObject& other) const { return Difference(other).Length(); }

v3DVector v3DObject::Difference(const v3DObject& other) const {
  double x1, y1, z1, x2, y2, z2;
  GetXYZ(x1, y1, z1);
  other.GetXYZ(x2, y2, z2);
  return {x1 - x2, y1 - y2, z1 - z2};
}

void v3DObject::ExportDxfPoint(vDxfStream& out) const {
  double x, y, z;
  GetXYZ(x, y, z);
  // DXF is a list of pairs, a group code on one line and its value on the next. Code 0 opens the
  // entity, so it has to come before the layer and the coordinates.
  out << "     0\nPOINT\n";
  out.WriteLayer();
  out << " 10\n" << x << "\n 20\n" << y << "\n 30\n" << z << '\n';
}

// ---- v3DPoint ----

v3DPoint::v3DPoint(const v3DObject& object) { object.GetXYZ(x, y, z); }

void v3DPoint::GetXYZ(double& px, double& py, double& pz) const {
  px = x;
  py = y;
  pz = z;
}

void v3DPoint::SetXYZ(double px, double py, double pz) {
  x = px;
  y = py;
  z = pz;
}

// Two v3DPoints subtract their fields directly, without a virtual GetXYZ call.
double v3DPoint::DistanceTo(const v3DPoint& point) const { return Minus(point).Length(); }

void v3DPoint::Assign(const v3DPoint& point) {
  x = point.x;
  y = point.y;
  z = point.z;
}

void v3DPoint::AssignFrom(const v3DObject& object) {
  // The locals delay the change until GetXYZ has returned, so assigning a point to itself keeps
  // its values.
  double px, py, pz;
  object.GetXYZ(px, py, pz);
  x = px;
  y = py;
  z = pz;
}

v3DPoint v3DPoint::Plus(const v3DVector& v) const { return {x + v.x, y + v.y, z + v.z}; }

v3DPoint v3DPoint::MinusAsPoint(const v3DVector& v) const { return {x - v.x, y - v.y, z - v.z}; }

v3DVector v3DPoint::Minus(const v3DPoint& point) const {
  return {x - point.x, y - point.y, z - point.z};
}

// ---- v3DCandidatePoint ----

void v3DCandidatePoint::GetXYZ(double& px, double& py, double& pz) const {
  px = x;
  py = y;
  pz = z;
}

void v3DCandidatePoint::SetXYZ(double px, double py, double pz) {
  x = px;
  y = py;
  z = pz;
}

// ---- v3DVector ----

v3DVector::v3DVector(const v3DObject& object) { object.GetXYZ(x, y, z); }

void v3DVector::Write(std::ostream& out) const { WriteTriple(out, x, y, z); }

void v3DVector::ExportDxf(vDxfStream& out) const {
  out << "     0\nLINE\n";
  out.WriteLayer();
  out << " 10\n0\n 20\n0\n 30\n0\n";
  out << " 11\n" << x << "\n 21\n" << y << "\n 31\n" << z << '\n';
}

void v3DVector::SetXYZ(double vx, double vy, double vz) {
  x = vx;
  y = vy;
  z = vz;
}

void v3DVector::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    // The explicit uint16_t fixes the width of the version word. It must stay the type that
    // loading reads, or the doubles behind it shift.
    ar << uint16_t{0} << x << y << z;
    return;
  }
  // Read everything before touching the fields so a short file leaves the
  // vector as it was.
  uint16_t version = 0;
  double vx = 0.0, vy = 0.0, vz = 0.0;
  ar >> version >> vx >> vy >> vz;
  x = vx;
  y = vy;
  z = vz;
}

double v3DVector::Length() const { return std::sqrt(LengthSquared()); }

double v3DVector::LengthSquared() const { return x * x + y * y + z * z; }

void v3DVector::Normalize() {
  const double length = Length();
  // The length is taken once, before the divisions change the fields it depends on. A NaN length
  // also fails this test and leaves the components alone.
  if (length > 0.0) {
    x /= length;
    y /= length;
    z /= length;
  }
}

v3DVector v3DVector::Minus(const v3DVector& v) const { return {x - v.x, y - v.y, z - v.z}; }

v3DPoint v3DVector::PlusPoint(const v3DPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }

v3DVector v3DVector::Negated() const { return {-x, -y, -z}; }

v3DVector v3DVector::Divided(double s) const { return {x / s, y / s, z / s}; }

v3DVector v3DVector::Sum(const v3DVector& a, const v3DVector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// Swapping the operands flips the sign, and parallel operands give zero. For (1, 2, 3) and (4, 5,
// 6), x is 2·6 - 3·5 = -3, y is 3·4 - 1·6 = 6 and z is 1·5 - 2·4 = -3.
v3DVector v3DVector::Cross(const v3DVector& a, const v3DVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

v3DVector v3DVector::Scaled(double s, const v3DVector& v) { return {s * v.x, s * v.y, s * v.z}; }

v3DVector v3DVector::ScaledBy(const v3DVector& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

double v3DVector::Dot(const v3DVector& a, const v3DVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// ---- v3DUnitVector ----

v3DUnitVector::v3DUnitVector(const v3DVector& v) : v3DVector(v) { Normalize(); }

v3DUnitVector::v3DUnitVector(double vx, double vy, double vz) : v3DVector(vx, vy, vz) {
  Normalize();
}

void v3DUnitVector::SetXYZ(double vx, double vy, double vz) {
  // The qualified call stores the raw values; an unqualified one would come back here without end.
  v3DVector::SetXYZ(vx, vy, vz);
  Normalize();
}

void v3DUnitVector::Serialize(vArchive& ar) {
  v3DVector::Serialize(ar);
  if (ar.IsLoading()) Normalize();
}

// Hides the vector's non-virtual Negated, so the static type decides which one runs. This one
// normalises again: components (2, 0, 0) give (-1, 0, 0).
v3DUnitVector v3DUnitVector::Negated() const { return v3DUnitVector(-x, -y, -z); }

void v3DUnitVector::Perpendicular(v3DUnitVector& out) const {
  // Crossing with an axis far from this vector keeps the product well away
  // from zero length.
  const v3DVector axis = std::fabs(x) < 0.5 ? v3DVector(1.0, 0.0, 0.0) : v3DVector(0.0, 1.0, 0.0);
  // For a unit vector the product is at least 0.5 long. The product is complete before out is
  // written, so out may be this same vector.
  const v3DVector product = v3DVector::Cross(axis, *this);
  out.SetXYZ(product.x, product.y, product.z);
}

v3DUnitVector MakeUnitVector(const v3DVector& v) { return v3DUnitVector(v); }
