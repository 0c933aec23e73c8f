/*
 * Loads and writes back the first grid's lattice, looking the grid up anew each time, so no
 * pointer is kept between activation and leaving.
 */
#include "dialogs/grid_page_settings.h"

#include "app/update_hints.h"
#include "dialogs/object_edit_host.h"
#include "model/entity_lists.h"
#include "model/grid.h"

vGrid* vGridPageSettings::EditedGrid() {
  if (!g_grids || !g_grids->Head()) return nullptr;
  return g_grids->Head()->item;
}

void vGridPageSettings::OnSetActive() {
  if (const vGrid* grid = EditedGrid()) {
    values_.LoadLattice(*grid);
    values_.UpdateLabels();
  }
}

bool vGridPageSettings::OnLeave(vObjectEditHost& host, const vSpacingField& row, const vSpacingField& column) {
  vGrid* grid = EditedGrid();
  if (!grid) return false;
  host.SetModified();
  // Written before the hint goes out, so views that respond to it find the new lattice.
  values_.WriteLattice(*grid, row, column);
  host.SendHint(kHintEntityChanged);
  // No name changed: the object list stays as it is.
  if (vObjectListHost* lists = GetObjectListHost()) lists->FillGridCombo();
  return true;
}
