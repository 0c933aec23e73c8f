#pragma once
// A grid: an object whose points lie on a regular lattice in one coordinate
// plane. The user marks lattice points in photos by their two indices; the
// solver fits the lattice origin (the grid's frame) and the two spacings. A
// grid is in the object list and in the grid list.

#include <cstdint>
#include <string>

#include "model/object.h"
#include "model/vanishing_line.h"
#include "platform/linked_list.h"

class vGrid;
class vPointMark;
class vPointPosition;
class vProjectImage;

// A lattice point of a grid (code 26): the point coordinate of a point with
// its column index i (along the grid's first axis) and its row index j
// (along the second axis).
class vGridPoint : public vObjectPointCoord {
 public:
  static constexpr int32_t kCode = 26;

  // Joins the grid's coordinate list and the point's.
  vGridPoint(vGrid* grid, vPoint* point, int32_t i, int32_t j);
  // The loading form.
  explicit vGridPoint(vGrid* grid);
  ~vGridPoint() override = default;

  // Version 0, j, i, then the point coordinate record.
  void Serialize(vArchive& ar) override;
  void AssertFacts() override;
  virtual void SetCell(int32_t i, int32_t j);

  int32_t row = 0;     // j
  int32_t column = 0;  // i
};

// What the grid marking tool hands over for a lattice point: the photo, the
// image position clicked and the mark clicked on, if any.
struct vLatticeMarkRequest {
  vProjectImage* photo = nullptr;
  double x = 0.0;
  double y = 0.0;
  vPointMark* mark = nullptr;
};

class vGrid : public vObject {
 public:
  static constexpr int32_t kCode = 9;
  static constexpr uint16_t kVersion = 1;

  // An 8 by 5 lattice of spacing 100 in the XY plane named "grid-N" after
  // the number of grids; joins the object list and the grid list.
  vGrid();
  // Leaves the grid list, has the list boxes refilled and dies as an object.
  ~vGrid() override;

  void ShowProperties() override;
  // A grid is not selected as a whole.
  void Select(int32_t selector) override { (void)selector; }
  // Also clears the spacing accumulators.
  void ClearGradients() override;
  void RefreshLists() override;
  bool IsGrid() const override { return true; }
  void AssertFacts() override;
  // A grid commits its spacings where other objects clear their states.
  void ClearCoordinateStates() override { CommitSpacings(); }
  void Serialize(vArchive& ar) override;

  // The mark of the lattice point (i, j) in the request's photo: a new mark
  // (of a new point when the lattice point has none yet) or the request's
  // mark; null when the lattice point is already marked in the photo or
  // lies outside the grid.
  vPointMark* MarkLatticePoint(int32_t i, int32_t j, const vLatticeMarkRequest& request);
  int32_t NextRow(int32_t j) const { return j + 1 > rowCount ? rowCount : j + 1; }
  int32_t PreviousRow(int32_t j) const { return j - 1 < 0 ? 0 : j - 1; }
  int32_t NextColumn(int32_t i) const { return i + 1 > columnCount ? columnCount : i + 1; }
  int32_t PreviousColumn(int32_t i) const { return i - 1 < 0 ? 0 : i - 1; }
  // The next lattice point in reading order, wrapping at the last one.
  void Advance(int32_t& i, int32_t& j) const;
  bool IsInRange(int32_t i, int32_t j) const;
  // Vanishing lines of the photo along the axis (1 X, 2 Y, 3 Z): one per
  // lattice row (or column) from its first marked point to its last.
  virtual void AddVanishingLines(const vProjectImage* photo, int32_t axis,
                                 vVanishingLineList& lines) const;

  // The axis of the first index (1 X, 2 Y, 3 Z; 0 for no plane).
  int32_t ColumnAxis() const;
  // The axis of the second index.
  int32_t RowAxis() const;
  // The first lattice record (grid point or target) with the indices.
  vGridPoint* FindGridPoint(int32_t i, int32_t j) const;
  // The spacings become the entered ones, their states 2 where known.
  void CommitSpacings();

  int32_t planeKind = 4;
  int32_t rowCount = 5;     // cells along the second axis
  int32_t columnCount = 8;  // cells along the first axis
  double rowSpacing = 100.0;
  double columnSpacing = 100.0;
  int32_t rowSpacingState = 0;  // 2 known, 0 for the solver to find
  int32_t columnSpacingState = 0;
  double enteredRowSpacing = 100.0;
  double enteredColumnSpacing = 100.0;
  int16_t rowSpacingKnown = 1;
  int16_t columnSpacingKnown = 1;
  int16_t thirdFlag = 0;
  double rowSpacingGradient = 0.0;
  double columnSpacingGradient = 0.0;

 protected:
  // A new lattice record on the point (a grid point here).
  virtual vGridPoint* NewLatticePoint(vPoint* point, int32_t i, int32_t j);
  // The largest indices that give vanishing lines.
  virtual int32_t ColumnLimit() const { return 26; }
  virtual int32_t RowLimit() const { return 26; }
  // The lattice fields shared with the calibration grid, plane kind to the
  // known flags.
  void SerializeLattice(vArchive& ar);
  // A loading record for a coordinate code (25 or 26 here), or null for a
  // code the grid does not hold.
  virtual vObjectPointCoord* NewCoordinateForCode(uint16_t code);
  // The object body, then the coordinates each with its code.
  void SerializeObjectAndCoordinates(vArchive& ar);
};

// The last item of a model list with the id, or null.
template <class T>
T* FindListItemById(const vLinkedList<T>& list, int32_t id) {
  return list.FindById(id);
}
