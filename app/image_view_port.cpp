/*
 * Keeps one photo view's state consistent while photos, zoom, picks and hints change, and turns
 * the changes into window repaints and calls to the frame. SetPhoto joins the view to a photo's
 * view list; from then on the photo reaches the view through InvalidateImageRect and
 * ShowNoPicture. Mouse positions go through geometry_ to become picture positions before the pick
 * and drag helpers use them. PreparePaint belongs at the start of a paint, because it refits the
 * geometry that the window conversions depend on. OnUpdate spreads the hints over these paths and
 * passes unlisted ones to the current tool.
 */
#include "app/image_view_port.h"

#include <algorithm>

#include "app/display_filter.h"
#include "app/display_state.h"
#include "app/update_hints.h"
#include "geometry/shape3d.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/project_image.h"
#include "platform/background_work.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

int32_t g_viewAttachBalance = 0;

namespace {

constexpr int kLoadingImageText = 60121;
constexpr char kTitlePrefix[] = "vImageView:";
// ScaledDragPoint moves an eighth as far as the mouse.
constexpr double kFineDragFactor = 1.0 / 8.0;

// Used wherever frame_ is null: the inherited operations do nothing. It holds no state, so all
// ports can share one object.
class NoFrame : public vImageViewFrame {};
NoFrame g_noFrame;

}  // namespace

vImageViewPort::vImageViewPort(vImageViewWindow& window, vImageViewFrame* frame)
    : window_(window), frame_(frame) {
  geometry_.ResetZoom();
  // The callback keeps a raw this. Copying a port is deleted, so the pointer cannot end up in
  // another port's overlays_.
  overlays_.SetRepaint([this](const vIntRect& area) { window_.InvalidateWindow(&area, false); });
}

vImageViewPort::~vImageViewPort() {
  Detach();
  picks_.DeleteAll();
}

int32_t vImageViewPort::DisplayMode() { return g_displayMode; }

// Leaves photo_ set: SetPhoto overwrites it right afterwards and the destructor no longer needs
// it. Any other caller must clear it, or a second call would raise the balance again.
void vImageViewPort::Detach() {
  if (!photo_) return;
  photo_->views.Remove(this);
  ++g_viewAttachBalance;
}

// Given the same photo, the view rejoins the list at its tail, the balance ends where it began,
// and zoom, overlays and guide survive. Null leaves the view detached with its title unchanged.
// Picks are kept in each case, as a vertex is made with its own photo.
void vImageViewPort::SetPhoto(vProjectImage* photo) {
  vProjectImage* old = photo_;
  Detach();
  const bool changed = photo != old;
  if (changed) {
    geometry_.ResetZoom();
    overlays_.Clear();
    hasGuide_ = false;
  }
  photo_ = photo;
  geometry_.SetPicture(photo);
  if (photo_) {
    photo_->views.AddTail(this);
    --g_viewAttachBalance;
    window_.SetTitle(kTitlePrefix + photo_->name);
  }
  if (changed) window_.InvalidateWindow(nullptr, true);
}

void vImageViewPort::ShowNoPicture() {
  // The photo is being destroyed and empties its own view list.
  if (!photo_) return;
  // Counted by hand, since Detach would also remove the view from the list that the dying photo is
  // emptying. With photo_ null, the destructor's Detach then does nothing.
  ++g_viewAttachBalance;
  photo_ = nullptr;
  geometry_.SetPicture(nullptr);
  picks_.DeleteAll();
  overlays_.Clear();
  hasGuide_ = false;
  window_.InvalidateWindow(nullptr, true);
}

void vImageViewPort::OnSize(int32_t width, int32_t height) {
  if (geometry_.SetClientSize(width, height)) (frame_ ? frame_ : &g_noFrame)->InvalidateOverview();
}

// The repaint is queued first so that the pump can deliver it before the overview follows. Queued
// input may run inside the pump too, so geometry_ must be final before this is called.
void vImageViewPort::AfterZoom() {
  window_.InvalidateWindow(nullptr, false);
  window_.PumpPendingMessages();
  (frame_ ? frame_ : &g_noFrame)->InvalidateOverview();
}

void vImageViewPort::ZoomToRect(const v2DPoint& p, const v2DPoint& q) {
  if (geometry_.ZoomToRect(p, q)) AfterZoom();
}

void vImageViewPort::ZoomAll() {
  if (geometry_.ZoomAll()) AfterZoom();
}

// Does without the pump in AfterZoom, so the new zoom appears with the next ordinary paint and no
// queued input runs inside this call.
void vImageViewPort::ZoomByFactor(double factor) {
  if (!geometry_.ZoomByFactor(factor)) return;
  window_.InvalidateWindow(nullptr, false);
  (frame_ ? frame_ : &g_noFrame)->InvalidateOverview();
}

void vImageViewPort::CenterOn(const v2DPoint& p) {
  if (geometry_.CenterOn(p)) AfterZoom();
}

void vImageViewPort::ZoomToMergeCandidates() {
  if (!photo_) return;
  vImageViewFrame& frame = frame_ ? *frame_ : g_noFrame;
  if (geometry_.ZoomToMergeCandidates(*photo_, frame.MergeFirstMarkPhoto(), g_displayMode)) AfterZoom();
}

// The picture position is fixed at the press, so a later zoom does not shift the origin that
// ScaledDragPoint measures from.
void vImageViewPort::SetDownPoint(const vIntPoint& p) {
  downPoint_ = p;
  downImagePoint_ = geometry_.WindowToImage(p);
}

// Works in picture units: with the press at x 0.40 and the mouse now at 0.56, the result is 0.40 +
// 0.16 / 8 = 0.42.
v2DPoint vImageViewPort::ScaledDragPoint(const vIntPoint& p) const {
  const v2DPoint at = geometry_.WindowToImage(p);
  return v2DPoint(downImagePoint_.x + (at.x - downImagePoint_.x) * kFineDragFactor,
                  downImagePoint_.y + (at.y - downImagePoint_.y) * kFineDragFactor);
}

vChainVertex* vImageViewPort::PickAt(const vIntPoint& p, double tolerance, vVertexChain& list) {
  return PickAtImage(geometry_.WindowToImage(p), tolerance, list);
}

// With a photo, a vertex is made even when nothing is hit; its mark is then null. Curves are
// sought twice as far away: a tolerance of 5 window pixels finds them within 10. The vertex
// belongs to the list, so callers must not delete it.
vChainVertex* vImageViewPort::PickAtImage(const v2DPoint& at, double tolerance, vVertexChain& list) {
  if (!photo_) return nullptr;
  double pointDistance = tolerance;
  vPointMark* mark = HitTestPoint(*photo_, pointDistance, at, g_displayMode);
  double curveDistance = 2.0 * tolerance;
  vCurveTrace* trace = HitTestCurve(*photo_, curveDistance, at, g_displayMode);
  auto* vertex = new vChainVertex(at, photo_, mark, trace, 0);
  list.AddTail(vertex);
  vertex->Invalidate();
  return vertex;
}

void vImageViewPort::SetStatusText(const std::string& text) {
  (frame_ ? frame_ : &g_noFrame)->SetStatusText(text);
}

void vImageViewPort::ShowStatusMessage(int textId) { SetStatusText(LoadText(textId)); }

bool vImageViewPort::DeletePicks() {
  const bool any = !picks_.IsEmpty();
  picks_.DeleteAll();
  return any;
}

void vImageViewPort::InvalidateImageRect(const v2DRect& rect) {
  const v2DPoint a = geometry_.ImageToWindow(rect.TopLeft());
  const v2DPoint b = geometry_.ImageToWindow(rect.BottomRight());
  const int32_t ax = TruncateToInt32(a.x), ay = TruncateToInt32(a.y);
  const int32_t bx = TruncateToInt32(b.x), by = TruncateToInt32(b.y);
  // Puts the corners in order: (300, 40) and (120, 90) give left 120, top 40, right 300, bottom
  // 90.
  const vIntRect area{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
  window_.InvalidateWindow(&area, false);
}

bool vImageViewPort::PreparePaint() {
  vImageViewFrame& frame = frame_ ? *frame_ : g_noFrame;
  // The null test comes first because the next term reads the photo. Both sides must exceed 2
  // pixels, so 3 by 3 is the smallest client that draws.
  bool drawable = photo_ && photo_->IsReadable() && geometry_.ClientWidth() > 2 &&
                  geometry_.ClientHeight() > 2;
  if (drawable) geometry_.Refit();
  if (drawable && photo_->FullBufferWanted() && !photo_->FullBuffer()) {
    frame.SetStatusText(FormatTextId(kLoadingImageText, {photo_->name}));
    loadingShown_ = true;
  } else if (loadingShown_) {
    // Decoded in the background, or failed there, or another photo shows:
    // no idle pass clears the text.
    frame.SetStatusText(std::string());
    loadingShown_ = false;
  }
  // Runs even when nothing is drawable, so an empty view also ends the wait cursor and sets the
  // flag that gates mouse input.
  if (!frame.IsViewPainted()) {
    window_.EndWaitCursor();
    frame.SetViewPainted(true);
  }
  return drawable;
}

void vImageViewPort::ComputeGuide() {
  // Cleared first so that each early return leaves no guide. guide_ may then hold an old segment,
  // which Guide() hides.
  hasGuide_ = false;
  auto* photo = dynamic_cast<vPhoto*>(photo_);
  if (!photo || !photo->IsOriented() || !frame_) return;
  vPointMark* last = frame_->LastPlacedMark();
  if (!last || !last->position) return;
  vPoint* point = last->Point();
  if (point && point->FindMarkInPhoto(photo)) return;
  vLine3d ray;
  if (!last->position->GetRayFromOtherStation(photo, ray)) return;
  hasGuide_ = photo->ClipSegment(ray, guide_) != 0;
}

void vImageViewPort::OnUpdate(int32_t hint, void* object) {
  vImageViewFrame& frame = frame_ ? *frame_ : g_noFrame;
  switch (hint) {
    case kHintPhotosChanged:
      if (!photo_ && g_project && !g_project->images.IsEmpty()) frame.SelectFirstStation();
      break;
    case kHintSelectionDropped:
      frame.ForgetLastPlacedMark();
      picks_.DeleteAll();
      break;
    case kHintIdle:
      if (!photo_ || !photo_->FullBufferWanted() || photo_->FullBuffer()) break;
      if (background_work::Enabled()) {
        // Decoded on a worker; the loaded hook has the view redrawn.
        if (photo_->RequestFullBuffer()) window_.InvalidateWindow(nullptr, true);
      } else {
        window_.BeginWaitCursor();
        photo_->EnsureBuffer();
        window_.InvalidateWindow(nullptr, true);
        window_.EndWaitCursor();
        frame.SetStatusText(std::string());
        loadingShown_ = false;
      }
      break;
    case kHintStepPhotos:
      frame.ShowObject(object);
      break;
    case kHintModelEdited:
      frame.InvalidateOverview();
      window_.InvalidateWindow(nullptr, false);
      break;
    case kHintGuideDraw:
      ComputeGuide();
      if (hasGuide_) InvalidateImageRect(v2DRect(guide_.StartPoint(), guide_.EndPoint()));
      break;
    case kHintGuideForget:
      hasGuide_ = false;
      break;
    case kHintSelectAll:
      if (photo_) photo_->SelectAll(g_displayMode);
      window_.InvalidateWindow(nullptr, false);
      break;
    case kHintMergeZoom:
      ZoomToMergeCandidates();
      // Repaints even when the zoom stayed as it was, as ZoomToMergeCandidates repaints only after
      // a geometry change.
      window_.InvalidateWindow(nullptr, false);
      break;
    case kHintDropPicks:
      if (DeletePicks()) window_.InvalidateWindow(nullptr, false);
      frame.ResetTools();
      break;
    case kHintProjectReset:
      DeletePicks();
      frame.SetEditMode(0);
      break;
    // Listed so that these hints do not fall to the default case and reach the tool.
    case kHintCalculated:
    case kHintMaterialsChanged:
      break;
    case kHintBeforeFileDialog:
      busy_ = true;
      frame.SetViewPainted(false);
      frame.SetOverviewPainted(false);
      break;
    case kHintAfterFileDialog:
      busy_ = false;
      frame.SetViewPainted(true);
      frame.SetOverviewPainted(true);
      break;
    default:
      frame.ForwardToolHint(photo_, hint, object);
      break;
  }
}
