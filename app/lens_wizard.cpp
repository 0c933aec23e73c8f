#include "app/lens_wizard.h"

#include "app/display_state.h"
#include "app/image_view_port.h"
#include "app/wizard_globals.h"
#include "model/edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"

namespace {

// Mode 2 of the square gives the known length to the first side.
constexpr int32_t kSquareSideLength = 2;

bool IsSlot(int32_t index) { return index >= 1 && index <= 5; }

// Over all the point's positions: photos of different stations keep their
// marks under different positions.
int MarkCount(const vPoint& point) {
  int count = 0;
  for (const vPointPosition* position : point.positions) count += position->marks.Count();
  return count;
}

vPointMark* FirstMark(const vPoint& point) {
  for (vPointPosition* position : point.positions) {
    if (!position->marks.IsEmpty()) return position->marks.First();
  }
  return nullptr;
}

}  // namespace

void vLensWizard::Reset() {
  points_.fill(nullptr);
  square_.Clear();
}

void vLensWizard::OnLButtonDown(vImageViewPort& view, vProjectImage* /*photo*/, uint32_t keys,
                                const vIntPoint& point) {
  pointTool_.OnLButtonDown(view, keys, point);
}

void vLensWizard::OnLButtonUp(vImageViewPort& view, vProjectImage* photo, uint32_t keys,
                              const vIntPoint& point) {
  if (!IsSlot(g_refPointIndex)) return;
  vPoint*& slot = points_[static_cast<std::size_t>(g_refPointIndex)];
  int32_t mode = vTargetPointTool::kNewPoint;
  vPointMark* given = nullptr;
  if (slot) {
    vPointPosition* position = slot->FindPosition(photo ? photo->positionKey : 0);
    vPointMark* old = slot->FindMarkInPhoto(photo);
    if (old && old->position->marks.Count() < 2 && MarkCount(*slot) < 2) {
      // Its only mark: the point goes with it, and the click makes a new one.
      delete old;
      slot = nullptr;
    } else {
      // Another photo of a station of its own has no marks under this
      // photo's key yet: any mark of the point names it.
      if (old) delete old;
      mode = vTargetPointTool::kMarkGivenPoint;
      given = position && !position->marks.IsEmpty() ? position->marks.First() : FirstMark(*slot);
    }
  }
  pointTool_.SetMode(mode, given);
  pointTool_.OnLButtonUp(view, keys, point);
  if (vPointMark* placed = pointTool_.PlacedMark()) slot = placed->Point();
  Refit();
}

void vLensWizard::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  OnLButtonDown(view, view.Photo(), keys, point);
}

void vLensWizard::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  OnLButtonUp(view, view.Photo(), keys, point);
}

int vLensWizard::OnSetCursor(vImageViewPort&) { return CursorId(); }

int vLensWizard::CursorId() {
  switch (g_refPointIndex) {
    case 1: return 232;
    case 2: return 231;
    case 3: return 230;
    case 4: return 234;
    default: return 0;
  }
}

void vLensWizard::Refit() {
  square_.mode = kSquareSideLength;
  square_.Build(points_, targetWidth, targetHeight, g_displayMode);
  // Sides made before a later photo had both their targets are drawn there
  // now, so every photo gives its own vanishing points.
  for (vEdge* side : {square_.firstSide, square_.secondSide, square_.thirdSide, square_.fourthSide, square_.arm}) {
    if (side) side->ShowInAllPhotos(g_displayMode);
  }
}
