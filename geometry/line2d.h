#pragma once
// An infinite line in the plane, kept both as a normalised implicit equation
// a*x + b*y + c = 0 and as a base point with a unit direction.

#include <memory>

#include "geometry/direction2d.h"
#include "geometry/point2d.h"

class v2DRect;

class v2DLine {
 public:
  // Through (0, 0) towards (1, 0).
  v2DLine();
  v2DLine(const v2DLine&) = default;
  v2DLine& operator=(const v2DLine&) = default;
  v2DLine(const v2DPoint& p, const v2DPoint& q);
  v2DLine(const v2DPoint& p, const v2DVector& v);
  virtual ~v2DLine() = default;

  // The line from p towards q; points closer than about 3e-4 give the
  // horizontal line through p.
  void SetFromPoints(const v2DPoint& p, const v2DPoint& q);

  // Unsigned distance of p from the line.
  virtual double Distance(const v2DPoint& p) const;
  double DistanceSquared(const v2DPoint& p) const;
  // Positive on the left of the direction (the side of its perpendicular).
  double SignedDistance(const v2DPoint& p) const;
  // Position of p's foot along the line, measured from the base point.
  double Projection(const v2DPoint& p) const;
  virtual v2DDirection Direction() const;
  // The crossing of the two lines; false for the same or parallel lines.
  virtual bool Intersect(const v2DLine& other, v2DPoint& out) const;
  virtual std::unique_ptr<v2DPoint> IntersectNew(const v2DLine& other) const;
  // Large enough to stand for "everywhere" in picture and window units.
  virtual v2DRect Bounds() const;

  double A() const { return a_; }
  double B() const { return b_; }
  double C() const { return c_; }
  const v2DPoint& Base() const { return base_; }

 protected:
  double a_ = 0.0;
  double b_ = 1.0;
  double c_ = 0.0;
  v2DPoint base_;
  v2DDirection direction_;
};
