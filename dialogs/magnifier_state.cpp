/*
 * Keeps a magnifier's position and zoom and maps between window and picture. Both mappings derive
 * their scale from ViewRect on each call, so they agree as long as they get the same client
 * rectangle. Clicks and the mark square build on these mappings. Setting a position clears the
 * moved flag, while nudges and clicks set it.
 */
#include "dialogs/magnifier_state.h"

#include "model/photo_image.h"

namespace {

int32_t Width(const vIntRect& r) { return r.right - r.left; }
int32_t Height(const vIntRect& r) { return r.bottom - r.top; }

}  // namespace

void vMagnifierState::SetPosition(double x, double y) {
  position_.x = x;
  position_.y = y;
  moved_ = false;
}

void vMagnifierState::NudgeX(double dx) {
  position_.x += dx;
  moved_ = true;
}

void vMagnifierState::NudgeY(double dy) {
  position_.y += dy;
  moved_ = true;
}

bool vMagnifierState::ZoomIn() {
  // Tested before halving, so the result may end below the limit.
  if (!(halfSize_ > kZoomInLimit)) return false;
  halfSize_ /= 2.0;
  return true;
}

bool vMagnifierState::ZoomOut() {
  if (!(halfSize_ < kZoomOutLimit)) return false;
  halfSize_ *= 2.0;
  return true;
}

v2DRect vMagnifierState::ViewRect(const vIntRect& client) const {
  v2DRect view(position_.x - halfSize_, position_.y - halfSize_, position_.x + halfSize_,
               position_.y + halfSize_);
  // The picture's own fit takes the zoom as an area, hence the square.
  if (photo_) photo_->FitViewRect(view, halfSize_ * halfSize_, client);
  return view;
}

vIntPoint vMagnifierState::ImageToWindow(const v2DPoint& at, const vIntRect& client) const {
  const v2DRect view = ViewRect(client);
  // An empty view gives no scale to divide by, so the window's top left corner stands in.
  if (!(view.Width() != 0.0) || !(view.Height() != 0.0)) return {client.left, client.top};
  return {TruncateToInt32((at.x - view.left) * Width(client) / view.Width() + client.left),
          TruncateToInt32((at.y - view.top) * Height(client) / view.Height() + client.top)};
}

v2DPoint vMagnifierState::WindowToImage(const vIntPoint& at, const vIntRect& client) const {
  const v2DRect view = ViewRect(client);
  // Likewise a window without area cannot be scaled; the view's centre is returned.
  if (Width(client) == 0 || Height(client) == 0) return view.Center();
  return {static_cast<double>(at.x - client.left) * view.Width() / Width(client) + view.left,
          static_cast<double>(at.y - client.top) * view.Height() / Height(client) + view.top};
}

void vMagnifierState::Click(const vIntPoint& at, const vIntRect& client) {
  // The mapping uses the old position, so it has to finish before position_ is replaced.
  position_ = WindowToImage(at, client);
  moved_ = true;
}

vIntRect vMagnifierState::MarkSquare(const vIntRect& client) const {
  const vIntPoint centre = ImageToWindow(position_, client);
  return {centre.x - kMarkHalfSide, centre.y - kMarkHalfSide, centre.x + kMarkHalfSide,
          centre.y + kMarkHalfSide};
}
