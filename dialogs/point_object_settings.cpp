/*
 * Holds one point's coordinates in a selected object while they are edited, and writes them back
 * only if they changed. Select commits the old object, switches, then reads the new one; Read also
 * keeps a copy of what it loaded, and Commit compares against that copy. Plain objects use three
 * texts, grids a column and row.
 */
#include "dialogs/point_object_settings.h"

#include <algorithm>

#include "app/optional_number.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/point.h"

namespace {

// Returns a reference, so the same helper reads an axis flag in Read and sets it in
// CommitCoordinates.
int16_t& SetWord(vObjectPointCoord& coord, int axis) {
  return axis == 0 ? coord.fixedX : axis == 1 ? coord.fixedY : coord.fixedZ;
}

double Component(const v3DPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

std::vector<vPointObjectSettings::vEntry> vPointObjectSettings::Entries() const {
  std::vector<vEntry> entries;
  if (!g_objects) return entries;
  for (vObject* object : *g_objects) {
    entries.push_back({object->name, object, point_ && point_->IsInObject(object)});
  }
  // A stable sort keeps objects of the same name in the project's list order.
  std::stable_sort(entries.begin(), entries.end(), [](const vEntry& a, const vEntry& b) { return a.name < b.name; });
  return entries;
}

vObject* vPointObjectSettings::FirstObject() const {
  const vObjectPointCoord* coord = point_ ? point_->FirstObjectCoord() : nullptr;
  return coord ? coord->object : nullptr;
}

int vPointObjectSettings::SelectedKind() const { return selected_ ? selected_->typeCode : 0; }

void vPointObjectSettings::Select(vObject* object) {
  // Has to precede the switch, because Commit writes to whatever selected_ points at.
  Commit();
  selected_ = object;
  Read();
}

void vPointObjectSettings::Read() {
  measured = {};
  calculated = {};
  // -1 means no lattice point. It stays so when the point has no record in the object, as the cast
  // below gives null for a null record.
  column = row = -1;
  vObjectPointCoord* coord = selected_ && point_ ? point_->FindObjectCoord(selected_) : nullptr;
  if (SelectedKind() == vObject::kCode && coord) {
    for (int axis = 0; axis < 3; ++axis) {
      measured[axis] = FormatOptionalNumber(Component(coord->secondValue, axis), SetWord(*coord, axis) != 0);
      calculated[axis] = FormatOptionalNumber(coord->Value(axis), coord->State(axis) != kAxisNotSet);
    }
  } else if (auto* latticePoint = dynamic_cast<vGridPoint*>(coord)) {
    column = latticePoint->column;
    row = latticePoint->row;
  }
  measuredAsRead_ = measured;
  columnAsRead_ = column;
  rowAsRead_ = row;
}

bool vPointObjectSettings::Commit() {
  if (!selected_ || !point_) return true;
  if (SelectedKind() == vObject::kCode) return CommitCoordinates();
  CommitLatticePoint();
  return true;
}

bool vPointObjectSettings::CommitCoordinates() {
  // Viewing an object without editing creates no record for it, and values are not rewritten from
  // their rounded text.
  if (measured == measuredAsRead_) return true;
  std::array<double, 3> values{};
  std::array<bool, 3> set{};
  for (int axis = 0; axis < 3; ++axis) {
    // Parsing finishes before the record is looked up or created, so a refused field changes
    // nothing in the model.
    if (!ParseOptionalNumber(measured[axis], values[axis], set[axis], false)) return false;
  }
  vObjectPointCoord* coord = point_->FindObjectCoord(selected_);
  if (!coord) coord = new vObjectPointCoord(selected_, point_);
  coord->secondValue = v3DPoint(values[0], values[1], values[2]);
  for (int axis = 0; axis < 3; ++axis) SetWord(*coord, axis) = set[axis] ? 1 : 0;
  // The stored text becomes the new baseline, so a second Commit without further edits does
  // nothing.
  measuredAsRead_ = measured;
  return true;
}

void vPointObjectSettings::CommitLatticePoint() {
  auto* grid = dynamic_cast<vGrid*>(selected_);
  // Skips an unpicked or unchanged cell. If (2, 3) was read and (2, 4) picked, the row differs and
  // the cell is written.
  if (!grid || column < 0 || row < 0 || (column == columnAsRead_ && row == rowAsRead_)) return;
  auto* latticePoint = dynamic_cast<vGridPoint*>(point_->FindObjectCoord(grid));
  if (!latticePoint) latticePoint = new vGridPoint(grid, point_, column, row);
  latticePoint->SetCell(column, row);
  columnAsRead_ = column;
  rowAsRead_ = row;
}
