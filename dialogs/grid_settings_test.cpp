/*
 * Tests the grid values without a window: what a new or existing grid loads as, how far the counts
 * step, and what Commit writes or refuses. The tests play the dialog's part by passing Commit the
 * spacings as already parsed numbers, so the texts in the settings do not decide what is stored.
 * The recording host logs the notifications in order, and the scripted person collects the
 * messages shown.
 */
#include "dialogs/grid_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/scripted_person.h"

namespace grid_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class GridSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(GridSettingsTest, ANewGridIsProposedTheNextNumberAnXYLatticeAndARowSpacingOfSix) {
  // Constructing a grid is enough to put it in the project's list, so the results need not be
  // kept; the next name is then number 3.
  new vGrid();
  new vGrid();
  vGridSettings settings(nullptr);
  EXPECT_EQ(settings.name, "grid-3");
  EXPECT_EQ(settings.planeEntry, 1);
  EXPECT_EQ(settings.measuredRowText, "6");
  EXPECT_EQ(settings.measuredColumnText, "");
  EXPECT_EQ(settings.exportFlag, 0);
  EXPECT_EQ(settings.rowsLabel, "Rows: 6");
  EXPECT_EQ(settings.columnsLabel, "Columns: 9");

  ASSERT_EQ(settings.Commit(host, {6.0, true}, {0.0, false}), 0);
  vGrid* made = settings.Grid();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(project.grids.Tail()->item, made);
  EXPECT_EQ(project.objects.Tail()->item, made);
  EXPECT_EQ(made->name, "grid-3");
  // The one frame is the one Commit makes along with a new grid.
  EXPECT_EQ(made->frames.Count(), 1);
  EXPECT_EQ(made->planeKind, 4);
  EXPECT_EQ(made->rowCount, 5);
  EXPECT_EQ(made->columnCount, 8);
  EXPECT_EQ(made->enteredRowSpacing, 6.0);
  EXPECT_EQ(made->rowSpacingKnown, 1);
  EXPECT_EQ(made->columnSpacingKnown, 0);
  EXPECT_EQ(made->exportFlag, 0);
  EXPECT_EQ(host.log, (Strings{"modified", "902", "objects", "grids"}));
}

TEST_F(GridSettingsTest, CountsStayBetweenOneAndTwentyFiveCells) {
  vGridSettings settings(nullptr);
  int steps = 0;
  while (settings.StepRows(1)) ++steps;
  // From 5 rows, 20 steps reach 25 and the next one is refused, which ends the loop.
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(settings.rows, 25);
  EXPECT_EQ(settings.rowsLabel, "Rows: 26");
  EXPECT_FALSE(settings.StepRows(1));
  EXPECT_EQ(settings.rows, 25);

  // The condition does the stepping, from 8 columns down to 1, so the body is empty.
  while (settings.StepColumns(-1)) {
  }
  EXPECT_EQ(settings.columns, 1);
  EXPECT_EQ(settings.columnsLabel, "Columns: 2");
  EXPECT_TRUE(settings.StepColumns(1));
  EXPECT_EQ(settings.columns, 2);
}

TEST_F(GridSettingsTest, SquareCellsStoreTheRowSpacingAsTheColumnSpacing) {
  vGrid* grid = new vGrid();
  vGridSettings settings(grid);
  settings.measuredRowText = "12.5";
  settings.measuredColumnText = "40";
  settings.SetSquareCells(true);
  EXPECT_EQ(settings.measuredColumnText, "12.5");

  // A different column spacing is passed on purpose: 40 is ignored and the row's 12.5 is stored
  // for both.
  ASSERT_EQ(settings.Commit(host, {12.5, true}, {40.0, true}), 0);
  EXPECT_EQ(grid->thirdFlag, 1);
  EXPECT_EQ(grid->enteredRowSpacing, 12.5);
  EXPECT_EQ(grid->enteredColumnSpacing, 12.5);
  EXPECT_EQ(grid->columnSpacingKnown, 1);

  // Fresh settings show that the tick survives in the grid itself. Once it is removed, the column
  // field counts again, and as it is not given the grid gets 0.0 and unknown.
  vGridSettings reopened(grid);
  EXPECT_EQ(reopened.squareCells, 1);
  reopened.SetSquareCells(false);
  ASSERT_EQ(reopened.Commit(host, {3.0, true}, {0.0, false}), 0);
  EXPECT_EQ(grid->thirdFlag, 0);
  EXPECT_EQ(grid->enteredColumnSpacing, 0.0);
  EXPECT_EQ(grid->columnSpacingKnown, 0);
}

TEST_F(GridSettingsTest, CopiesAGridInAndKeepsItsKindWhenNoPlaneIsChosen) {
  vGrid* grid = new vGrid();
  grid->rowCount = 3;
  grid->columnCount = 7;
  grid->planeKind = 6;
  grid->enteredRowSpacing = 2.5;
  grid->rowSpacingKnown = 1;
  grid->columnSpacingKnown = 0;
  grid->rowSpacing = 2.25;
  grid->rowSpacingState = 2;
  // The number alone is not shown: with state 0 the calculated text stays empty despite the 9.0.
  grid->columnSpacing = 9.0;
  grid->columnSpacingState = 0;
  vGridSettings settings(grid);
  EXPECT_EQ(settings.planeEntry, 3);
  EXPECT_EQ(settings.planeKind, 6);
  EXPECT_EQ(settings.measuredRowText, "2.500000");
  EXPECT_EQ(settings.measuredColumnText, "");
  EXPECT_EQ(settings.calculatedRowText, "2.250000");
  EXPECT_EQ(settings.calculatedColumnText, "");
  EXPECT_EQ(settings.rowsLabel, "Rows: 4");
  EXPECT_EQ(settings.columnsLabel, "Columns: 8");

  // Entries 1, 2 and 3 stand for kinds 4, 5 and 6, so entry 2 changes the plane from 6 to 5.
  settings.ChoosePlane(2);
  EXPECT_EQ(settings.planeKind, 5);
  ASSERT_EQ(settings.Commit(host, {2.5, true}, {0.0, false}), 0);
  EXPECT_EQ(grid->planeKind, 5);

  grid->planeKind = 1;  // no entry stands for it
  vGridSettings odd(grid);
  EXPECT_EQ(odd.planeEntry, -1);
  ASSERT_EQ(odd.Commit(host, {2.5, true}, {0.0, false}), 0);
  EXPECT_EQ(grid->planeKind, 1);
}

TEST_F(GridSettingsTest, AGridJoinsItsParentAndRefusesUsedNamesAndDescendants) {
  vObject* house = new vObject("house");
  vGrid* grid = new vGrid();
  vGrid* inner = new vGrid();
  inner->name = "inner";
  // Makes inner a descendant of the grid, which therefore cannot become the grid's parent later in
  // the test.
  inner->SetParent(grid);

  vGridSettings settings(grid);
  settings.name = "house";
  // The name is checked before anything else happens, so the host hears nothing of the refused
  // commit.
  EXPECT_EQ(settings.Commit(host, {}, {}), 60154);
  EXPECT_EQ(person.MessageTexts(), (Strings{"Name already used"}));
  EXPECT_TRUE(host.log.empty());

  settings.name = "floor";
  settings.parentName = "inner";
  ASSERT_EQ(settings.Commit(host, {}, {}), 0);
  // Unlike a used name, an unusable parent does not refuse the commit: the grid is written and
  // simply has no parent, which avoids a circle of grid and inner.
  EXPECT_EQ(grid->parent, nullptr);

  // The same settings can be committed again, now with a parent that is allowed.
  settings.parentName = "house";
  ASSERT_EQ(settings.Commit(host, {}, {}), 0);
  EXPECT_EQ(grid->parent, house);
  EXPECT_EQ(house->children.First(), grid);
  // Deleting the parent lets the grid go rather than leave it pointing at
  // a deleted object.
  delete house;
  EXPECT_EQ(grid->parent, nullptr);
}

}  // namespace

}  // namespace grid_settings_test
