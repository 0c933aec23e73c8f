#pragma once
// The pan tool (tool 15): the picture follows the mouse while the button is
// held, the grabbed picture point staying under the cursor; on release the
// mouse goes back to the tool that was current before.

#include <cstdint>

#include "app/tools/image_tool.h"
#include "geometry/point2d.h"

// The tool to return to after the pan.
extern int32_t g_panPreviousTool;

class vPanTool : public vImageTool {
 public:
  explicit vPanTool(vToolHost& host) : vImageTool(host) {}

  // Makes the pan tool current; `previous` gets the mouse back afterwards.
  void Start(int32_t previous);
  // Only the remembering, for a project window that sets the tool number
  // itself.
  static void RememberPrevious(int32_t previous);
  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnMouseMove(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort&) override { return 212; }

 private:
  bool pressed_ = false;
  v2DPoint grabPoint_;
};
