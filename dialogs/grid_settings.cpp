/*
 * Carries a grid's values into the dialog's fields and back. The constructor copies them in, the
 * step, plane and square-cells methods change only the copy, and Commit or WriteLattice puts it
 * into a grid. The spacing texts are not parsed here: the caller reads them and passes the numbers
 * in. Parent and material are held by name and looked up again in Commit.
 */
#include "dialogs/grid_settings.h"

#include "app/optional_number.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "dialogs/data_exchange.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/library_material.h"
#include "resources/text_format.h"

namespace {

constexpr int kTextGridName = 60264;
constexpr int kTextRows = 60266;
constexpr int kTextColumns = 60267;

// A step past a limit is refused as a whole, not cut short: from 24 cells, a step of 5 leaves 24.
bool StepCells(int& cells, int delta) {
  const int next = cells + delta;
  if (next < vGridSettings::kMinCells || next > vGridSettings::kMaxCells) return false;
  cells = next;
  return true;
}

}  // namespace

vGridSettings::vGridSettings(vGrid* grid) : grid_(grid) {
  if (!grid) {
    planeEntry = 1;
    // A string made apart: g++ 12 warns, wrongly, that assigning the literal
    // itself may overlap (-Wrestrict).
    measuredRowText = std::string("6");
    // The proposed number is the grid count plus one, so with two grids it is 3. Whether the name
    // is free is tested in Commit.
    name = FormatTextId(kTextGridName, {(g_grids ? g_grids->Count() : 0) + 1});
    UpdateLabels();
    return;
  }
  name = grid->name;
  exportFlag = grid->exportFlag;
  dxfLayer = grid->dxfLayer;
  LoadLattice(*grid);
  calculatedColumnText = FormatOptionalNumber(grid->columnSpacing, grid->columnSpacingState != 0);
  calculatedRowText = FormatOptionalNumber(grid->rowSpacing, grid->rowSpacingState != 0);
  if (grid->parent) parentName = grid->parent->name;
  if (grid->material) materialName = grid->material->name;
  UpdateLabels();
}

// Does not refresh the line-count labels; the caller does that with UpdateLabels afterwards, as
// the constructor does.
void vGridSettings::LoadLattice(const vGrid& grid) {
  // The grid's third flag is its square-cells flag.
  squareCells = grid.thirdFlag;
  planeEntry = PlaneEntryOfKind(grid.planeKind);
  measuredColumnText = FormatOptionalNumber(grid.enteredColumnSpacing, grid.columnSpacingKnown != 0);
  measuredRowText = FormatOptionalNumber(grid.enteredRowSpacing, grid.rowSpacingKnown != 0);
  rows = grid.rowCount;
  columns = grid.columnCount;
  planeKind = grid.planeKind;
}

void vGridSettings::WriteLattice(vGrid& grid, const vSpacingField& row, const vSpacingField& column) const {
  // The whole field is taken, including whether it was given, so an empty row spacing leaves the
  // column spacing unknown too.
  const vSpacingField& columnSpacing = squareCells ? row : column;
  // The grid's present kind is the fallback: a kind without a list entry loads as entry -1 and is
  // written back unchanged.
  grid.planeKind = PlaneKindOfEntry(planeEntry, grid.planeKind);
  grid.rowCount = rows;
  grid.columnCount = columns;
  grid.thirdFlag = static_cast<int16_t>(squareCells);
  grid.enteredRowSpacing = row.value;
  grid.rowSpacingKnown = row.set ? 1 : 0;
  grid.enteredColumnSpacing = columnSpacing.value;
  grid.columnSpacingKnown = columnSpacing.set ? 1 : 0;
}

bool vGridSettings::StepRows(int delta) {
  if (!StepCells(rows, delta)) return false;
  UpdateLabels();
  return true;
}

bool vGridSettings::StepColumns(int delta) {
  if (!StepCells(columns, delta)) return false;
  UpdateLabels();
  return true;
}

void vGridSettings::UpdateLabels() {
  rowsLabel = FormatTextId(kTextRows, {rows + 1});
  columnsLabel = FormatTextId(kTextColumns, {columns + 1});
}

void vGridSettings::ChoosePlane(int entry) {
  planeEntry = entry;
  planeKind = PlaneKindOfEntry(entry, planeKind);
}

// Copies the text once. A later change of the row text needs another call to show in the column
// text, and unticking leaves the copied text in place.
void vGridSettings::SetSquareCells(bool square) {
  squareCells = square ? 1 : 0;
  if (square) measuredColumnText = measuredRowText;
}

int vGridSettings::Commit(vObjectEditHost& host, const vSpacingField& row, const vSpacingField& column) {
  if (const int refusal = NameRefusal(ProjectObjects(), name, grid_)) {
    ShowMessageId(refusal);
    return refusal;
  }
  host.SetModified();
  // The new grid is remembered, so a second Commit edits it instead of making another.
  if (!grid_) {
    grid_ = new vGrid();
    new vObjectFrame(grid_, 0);
  }
  grid_->name = name;
  WriteLattice(*grid_, row, column);
  grid_->exportFlag = static_cast<int16_t>(exportFlag);
  grid_->dxfLayer = dxfLayer;
  // The grid joins its parent's children like any object, so that a parent
  // deleted later lets it go instead of leaving it pointing at nothing.
  grid_->SetParent(ParentNamed(ProjectObjects(), parentName, grid_));
  grid_->material = LastMaterialNamed(materialName);
  // Sent once the fields, parent and material are set, so whoever reads the grid on this hint
  // finds the new values.
  host.SendHint(kHintEntityChanged);
  grid_->RefreshLists();
  return 0;
}
