/*
 * Runs the Grid dialog as a person would, through clicks and typed text, and then checks the grid
 * in the project. The first test makes a new grid by passing null, the second edits an existing
 * one and makes OK fail once before it succeeds. Message boxes are answered and recorded by the
 * scripted person.
 */
#include "dialogs/grid_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/grid_picture.h"
#include "model/grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace grid_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;
using tsy::testing::ComboEntries;

class GridDialogTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  GridDialogTest() { tsy::testing::QtApplication(); }

  QString Label(const QWidget& dialog, int id) { return FindControl<QLabel>(&dialog, id)->text(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(GridDialogTest, ButtonsStepTheCountsAndSquareCellsCopyTheRowSpacing) {
  vGridDialog dialog(nullptr, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Grid");
  EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1163)->text(), "grid-1");
  EXPECT_EQ(FindControl<QComboBox>(&dialog, 1295)->currentText(), "XY");
  EXPECT_EQ(Label(dialog, 1446), "Rows: 6");
  EXPECT_EQ(Label(dialog, 1397), "Columns: 9");

  // More clicks than the range allows: 5 rows reach 25 after 20 clicks and 8 columns reach 1 after
  // 7, and the remaining clicks must change nothing.
  for (int i = 0; i < 30; ++i) FindControl<QPushButton>(&dialog, 1444)->click();
  for (int i = 0; i < 30; ++i) FindControl<QPushButton>(&dialog, 1399)->click();
  EXPECT_EQ(Label(dialog, 1446), "Rows: 26");
  EXPECT_EQ(Label(dialog, 1397), "Columns: 2");
  EXPECT_EQ(dialog.Picture().rows, 25);
  EXPECT_EQ(dialog.Picture().columns, 1);

  FindControl<QCheckBox>(&dialog, 1523)->click();
  auto* column = FindControl<QLineEdit>(&dialog, 1442);
  EXPECT_FALSE(column->isEnabled());
  EXPECT_EQ(column->text(), "6");
  // Typed after the box was ticked, so the column field is not updated; on OK the row's 7.5 must
  // still serve for both spacings.
  FindControl<QLineEdit>(&dialog, 1440)->setText("7.5");

  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  // The new grid is expected at the end of the project's list.
  vGrid* grid = project.grids.Tail()->item;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount, 25);
  EXPECT_EQ(grid->columnCount, 1);
  EXPECT_EQ(grid->enteredRowSpacing, 7.5);
  EXPECT_EQ(grid->enteredColumnSpacing, 7.5);
  EXPECT_EQ(grid->thirdFlag, 1);
}

TEST_F(GridDialogTest, ASpacingThatIsNoNumberKeepsTheDialogOpenAndTheGridAsItWas) {
  vGrid* grid = new vGrid();
  // Not kept in a variable: the object is expected among the parent names below.
  new vObject("house");
  vGridDialog dialog(grid, host);
  dialog.show();
  auto* plane = FindControl<QComboBox>(&dialog, 1295);
  EXPECT_EQ(plane->currentText(), "XY");
  plane->setCurrentIndex(2);
  // setCurrentIndex does not emit activated, the signal the dialog listens to, so the test emits
  // it by hand.
  emit plane->activated(2);
  EXPECT_EQ(dialog.Picture().planeKind, 5);
  EXPECT_EQ(ComboEntries(*FindControl<QComboBox>(&dialog, 1000)), (Strings{" ", "house"}));

  FindControl<QLineEdit>(&dialog, 1442)->setText("wide");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  // The dialog already shows kind 5, but the failed OK came before Commit, so the grid keeps 4.
  EXPECT_EQ(grid->planeKind, 4);
  EXPECT_TRUE(host.log.empty());

  // An empty field is no error; it makes the column spacing unknown.
  FindControl<QLineEdit>(&dialog, 1442)->setText("");
  FindControl<QComboBox>(&dialog, 1194)->setEditText("typed");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(grid->planeKind, 5);
  EXPECT_EQ(grid->columnSpacingKnown, 0);
  EXPECT_EQ(dialog.Settings().materialName, "typed");
}

}  // namespace

}  // namespace grid_dialog_test
