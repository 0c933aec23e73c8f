/*
 * Opens the dialog on a default grid, tries a spacing that is no number, then a valid one, and
 * checks what reaches the grid and the host.
 */
#include "dialogs/calibration_grid_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/grid_picture.h"
#include "model/calibration_grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace calibration_grid_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class CalibrationGridDialogTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  // Qt needs its application object before the first widget is constructed.
  CalibrationGridDialogTest() { tsy::testing::QtApplication(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(CalibrationGridDialogTest, ShowsThePanelsAndRefusesASpacingThatIsNoNumber) {
  auto* grid = new vCalibrationGrid();
  // An angle in radians, shown in degrees: 0.25 * 180 / pi is 14.324. Panel 2, column 2 has the id
  // 1557 + 6 + 2 = 1565.
  grid->targetAngle[2] = 0.25;
  vCalibrationGridDialog dialog(*grid, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Calibration Grid");
  EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1163)->text(), "calibration_grid");
  EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1440)->text(), "71.2");
  EXPECT_EQ(FindControl<QLabel>(&dialog, 1565)->text(), "14.324");
  EXPECT_EQ(dialog.Picture().gridKind, 10);
  EXPECT_EQ(dialog.Picture().columns, 11);

  // The text starts with a digit, so this checks that the whole entry has to be a number.
  FindControl<QLineEdit>(&dialog, 1440)->setText("7 cm");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Please enter a number."}));

  FindControl<QLineEdit>(&dialog, 1440)->setText("70");
  FindControl<QComboBox>(&dialog, 1295)->setCurrentIndex(0);
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  // The one spacing field sets both the row and the column spacing.
  EXPECT_EQ(grid->enteredRowSpacing, 70.0);
  EXPECT_EQ(grid->enteredColumnSpacing, 70.0);
  EXPECT_EQ(grid->planeKind, 0);
  // The log holds a single set of entries, so the refused OK told the host nothing.
  EXPECT_EQ(host.log, (Strings{"modified", "902", "objects", "grids"}));
}

}  // namespace

}  // namespace calibration_grid_dialog_test
