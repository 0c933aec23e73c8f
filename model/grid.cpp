#include "model/grid.h"

#include "model/entity_lists.h"

vGrid::vGrid(const std::string& gridName) : vObject(gridName) {
  typeCode = kCode;
  if (g_grids) g_grids->AddTail(this);
}

vGrid::~vGrid() {
  if (g_grids) g_grids->Remove(this);
}
