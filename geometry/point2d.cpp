/*
 * Implements the arithmetic, ordering, direction classes, text output and archive forms of plane
 * vectors and points. Vector setters all end in Set, while the arithmetic returns new values and
 * leaves its operands alone. Export picks the output by the stream's runtime type, and the archive
 * functions store x before y, an order that storing and loading must share.
 */
#include "geometry/point2d.h"

#include <cmath>

#include "geometry/rect2d.h"
#include "platform/archive.h"
#include "platform/text_stream.h"

namespace {

// Coordinates closer than this count as equal when points are ordered.
constexpr double kOrderTolerance = 1e-5;
// A divisor this close to zero would blow a vector up; it is taken as 1.
constexpr double kSmallDivisor = 1e-5;
// Half the side of the box that a point claims on the screen.
constexpr double kPointHalfBox = 8.0;

}  // namespace

v2DVector v2DVector::Clear() { return Set(0.0, 0.0); }
v2DVector v2DVector::Copy(const v2DVector& v) { return Set(v.x, v.y); }
v2DVector v2DVector::FromPoint(const v2DPoint& p) { return Set(p.x, p.y); }

// The result is a copy, so a further setter chained onto it would change the copy and not this
// vector.
v2DVector v2DVector::Set(double vx, double vy) {
  x = vx;
  y = vy;
  return *this;
}

double v2DVector::Length() const { return std::sqrt(x * x + y * y); }
double v2DVector::LengthSquared() const { return x * x + y * y; }
v2DVector v2DVector::Perpendicular() const { return v2DVector(-y, x); }
v2DVector v2DVector::Plus(const v2DVector& v) const { return v2DVector(x + v.x, y + v.y); }
v2DVector v2DVector::Minus(const v2DVector& v) const { return v2DVector(x - v.x, y - v.y); }
v2DVector v2DVector::Negated() const { return v2DVector(-x, -y); }

v2DVector v2DVector::Divided(double s) const {
  // The bound itself is included: a divisor of 1e-5 or -1e-5 leaves the vector as it is, while
  // 2e-5 still divides.
  if (std::fabs(s) <= kSmallDivisor) s = 1.0;
  return v2DVector(x / s, y / s);
}

// A zero component counts with the negative ones, so (0, 5) is in quadrant 1 and the zero vector
// in quadrant 2.
int v2DVector::Quadrant() const {
  if (x > 0.0) return y > 0.0 ? 0 : 3;
  return y > 0.0 ? 1 : 2;
}

int16_t v2DVector::CompassSector() const {
  const double a = x;
  const double b = y;
  // An axis wins when one component is more than three times the other
  // (within about 18 degrees of the axis); a later test overrides an earlier.
  bool matched = false;
  int16_t sector = 0;
  // The comparison is strict: (3.01, 1) lies on the axis and gives 0, but (3, 1) falls through to
  // the diagonals and gives 315.
  if (a > 0.0 && a > 3.0 * std::fabs(b)) { sector = 0; matched = true; }
  if (b > 0.0 && b > 3.0 * std::fabs(a)) { sector = 270; matched = true; }
  if (a < 0.0 && -a > 3.0 * std::fabs(b)) { sector = 180; matched = true; }
  if (b < 0.0 && -b > 3.0 * std::fabs(a)) { sector = 90; matched = true; }
  if (matched) return sector;
  // The signs alone choose the diagonal here. The zero vector passes no test at all and keeps the
  // initial 0.
  if (a > 0.0 && b > 0.0) sector = 315;
  if (a < 0.0 && b > 0.0) sector = 225;
  if (a < 0.0 && b < 0.0) sector = 135;
  if (a > 0.0 && b < 0.0) sector = 45;
  return sector;
}

void v2DPoint::Export(std::ostream& out) const {
  // The cast looks at the actual stream object, so a DXF stream passed as a plain std::ostream is
  // still recognised.
  if (auto* dxf = dynamic_cast<vDxfStream*>(&out)) {
    ExportDxf(*dxf);
    return;
  }
  v2DObject::Export(out);
}

void v2DPoint::ExportDxf(vDxfStream& out) const {
  out << "     0\nPOINT\n";
  // The layer belongs to the entity just opened, so it goes after POINT and before the
  // coordinates.
  out.WriteLayer();
  out << " 10\n" << x << "\n" << " 20\n" << y << "\n";
}

v2DRect v2DPoint::Bounds() const {
  return v2DRect(x - kPointHalfBox, y - kPointHalfBox, x + kPointHalfBox, y + kPointHalfBox);
}

double v2DPoint::DistanceTo(const v2DPoint& q) const {
  const double dx = x - q.x;
  const double dy = y - q.y;
  return std::sqrt(dx * dx + dy * dy);
}

void v2DPoint::Write(std::ostream& out) const { out << x << ' ' << y; }

v2DPoint v2DPoint::Assign(const v2DPoint& p) {
  x = p.x;
  y = p.y;
  return *this;
}

// When neither point is before the other, they count as equal; y is consulted only if the x values
// lie within the tolerance.
bool v2DPoint::IsBefore(const v2DPoint& q) const {
  if (x < q.x - kOrderTolerance) return true;
  if (x > q.x + kOrderTolerance) return false;
  return y < q.y - kOrderTolerance;
}

v2DPoint Scaled(double s, const v2DPoint& p) { return v2DPoint(s * p.x, s * p.y); }
v2DVector Scaled(double s, const v2DVector& v) { return v2DVector(s * v.x, s * v.y); }
double Cross(const v2DVector& u, const v2DVector& v) { return u.x * v.y - u.y * v.x; }
double Dot(const v2DVector& u, const v2DVector& v) { return u.x * v.x + u.y * v.y; }
v2DVector Sum(const v2DPoint& p, const v2DPoint& q) { return v2DVector(p.x + q.x, p.y + q.y); }
v2DVector FromPoints(const v2DPoint& p, const v2DPoint& q) { return v2DVector(p.x - q.x, p.y - q.y); }

void StorePoint2D(vArchive& ar, const v2DPoint& p) { ar << p.x << p.y; }
void LoadPoint2D(vArchive& ar, v2DPoint& p) {
  // Separate statements fix the reading order, which function arguments would not. Reading both
  // values before SetXY also leaves p untouched if either read throws.
  const double px = ar.ReadDouble();
  const double py = ar.ReadDouble();
  p.SetXY(px, py);
}
void StoreVector2D(vArchive& ar, const v2DVector& v) { ar << v.x << v.y; }
void LoadVector2D(vArchive& ar, v2DVector& v) {
  // As for points, v changes only after both reads have succeeded.
  const double vx = ar.ReadDouble();
  const double vy = ar.ReadDouble();
  v.Set(vx, vy);
}
