#pragma once
// The Grid dialog's values without its window: the counts the "+" and "-"
// buttons step, the line-count labels, the plane list, the square-cells rule
// and the write-back on OK. The calculated spacings are shown only.

#include <string>

class vGrid;
class vObjectEditHost;

// A spacing as read from its field: the number, and whether one was given.
struct vSpacingField {
  double value = 0.0;
  bool set = false;
};

class vGridSettings {
 public:
  // Cells along either axis: a lattice of 2 to 26 lines.
  static constexpr int kMinCells = 1;
  static constexpr int kMaxCells = 25;

  // Copies the grid's values; null prepares a new grid.
  explicit vGridSettings(vGrid* grid);

  // One cell more or less along the rows or the columns; false (and no
  // change) at the limits.
  bool StepRows(int delta);
  bool StepColumns(int delta);
  // The labels count grid lines, one more than the cells.
  void UpdateLabels();
  // A plane entry was chosen: the picture follows it.
  void ChoosePlane(int entry);
  // Ticking "Square Cells" makes the column spacing the row spacing.
  void SetSquareCells(bool square);

  // Shows the refusal and returns its text id, changing nothing; or marks
  // the document modified, makes the new grid (with its key-0 frame) or
  // writes the edited one, sends hint 902 and has the lists refilled, and
  // returns 0. With square cells the column spacing is the row spacing.
  int Commit(vObjectEditHost& host, const vSpacingField& row, const vSpacingField& column);
  vGrid* Grid() const { return grid_; }

  // The lattice alone, as the grid page edits it: counts, plane, square
  // cells and the two measured spacings.
  void LoadLattice(const vGrid& grid);
  // With square cells the column spacing is the row spacing.
  void WriteLattice(vGrid& grid, const vSpacingField& row, const vSpacingField& column) const;

  // Members in the order the dialog has always kept them.
  int exportFlag = 0;
  std::string materialName;
  int dxfLayer = 0;
  std::string name;
  std::string parentName;
  std::string measuredColumnText;
  std::string measuredRowText;
  std::string calculatedColumnText;
  std::string calculatedRowText;
  std::string columnsLabel;
  std::string rowsLabel;
  int planeEntry = -1;
  int squareCells = 0;
  // What the grid picture shows: its counts of cells and its plane kind.
  int rows = 5;
  int columns = 8;
  int planeKind = 4;

 private:
  vGrid* grid_;
};
