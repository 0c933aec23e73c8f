// The lens wizards with the pages they share with the Area Wizard
// installed: the calibration form walks from the library lens through the
// photos and the four targets to the calculated focal length and back, the
// new-lens form passes through the photos and targets the same way, and
// Cancel on a shared page takes the new lens out again.

#include "dialogs/lens_wizard_shared_pages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/document.h"
#include "app/wizard_globals.h"
#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_pages.h"
#include "dialogs/control_id.h"
#include "dialogs/lens_wizard_flow.h"
#include "dialogs/lens_wizard_sheet.h"
#include "model/lens.h"
#include "testing/document_stand_ins.h"
#include "testing/lens_library_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace lens_wizard_shared_pages_test {

using tsy::testing::LensLibraryStandIn;

class LensWizardSharedPages : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  LensWizardSharedPages() {
    g_refType = 0;
    InstallLensWizardSharedPages();
    doc.AddPhoto("one.jpg", nullptr, nullptr);
  }
  ~LensWizardSharedPages() override {
    delete sheet.data();
    tsy::testing::DeleteClosedWindows();
    vLensWizardSheet::InstallSharedPageMaker(nullptr);
    g_refPointIndex = 1;
    g_wizardLens = nullptr;
  }

  void Start(bool calibration) {
    sheet = new vLensWizardSheet(calibration, nullptr, &doc);
    sheet->Create();
  }
  int Page() const { return sheet->GetCurrentPageId(); }
  void Press(int id) {
    FindControl<QPushButton>(sheet, id)->click();
    QCoreApplication::processEvents();
  }

  // Presses each button in turn and checks the page (and, on the targets
  // page, the target) it shows afterwards.
  struct Step {
    int button;
    int page;
    int target = 0;
  };
  void Walk(std::initializer_list<Step> steps) {
    int n = 0;
    for (const Step& step : steps) {
      ++n;
      Press(step.button);
      ASSERT_EQ(Page(), step.page) << "step " << n;
      if (step.target) {
        EXPECT_EQ(g_refPointIndex, step.target) << "step " << n;
      }
    }
  }

  tsy::testing::ScriptedPerson person;
  tsy::testing::FakeDocumentHost host;
  tsy::testing::FakeDocumentDialogs dialogs;
  LensLibraryStandIn lenses;
  vDoc doc;
  QPointer<vLensWizardSheet> sheet;
};

constexpr int kNext = kIdWizardNext;
constexpr int kBack = kIdWizardBack;

TEST_F(LensWizardSharedPages, CalibrationWalksFromTheLibraryLensToTheFocalLength) {
  vLens* lens = LensLibraryStandIn::AddLens("Wide");
  Start(true);
  ASSERT_EQ(Page(), kPageSelectLens);
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardBack));
  Walk({{kNext, kPageSelectLens}});  // no lens chosen yet
  auto* select = dynamic_cast<vSelectCameraLensPage*>(sheet->ActivePage());
  ASSERT_NE(select, nullptr);
  select->ChooseLensName("Wide");
  Walk({{kNext, kPageTargets},
        {kNext, kPageTargetSize},
        {kNext, kPagePhotographing},
        {kNext, kPageAddImages},
        {kNext, kPageLocateTargets, 1},
        {kNext, kPageLocateTargets, 2},
        {kNext, kPageLocateTargets, 3},
        {kNext, kPageLocateTargets, 4},
        {kNext, kPageCalculatedFocalLength}});
  EXPECT_EQ(g_wizardLens, lens);
  EXPECT_EQ(sheet->State().Lens(), lens);  // the lens the calibration works on
  Walk({{kBack, kPageLocateTargets, 1},
        {kBack, kPageAddImages},
        {kBack, kPagePhotographing},
        {kBack, kPageTargetSize},
        {kBack, kPageTargets},
        {kBack, kPageSelectLens}});
}

TEST_F(LensWizardSharedPages, NewLensFormPassesThroughThePhotosAndTargets) {
  Start(false);
  ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(kPagePhotographing)));
  Walk({{kNext, kPageAddImages},
        {kNext, kPageLocateTargets, 1},
        {kNext, kPageLocateTargets, 2},
        {kBack, kPageLocateTargets, 1},
        {kBack, kPageAddImages},
        {kNext, kPageLocateTargets, 1},
        {kNext, kPageLocateTargets, 2},
        {kNext, kPageLocateTargets, 3},
        {kNext, kPageLocateTargets, 4},
        {kNext, kPageCalculatedFocalLength},
        {kNext, kPageLensName}});
  EXPECT_EQ(sheet->PageIndex(kPageSelectLens), -1);  // the calibration form's alone
}

TEST_F(LensWizardSharedPages, CancelOnASharedPageTakesTheNewLensOut) {
  for (int page : {kPageAddImages, kPageLocateTargets}) {
    g_lensLibraryChanged = 0;
    Start(false);
    ASSERT_EQ(g_lenses.Count(), 1);
    ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(page)));
    Press(kIdCancel);
    tsy::testing::DeleteClosedWindows();
    EXPECT_TRUE(sheet.isNull()) << page;
    EXPECT_TRUE(g_lenses.IsEmpty()) << page;
    EXPECT_EQ(g_lensLibraryChanged, 0) << page;
  }
}

}  // namespace lens_wizard_shared_pages_test
