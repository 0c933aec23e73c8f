#include "app/image_view_geometry.h"

#include <algorithm>
#include <cmath>

#include "app/merge_separations.h"
#include "model/photo_image.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"

namespace {

// The shape of the window is kept within these bounds so a sliver of a
// window cannot ask for an absurdly thin rectangle.
constexpr double kMinWindowShape = 0.02;
constexpr double kMaxWindowShape = 50.0;
// The smallest rectangle side ZoomToRect works with.
constexpr double kMinZoomSide = 0.01;
// The margin around the candidates and the smallest side shown.
constexpr double kCandidateMargin = 0.1;
constexpr double kCandidateMinSide = 0.2;

vIntRect ClientRect(int32_t width, int32_t height) { return vIntRect{0, 0, width, height}; }

// A picture whose size is unknown (missing file) counts as square.
double SafeAspect(vPhotoImage& picture) {
  const double aspect = picture.AspectRatio();
  return std::isfinite(aspect) && aspect > 0.0 ? aspect : 1.0;
}

}  // namespace

vImageViewGeometry::vImageViewGeometry() { ResetZoom(); }

bool vImageViewGeometry::HasUsableClient() const { return clientWidth_ > 2 && clientHeight_ > 2; }

bool vImageViewGeometry::SetClientSize(int32_t width, int32_t height) {
  clientWidth_ = std::max(width, 0);
  clientHeight_ = std::max(height, 0);
  if (!picture_ || !HasUsableClient()) return false;
  picture_->FitViewRect(shown_, zoom_, ClientRect(clientWidth_, clientHeight_));
  requested_ = shown_;
  scale_ = shown_.Width() / clientWidth_;
  return true;
}

void vImageViewGeometry::ResetZoom() {
  requested_ = v2DRect(0.0, 0.0, 1.0, 1.0);
  zoom_ = kResetZoom;
}

void vImageViewGeometry::Refit() {
  if (!picture_ || !HasUsableClient()) return;
  shown_ = requested_;
  picture_->FitViewRect(shown_, zoom_, ClientRect(clientWidth_, clientHeight_));
  scale_ = shown_.Width() / clientWidth_;
}

v2DPoint vImageViewGeometry::WindowToImage(double x, double y) const {
  const double cw = clientWidth_ > 0 ? clientWidth_ : 1;
  const double ch = clientHeight_ > 0 ? clientHeight_ : 1;
  return v2DPoint(shown_.left + shown_.Width() * x / cw, shown_.top + shown_.Height() * y / ch);
}

v2DPoint vImageViewGeometry::ImageToWindow(const v2DPoint& p) const {
  // A collapsed rectangle cannot come from a fit; keep the division finite.
  const double sw = shown_.Width() != 0.0 ? shown_.Width() : 1.0;
  const double sh = shown_.Height() != 0.0 ? shown_.Height() : 1.0;
  return v2DPoint((p.x - shown_.left) * clientWidth_ / sw, (p.y - shown_.top) * clientHeight_ / sh);
}

vIntRect vImageViewGeometry::ImageToWindowRect(const v2DRect& rect) const {
  const v2DPoint a = ImageToWindow(rect.TopLeft());
  const v2DPoint b = ImageToWindow(rect.BottomRight());
  const int32_t ax = TruncateToInt32(a.x), ay = TruncateToInt32(a.y);
  const int32_t bx = TruncateToInt32(b.x), by = TruncateToInt32(b.y);
  return vIntRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

v2DRect vImageViewGeometry::WindowToImageRect(const vIntRect& rect) const {
  return v2DRect(WindowToImage(rect.left, rect.top), WindowToImage(rect.right, rect.bottom));
}

bool vImageViewGeometry::ZoomToRect(const v2DPoint& p, const v2DPoint& q) {
  if (!picture_) return false;
  v2DRect r(p, q);
  const double aspect = SafeAspect(*picture_);
  const double height = clientHeight_ != 0 ? clientHeight_ : 1;
  const double shape = std::clamp(clientWidth_ / height, kMinWindowShape, kMaxWindowShape);
  // A rectangle thinner than the smallest side (a click without a drag)
  // grows to it about its centre: scaling a collapsed rectangle would leave
  // it collapsed, with a zoom of 0 and nothing to show.
  const v2DPoint middle = r.Center();
  if (r.Width() < kMinZoomSide) r.Set(middle.x - kMinZoomSide / 2, r.top, middle.x + kMinZoomSide / 2, r.bottom);
  if (r.Height() / aspect < kMinZoomSide) {
    const double half = kMinZoomSide * aspect / 2;
    r.Set(r.left, middle.y - half, r.right, middle.y + half);
  }
  const double w = r.Width();
  const double h = r.Height() / aspect;
  const double k = shape / (w / h);
  if (k > 1.0) {
    r.ScaleAboutCenter(k, 1.0);
  } else {
    r.ScaleAboutCenter(1.0, 1.0 / k);
  }
  // Every edge is tested on the widened rectangle and the moves add up: a
  // rectangle that fits is moved inside the picture, and one larger than
  // the picture, reaching past both edges, keeps it centred (moved by the
  // difference of its overhangs) instead of being pushed against one edge.
  v2DPoint centre = r.Center();
  if (r.left < 0.0) centre.x -= r.left;
  if (r.top < 0.0) centre.y -= r.top;
  if (r.right > 1.0) centre.x -= r.right - 1.0;
  if (r.bottom > 1.0) centre.y -= r.bottom - 1.0;
  r.CenterOn(centre);
  zoom_ = r.Width() * r.Height() / aspect;
  shown_ = r;
  requested_ = r;
  return true;
}

bool vImageViewGeometry::ZoomAll() {
  if (!picture_) return false;
  return ZoomToRect(v2DPoint(0.0, 0.0), v2DPoint(1.0, 1.0));
}

bool vImageViewGeometry::ZoomByFactor(double factor) {
  if (!picture_ || clientHeight_ < 3) return false;
  zoom_ *= factor;
  shown_.ScaleAboutCenter(factor, factor);
  picture_->FitViewRect(shown_, zoom_, ClientRect(clientWidth_, clientHeight_));
  // The next paint starts from the requested rectangle; it keeps the centre.
  requested_ = shown_;
  return true;
}

bool vImageViewGeometry::CenterOn(const v2DPoint& p) {
  shown_.CenterOn(p);
  requested_ = shown_;
  return true;
}

bool vImageViewGeometry::ZoomToMergeCandidates(const vProjectImage& photo,
                                               const vProjectImage* firstMarkPhoto,
                                               int32_t displayMode) {
  if (!picture_ || &photo == firstMarkPhoto) return false;
  bool any = false;
  bool anyNear = false;
  v2DRect all;
  v2DRect nearRect;
  for (vPointMark* mark : photo.marks) {
    vPoint* point = mark ? mark->Point() : nullptr;
    if (!point) continue;
    const double separation = point->mergeSeparation;
    if (!(separation > kSharedPhotoSeparation && separation < kCandidateSeparation)) continue;
    const v2DPoint at = mark->GetPosition(displayMode);
    if (!any) all = v2DRect(at.x, at.y, at.x, at.y);
    all.Extend(at);
    any = true;
    if (separation < kNearSeparation) {
      if (!anyNear) nearRect = v2DRect(at.x, at.y, at.x, at.y);
      nearRect.Extend(at);
      anyNear = true;
    }
  }
  if (!any) return ZoomAll();
  const v2DRect& chosen = anyNear ? nearRect : all;
  const v2DPoint centre = chosen.Center();
  const double w = std::max(chosen.Width() + kCandidateMargin, kCandidateMinSide);
  const double h = std::max(chosen.Height() + kCandidateMargin, kCandidateMinSide);
  return ZoomToRect(v2DPoint(centre.x - w / 2.0, centre.y - h / 2.0),
                    v2DPoint(centre.x + w / 2.0, centre.y + h / 2.0));
}
