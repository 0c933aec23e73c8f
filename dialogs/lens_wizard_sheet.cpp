/*
 * Builds the sheet's pages in the order its form asks for and turns a requested move into a page
 * that the sheet really has. The constructor publishes the sheet in g_lensWizardSheet, builds the
 * pages and then passes the state's target size on to the controller; the destructor withdraws the
 * pointer and ends the edit mode. Shared pages come from one program-wide maker, which has to be
 * installed before a sheet is constructed, because that is when pages are made.
 */
#include "dialogs/lens_wizard_sheet.h"

#include "app/edit_mode.h"
#include "app/lens_wizard.h"
#include "dialogs/lens_wizard_pages.h"

vLensWizardSheet* g_lensWizardSheet = nullptr;

namespace {

constexpr int kCaptionNewLensSheet = 60417;
constexpr int kCaptionCalibration = 60418;
constexpr int kCaptionNewLensPage = 60413;

// The static is made at first use, so installing a maker does not depend on the order in which
// files are initialised.
vLensWizardSheet::SharedPageMaker& SharedMaker() {
  static vLensWizardSheet::SharedPageMaker maker;
  return maker;
}

bool IsSharedPage(int id) { return id == kPageSelectLens || id == kPageAddImages || id == kPageLocateTargets; }

}  // namespace

void vLensWizardSheet::InstallSharedPageMaker(SharedPageMaker maker) { SharedMaker() = std::move(maker); }

vLensWizardSheet::vLensWizardSheet(bool calibration, vLensWizard* controller, vDoc* document, QWidget* parent)
    : CHWizardSheet(calibration ? kCaptionCalibration : kCaptionNewLensSheet, parent),
      state_(std::make_unique<vLensWizardState>(calibration)),
      controller_(controller),
      document_(document) {
  g_lensWizardSheet = this;
  BuildPages();
  SetTargetSize(state_->targetWidth, state_->targetHeight);
}

vLensWizardSheet::~vLensWizardSheet() {
  // A sheet started later has taken the pointer over; an older one must not clear it.
  if (g_lensWizardSheet == this) g_lensWizardSheet = nullptr;
  SetEditMode(0);
}

void vLensWizardSheet::BuildPages() {
  const bool calibration = state_->IsCalibration();
  const int caption = calibration ? kCaptionCalibration : kCaptionNewLensPage;
  for (int id : LensWizardPageOrder(calibration)) {
    CHWizardPage* page = nullptr;
    if (IsSharedPage(id)) {
      // Calling an empty std::function would throw, hence the test.
      if (SharedMaker()) page = SharedMaker()(id, *this);
    } else {
      page = MakeLensWizardPage(id, *this, caption);
    }
    if (page) AddPage(page);
  }
}

int vLensWizardSheet::Resolve(int target, bool forward) const {
  const vLensWizardChoices choices = state_->Choices();
  // Each step leaves a missing page by the table, so the walk ends within
  // the form's length.
  for (int guard = 0; guard < 32 && target != kLensStay; ++guard) {
    if (PageIndex(target) >= 0) return target;
    const bool calibration = state_->IsCalibration();
    target = forward ? LensWizardNext(calibration, target, choices) : LensWizardBack(calibration, target, choices);
  }
  // Reached when the table says stay and also when the guard runs out.
  return kLensStay;
}

int vLensWizardSheet::MoveFrom(int page, bool forward) const {
  const vLensWizardChoices choices = state_->Choices();
  const bool calibration = state_->IsCalibration();
  const int target = forward ? LensWizardNext(calibration, page, choices) : LensWizardBack(calibration, page, choices);
  return Resolve(target, forward);
}

void vLensWizardSheet::CancelWizard() {
  // The state belongs to the sheet, so the lens goes first.
  state_->Cancel();
  DestroySheet();
}

void vLensWizardSheet::SetTargetSize(double width, double height) {
  state_->targetWidth = width;
  state_->targetHeight = height;
  if (controller_) {
    controller_->targetWidth = width;
    controller_->targetHeight = height;
  }
}
