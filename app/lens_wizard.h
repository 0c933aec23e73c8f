#pragma once
// The lens wizards' photo tool (edit mode 13): a click in a photo locates
// the target the locate page asks for, and a second click in the same photo
// moves it there. The marks themselves are placed by the point tool, which
// the window layer hands in through vTargetPointTool.

#include <array>
#include <cstdint>

#include "app/wizard_input.h"
#include "geometry/int_rect.h"
#include "model/reference_square.h"

class vImageViewPort;
class vPoint;
class vPointMark;
class vProjectImage;

// What the lens wizard needs of the point tool: its press and release, its
// mode with the mark it works from, and the mark it placed last.
class vTargetPointTool {
 public:
  // The point tool's modes that the lens wizard sets.
  static constexpr int32_t kNewPoint = 3;
  static constexpr int32_t kMarkGivenPoint = 5;

  virtual ~vTargetPointTool() = default;
  virtual void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual void SetMode(int32_t mode, vPointMark* mark) = 0;
  virtual vPointMark* PlacedMark() const = 0;
};

class vLensWizard final : public vWizardInput {
 public:
  explicit vLensWizard(vTargetPointTool& pointTool) : pointTool_(pointTool) {}
  vLensWizard(const vLensWizard&) = delete;
  vLensWizard& operator=(const vLensWizard&) = delete;

  // Forgets the located targets and the rectangle's lines (they stay in the
  // model).
  void Reset();

  void OnLButtonDown(vImageViewPort& view, vProjectImage* photo, uint32_t keys, const vIntPoint& point);
  // Locates target g_refPointIndex in the photo, or moves it there when it
  // was located in this photo before.
  void OnLButtonUp(vImageViewPort& view, vProjectImage* photo, uint32_t keys, const vIntPoint& point);
  // The target cursor of the current target; 0 when there is none (the
  // default cursor then stays).
  static int CursorId();

  // The photo view's events in edit mode 13, in the view's current photo.
  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int OnSetCursor(vImageViewPort& view) override;

  // Rebuilds the target rectangle's lines: target 1 at the origin, the side
  // to target 2 of the known width.
  void Refit();

  vPoint* Target(int slot) const { return points_[static_cast<std::size_t>(slot)]; }
  const vReferenceSquare& Square() const { return square_; }

  // The target rectangle's sides, as page 120 sets them.
  double targetWidth = 1000.0;
  double targetHeight = 1000.0;

 private:
  vTargetPointTool& pointTool_;
  std::array<vPoint*, 6> points_{};
  vReferenceSquare square_;
};
