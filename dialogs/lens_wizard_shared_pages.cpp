#include "dialogs/lens_wizard_shared_pages.h"

#include "dialogs/area_wizard_pages.h"
#include "dialogs/lens_wizard_flow.h"
#include "dialogs/lens_wizard_sheet.h"

namespace {

constexpr int kCaptionCalibration = 60418;
constexpr int kCaptionNewLens = 60413;
constexpr int kPictureLens = 359;

}  // namespace

CHWizardPage* MakeLensWizardSharedPage(int templateId, vLensWizardSheet& sheet) {
  const int caption = sheet.State().IsCalibration() ? kCaptionCalibration : kCaptionNewLens;
  switch (templateId) {
    case kPageSelectLens:
      // The lens to calibrate comes from the library: no Back before it, and
      // no new lens made here.
      return new vSelectCameraLensPage(false, false, caption, kPictureLens);
    case kPageAddImages: return new vAddImagesPage(caption, kPictureLens);
    case kPageLocateTargets: return new vLocateRefPointPage(caption, kPictureLens);
    default: return nullptr;
  }
}

void InstallLensWizardSharedPages() { vLensWizardSheet::InstallSharedPageMaker(MakeLensWizardSharedPage); }
