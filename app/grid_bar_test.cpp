#include "app/grid_bar.h"

#include <gtest/gtest.h>

#include "model/calibration_grid.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/project.h"

namespace grid_bar_test {

namespace {

// The main window's part: every refill the model asks for goes to the bar,
// as it does when a grid is made, edited or deleted.
class BarListHost : public vObjectListHost {
 public:
  void FillObjectCombo() override {}
  void FillGridCombo() override { shown = bar.Refill(point); }

  vGridBar bar;
  vLatticeChoice point;
  vComboContents shown;
};

class GridBarTest : public ::testing::Test {
 protected:
  GridBarTest() { InstallObjectListHost(&host); }
  ~GridBarTest() override { InstallObjectListHost(nullptr); }

  // Made as the Grid dialog makes one: named, sized, then the lists refilled.
  vGrid* NewGrid(const std::string& name, int columns, int rows) {
    auto* grid = new vGrid();
    grid->name = name;
    grid->columnCount = columns;
    grid->rowCount = rows;
    host.FillGridCombo();
    return grid;
  }

  vProject project;
  BarListHost host;
};

TEST_F(GridBarTest, ARefillKeepsTheChosenGridWhileTheProjectHoldsIt) {
  vGrid* big = NewGrid("big", 8, 5);
  EXPECT_EQ(host.bar.Chosen(), big);
  vGrid* small = NewGrid("small", 2, 2);
  EXPECT_EQ(host.shown.entries, (std::vector<std::string>{"big", "small"}));
  EXPECT_EQ(host.shown.selected, 0);

  ASSERT_TRUE(host.bar.Pick("small", host.point));
  EXPECT_EQ(host.bar.Chosen(), small);
  // Another grid made, an edit refilling the list: "small" stays chosen.
  NewGrid("third", 3, 3);
  EXPECT_EQ(host.bar.Chosen(), small);
  EXPECT_EQ(host.shown.selected, 1);
  small->name = "smaller";
  host.FillGridCombo();
  EXPECT_EQ(host.shown.entries[1], "smaller");
  EXPECT_EQ(host.shown.selected, 1);

  // Deleted, the chosen grid gives way to the first of the list.
  delete small;
  EXPECT_EQ(host.bar.Chosen(), big);
  EXPECT_EQ(host.shown.entries, (std::vector<std::string>{"big", "third"}));
  EXPECT_EQ(host.shown.selected, 0);
}

// Nothing is chosen once the list is empty: the bar has no grid to show and
// the point tool no lattice point to mark.
TEST_F(GridBarTest, WithTheLastGridGoneNothingIsChosen) {
  vGrid* only = NewGrid("only", 4, 3);
  host.point = {4, 3};
  host.FillGridCombo();
  EXPECT_EQ(host.bar.Chosen(), only);
  delete only;
  EXPECT_EQ(host.bar.Chosen(), nullptr);
  EXPECT_TRUE(host.shown.entries.empty());
  EXPECT_EQ(host.shown.selected, -1);
  EXPECT_EQ(host.point.column, -1);
  EXPECT_EQ(host.point.row, -1);

  // A new grid starts at its first lattice point.
  vGrid* next = NewGrid("next", 2, 2);
  EXPECT_EQ(host.bar.Chosen(), next);
  EXPECT_EQ(host.point.column, 0);
  EXPECT_EQ(host.point.row, 0);
}

// Picking a grid brings the lattice point inside it as a refill does; a
// name that is no grid changes nothing.
TEST_F(GridBarTest, APickBringsTheLatticePointIntoThePickedGrid) {
  NewGrid("big", 8, 5);
  NewGrid("small", 2, 3);
  auto* plain = new vObject("plain");
  host.point = {7, 3};
  ASSERT_TRUE(host.bar.Pick("small", host.point));
  EXPECT_EQ(host.point.column, 0);
  EXPECT_EQ(host.point.row, 3);

  const vGrid* chosen = host.bar.Chosen();
  EXPECT_FALSE(host.bar.Pick("plain", host.point));
  EXPECT_FALSE(host.bar.Pick("gone", host.point));
  EXPECT_EQ(host.bar.Chosen(), chosen);
  EXPECT_EQ(vGridBar::GridNamed("plain"), nullptr);
  delete plain;

  // The calibration grid is a grid of the list like any other.
  auto* calibration = new vCalibrationGrid();
  host.FillGridCombo();
  host.point = {11, 9};
  ASSERT_TRUE(host.bar.Pick(calibration->name, host.point));
  EXPECT_EQ(host.bar.Chosen(), calibration);
  EXPECT_EQ(host.point.column, 11);
  EXPECT_EQ(host.point.row, 0);
}

// Each index on its own: a row outside the grid becomes 0, and a column
// likewise; inside, edges included, they stay.
TEST_F(GridBarTest, EachLatticeIndexOutsideTheGridComesBackToZero) {
  const vGrid& grid = *NewGrid("wall", 8, 5);
  const struct {
    int column, row, keptColumn, keptRow;
  } cases[] = {
      {-1, -1, 0, 0},  // none chosen yet
      {3, 2, 3, 2},    {0, 0, 0, 0},  {8, 5, 8, 5},  // inside, edges included
      {9, 2, 0, 2},    {3, 6, 3, 0},  {12, 9, 0, 0},  {-1, 4, 0, 4},
  };
  for (const auto& c : cases) {
    vLatticeChoice point{c.column, c.row};
    vGridBar::KeepInGrid(grid, point);
    EXPECT_EQ(point.column, c.keptColumn) << c.column << ", " << c.row;
    EXPECT_EQ(point.row, c.keptRow) << c.column << ", " << c.row;
  }
}

}  // namespace

}  // namespace grid_bar_test
