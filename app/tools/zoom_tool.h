#pragma once
// The zoom tool (tool 16): a dragged rectangle becomes the part of the
// picture the view shows, and the mouse goes back to the tool that was
// current before. A drag too short to be meant is ignored.

#include <cstdint>

#include "app/tools/image_tool.h"

// The tool to return to after the zoom.
extern int32_t g_zoomPreviousTool;

// A rubber band shorter than this (|dx| + |dy| in window pixels) was a
// click, not a frame.
inline constexpr int32_t kShortestBand = 15;

class vZoomTool : public vImageTool {
 public:
  explicit vZoomTool(vToolHost& host) : vImageTool(host) {}

  // Makes the zoom tool current; `previous` gets the mouse back afterwards.
  void Start(int32_t previous);
  // Only the remembering, for a project window that sets the tool number
  // itself.
  static void RememberPrevious(int32_t previous);
  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort&) override { return 356; }

 private:
  bool pressed_ = false;
  vIntPoint downPoint_{};
  vIntRect bandRect_{};
};
