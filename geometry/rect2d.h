#pragma once
// An axis-aligned rectangle of doubles (picture fractions or any plane units)
// that also keeps the integer window rectangle truncated from its doubles, so
// it can be handed to the drawing calls directly.

#include "geometry/int_rect.h"
#include "geometry/point2d.h"

class vArchive;

class v2DRect {
 public:
  // The unit rectangle (0, 0)-(1, 1), in both forms.
  v2DRect();
  // The edges are stored as given, not reordered.
  v2DRect(double l, double t, double r, double b);
  // The rectangle with p and q as opposite corners (edges ordered).
  v2DRect(const v2DPoint& p, const v2DPoint& q);

  void Set(double l, double t, double r, double b);
  void SetCorners(const v2DPoint& p, const v2DPoint& q);

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  v2DPoint Center() const;
  v2DPoint TopLeft() const;
  v2DPoint BottomRight() const;

  // Moves the rectangle so that its centre is p, keeping its size.
  void CenterOn(const v2DPoint& p);
  // Grows the rectangle just enough to take in p.
  void Extend(const v2DPoint& p);
  void Scale(double f);
  void ScaleAboutCenter(double fx, double fy);
  // Moves every edge outward by d.
  void Inflate(double d);
  // Strictly inside: a point on an edge is outside.
  bool Contains(const v2DPoint& p) const;

  // Sets the integer rectangle to the doubles truncated toward zero.
  void RefreshWindow();

  vIntRect window{0, 0, 1, 1};
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;
};

// Archive form: left, top, right, bottom as four doubles. Loading leaves the
// integer rectangle as it was.
void StoreRect(vArchive& ar, const v2DRect& r);
void LoadRect(vArchive& ar, v2DRect& r);
