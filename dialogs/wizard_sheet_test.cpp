/*
 * Drives a wizard sheet of three pages through clicks on its buttons and checks which page is
 * active, what the buttons show and when the sheet is gone. The fixture builds the sheet and its
 * pages afresh for each test; a test sets the answers a page will give, clicks, and reads the
 * sheet's state. A closed sheet is destroyed without the fixture's doing, so it is held in a
 * QPointer that turns null. A further test looks at a lone page's side picture.
 */
#include "dialogs/wizard_sheet.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "dialogs/control_id.h"
#include "dialogs/wizard_page.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace wizard_sheet_test {

namespace {

using tsy::testing::DeleteClosedWindows;

// A page whose answers the test sets; it counts its activations and can
// carry a whole-number field that must lie between 1 and 9.
class DummyPage : public CHWizardPage {
 public:
  DummyPage(int templateId, bool middle, bool withField = false)
      : CHWizardPage(templateId, 0, 0), middle_(middle), withField_(withField) {
    if (withField) {
      auto* layout = new QVBoxLayout(Body());
      layout->addWidget(WithId(new QLineEdit(Body()), 1000));
    }
  }
  // An answer of 0 goes to the neighbouring page, -1 stays, and another number is the template id
  // to jump to: 300 leads to the third page, while 999 belongs to no page and stays.
  int nextAnswer = 0;
  int backAnswer = 0;
  bool finishAnswer = true;
  int activations = 0;
  int value = 5;

  int OnWizardNext() override { return nextAnswer; }
  int OnWizardBack() override { return backAnswer; }
  bool OnWizardFinish() override { return finishAnswer; }

 protected:
  bool OnSetActive() override {
    ++activations;
    return middle_ ? ActivateMiddlePage() : CHWizardPage::OnSetActive();
  }
  void DoDataExchange(vDataExchange& dx) override {
    if (!withField_) return;
    // The field is exchanged before its range is checked, so the check judges the number just
    // typed: 12 is refused, 7 passes.
    dx.Int(1000, value);
    dx.IntRange(1000, value, 1, 9);
  }

 private:
  bool middle_;
  bool withField_;
};

class WizardSheetTest : public ::testing::Test {
 protected:
  WizardSheetTest() {
    tsy::testing::QtApplication();
    sheet = new CHWizardSheet;
    first = new DummyPage(100, true, true);
    second = new DummyPage(200, true);
    third = new DummyPage(300, false);
    // The order of adding fixes the neighbours: 100, 200, 300.
    for (DummyPage* page : {first, second, third}) sheet->AddPage(page);
    sheet->Create();
  }
  ~WizardSheetTest() override {
    // Null when the sheet is already gone, and deleting null does nothing.
    delete sheet.data();
    DeleteClosedWindows();
  }

  QPushButton* Button(int id) const { return FindControl<QPushButton>(sheet, id); }
  void Click(int id) const { Button(id)->click(); }

  // Made before the constructor's body creates the sheet and destroyed after the destructor's body
  // has deleted it, so it is there for the sheet's whole life.
  tsy::testing::ScriptedPerson person;
  QPointer<CHWizardSheet> sheet;
  DummyPage* first;
  DummyPage* second;
  DummyPage* third;
};

TEST_F(WizardSheetTest, NextStaysMovesToTheNeighbourOrJumpsByTemplateId) {
  EXPECT_EQ(sheet->GetCurrentPageId(), 100);
  first->nextAnswer = -1;
  Click(kIdWizardNext);
  EXPECT_EQ(sheet->ActivePage(), first);

  first->nextAnswer = 300;
  Click(kIdWizardNext);
  EXPECT_EQ(sheet->ActivePage(), third);
  EXPECT_EQ(sheet->GetCurrentPageId(), 300);

  // Back goes to the neighbour in the order the pages were added, not to
  // the page that came before.
  Click(kIdWizardBack);
  EXPECT_EQ(sheet->ActivePage(), second);
  second->backAnswer = 100;
  Click(kIdWizardBack);
  EXPECT_EQ(sheet->ActivePage(), first);
  // One activation from Create and one from the jump back; the refused Next added none.
  EXPECT_EQ(first->activations, 2);

  // An unknown template id stays, and Back on the first page has no neighbour.
  first->nextAnswer = 999;
  Click(kIdWizardNext);
  EXPECT_EQ(sheet->ActivePage(), first);
  first->backAnswer = 0;
  // QPushButton::click does nothing on a disabled button, so Back must be enabled for the next
  // click to prove anything.
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardBack));
  Click(kIdWizardBack);
  EXPECT_EQ(sheet->ActivePage(), first);
}

TEST_F(WizardSheetTest, APageWithAFieldOutOfRangeIsNotLeft) {
  FindControl<QLineEdit>(sheet, 1000)->setText("12");
  Click(kIdWizardNext);
  EXPECT_EQ(sheet->ActivePage(), first);
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_EQ(person.MessageTexts()[0], "Please enter an integer between 1 and 9.");

  FindControl<QLineEdit>(sheet, 1000)->setText("7");
  Click(kIdWizardNext);
  EXPECT_EQ(sheet->ActivePage(), second);
  EXPECT_EQ(first->value, 7);
}

TEST_F(WizardSheetTest, ButtonFlagsWithoutTheSeparateFinishTurnNextIntoFinish) {
  sheet->SetWizardButtons(kWizardBack | kWizardFinish);
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardBack));
  EXPECT_EQ(Button(kIdWizardNext)->text(), "Finish");
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardNext));

  // Each call replaces the whole set: kWizardBack is left out here, so Back goes disabled again.
  sheet->SetWizardButtons(kWizardDisabledFinish);
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardBack));
  EXPECT_EQ(Button(kIdWizardNext)->text(), "Finish");
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardNext));

  sheet->SetWizardButtons(kWizardNext);
  EXPECT_EQ(Button(kIdWizardNext)->text(), "Next >");
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardNext));

  // No such button: not enabled, and enabling it does nothing.
  EXPECT_FALSE(sheet->IsButtonEnabled(4711));
  sheet->EnableButton(4711, true);
  EXPECT_FALSE(sheet->IsButtonEnabled(4711));
}

TEST_F(WizardSheetTest, ShownTwiceTheFinishButtonMovesBackAndNextOnce) {
  sheet->resize(500, 300);
  // Applies pending layout changes first, so that x() gives the new place rather than the old.
  auto x = [this](int id) {
    sheet->layout()->activate();
    return Button(id)->x();
  };
  const int backX = x(kIdWizardBack);
  const int nextX = x(kIdWizardNext);
  const int width = Button(kIdWizardNext)->width();

  sheet->ShowFinishButton(true);
  EXPECT_EQ(x(kIdWizardBack), backX - width - 10);
  EXPECT_EQ(x(kIdWizardNext), nextX - width - 10);
  sheet->ShowFinishButton(true);
  EXPECT_EQ(x(kIdWizardNext), nextX - width - 10);
  EXPECT_TRUE(Button(kIdWizardFinish)->isVisible());
  EXPECT_TRUE(sheet->IsFinishShown());

  // With it shown the flags enable each button on its own.
  sheet->SetWizardButtons(kWizardFinish);
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardBack));
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardNext));
  EXPECT_TRUE(sheet->IsButtonEnabled(kIdWizardFinish));
  // The disabling flag wins when both are given.
  sheet->SetWizardButtons(kWizardFinish | kWizardDisabledFinish);
  EXPECT_FALSE(sheet->IsButtonEnabled(kIdWizardFinish));

  sheet->ShowFinishButton(false);
  EXPECT_EQ(x(kIdWizardNext), nextX);
  EXPECT_EQ(Button(kIdWizardNext)->text(), "Next >");
  EXPECT_FALSE(Button(kIdWizardFinish)->isVisible());
  sheet->ShowFinishButton(false);
  EXPECT_EQ(x(kIdWizardNext), nextX);
}

TEST_F(WizardSheetTest, CancelLeavesNoSheet) {
  Click(kIdCancel);
  EXPECT_FALSE(sheet->isVisible());
  // Closing hides the sheet, but the object lives on until the closed windows are deleted, so the
  // pointer turns null after this call.
  DeleteClosedWindows();
  EXPECT_TRUE(sheet.isNull());
}

TEST_F(WizardSheetTest, FinishOnTheLastPageEndsTheWizardWhenThePageAgrees) {
  first->nextAnswer = 300;
  Click(kIdWizardNext);
  sheet->SetWizardButtons(kWizardBack | kWizardFinish);
  third->finishAnswer = false;
  // The flags above turned Next into Finish, so this click asks OnWizardFinish, not OnWizardNext;
  // the refusal keeps the sheet open.
  Click(kIdWizardNext);
  EXPECT_TRUE(sheet->isVisible());
  third->finishAnswer = true;
  Click(kIdWizardNext);
  DeleteClosedWindows();
  EXPECT_TRUE(sheet.isNull());
}

TEST_F(WizardSheetTest, PressButtonActsOnceTheCurrentEventIsDone) {
  sheet->PressButton(kPressNext);
  // The press is queued, so the first page is still active until events are processed.
  EXPECT_EQ(sheet->ActivePage(), first);
  QCoreApplication::processEvents();
  EXPECT_EQ(sheet->ActivePage(), second);
}

}  // namespace

namespace {

TEST(WizardPageTest, TheSidePictureComesByIdAndGoesWithZero) {
  tsy::testing::QtApplication();
  CHWizardPage page(125, 0, 359);
  EXPECT_TRUE(page.HasSidePicture());
  page.SetBitmap(0);
  EXPECT_FALSE(page.HasSidePicture());
  EXPECT_EQ(page.BitmapId(), 0);
  // An id without a picture leaves the page without one, quietly.
  page.SetBitmap(4711);
  EXPECT_FALSE(page.HasSidePicture());
}

}  // namespace

}  // namespace wizard_sheet_test
