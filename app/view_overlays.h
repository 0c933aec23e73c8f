#pragma once
// The feedback that tools draw while the mouse is held: rubber-band
// rectangles, lines, end marks and curves. They keep the screen idiom of
// drawing a shape inverted and drawing it again to erase it: each Draw call
// toggles the shape in the list (the second identical call removes it), and
// the window inverts the pixels under every listed shape at the end of each
// paint, so the picture shows through unchanged once a shape is erased.
// Shapes are in window pixels.

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/int_rect.h"

class vCurve2d;
class vImageViewGeometry;

enum class vOverlayKind { kRect, kLine, kEndMarks, kCurve };

struct vOverlayItem {
  vOverlayKind kind = vOverlayKind::kLine;
  // kRect: two corners; kLine and kEndMarks: the two ends; kCurve: the
  // polyline.
  std::vector<vIntPoint> points;

  bool operator==(const vOverlayItem& other) const;
  // The open or closed polylines that show the shape.
  std::vector<std::vector<vIntPoint>> Outlines() const;
  // The window area the shape covers, grown to take in line ends and ticks.
  vIntRect Bounds() const;
};

class vViewOverlays {
 public:
  // Called with the area of each shape drawn or erased, so the window
  // repaints it.
  using Repaint = std::function<void(const vIntRect&)>;
  void SetRepaint(Repaint repaint) { repaint_ = std::move(repaint); }

  void DrawXorRect(const vIntRect& rect);
  void DrawXorLine(const vIntPoint& a, const vIntPoint& b);
  void DrawXorEndMarks(const vIntPoint& a, const vIntPoint& b);
  // A polyline through the window images of the curve's points sampled at
  // parameter steps of 0.05.
  void DrawXorCurve(const vCurve2d& curve, const vImageViewGeometry& geometry);
  void DrawXorPolyline(const std::vector<vIntPoint>& points);

  const std::vector<vOverlayItem>& Items() const { return items_; }
  bool IsEmpty() const { return items_.empty(); }
  // Forgets every shape (a new photo, the window repainted from scratch).
  void Clear();

 private:
  void Toggle(vOverlayItem item);

  std::vector<vOverlayItem> items_;
  Repaint repaint_;
};
