/*
 * Builds the wizard's ten pages and keeps at most one run open at a time. StartAreaWizard resets
 * the controller, switches the edit mode, then constructs and creates the sheet, whose constructor
 * publishes itself in g_areaWizardSheet. The controller outlives each sheet, so it asks for the
 * active page through that pointer on every call and gets 0 between runs.
 */
#include "dialogs/area_wizard_sheet.h"

#include "app/edit_mode.h"
#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_pages.h"
#include "dialogs/calc_problems_page.h"
#include "dialogs/calculating_page.h"

vAreaWizardSheet* g_areaWizardSheet = nullptr;

namespace {

constexpr int kPageCaption = vAreaWizardSheet::kCaptionId;

template <typename Page, typename... Args>
Page* Add(vAreaWizardSheet& sheet, Args... args) {
  auto* page = new Page(args...);
  sheet.AddPage(page);
  return page;
}

}  // namespace

// Members are initialized in the order the header declares them, so reordering them there would
// reorder these AddPage calls.
vAreaWizardSheet::vAreaWizardSheet(QWidget* parent)
    : CHWizardSheet(0, parent),
      msgPage_(Add<vAreaWizardMsgPage>(*this, kPageCaption, 365)),
      selectLensPage_(Add<vSelectCameraLensPage>(*this, true, true, kPageCaption, 359)),
      addImagesPage_(Add<vAddImagesPage>(*this, kPageCaption, 359)),
      refTypePage_(Add<vReferenceTypePage>(*this, kPageCaption, 360)),
      locateRefPage_(Add<vLocateRefPointPage>(*this, kPageCaption, 361)),
      locatePointsPage_(Add<vLocatePointsPage>(*this, kPageCaption, 365)),
      samePointsPage_(Add<vLocateSamePointsPage>(*this, kPageCaption, 366)),
      calculatingPage_(Add<vCalculatingPage>(*this, kPageCaption, 365)),
      showAreaPage_(Add<vShowAreaPage>(*this, kPageCaption, 365)),
      problemsPage_(Add<vCalcProblemsPage>(*this, kPageCaption, 365)) {
  g_areaWizardSheet = this;
  g_wizardCalcType = 0;
  g_wizardCalcLens = nullptr;
}

vAreaWizardSheet::~vAreaWizardSheet() {
  if (g_areaWizardSheet == this) g_areaWizardSheet = nullptr;
  // Directly: the photo views simply stop routing clicks to the wizard.
  g_toolId = kModeSelect;
}

vAreaWizard& AreaWizard() {
  static vAreaWizard wizard([] { return g_areaWizardSheet ? g_areaWizardSheet->GetCurrentPageId() : 0; });
  return wizard;
}

vAreaWizardSheet* StartAreaWizard(QWidget* parent) {
  // Refusing before Reset keeps the reference points of the run in progress.
  if (g_areaWizardSheet) return nullptr;
  AreaWizard().Reset();
  SetEditMode(kModeAreaWizard);
  auto* sheet = new vAreaWizardSheet(parent);
  sheet->Create();
  return sheet;
}
