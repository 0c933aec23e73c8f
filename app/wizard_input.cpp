/*
 * Keeps one controller pointer per wizard mode; installing overwrites it, and lookup returns null
 * until then.
 */
#include "app/wizard_input.h"

#include "app/edit_mode.h"

namespace {

vWizardInput* g_lensWizardInput = nullptr;
vWizardInput* g_areaWizardInput = nullptr;

// Null for any other mode, which makes installing a no-op and lookup return null.
vWizardInput** Slot(int32_t mode) {
  switch (mode) {
    case kModeLensWizard: return &g_lensWizardInput;
    case kModeAreaWizard: return &g_areaWizardInput;
    default: return nullptr;
  }
}

}  // namespace

void InstallWizardInput(int32_t mode, vWizardInput* input) {
  if (vWizardInput** slot = Slot(mode)) *slot = input;
}

vWizardInput* WizardInput(int32_t mode) {
  vWizardInput** slot = Slot(mode);
  return slot ? *slot : nullptr;
}
