#pragma once
// The grid-point bar without its window: the grids its list holds, the grid
// chosen there and the lattice point of it that the point tool marks next.
// A refill of the list keeps the chosen grid while the project holds it; a
// refill and a pick alike bring a row or column outside the chosen grid back
// to 0, so that the point the bar shows is always one a click can mark. With
// no grid in the list nothing is chosen, and the bar shows nothing.

#include <string>

#include "app/frame_combos.h"

class vGrid;

// The lattice point chosen in the bar: column 0 to the grid's column count,
// row 0 to its row count; -1 while none is.
struct vLatticeChoice {
  int column = -1;
  int row = -1;
};

class vGridBar {
 public:
  // The list filled again from the open project's grids in project order,
  // with the chosen grid's entry selected (the first when it is gone or none
  // was chosen); empty, and nothing chosen, without a project or a grid.
  vComboContents Refill(vLatticeChoice& point);
  // The person picked an entry: the grid of that name becomes the chosen one
  // (the last object of the name, as grids are objects too); false, with
  // nothing changed, when no grid has the name.
  bool Pick(const std::string& name, vLatticeChoice& point);

  // The chosen grid, or null. Only a grid the list holds is chosen.
  vGrid* Chosen() const { return chosen_; }

  // The grid of that name among the project's objects, or null.
  static vGrid* GridNamed(const std::string& name);
  // A row outside the grid (none chosen, or chosen on a larger grid) becomes
  // 0, and a column likewise.
  static void KeepInGrid(const vGrid& grid, vLatticeChoice& point);

 private:
  vGrid* chosen_ = nullptr;
};
