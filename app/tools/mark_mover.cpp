#include "app/tools/mark_mover.h"

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/image_view_port.h"
#include "model/point_mark.h"

void vMarkMover::Press(vImageViewPort& view, const vIntPoint& point, double tolerance) {
  mark_ = nullptr;
  if (!view.Photo()) return;
  double best = tolerance;
  mark_ = HitTestPoint(*view.Photo(), best, view.WindowToImage(point), g_displayMode);
}

void vMarkMover::Drag(vImageViewPort& view, const vIntPoint& point) {
  if (!mark_) return;
  const v2DPoint at = view.WindowToImage(point);
  mark_->Invalidate(1);
  mark_->status = kMarkExact;
  mark_->Move(at.x, at.y, 1, 1);
}

void vMarkMover::Release(vImageViewPort& view, const vIntPoint& point) {
  if (!mark_) return;
  const v2DPoint at = view.WindowToImage(point);
  mark_->Invalidate(1);
  if (mark_->firstWord == 0) mark_->status = kMarkExact;
  mark_->Move(at.x, at.y, 1, 0);
  mark_ = nullptr;
  view.InvalidateWindow(false);
}
