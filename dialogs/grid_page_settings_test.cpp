/*
 * Checks the page's load and write-back without a window, calling OnSetActive and OnLeave in the
 * order the page does.
 */
#include "dialogs/grid_page_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/grid.h"
#include "testing/object_edit_stand_in.h"

namespace grid_page_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using Strings = std::vector<std::string>;

class GridPageSettingsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  RecordingEditHost host;
  vGridPageSettings settings;
};

TEST_F(GridPageSettingsTest, WithoutAGridLeavingWritesNothing) {
  settings.OnSetActive();
  // With nothing to load, the settings keep their starting count of 5 rows.
  EXPECT_EQ(settings.Values().rows, 5);
  EXPECT_FALSE(settings.OnLeave(host, {3.0, true}, {4.0, true}));
  EXPECT_TRUE(host.log.empty());
}

TEST_F(GridPageSettingsTest, TheFirstGridsLatticeIsLoadedAndWrittenBack) {
  auto* first = new vGrid();
  first->rowCount = 2;
  first->columnCount = 3;
  // A kind the plane list has no entry for stays as it is.
  first->planeKind = 7;
  // A second grid shows that only the head of the list is edited; its 9 rows must survive.
  auto* second = new vGrid();
  second->rowCount = 9;

  settings.OnSetActive();
  EXPECT_EQ(settings.Values().rows, 2);
  EXPECT_EQ(settings.Values().planeEntry, -1);
  // Labels count lines, so 2 rows of cells read as 3.
  EXPECT_EQ(settings.Values().rowsLabel, "Rows: 3");
  EXPECT_EQ(settings.Values().columnsLabel, "Columns: 4");

  ASSERT_TRUE(settings.Values().StepColumns(1));
  EXPECT_TRUE(settings.OnLeave(host, {3.0, true}, {4.0, true}));
  EXPECT_EQ(first->columnCount, 4);
  // The step changed only the columns, and a plane without a list entry must come back unaltered.
  EXPECT_EQ(first->planeKind, 7);
  EXPECT_EQ(first->enteredRowSpacing, 3.0);
  EXPECT_EQ(first->enteredColumnSpacing, 4.0);
  EXPECT_EQ(first->thirdFlag, 0);
  EXPECT_EQ(second->rowCount, 9);
  EXPECT_EQ(host.log, (Strings{"modified", "902", "grids"}));
}

}  // namespace

}  // namespace grid_page_settings_test
