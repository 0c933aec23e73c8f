#pragma once
// The photo views' mouse input in the wizards' edit modes (13 the lens
// wizards, 14 the Area Wizard): the application's wizard controller of the
// mode takes the button presses and releases and answers the cursor. The
// controllers live in the layers above; the window layer installs them.

#include <cstdint>

#include "geometry/int_rect.h"

class vImageViewPort;

class vWizardInput {
 public:
  virtual ~vWizardInput() = default;
  virtual void OnLButtonDown(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  virtual void OnLButtonUp(vImageViewPort& view, uint32_t keys, const vIntPoint& point) = 0;
  // A cursor number, or the tools' kCursorArrow or kCursorWait.
  virtual int OnSetCursor(vImageViewPort& view) = 0;
};

// Installs the controller of a wizard mode (null: none, its clicks are
// ignored); the caller keeps ownership. Modes other than 13 and 14 have
// none.
void InstallWizardInput(int32_t mode, vWizardInput* input);
vWizardInput* WizardInput(int32_t mode);
