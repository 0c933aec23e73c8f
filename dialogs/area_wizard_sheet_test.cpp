// The Area Wizard's sheet and pages: the page flow with its conditions, the
// reference points' pictures, the length's range, and the calculating and
// problems pages (Cancel during the calculation, the hints afterwards).

#include "dialogs/area_wizard_sheet.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/edit_mode.h"
#include "app/update_hints.h"
#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_pages.h"
#include "dialogs/calc_problems_page.h"
#include "dialogs/calculating_page.h"
#include "dialogs/control_id.h"
#include "model/photo.h"
#include "model/problem.h"
#include "solver/calc_progress.h"
#include "testing/document_stand_ins.h"
#include "testing/lens_library_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_calculation.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace area_wizard_sheet_test {

namespace {

using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::LensLibraryStandIn;
using tsy::testing::RecordingView;
using tsy::testing::ScriptedCalculation;
using tsy::testing::ScriptedPerson;

constexpr int kIdLength = 1584;

// The members are built before the constructor body starts the wizard, so the lens library,
// document and scripted person are in place by then. The destructor body deletes the sheet while
// they are still alive.
class AreaWizardSheetTest : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  AreaWizardSheetTest() {
    // Both are globals that an earlier test may have changed, so they are set before the sheet
    // opens.
    g_refType = 0;
    g_refLength = 10.0;
    sheet = StartAreaWizard(nullptr);
  }
  ~AreaWizardSheetTest() override {
    // The QPointer is null if the test has already closed the sheet, and deleting null does
    // nothing.
    delete sheet.data();
    tsy::testing::DeleteClosedWindows();
  }

  // Jumps to a page without pressing Next on the ones before it. A failed ASSERT here ends only
  // this helper, and the test carries on.
  void GoTo(int pageId) { ASSERT_TRUE(sheet->SetActivePage(sheet->PageIndex(pageId))); }
  void Press(int button) {
    sheet->PressButton(button);
    // Lets queued events run before the caller checks the page.
    QCoreApplication::processEvents();
  }
  int Page() const { return sheet->GetCurrentPageId(); }
  bool NextEnabled() const { return sheet->IsButtonEnabled(kIdWizardNext) ; }
  void AddPhoto(const char* name) { doc.AddPhoto(name, nullptr, nullptr); }

  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  LensLibraryStandIn lenses;
  vDoc doc;
  QPointer<vAreaWizardSheet> sheet;
};

TEST_F(AreaWizardSheetTest, OpensOnTheIntroductionAsTheViewsTool) {
  EXPECT_EQ(g_areaWizardSheet, sheet.data());
  EXPECT_EQ(g_toolId, kModeAreaWizard);
  EXPECT_EQ(Page(), kAreaPageIntro);
  EXPECT_EQ(StartAreaWizard(nullptr), nullptr);
  // Deleting runs the destructor at once, so both globals can be checked without processing
  // events.
  delete sheet.data();
  EXPECT_EQ(g_areaWizardSheet, nullptr);
  EXPECT_EQ(g_toolId, kModeSelect);
}

TEST_F(AreaWizardSheetTest, NoNextWithoutALens) {
  vLens* lens = LensLibraryStandIn::AddLens("Wide");
  Press(kPressNext);
  ASSERT_EQ(Page(), kAreaPageLens);
  vSelectCameraLensPage& page = sheet->SelectLensPage();
  // A lens in the library is not enough: none is chosen at first, and Next must stay on this page
  // until one is.
  EXPECT_EQ(page.CurrentLens(), nullptr);
  Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageLens);
  page.ChooseLensName("Wide");
  EXPECT_EQ(page.CurrentLens(), lens);
  Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageImages);
  EXPECT_EQ(g_wizardLens, lens);
  // The sheet's constructor set this one to null, so the lens can only have come from this run.
  EXPECT_EQ(g_wizardCalcLens, lens);
}

TEST_F(AreaWizardSheetTest, PhotosPageNeedsAPhoto) {
  GoTo(kAreaPageImages);
  Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageImages);
  AddPhoto("one.jpg");
  // The photo was added directly to the document, so the page is requested again before Next is
  // tried.
  GoTo(kAreaPageImages);
  Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageRefType);
}

TEST_F(AreaWizardSheetTest, ReferenceLengthMustLieInItsRange) {
  // Both limits are accepted themselves: 0.001 and 9999999 pass, while 0.0005 and 10000000 fall
  // outside. Text that is no number is refused like a value out of range.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {{"0.0005", false}, {"0.001", true}, {"25.5", true}, {"9999999", true},
               {"10000000", false}, {"ten", false}, {"-3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Restored for each case, so an accepted length cannot match merely because the previous case
    // left it behind.
    g_refLength = 10.0;
    GoTo(kAreaPageRefType);
    FindControl<QLineEdit>(sheet.data(), kIdLength)->setText(c.text);
    // Messages pile up over the cases, so the count before the press is kept: a refusal must add
    // exactly one, an accepted length none.
    const std::size_t messages = person.Messages().size();
    Press(kPressNext);
    EXPECT_EQ(Page(), c.accepted ? kAreaPageRefPoints : kAreaPageRefType);
    EXPECT_EQ(person.Messages().size(), messages + (c.accepted ? 0 : 1));
    if (c.accepted) {
      EXPECT_EQ(g_refLength, std::stod(c.text));
    }
  }
}

TEST_F(AreaWizardSheetTest, ReferencePointsStepThroughTheirPictures) {
  // Type 0 takes four points and type 1 five. The pictures of type 1 are not in numeric order: 370
  // comes before 369.
  const struct {
    int32_t type;
    std::vector<int> pictures;
  } cases[] = {{0, {361, 362, 363, 364}}, {1, {368, 370, 369, 371, 372}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    g_refType = c.type;
    GoTo(kAreaPageRefPoints);
    vLocateRefPointPage& page = sheet->LocateRefPage();
    for (std::size_t i = 0; i < c.pictures.size(); ++i) {
      EXPECT_EQ(Page(), kAreaPageRefPoints);
      // The global index counts from 1 and i from 0: for type 1, i = 2 expects index 3 and picture
      // 369.
      EXPECT_EQ(g_refPointIndex, static_cast<int32_t>(i + 1));
      EXPECT_EQ(page.BitmapId(), c.pictures[i]);
      Press(kPressNext);
    }
    EXPECT_EQ(Page(), kAreaPageOutline);
    // Entering again starts at the first point. For type 0, Next moves on to 362, Back returns to
    // 361, and a second Back leaves for the reference type page.
    GoTo(kAreaPageRefPoints);
    Press(kPressNext);
    Press(kPressBack);
    EXPECT_EQ(page.BitmapId(), c.pictures[0]);
    Press(kPressBack);
    EXPECT_EQ(Page(), kAreaPageRefType);
  }
}

// A calculation that the test scripts, run by the calculating page.
class CalculatingPageTest : public AreaWizardSheetTest {
 protected:
  // Puts the scripted calculation in place of the page's own and runs it to its end before
  // returning, so callers can check the outcome directly. Next must be disabled until the run has
  // been made.
  void RunScripted(int ruleSteps, int iterations) {
    GoTo(kAreaPageCalculating);
    sheet->CalculatingPage().SetCalculation([=, this] {
      calculation.Run(ruleSteps, iterations);
      return true;
    });
    EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardNext));
    sheet->CalculatingPage().RunCalculation();
  }
  ScriptedCalculation calculation;
};

TEST_F(CalculatingPageTest, CancelDuringTheCalculationStopsItAndClosesAfterwards) {
  bool aliveAfterCancel = false;
  // Cancels from inside the running calculation. The page's code is still on the call stack then,
  // so the sheet must outlive reject(); the flag records that here, as it can't be observed later.
  calculation.At(3, [&] {
    sheet->reject();
    aliveAfterCancel = !sheet.isNull() && sheet->CalculatingPage().IsCalculating();
  });
  RunScripted(20, 20);
  EXPECT_TRUE(aliveAfterCancel);
  EXPECT_EQ(CalcAbortFlag(), 1);
  // The script asks for 20 rule steps and 20 iterations, so fewer than 10 pumps shows that the
  // cancel cut it short.
  EXPECT_LT(calculation.Pumps(), 10);
  // Deferred deletes are sent explicitly, because the sheet goes only once its posted deletion is
  // handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(sheet.isNull());
  EXPECT_EQ(g_areaWizardSheet, nullptr);
}

TEST_F(CalculatingPageTest, ShowsTheRunAndEnablesNextWhenFinished) {
  RunScripted(3, 2);
  const vCalculateDisplay& shown = sheet->CalculatingPage().Display();
  EXPECT_EQ(shown.percent, "100%");
  EXPECT_EQ(shown.progress, 100);
  EXPECT_NE(shown.average.find("Average difference"), std::string::npos);
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardNext));
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardBack));
}

TEST_F(CalculatingPageTest, TheWizardsCalculationTellsTheViews) {
  host.helpFile = (tsy::testing::SourceDir() / "data" / "tessary.hlp").string();
  RecordingView view;
  doc.AddView(&view);
  GoTo(kAreaPageCalculating);
  // No calculation is set here, so this runs the page's own, which has to notify the document's
  // views.
  sheet->CalculatingPage().RunCalculation();
  // The view is local and the document outlives it, so it must be unregistered before the test
  // ends.
  doc.RemoveView(&view);
  DeleteProblems(g_ruleProblems);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{});
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), kHintCalculated), view.hints.end());
  EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), kHintModelEdited), view.hints.end());
}

TEST_F(CalculatingPageTest, NextGoesToTheProblemsOnlyWhenThereAreSome) {
  RunScripted(1, 1);
  Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageArea);
  EXPECT_NE(sheet->ShowAreaPage().AreaText().find("Calculated area: "), std::string::npos);
  // Problems the rules found.
  for (int32_t number = 1; number <= 3; ++number) g_ruleProblems.AddTail(new vProblem(1, nullptr, number));
  // Runs again with problems now in the global list, so the same Next press must lead to the
  // problems page instead of the area.
  RunScripted(1, 1);
  Press(kPressNext);
  ASSERT_EQ(Page(), kAreaPageProblems);
  vCalcProblemsPage& problems = sheet->ProblemsPage();
  ASSERT_GT(problems.Problems().Count(), 0);
  const std::string first = problems.MessageText();
  EXPECT_FALSE(first.empty());
  // Next cycles through the problems and wraps round: with three listed, three presses show the
  // second, the third and then the first again.
  for (int i = 0; i < problems.Problems().Count(); ++i) Press(kPressNext);
  EXPECT_EQ(Page(), kAreaPageProblems);
  EXPECT_EQ(problems.MessageText(), first);
  // The list is global, and leftover problems would change where Next leads in a later test.
  DeleteProblems(g_ruleProblems);
}

}  // namespace

}  // namespace area_wizard_sheet_test
