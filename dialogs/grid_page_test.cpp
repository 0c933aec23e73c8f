/*
 * Drives the grid page inside a real property sheet by clicking its buttons and typing in its
 * fields, then looks at the grid, the labels, the picture and the host's log. Edits stay in the
 * page until it is left or OK is pressed. At that point the page either writes the first grid or
 * refuses and stays active. Each test makes its grids before ShowPage, because the page loads its
 * values when it is shown.
 */
#include "dialogs/grid_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/grid_picture.h"
#include "dialogs/property_page.h"
#include "dialogs/property_sheet.h"
#include "model/grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace grid_page_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

// A page to move to, so that the grid page is left.
class OtherPage : public vPropertyPage {
 public:
  OtherPage() : vPropertyPage(500, "Other") {}
};

// Field, Label and Click search the page, so ShowPage must have run before any of them. The Qt
// application is a base class and so exists before the sheet member is constructed.
class GridPageTest : public tsy::testing::WithQtApplication,
                     public ::testing::Test,
                     public tsy::testing::ObjectDialogProject {
 protected:

  // The page in a sheet, shown and active.
  vGridPage& ShowPage() {
    // The grid page gets index 0 and the other page index 1, the numbers the tests hand to
    // SetActivePage.
    page = new vGridPage(host);
    sheet.AddPage(page);
    sheet.AddPage(new OtherPage);
    sheet.show();
    return *page;
  }
  QLineEdit* Field(int id) { return FindControl<QLineEdit>(page, id); }
  QString Label(int id) { return FindControl<QLabel>(page, id)->text(); }
  void Click(int id) { FindControl<QAbstractButton>(page, id)->click(); }

  // The column spacing is marked unknown, so its field starts empty whatever number the grid
  // holds.
  static vGrid* MakeGrid(int rows, int columns, int planeKind, double rowSpacing) {
    auto* grid = new vGrid();
    grid->rowCount = rows;
    grid->columnCount = columns;
    grid->planeKind = planeKind;
    grid->enteredRowSpacing = rowSpacing;
    grid->rowSpacingKnown = 1;
    grid->columnSpacingKnown = 0;
    return grid;
  }

  ScriptedPerson person;
  RecordingEditHost host;
  vPropertySheet sheet{"Sheet"};
  vGridPage* page = nullptr;
};

TEST_F(GridPageTest, EditsTheFirstGridAndWritesItWhenLeft) {
  vGrid* first = MakeGrid(3, 4, 5, 2.5);
  vGrid* second = MakeGrid(7, 7, 4, 9.0);
  ShowPage();
  EXPECT_EQ(sheet.ActivePage(), page);
  EXPECT_EQ(page->Caption(), "Grid");
  EXPECT_EQ(page->TemplateId(), 347);
  EXPECT_FALSE(page->Picture().showCaptions);
  EXPECT_EQ(page->Picture().rows, 3);
  EXPECT_EQ(page->Picture().planeKind, 5);
  EXPECT_EQ(Label(1446), "Rows: 4");
  EXPECT_EQ(Label(1397), "Columns: 5");
  EXPECT_EQ(Field(1440)->text(), "2.500000");
  EXPECT_EQ(Field(1442)->text(), "");
  EXPECT_TRUE(Field(1442)->isEnabled());

  // One row more and one column fewer: 3 by 4 cells become 4 by 3.
  Click(1444);
  Click(1399);
  Click(1523);  // square cells: the column field copies the row's
  EXPECT_FALSE(Field(1442)->isEnabled());
  EXPECT_EQ(Field(1442)->text(), "2.500000");
  // The row spacing changes after the square-cells tick, yet both spacings are stored as 4.0,
  // because with square cells the write takes the row's value for the columns too.
  Field(1440)->setText("4");
  ASSERT_TRUE(sheet.SetActivePage(1));

  EXPECT_EQ(first->rowCount, 4);
  EXPECT_EQ(first->columnCount, 3);
  EXPECT_EQ(first->planeKind, 5);
  EXPECT_EQ(first->thirdFlag, 1);
  EXPECT_EQ(first->enteredRowSpacing, 4.0);
  EXPECT_EQ(first->enteredColumnSpacing, 4.0);
  EXPECT_EQ(first->columnSpacingKnown, 1);
  EXPECT_EQ(second->rowCount, 7);
  EXPECT_EQ(host.log, (Strings{"modified", "902", "grids"}));

  // Coming back loads the grid again, also what changed meanwhile.
  first->rowCount = 10;
  ASSERT_TRUE(sheet.SetActivePage(0));
  EXPECT_EQ(Label(1446), "Rows: 11");
  EXPECT_EQ(page->Picture().rows, 10);
}

TEST_F(GridPageTest, ASpacingThatIsNoNumberKeepsThePageActiveAndTheGridAsItWas) {
  vGrid* grid = MakeGrid(5, 8, 4, 6.0);
  ShowPage();
  Click(1444);
  Field(1442)->setText("wide");
  EXPECT_FALSE(sheet.SetActivePage(1));
  EXPECT_EQ(sheet.ActivePage(), page);
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  EXPECT_EQ(grid->rowCount, 5);
  EXPECT_TRUE(host.log.empty());

  // OK asks the page too; an empty field is no spacing.
  Field(1442)->setText("");
  // The row step made before the refusal was kept in the page, so OK now stores 5 + 1 = 6 rows.
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(grid->rowCount, 6);
  EXPECT_EQ(grid->columnSpacingKnown, 0);
}

TEST_F(GridPageTest, WithoutAGridNothingIsWritten) {
  ShowPage();
  EXPECT_EQ(Label(1446), "Rows: 6");
  // More clicks than there are rows to take away: the count goes from 5 down to 1 and stays there,
  // which the label shows as 2 lines.
  for (int i = 0; i < 30; ++i) Click(1445);
  EXPECT_EQ(Label(1446), "Rows: 2");
  EXPECT_EQ(page->Picture().rows, 1);
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(vGridPageSettings::EditedGrid(), nullptr);
}

}  // namespace

}  // namespace grid_page_test
