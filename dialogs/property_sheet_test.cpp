/*
 * Drives a plain sheet of three identical one-field pages to check its rules for leaving, applying
 * and cancelling. The fixture shows the sheet, which activates the first page; the tests then type
 * into its field, change tabs or press buttons. Each page counts its OnApply calls, which tells
 * shown pages from unseen ones.
 */
#include "dialogs/property_sheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "dialogs/control_id.h"
#include "dialogs/property_page.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace property_sheet_test {

namespace {

// A page with one field for a length that must be given (positive).
class LengthPage : public vPropertyPage {
 public:
  LengthPage(int templateId, const char* caption) : vPropertyPage(templateId, caption) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WithId(new QLineEdit(this), 1200));
  }
  double length = 2.0;
  bool set = true;
  int applied = 0;
  bool OnApply() override {
    ++applied;
    return true;
  }

 protected:
  void DoDataExchange(vDataExchange& dx) override { dx.OptionalNumber(1200, length, set, true); }
};

class PropertySheetTest : public tsy::testing::WithQtApplication, public ::testing::Test {
 protected:
  PropertySheetTest() {
    tsy::testing::QtApplication();
    // The tab widget becomes the parent of the pages, so they are destroyed with the sheet and the
    // fixture deletes none.
    sheet.AddPage(general = new LengthPage(500, "General"));
    sheet.AddPage(size = new LengthPage(501, "Size"));
    sheet.AddPage(unseen = new LengthPage(502, "Other"));
    sheet.show();
  }
  QTabWidget* Tabs() { return sheet.findChild<QTabWidget*>(); }
  // The three pages use the same field id, so the search has to start at the page and not at the
  // sheet.
  QLineEdit* Field(LengthPage* page) { return FindControl<QLineEdit>(page, 1200); }

  tsy::testing::ScriptedPerson person;
  vPropertySheet sheet{"Properties"};
  LengthPage* general;
  LengthPage* size;
  LengthPage* unseen;
};

TEST_F(PropertySheetTest, APageWithAnInvalidFieldRefusesToBeLeft) {
  EXPECT_EQ(Field(general)->text(), "2.000000");
  Field(general)->setText("0");
  // Goes through the tab widget as a click does: the tab moves first and the sheet has to move it
  // back.
  Tabs()->setCurrentIndex(1);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  ASSERT_EQ(person.MessageTexts().size(), 1u);
  EXPECT_EQ(person.MessageTexts()[0], "Length must be a positive number.");

  // OK refuses as well, and the sheet stays open.
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(person.MessageTexts().size(), 2u);

  Field(general)->setText("3.5");
  Tabs()->setCurrentIndex(1);
  EXPECT_EQ(sheet.ActiveIndex(), 1);
  // Leaving the page is what reads the field into length.
  EXPECT_DOUBLE_EQ(general->length, 3.5);
}

TEST_F(PropertySheetTest, OnlyThePagesThatWereShownAreApplied) {
  ASSERT_TRUE(sheet.SetActivePage(1));
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_TRUE(sheet.ApplyShownPages());
  // The first page was left before OK but was shown, so it is applied too; the third was never
  // activated.
  EXPECT_EQ(general->applied, 1);
  EXPECT_EQ(size->applied, 1);
  EXPECT_EQ(unseen->applied, 0);
}

TEST_F(PropertySheetTest, CancelChangesNothing) {
  Field(general)->setText("9");
  FindControl<QPushButton>(&sheet, kIdCancel)->click();
  EXPECT_EQ(sheet.result(), kIdCancel);
  // Cancel does not ask the active page, so the typed 9 never reaches length.
  EXPECT_DOUBLE_EQ(general->length, 2.0);
}

}  // namespace

}  // namespace property_sheet_test
