/*
 * Turns a press, drag and release into a zoom, with the band drawn by XOR: drawing the same
 * rectangle again removes it, so bandRect_ must hold exactly what was drawn last. A completed zoom
 * restores the saved tool number, while a short drag leaves the zoom tool current for another try.
 */
#include "app/tools/zoom_tool.h"

#include "app/image_view_port.h"

int32_t g_zoomPreviousTool = 0;

void vZoomTool::Start(int32_t previous) {
  Host().SetToolId(kModeZoom);
  RememberPrevious(previous);
}

void vZoomTool::RememberPrevious(int32_t previous) {
  // Chosen again while current, the tool keeps the one to return to: it
  // would otherwise hand the mouse back to itself for good.
  if (previous != kModeZoom) g_zoomPreviousTool = previous;
}

void vZoomTool::OnLButtonDown(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  pressed_ = true;
  downPoint_ = point;
  view.CaptureMouse();
  // An empty band is drawn at once, so that the first move or the release has something to erase.
  bandRect_ = {point.x, point.y, point.x, point.y};
  view.Overlays().DrawXorRect(bandRect_);
}

void vZoomTool::OnMouseMove(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!pressed_) return;
  view.Overlays().DrawXorRect(bandRect_);
  bandRect_ = NormalizedRect(downPoint_, point);
  view.Overlays().DrawXorRect(bandRect_);
}

void vZoomTool::OnLButtonUp(vImageViewPort& view, uint32_t, const vIntPoint& point) {
  if (!pressed_) return;
  pressed_ = false;
  view.Overlays().DrawXorRect(bandRect_);
  view.ReleaseMouse();
  // A drag of 10 across and 4 down measures 14 and is ignored; 10 and 5 make 15 and zoom.
  if (DragLength(downPoint_, point) < kShortestBand) return;
  view.ZoomToRect(view.WindowToImage(downPoint_), view.WindowToImage(point));
  Host().SetToolId(g_zoomPreviousTool);
}
