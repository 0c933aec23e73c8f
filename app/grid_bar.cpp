/*
 * Matches the remembered grid against the open project and fits the caller's lattice point to it.
 * Refill and Pick both set chosen_, then hand it to KeepInGrid. After a grid is deleted, Refill
 * must run before chosen_ is dereferenced.
 */
#include "app/grid_bar.h"

#include "model/grid.h"
#include "model/object.h"
#include "model/project.h"

vComboContents vGridBar::Refill(vLatticeChoice& point) {
  vComboContents list;
  // The chosen grid may have just been deleted: it is only compared with the
  // project's grids, never read, until it is found among them.
  vGrid* kept = nullptr;
  if (g_project) {
    for (vGrid* grid : g_project->grids) {
      if (grid == chosen_ && !kept) {
        kept = grid;
        // Taken before the push, the size is this grid's own index.
        list.selected = static_cast<int>(list.entries.size());
      }
      list.entries.push_back(grid->name);
    }
  }
  if (!kept && !list.entries.empty()) {
    kept = g_project->grids.First();
    list.selected = 0;
  }
  chosen_ = kept;
  if (chosen_) {
    KeepInGrid(*chosen_, point);
  } else {
    point = vLatticeChoice();
  }
  return list;
}

bool vGridBar::Pick(const std::string& name, vLatticeChoice& point) {
  vGrid* picked = GridNamed(name);
  if (!picked) return false;
  chosen_ = picked;
  KeepInGrid(*chosen_, point);
  return true;
}

vGrid* vGridBar::GridNamed(const std::string& name) {
  if (!g_project) return nullptr;
  vGrid* found = nullptr;
  for (vObject* object : g_project->objects) {
    // A later namesake that is no grid resets the match to null, so Pick then returns false.
    if (object->name == name) found = dynamic_cast<vGrid*>(object);
  }
  return found;
}

void vGridBar::KeepInGrid(const vGrid& grid, vLatticeChoice& point) {
  // The count itself is in range: with 5 rows, row 5 stays and 6 becomes 0.
  if (point.row < 0 || point.row > grid.rowCount) point.row = 0;
  if (point.column < 0 || point.column > grid.columnCount) point.column = 0;
}
