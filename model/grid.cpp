/*
 * Keeps a rectangular lattice of points on a plane: which point sits at which column and row, the
 * spacings between them, and the record that stores it all. Lattice points share the pointCoords
 * list with plain coordinates, so the code tells them apart by typeCode. Marking in a photo looks
 * up or creates the lattice point, and vanishing lines are built from the marks found there. In
 * calls i is the column and j the row, while records hold the row first.
 */
#include "model/grid.h"

#include <string>

#include "model/calibration_grid.h"
#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kGridPointVersion = 0;

// The smallest coordinate entry of a grid record: its code word and a point
// coordinate record (version, point id, x, y, z, three states, the second
// value and three fixed flags).
constexpr std::size_t kEntryBytes = 2 + 2 + 4 + 3 * 8 + 3 * 2 + 3 * 8 + 3 * 2;

// The vanishing-line tables keep one slot per index below this.
constexpr int32_t kTrackedIndices = 26;

// A line of lattice points seen in a photo: the marks of its smallest and
// largest index along the axis.
struct LatticeRun {
  const vPointMark* first = nullptr;
  const vPointMark* last = nullptr;
  int32_t firstIndex = 0;
  int32_t lastIndex = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// vGridPoint

vGridPoint::vGridPoint(vGrid* grid, vPoint* p, int32_t i, int32_t j)
    : vObjectPointCoord(grid, p), row(j), column(i) {
  typeCode = kCode;
}

vGridPoint::vGridPoint(vGrid* grid) : vObjectPointCoord(grid) { typeCode = kCode; }

void vGridPoint::SetCell(int32_t i, int32_t j) {
  column = i;
  row = j;
}

void vGridPoint::AssertFacts() {
  if (vObjectFactSink* sink = GetObjectFactSink()) sink->AssertGridPointFacts(*this);
}

void vGridPoint::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kGridPointVersion);
    ar.WriteI32(row);
    ar.WriteI32(column);
    SerializeRecord(ar);
    return;
  }
  ar.ReadU16();  // the version says nothing yet
  const int32_t j = ar.ReadI32();
  const int32_t i = ar.ReadI32();
  SerializeRecord(ar);
  SetCell(i, j);
}

// ---------------------------------------------------------------------------
// vGrid: creation and destruction

vGrid::vGrid() {
  typeCode = kCode;
  int32_t number = 0;
  // AddTail's result becomes the number in the name, so 7 gives grid-7; without a global list it
  // is 0.
  if (g_grids) number = g_grids->AddTail(this);
  name = "grid-" + std::to_string(number);
}

vGrid::~vGrid() {
  // The grid leaves the list first, so combos refilled from that list no longer offer it.
  if (g_grids) g_grids->Remove(this);
  RefreshLists();
}

void vGrid::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vGrid::AssertFacts() {
  if (vObjectFactSink* sink = GetObjectFactSink()) sink->AssertGridFacts(*this);
}

void vGrid::ClearGradients() {
  rowSpacingGradient = columnSpacingGradient = 0.0;
  vObject::ClearGradients();
}

void vGrid::RefreshLists() {
  if (vObjectListHost* host = GetObjectListHost()) {
    host->FillObjectCombo();
    host->FillGridCombo();
  }
}

void vGrid::CommitSpacings() {
  // The entered values are copied whatever the flags say; a flag only decides between state 2 and
  // 0.
  rowSpacing = enteredRowSpacing;
  columnSpacing = enteredColumnSpacing;
  rowSpacingState = rowSpacingKnown ? 2 : 0;
  columnSpacingState = columnSpacingKnown ? 2 : 0;
}

// ---------------------------------------------------------------------------
// vGrid: the lattice

int32_t vGrid::ColumnAxis() const {
  // The row axis is the next one in the cycle X, Y, Z, so this switch and the one in RowAxis must
  // change together. 0 means that the plane kind gives no axis.
  switch (planeKind) {
    case 4: return 1;  // XY: X
    case 5: return 2;  // YZ: Y
    case 6: return 3;  // ZX: Z
    default: return 0;
  }
}

int32_t vGrid::RowAxis() const {
  switch (planeKind) {
    case 4: return 2;  // XY: Y
    case 5: return 3;  // YZ: Z
    case 6: return 1;  // ZX: X
    default: return 0;
  }
}

bool vGrid::IsInRange(int32_t i, int32_t j) const {
  return i >= 0 && i <= columnCount && j >= 0 && j <= rowCount;
}

void vGrid::Advance(int32_t& i, int32_t& j) const {
  // Runs along a row, then to the next, then back to the start. With columnCount 3 and rowCount 2,
  // (1, 0) leads to (2, 0), (3, 0) to (0, 1) and (3, 2) to (0, 0).
  if (++i <= columnCount) return;
  i = 0;
  if (++j > rowCount) j = 0;
}

vGridPoint* vGrid::FindGridPoint(int32_t i, int32_t j) const {
  for (vObjectPointCoord* coord : pointCoords) {
    // Plain coordinates have no column and row, so the check must come before the cast.
    if (coord->typeCode != vGridPoint::kCode && coord->typeCode != vGridTarget::kCode) continue;
    auto* lattice = static_cast<vGridPoint*>(coord);
    if (lattice->column == i && lattice->row == j) return lattice;
  }
  return nullptr;
}

vGridPoint* vGrid::NewLatticePoint(vPoint* point, int32_t i, int32_t j) {
  return new vGridPoint(this, point, i, j);
}

// Gives the mark for a lattice point, or null when the cell is outside the grid, its entry has no
// point, or that point is already marked in the photo. A mark in the request is used before a new
// one is made.
vPointMark* vGrid::MarkLatticePoint(int32_t i, int32_t j, const vLatticeMarkRequest& request) {
  // A lattice point outside the grid has no place in it.
  if (!IsInRange(i, j)) return nullptr;
  if (vGridPoint* lattice = FindGridPoint(i, j)) {
    vPoint* point = lattice->point;
    if (!point || point->FindMarkInPhoto(request.photo)) return nullptr;
    if (request.mark) return request.mark;
    auto* mark = new vPointMark(request.photo, point->GetPosition(0), kMarkExact, request.x,
                                request.y);
    point->verified = 0;
    return mark;
  }
  vPointMark* mark = request.mark;
  if (!mark) mark = CreatePointWithMark(request.photo, 0, kMarkExact, request.x, request.y);
  // The cell was free, so the mark's point is now entered in the lattice; a mark without a point
  // is returned with no entry made.
  if (vPoint* point = mark->Point()) NewLatticePoint(point, i, j);
  return mark;
}

void vGrid::AddVanishingLines(const vProjectImage* photo, int32_t axis,
                              vVanishingLineList& lines) const {
  // The zero test keeps an unset plane, whose axes are both 0, from matching a request for axis 0.
  const bool alongColumns = axis != 0 && axis == ColumnAxis();
  const bool alongRows = axis != 0 && axis == RowAxis();
  if (!alongColumns && !alongRows) return;
  const int32_t columnLimit = ColumnLimit();
  const int32_t rowLimit = RowLimit();

  LatticeRun runs[kTrackedIndices];
  for (const vObjectPointCoord* coord : pointCoords) {
    if (coord->typeCode != vGridPoint::kCode && coord->typeCode != vGridTarget::kCode) continue;
    const auto* lattice = static_cast<const vGridPoint*>(coord);
    if (lattice->column > columnLimit || lattice->row > rowLimit) continue;
    const vPointMark* mark = lattice->point ? lattice->point->FindMarkInPhoto(photo) : nullptr;
    if (!mark) continue;
    // Along the first axis a run is a lattice row: it is kept per row
    // index and ordered by column index; along the second the other way.
    const int32_t slot = alongColumns ? lattice->row : lattice->column;
    const int32_t index = alongColumns ? lattice->column : lattice->row;
    // There are 26 slots, so a row or column from 26 on gives no line, and the test keeps the
    // index inside the array.
    if (slot < 0 || slot >= kTrackedIndices) continue;
    LatticeRun& run = runs[slot];
    // The first mark found sets both ends. Marks at columns 2, 0 and 5 of one row end as first 0
    // and last 5; with equal indices the earlier entry stays.
    if (!run.first || index < run.firstIndex) {
      run.first = mark;
      run.firstIndex = index;
    }
    if (!run.last || index > run.lastIndex) {
      run.last = mark;
      run.lastIndex = index;
    }
  }
  for (const LatticeRun& run : runs) {
    if (!run.first || !run.last) continue;
    auto* line = new vVanishingLine(v2DPoint(run.first->measuredX, run.first->measuredY),
                                    v2DPoint(run.last->measuredX, run.last->measuredY), 1.0, 1);
    // The weight grows with the length, since a longer run fixes its direction better: a length of
    // 0.4 gives 2.0.
    line->SetWeight(5.0 * line->Length());
    lines.AddTail(line);
  }
}

// ---------------------------------------------------------------------------
// vGrid: the record

void vGrid::SerializeLattice(vArchive& ar) {
  // Reading must follow this order and these widths exactly. The width written by << follows the
  // field's type, so changing a type changes the record.
  if (ar.IsStoring()) {
    ar.WriteU16(static_cast<uint16_t>(planeKind));
    ar.WriteI32(rowCount);
    ar.WriteI32(columnCount);
    ar << rowSpacing << columnSpacing;
    ar.WriteU16(static_cast<uint16_t>(rowSpacingState));
    ar.WriteU16(static_cast<uint16_t>(columnSpacingState));
    ar << enteredRowSpacing << enteredColumnSpacing;
    ar << rowSpacingKnown << columnSpacingKnown;
    return;
  }
  planeKind = ar.ReadU16();
  rowCount = ar.ReadI32();
  columnCount = ar.ReadI32();
  rowSpacing = ar.ReadDouble();
  columnSpacing = ar.ReadDouble();
  rowSpacingState = ar.ReadU16();
  columnSpacingState = ar.ReadU16();
  enteredRowSpacing = ar.ReadDouble();
  enteredColumnSpacing = ar.ReadDouble();
  rowSpacingKnown = ar.ReadI16();
  columnSpacingKnown = ar.ReadI16();
}

vObjectPointCoord* vGrid::NewCoordinateForCode(uint16_t code) {
  if (code == vObjectPointCoord::kCode) return new vObjectPointCoord(this);
  if (code == vGridPoint::kCode) return new vGridPoint(this);
  return nullptr;
}

void vGrid::SerializeObjectAndCoordinates(vArchive& ar) {
  uint16_t bodyVersion = 0;
  const uint32_t count = SerializeBody(ar, bodyVersion);
  if (ar.IsStoring()) {
    for (vObjectPointCoord* coord : pointCoords) {
      ar.WriteU16(static_cast<uint16_t>(coord->typeCode));
      coord->Serialize(ar);
    }
    return;
  }
  // An entry takes at least 68 bytes, and the count is checked against that before entries are
  // made.
  ar.CheckCount(count, kEntryBytes, "grid coordinates");
  for (uint32_t n = 0; n < count; ++n) {
    const uint16_t code = ar.ReadU16();
    vObjectPointCoord* coord = NewCoordinateForCode(code);
    // The entry's length is unknown: the rest of the record cannot be read.
    if (!coord) throw vArchiveError("grid record: unknown coordinate code " + std::to_string(code));
    coord->Serialize(ar);
  }
  DropUnboundCoordinates();
}

void vGrid::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(static_cast<uint16_t>(kCode));
    ar.WriteU16(kVersion);
    SerializeLattice(ar);
    ar << thirdFlag;
  } else {
    // The code word written above is not read here; the caller must have taken it already.
    const uint16_t version = ar.ReadU16();
    SerializeLattice(ar);
    // Records of version 0 have no such word; reading one would shift all that follows.
    thirdFlag = version >= 1 ? ar.ReadI16() : 0;
  }
  SerializeObjectAndCoordinates(ar);
}
