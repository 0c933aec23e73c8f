/*
 * Keeps a rectangle's double edges and its integer window in step. The editing operations end in
 * RefreshWindow, mostly by way of Set, while LoadRect writes the doubles alone. Set stores edges
 * in the order given and SetCorners sorts them, so a width or height can be negative.
 */
#include "geometry/rect2d.h"

#include <algorithm>
#include <utility>

#include "platform/archive.h"

v2DRect::v2DRect() = default;

v2DRect::v2DRect(double l, double t, double r, double b) { Set(l, t, r, b); }

v2DRect::v2DRect(const v2DPoint& p, const v2DPoint& q) { SetCorners(p, q); }

void v2DRect::Set(double l, double t, double r, double b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
  RefreshWindow();
}

void v2DRect::SetCorners(const v2DPoint& p, const v2DPoint& q) {
  left = p.x;
  top = p.y;
  right = q.x;
  bottom = q.y;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  RefreshWindow();
}

v2DPoint v2DRect::Center() const { return v2DPoint((left + right) / 2.0, (top + bottom) / 2.0); }
v2DPoint v2DRect::TopLeft() const { return v2DPoint(left, top); }
v2DPoint v2DRect::BottomRight() const { return v2DPoint(right, bottom); }

void v2DRect::CenterOn(const v2DPoint& p) {
  const double w = Width();
  const double h = Height();
  Set(p.x - w / 2.0, p.y - h / 2.0, p.x + w / 2.0, p.y + h / 2.0);
}

void v2DRect::Extend(const v2DPoint& p) {
  Set(std::min(left, p.x), std::min(top, p.y), std::max(right, p.x), std::max(bottom, p.y));
}

void v2DRect::Scale(double f) { ScaleAboutCenter(f, f); }

// Edges (0, 0, 4, 2) with factors 0.5 and 2 have centre (2, 1) and new half sizes 1 and 2, giving
// (1, -1, 3, 3). A negative factor turns a positive size negative.
void v2DRect::ScaleAboutCenter(double fx, double fy) {
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  const double hw = Width() * fx / 2.0;
  const double hh = Height() * fy / 2.0;
  Set(cx - hw, cy - hh, cx + hw, cy + hh);
}

void v2DRect::Inflate(double d) { Set(left - d, top - d, right + d, bottom + d); }

// A rectangle of zero or negative width or height contains no point.
bool v2DRect::Contains(const v2DPoint& p) const {
  return left < p.x && p.x < right && top < p.y && p.y < bottom;
}

void v2DRect::RefreshWindow() {
  window.left = TruncateToInt32(left);
  window.top = TruncateToInt32(top);
  window.right = TruncateToInt32(right);
  window.bottom = TruncateToInt32(bottom);
}

void StoreRect(vArchive& ar, const v2DRect& r) { ar << r.left << r.top << r.right << r.bottom; }

void LoadRect(vArchive& ar, v2DRect& r) {
  // All four values are read before one is stored, so a read that throws leaves r unchanged.
  const double l = ar.ReadDouble();
  const double t = ar.ReadDouble();
  const double rt = ar.ReadDouble();
  const double b = ar.ReadDouble();
  r.left = l;
  r.top = t;
  r.right = rt;
  r.bottom = b;
}
