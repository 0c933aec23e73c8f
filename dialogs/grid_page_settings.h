#pragma once
// The grid page's values without its window: the lattice of the project's
// first grid (counts, plane, square cells and measured spacings), loaded each
// time the page becomes active and written back when it is left. Without a
// grid the page shows its own values and writes nothing.

#include "dialogs/grid_settings.h"

class vGrid;
class vObjectEditHost;

class vGridPageSettings {
 public:
  vGridPageSettings() : values_(nullptr) {}

  // The grid the page edits: the first of the project's grid list, or null.
  static vGrid* EditedGrid();

  // The page becomes active: the first grid's lattice, when there is one.
  void OnSetActive();
  // The page is left with the spacings read from their fields: when the
  // project has a grid, the document is marked modified, the lattice written
  // to it, hint 902 sent and the grid list refilled. False without a grid.
  bool OnLeave(vObjectEditHost& host, const vSpacingField& row, const vSpacingField& column);

  vGridSettings& Values() { return values_; }
  const vGridSettings& Values() const { return values_; }

 private:
  vGridSettings values_;
};
