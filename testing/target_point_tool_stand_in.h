#pragma once
// The point tool as the lens wizard uses it, for tests: a release places an
// exact mark at the chosen picture position, of a new point or of the given
// mark's point, as the point tool does in the two modes the wizard sets;
// and a photo view window that draws nothing.

#include "app/image_view_port.h"
#include "app/lens_wizard.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project_image.h"

namespace tsy::testing {

class QuietViewWindow : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect*, bool) override {}
};

class TargetPointToolStandIn : public vTargetPointTool {
 public:
  void OnLButtonDown(vImageViewPort&, uint32_t, const vIntPoint&) override { ++presses; }
  void OnLButtonUp(vImageViewPort&, uint32_t, const vIntPoint&) override {
    if (mode == kMarkGivenPoint && given) {
      placed = new vPointMark(photo, given->Point()->GetPosition(photo->positionKey), kMarkExact, x, y);
    } else {
      placed = CreatePointWithMark(photo, photo->positionKey, kMarkExact, x, y);
    }
  }
  void SetMode(int32_t newMode, vPointMark* mark) override {
    mode = newMode;
    given = mark;
  }
  vPointMark* PlacedMark() const override { return placed; }

  // Where the next release lands: the photo and picture fractions.
  vProjectImage* photo = nullptr;
  double x = 0.0;
  double y = 0.0;

  int32_t mode = -1;
  vPointMark* given = nullptr;
  vPointMark* placed = nullptr;
  int presses = 0;
};

}  // namespace tsy::testing
