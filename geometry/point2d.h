#pragma once
// Positions and offsets in a plane: picture positions (fractions of the
// picture, x across, y down), window pixels or any caller's plane. The classes
// carry no unit of their own.

#include <cstdint>
#include <ostream>

#include "geometry/int_rect.h"
#include "geometry/object2d.h"

class vArchive;
class vDxfStream;
class v2DPoint;
class v2DRect;

// A free offset or direction in the plane.
class v2DVector {
 public:
  v2DVector() = default;
  v2DVector(double vx, double vy) : x(vx), y(vy) {}

  // The setters return the new value.
  v2DVector Clear();
  v2DVector Copy(const v2DVector& v);
  v2DVector FromPoint(const v2DPoint& p);
  v2DVector Set(double vx, double vy);

  double Length() const;
  double LengthSquared() const;
  // The vector turned a quarter: (-y, x).
  v2DVector Perpendicular() const;
  v2DVector Plus(const v2DVector& v) const;
  v2DVector Minus(const v2DVector& v) const;
  v2DVector Negated() const;
  // Divides by s; a divisor within 1e-5 of zero counts as 1.
  v2DVector Divided(double s) const;

  // 0 for x > 0 and y > 0, 1 for x <= 0 and y > 0, 2 for x <= 0 and y <= 0,
  // 3 for x > 0 and y <= 0.
  int Quadrant() const;
  // The nearest of eight compass directions in degrees (0, 45, ..., 315),
  // counted the way a picture's y axis runs (down is 90).
  int16_t CompassSector() const;

  double x = 0.0;
  double y = 0.0;
};

// A point of the plane; the root of the image points that marks, fiducials
// and chain vertices derive from.
class v2DPoint : public v2DObject {
 public:
  v2DPoint() : v2DObject(kPoint) {}
  v2DPoint(double px, double py) : v2DObject(kPoint), x(px), y(py) {}
  // A copy carries the coordinates only: it has no owner.
  v2DPoint(const v2DPoint& p) : v2DObject(kPoint), x(p.x), y(p.y) {}
  explicit v2DPoint(const vIntPoint& p) : v2DObject(kPoint), x(p.x), y(p.y) {}
  // Assignment takes the coordinates only.
  v2DPoint& operator=(const v2DPoint& p) {
    x = p.x;
    y = p.y;
    return *this;
  }
  ~v2DPoint() override = default;

  // Through the generic export a point writes its DXF form when the stream is
  // a DXF stream; any other stream gets the default error line.
  void Export(std::ostream& out) const override;
  virtual void ExportDxf(vDxfStream& out) const;
  // The 16-by-16 box centred on the point.
  v2DRect Bounds() const override;
  virtual double DistanceTo(const v2DPoint& q) const;
  // "x y", no line end, in the stream's number format.
  virtual void Write(std::ostream& out) const;

  double X() const { return x; }
  double Y() const { return y; }
  void SetXY(double px, double py) {
    x = px;
    y = py;
  }
  void SetFromVector(const v2DVector& v) {
    x = v.x;
    y = v.y;
  }
  v2DPoint Assign(const v2DPoint& p);

  v2DPoint Plus(const v2DVector& v) const { return v2DPoint(x + v.x, y + v.y); }
  v2DPoint Minus(const v2DVector& v) const { return v2DPoint(x - v.x, y - v.y); }
  v2DPoint Negated() const { return v2DPoint(-x, -y); }

  // Ordering by x, then by y, with values within 1e-5 counted as equal.
  bool IsBefore(const v2DPoint& q) const;

  double x = 0.0;
  double y = 0.0;
};

v2DPoint Scaled(double s, const v2DPoint& p);
v2DVector Scaled(double s, const v2DVector& v);
double Cross(const v2DVector& u, const v2DVector& v);
double Dot(const v2DVector& u, const v2DVector& v);
// The vector (p.x + q.x, p.y + q.y).
v2DVector Sum(const v2DPoint& p, const v2DPoint& q);
// The vector p - q.
v2DVector FromPoints(const v2DPoint& p, const v2DPoint& q);

// Archive forms: x and y as two doubles, no version word.
void StorePoint2D(vArchive& ar, const v2DPoint& p);
void LoadPoint2D(vArchive& ar, v2DPoint& p);
void StoreVector2D(vArchive& ar, const v2DVector& v);
void LoadVector2D(vArchive& ar, v2DVector& v);
