#pragma once
// The circle tool (tool 5): three clicks on a circle's image, then a drag
// from its centre that fits an ellipse through the three points about the
// dragged centre; the release makes the circle or arc.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "geometry/ellipse2d.h"
#include "geometry/point2d.h"

// The circle tool bar's settings, shared by the whole program.
extern int32_t g_circleClosed;
// 0 skew, 4 XY, 5 YZ, 6 ZX.
extern int32_t g_circlePlaneKind;

class vCircleTool : public vImageTool {
 public:
  explicit vCircleTool(vToolHost& host);

  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  const vEllipse2d& RubberBand() const { return rubberBand_; }

 private:
  void RegisterCommands();
  void AddPoint(vImageViewPort& view, const vIntPoint& point);
  // Refits the rubber band about the centre; false when the points give no
  // ellipse about it (the band stays as it was).
  bool Fit(const v2DPoint& centre, bool closed, double step);
  void ToggleBand(vImageViewPort& view);

  vEllipse2d rubberBand_;
  v2DPoint points_[3];
  // Whether the band is drawn now, so that it is erased exactly once.
  bool bandShown_ = false;
  bool dragging_ = false;
  // Whether the band was fitted during this drag: three points in a row
  // give no ellipse, and a band left from an earlier circle must not make
  // a new one.
  bool fitted_ = false;
};
