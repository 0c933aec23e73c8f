#pragma once
// A rectangle divided into equal cells, for finding which cell of a regular
// grid a point falls in.

#include <cstdint>

#include "geometry/rect2d.h"

class v2DCellGrid : public v2DRect {
 public:
  v2DCellGrid() = default;

  // Divides the rectangle into columns by rows cells. Counts below 1 would
  // give cells of no size and are ignored.
  void SetDivisions(int32_t columnCount, int32_t rowCount);
  // Sets the width (height) from the left (top) edge and refreshes the cell
  // size; the integer rectangle is left as it was.
  void SetWidth(double w);
  void SetHeight(double h);
  // row * columns + column of the cell that holds p; not clamped to the grid,
  // so a point outside gives a negative or out-of-range index.
  int32_t CellIndex(const v2DPoint& p) const;

  int32_t columns = 1;
  int32_t rows = 1;
  double cellWidth = 1.0;
  double cellHeight = 1.0;
};
