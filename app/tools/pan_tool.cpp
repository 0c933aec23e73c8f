#include "app/tools/pan_tool.h"

#include "app/image_view_port.h"

int32_t g_panPreviousTool = 0;

void vPanTool::Start(int32_t previous) {
  Host().SetToolId(kModePan);
  RememberPrevious(previous);
}

void vPanTool::RememberPrevious(int32_t previous) {
  // Chosen again while current, the tool keeps the one to return to: it
  // would otherwise hand the mouse back to itself for good.
  if (previous != kModePan) g_panPreviousTool = previous;
}

void vPanTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  pressed_ = true;
  grabPoint_ = view.WindowToImage(point);
  view.CaptureMouse();
}

void vPanTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!pressed_) return;
  const v2DPoint cursor = view.WindowToImage(point);
  const v2DPoint centre = view.Geometry().ShownRect().Center();
  view.CenterOn(v2DPoint(centre.x - (cursor.x - grabPoint_.x), centre.y - (cursor.y - grabPoint_.y)));
}

void vPanTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint&) {
  if (!pressed_) return;
  pressed_ = false;
  view.ReleaseMouse();
  Host().SetToolId(g_panPreviousTool);
}
