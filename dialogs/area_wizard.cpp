/*
 * Routes mouse input from the photo views to the point tool or the face tool according to the page
 * the wizard's sheet shows. Reference clicks take a longer path: the point and mark they yield are
 * stored under the shared point index, and the reference square is rebuilt from the stored points.
 * The outline belongs to the view pressed first, until Reset clears it. Without tools, clicks do
 * nothing and the cursor is the waiting one.
 */
#include "dialogs/area_wizard.h"

#include "app/display_state.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"

int32_t g_refType = 0;
double g_refLength = 10.0;
int32_t g_wizardCalcType = 0;
vLens* g_wizardCalcLens = nullptr;

namespace {

// The side pictures of the reference points, by type; each shows the
// square (with its arm) and circles the point to locate.
constexpr std::array<int, 4> kRectanglePictures = {361, 362, 363, 364};
// Slot order is the order of the points, not of the picture numbers: point 2 shows 370 and point 3
// shows 369.
constexpr std::array<int, 5> kArmPictures = {368, 370, 369, 371, 372};

}  // namespace

int RefPointCount(int32_t refType) {
  return refType == 0 ? static_cast<int>(kRectanglePictures.size()) : static_cast<int>(kArmPictures.size());
}

int RefPointPicture(int32_t refType, int32_t index) {
  // Points count from 1, so point 5 gives 372 with the arm but 0 for the plain rectangle, which
  // has four.
  if (index < 1 || index > RefPointCount(refType)) return 0;
  const auto slot = static_cast<std::size_t>(index - 1);
  return refType == 0 ? kRectanglePictures[slot] : kArmPictures[slot];
}

void vAreaWizard::Reset() {
  outlineView_ = nullptr;
  pointSlots_.fill(nullptr);
  markSlots_.fill(nullptr);
  refSquare_.Clear();
}

void vAreaWizard::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  vAreaWizardTools* tools = AreaWizardTools();
  if (!tools) return;
  switch (pageId_()) {
    case kAreaPageRefPoints:
    case kAreaPageSamePoints:
      tools->PointDown(view, keys, point);
      break;
    case kAreaPageOutline:
      // Only the first press claims a view; a release in another view is then dropped and its
      // cursor says so.
      if (!outlineView_) outlineView_ = &view;
      break;
    default:
      break;
  }
}

void vAreaWizard::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  vAreaWizardTools* tools = AreaWizardTools();
  if (!tools) return;
  switch (pageId_()) {
    case kAreaPageRefPoints:
      ReferencePointUp(*tools, view, keys, point);
      break;
    case kAreaPageOutline:
      if (outlineView_ == &view) tools->FaceUp(view, keys, point);
      break;
    case kAreaPageSamePoints:
      tools->PointUp(view, keys, point);
      break;
    default:
      break;
  }
}

int vAreaWizard::OnSetCursor(vImageViewPort& view) {
  vAreaWizardTools* tools = AreaWizardTools();
  if (!tools) return kWizardCursorWait;
  switch (pageId_()) {
    case kAreaPageRefPoints:
    case kAreaPageSamePoints:
      return tools->PointCursor(view);
    case kAreaPageOutline:
      if (!outlineView_ || outlineView_ == &view) return tools->FaceCursor(view);
      return kWizardCursorNotHere;
    default:
      return kWizardCursorWait;
  }
}

void vAreaWizard::ReferencePointUp(vAreaWizardTools& tools, vImageViewPort& view, uint32_t keys,
                                   const vIntPoint& point) {
  const int32_t index = g_refPointIndex;
  if (index < 1 || index >= static_cast<int32_t>(pointSlots_.size())) return;
  const auto slot = static_cast<std::size_t>(index);
  // Must come before the mode is chosen, or a deleted point would still count as located and only
  // get another mark.
  ForgetDeletedPoints();
  // A point located before gets another mark rather than a second point.
  tools.SetPointMode(pointSlots_[slot] ? kPointModeKeepMarking : kPointModeNewPoint, markSlots_[slot]);
  tools.PointUp(view, keys, point);
  if (vPointMark* mark = tools.PointMark()) {
    markSlots_[slot] = mark;
    pointSlots_[slot] = mark->Point();
  }
  refSquare_.mode = g_refType == 1 ? 1 : 0;
  // A copy, so that blanking the arm below leaves the stored arm point for a later run with the
  // arm.
  std::array<vPoint*, 6> used = pointSlots_;
  // The rectangle alone has no arm, whatever an earlier run with the arm
  // located.
  if (refSquare_.mode != 1) used[vReferenceSquare::kArmPoint] = nullptr;
  refSquare_.Build(used, g_refLength, g_refLength, g_displayMode);
}

// A reference point the person deleted since is located afresh.
void vAreaWizard::ForgetDeletedPoints() {
  for (std::size_t slot = 1; slot < pointSlots_.size(); ++slot) {
    // With no point list at all, each stored point counts as deleted; its mark goes with it.
    if (pointSlots_[slot] && !(g_points && g_points->Contains(pointSlots_[slot]))) {
      pointSlots_[slot] = nullptr;
      markSlots_[slot] = nullptr;
    }
  }
}
