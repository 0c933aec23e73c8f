/*
 * Checks how the grid dialog's values are taken from a grid and written back by Commit, with no
 * window involved. The second test makes one accepted Commit and then two refused ones on the same
 * settings, so its last checks rely on what the accepted one left in the grid.
 */
#include "dialogs/calibration_grid_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calibration_grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/scripted_person.h"

namespace calibration_grid_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class CalibrationGridSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(CalibrationGridSettingsTest, ShowsEachPanelsOffsetsAndRotationInDegrees) {
  auto* grid = new vCalibrationGrid();
  // The two spacings differ so that the check below can tell which one the constructor copied.
  grid->columnSpacing = 70.5;
  grid->enteredColumnSpacing = 71.2;
  grid->targetOriginX[1] = 498.4;
  grid->targetOriginY[1] = -0.126;
  grid->targetAngle[1] = 0.5;
  grid->targetAngle[3] = -3.14159265;

  vCalibrationGridSettings settings(*grid);
  EXPECT_EQ(settings.name, "calibration_grid");
  // The calculated spacing is offered as the measured one.
  EXPECT_EQ(settings.measuredSpacing, 70.5);
  EXPECT_EQ(settings.planeEntry, 1);
  EXPECT_EQ(settings.panelTexts[0], "0.00");
  EXPECT_EQ(settings.panelTexts[2], "0.000");
  EXPECT_EQ(settings.panelTexts[3], "498.40");
  // Three texts belong to each panel, so panel 1 fills 3 to 5 and panel 3's rotation is at 3 * 3 +
  // 2 = 11. Offsets are rounded to two decimals, -0.126 to -0.13, and 0.5 rad * 57.29578 = 28.6479
  // is shown as 28.648.
  EXPECT_EQ(settings.panelTexts[4], "-0.13");
  EXPECT_EQ(settings.panelTexts[5], "28.648");
  EXPECT_EQ(settings.panelTexts[11], "-180.000");
}

TEST_F(CalibrationGridSettingsTest, StoresTheSpacingAlongBothAxesWithTheNameAndPlane) {
  auto* grid = new vCalibrationGrid();
  vCalibrationGridSettings settings(*grid);
  settings.name = "sheet";
  settings.measuredSpacing = 25.4;
  settings.planeEntry = 3;
  ASSERT_EQ(settings.Commit(host), 0);
  EXPECT_EQ(grid->name, "sheet");
  EXPECT_EQ(grid->planeKind, 6);
  EXPECT_EQ(grid->enteredRowSpacing, 25.4);
  EXPECT_EQ(grid->enteredColumnSpacing, 25.4);
  EXPECT_EQ(grid->columnCount, 11);
  EXPECT_EQ(host.log, (Strings{"modified", "902", "objects", "grids"}));

  new vObject("taken");
  settings.name = "taken";
  settings.measuredSpacing = 1.0;
  // A refusal returns before the first write, so the spacing of 1.0 never reaches the grid, which
  // still holds 25.4 afterwards.
  EXPECT_EQ(settings.Commit(host), 60154);
  settings.name = "";
  EXPECT_EQ(settings.Commit(host), 60155);
  EXPECT_EQ(grid->name, "sheet");
  EXPECT_EQ(grid->enteredRowSpacing, 25.4);
  EXPECT_EQ(person.MessageTexts(), (Strings{"Name already used", "Must give a name"}));
}

}  // namespace

}  // namespace calibration_grid_settings_test
