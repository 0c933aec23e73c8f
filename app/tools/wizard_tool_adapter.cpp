/*
 * Finds the point and face tools afresh for each call, from the frame of the view concerned, so no
 * tool pointer is kept here. Button events and cursor questions take that route, while setting a
 * mode or reading the mark needs no view. The lens wizards' methods only forward to the Area
 * Wizard's, so both work with the same point tool, mode and mark.
 */
#include "app/tools/wizard_tool_adapter.h"

#include "app/edit_mode.h"
#include "app/image_view_port.h"
#include "app/tools/face_tool.h"
#include "app/tools/point_tool.h"

vPointTool* vWizardToolAdapter::PointToolOf(vImageViewPort& view) {
  vImageViewFrame* frame = view.Frame();
  // The cast gives null for a missing tool and for one of another class alike, so callers need a
  // single null test.
  return frame ? dynamic_cast<vPointTool*>(frame->InputTool(kModePoint)) : nullptr;
}

vFaceTool* vWizardToolAdapter::FaceToolOf(vImageViewPort& view) {
  vImageViewFrame* frame = view.Frame();
  return frame ? dynamic_cast<vFaceTool*>(frame->InputTool(kModeFace)) : nullptr;
}

void vWizardToolAdapter::PointDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  if (vPointTool* tool = PointToolOf(view)) tool->OnLButtonDown(view, keys, point);
}

void vWizardToolAdapter::PointUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  if (vPointTool* tool = PointToolOf(view)) tool->OnLButtonUp(view, keys, point);
}

int vWizardToolAdapter::PointCursor(vImageViewPort& view) {
  vPointTool* tool = PointToolOf(view);
  return tool ? tool->OnSetCursor(view) : kCursorArrow;
}

// SetMode is static, so the mode can be set before any view is clicked and belongs to no single
// window's tool.
void vWizardToolAdapter::SetPointMode(int32_t mode, vPointMark* mark) { vPointTool::SetMode(mode, mark); }

vPointMark* vWizardToolAdapter::PointMark() const { return g_pointMark.Get(); }

void vWizardToolAdapter::FaceUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  if (vFaceTool* tool = FaceToolOf(view)) tool->OnLButtonUp(view, keys, point);
}

int vWizardToolAdapter::FaceCursor(vImageViewPort& view) {
  vFaceTool* tool = FaceToolOf(view);
  return tool ? tool->OnSetCursor(view) : kCursorArrow;
}

void vWizardToolAdapter::SetFaceMode(int32_t mode) { vFaceTool::SetMode(mode); }

void vWizardToolAdapter::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  PointDown(view, keys, point);
}

void vWizardToolAdapter::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  PointUp(view, keys, point);
}

void vWizardToolAdapter::SetMode(int32_t mode, vPointMark* mark) { SetPointMode(mode, mark); }

vPointMark* vWizardToolAdapter::PlacedMark() const { return PointMark(); }
