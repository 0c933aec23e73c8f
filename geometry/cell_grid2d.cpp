#include "geometry/cell_grid2d.h"

void v2DCellGrid::SetDivisions(int32_t columnCount, int32_t rowCount) {
  if (columnCount < 1 || rowCount < 1) return;
  columns = columnCount;
  rows = rowCount;
  cellWidth = (right - left) / columns;
  cellHeight = (bottom - top) / rows;
}

void v2DCellGrid::SetWidth(double w) {
  right = left + w;
  cellWidth = w / columns;
}

void v2DCellGrid::SetHeight(double h) {
  bottom = top + h;
  cellHeight = h / rows;
}

int32_t v2DCellGrid::CellIndex(const v2DPoint& p) const {
  const int32_t column = TruncateToInt32((p.x - left) / cellWidth);
  const int32_t row = TruncateToInt32((p.y - top) / cellHeight);
  // Wrapping arithmetic: a point far outside gives a meaningless index, as
  // any point outside does, but never an overflow trap.
  return static_cast<int32_t>(static_cast<int64_t>(row) * columns + column);
}
