#pragma once
// The wizards' way to the point tool and the face tool: each click goes to
// the tools of the project window that holds the photo view it was in, and
// the modes and the worked-on mark are the tools' module-wide ones. A view
// without a project window has no tools, and its clicks do nothing.

#include <cstdint>

#include "app/area_wizard_tools.h"
#include "app/lens_wizard.h"

class vFaceTool;
class vPointTool;

class vWizardToolAdapter final : public vAreaWizardTools, public vTargetPointTool {
 public:
  // ---- The Area Wizard ----
  void PointDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void PointUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int PointCursor(vImageViewPort& view) override;
  void SetPointMode(int32_t mode, vPointMark* mark) override;
  vPointMark* PointMark() const override;
  void FaceUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  int FaceCursor(vImageViewPort& view) override;
  void SetFaceMode(int32_t mode) override;

  // ---- The lens wizards ----
  void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) override;
  void SetMode(int32_t mode, vPointMark* mark) override;
  vPointMark* PlacedMark() const override;

 private:
  static vPointTool* PointToolOf(vImageViewPort& view);
  static vFaceTool* FaceToolOf(vImageViewPort& view);
};
