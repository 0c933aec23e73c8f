/*
 * Looks the controller up through WizardInput(mode_) on every event and keeps no pointer, so one
 * installed or removed between two clicks counts from the next event on.
 */
#include "app/tools/wizard_tool.h"

#include "app/wizard_input.h"

void vWizardTool::OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  if (vWizardInput* wizard = WizardInput(mode_)) wizard->OnLButtonDown(view, keys, point);
}

void vWizardTool::OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) {
  if (vWizardInput* wizard = WizardInput(mode_)) wizard->OnLButtonUp(view, keys, point);
}

int vWizardTool::OnSetCursor(vImageViewPort& view) {
  vWizardInput* wizard = WizardInput(mode_);
  return wizard ? wizard->OnSetCursor(view) : kCursorArrow;
}
