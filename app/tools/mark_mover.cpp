/*
 * Carries one mark from press to release: Press takes a hit within the tolerance, and Drag and
 * Release look it up again through the handle and do nothing once it is gone.
 */
#include "app/tools/mark_mover.h"

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/image_view_port.h"
#include "model/point_mark.h"

void vMarkMover::Press(vImageViewPort& view, const vIntPoint& point, double tolerance) {
  mark_.Clear();
  if (!view.Photo()) return;
  double best = tolerance;
  if (vPointMark* hit = HitTestPoint(*view.Photo(), best, view.WindowToImage(point), g_displayMode)) mark_.Set(hit);
}

void vMarkMover::Drag(vImageViewPort& view, const vIntPoint& point) {
  vPointMark* mark = mark_.Get();
  if (!mark) return;
  const v2DPoint at = view.WindowToImage(point);
  mark->Invalidate(1);
  mark->status = kMarkExact;
  mark->Move(at.x, at.y, 1, 1);
}

void vMarkMover::Release(vImageViewPort& view, const vIntPoint& point) {
  // Fetched before the handle is cleared, which happens even for a deleted mark, so no move is
  // left under way.
  vPointMark* mark = mark_.Get();
  mark_.Clear();
  if (!mark) return;
  const v2DPoint at = view.WindowToImage(point);
  mark->Invalidate(1);
  if (mark->firstWord == 0) mark->status = kMarkExact;
  mark->Move(at.x, at.y, 1, 0);
  view.InvalidateWindow(false);
}
