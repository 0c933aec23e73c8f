/*
 * Keeps the tools' temporary shapes as a list in window pixels and imitates XOR drawing: a shape
 * equal to one in the list removes it, and otherwise it is added. The drawing methods build an
 * item and pass it to Toggle, which reports the touched area to repaint_ if one is set. To erase a
 * shape, a caller must repeat the same kind and the same points in the same order.
 */
#include "app/view_overlays.h"

#include <algorithm>
#include <memory>

#include "app/image_view_geometry.h"
#include "app/photo_draw_list.h"
#include "geometry/curve2d.h"

namespace {

constexpr double kCurveOverlayStep = 0.05;
// Line ends and end ticks reach this far beyond the shape's points.
constexpr int32_t kOverlayMargin = 6;

bool SamePoints(const std::vector<vIntPoint>& a, const std::vector<vIntPoint>& b) {
  // Given both ends, std::equal also compares the lengths, so a shorter list is never read past
  // its end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const vIntPoint& p, const vIntPoint& q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

bool vOverlayItem::operator==(const vOverlayItem& other) const {
  return kind == other.kind && SamePoints(points, other.points);
}

std::vector<std::vector<vIntPoint>> vOverlayItem::Outlines() const {
  if (points.empty()) return {};
  switch (kind) {
    case vOverlayKind::kRect: {
      if (points.size() < 2) return {};
      const vIntPoint& a = points[0];
      const vIntPoint& b = points[1];
      // The first corner comes again to close the outline: (10, 20) and (30, 50) give (10, 20),
      // (30, 20), (30, 50), (10, 50), (10, 20).
      return {{a, vIntPoint{b.x, a.y}, b, vIntPoint{a.x, b.y}, a}};
    }
    case vOverlayKind::kEndMarks:
      if (points.size() < 2) return {};
      return EndTickOutlines(points[0], points[1]);
    case vOverlayKind::kLine:
    case vOverlayKind::kCurve:
      return {points};
  }
  return {};
}

vIntRect vOverlayItem::Bounds() const {
  if (points.empty()) return vIntRect{};
  vIntRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const vIntPoint& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  // A line from (10, 20) to (30, 50) gives 4, 14, 36, 56.
  return vIntRect{r.left - kOverlayMargin, r.top - kOverlayMargin, r.right + kOverlayMargin,
                  r.bottom + kOverlayMargin};
}

void vViewOverlays::Toggle(vOverlayItem item) {
  // Taken before the item may be moved into the list; the area needs repainting after a removal as
  // well.
  const vIntRect area = item.Bounds();
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found != items_.end()) {
    items_.erase(found);
  } else {
    items_.push_back(std::move(item));
  }
  if (repaint_) repaint_(area);
}

void vViewOverlays::DrawXorRect(const vIntRect& rect) {
  Toggle(vOverlayItem{vOverlayKind::kRect,
                      {vIntPoint{rect.left, rect.top}, vIntPoint{rect.right, rect.bottom}}});
}

void vViewOverlays::DrawXorLine(const vIntPoint& a, const vIntPoint& b) {
  Toggle(vOverlayItem{vOverlayKind::kLine, {a, b}});
}

void vViewOverlays::DrawXorEndMarks(const vIntPoint& a, const vIntPoint& b) {
  Toggle(vOverlayItem{vOverlayKind::kEndMarks, {a, b}});
}

void vViewOverlays::DrawXorCurve(const vCurve2d& curve, const vImageViewGeometry& geometry) {
  std::vector<vIntPoint> points;
  std::unique_ptr<vCurveIterator> stepper =
      curve.NewStepper(kCurveOverlayStep, curve.StartParameter(), curve.EndParameter());
  if (!stepper) return;
  v2DPoint sample;
  double t = 0.0;
  while (stepper->Next(kCurveOverlayStep, sample, t)) {
    const v2DPoint w = geometry.ImageToWindow(sample);
    // Cut to whole pixels, the same curve under the same geometry gives the same points, so a
    // second call erases the first. If the view is zoomed in between, the points differ and a
    // second shape is added instead.
    points.push_back(vIntPoint{TruncateToInt32(w.x), TruncateToInt32(w.y)});
  }
  DrawXorPolyline(points);
}

void vViewOverlays::DrawXorPolyline(const std::vector<vIntPoint>& points) {
  // Fewer than two points make no line, so nothing is stored and no repaint is asked for.
  if (points.size() < 2) return;
  Toggle(vOverlayItem{vOverlayKind::kCurve, points});
}

// Does not call repaint_, so the shapes leave the window only with a repaint requested elsewhere.
void vViewOverlays::Clear() { items_.clear(); }
