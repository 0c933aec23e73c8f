/*
 * Models a flat sheet of four lattice targets that share two spacings but have their own origins
 * and angles. Each target point splits its lattice indices into a target number and a place inside
 * that target. PlaceTargets turns that place into plane coordinates, and AccumulateTargetGradients
 * applies the chain rule to the same formulas to turn point gradients into parameter gradients.
 * Accumulating therefore needs cleared accumulators, placed points with their aux values filled,
 * and parameters unchanged since the placing.
 */
#include "model/calibration_grid.h"

#include <cmath>

#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_position.h"
#include "platform/archive.h"

namespace {

constexpr uint16_t kCalibrationGridVersion = 0;
constexpr double kPrintedSpacing = 71.2;
// The state of a coordinate derived from computed values.
constexpr int32_t kPlacedState = kAxisDerivedComputed;

// A target point's place within its target in model units along the two
// axes of the plane, before the target's rotation.
struct TargetPlace {
  int k = 0;
  double u = 0.0;
  double w = 0.0;
};

}  // namespace

// ---------------------------------------------------------------------------
// vGridTarget

vGridTarget::vGridTarget(vCalibrationGrid* grid, vPoint* p, int32_t i, int32_t j)
    : vGridPoint(grid, p, i, j) {
  typeCode = kCode;
  // During the base constructor a virtual call can't reach this class's SetCell, so the split into
  // target and place has to be made here.
  SetCell(i, j);
}

vGridTarget::vGridTarget(vCalibrationGrid* grid) : vGridPoint(grid) { typeCode = kCode; }

void vGridTarget::SetCell(int32_t i, int32_t j) {
  vGridPoint::SetCell(i, j);
  // Cell (7, 5) gives column 1, row 1 and target 7 / 6 + 2 * (5 / 4) = 3.
  targetColumn = i % vCalibrationGrid::kTargetColumns;
  targetRow = j % vCalibrationGrid::kTargetRows;
  target = static_cast<int16_t>(i / vCalibrationGrid::kTargetColumns +
                                2 * (j / vCalibrationGrid::kTargetRows));
  KeyZeroPosition();
}

vPointPosition* vGridTarget::KeyZeroPosition() {
  // Looked up again each time: the point may have traded positions in a merge.
  position_ = point ? point->GetPosition(0) : nullptr;
  return position_;
}

// ---------------------------------------------------------------------------
// vCalibrationGrid

vCalibrationGrid::vCalibrationGrid() {
  typeCode = kCode;
  name = "calibration_grid";
  // These count cells, one fewer than the points: 12 by 8 points make two targets of 6 across and
  // two of 4 down.
  rowCount = 7;
  columnCount = 11;
  rowSpacing = columnSpacing = kPrintedSpacing;
  enteredRowSpacing = enteredColumnSpacing = kPrintedSpacing;
  rowSpacingKnown = columnSpacingKnown = 1;
  thirdFlag = 1;
  PlaceNominalOrigins();
}

void vCalibrationGrid::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vCalibrationGrid::AssertFacts() {
  if (vObjectFactSink* sink = GetObjectFactSink()) sink->AssertCalibrationGridFacts(*this);
}

void vCalibrationGrid::PlaceNominalOrigins() {
  // At spacing 71.2 the steps are 6 * 71.2 = 427.2 across and 4 * 71.2 = 284.8 down. Target k lies
  // k % 2 steps across and k / 2 steps down, which matches the numbering in SetCell.
  const double across = kTargetColumns * columnSpacing;
  const double down = kTargetRows * rowSpacing;
  targetOriginX[0] = 0.0;
  targetOriginY[0] = 0.0;
  targetOriginX[1] = across;
  targetOriginY[1] = 0.0;
  targetOriginX[2] = 0.0;
  targetOriginY[2] = down;
  targetOriginX[3] = across;
  targetOriginY[3] = down;
}

void vCalibrationGrid::ResetTargets() {
  // Must come first, because the nominal origins are computed from the committed spacings.
  CommitSpacings();
  for (int k = 1; k < kTargets; ++k) {
    targetAngle[k] = 0.0;
    targetFlag[k] = 0;
  }
  PlaceNominalOrigins();
}

void vCalibrationGrid::ClearGradients() {
  vGrid::ClearGradients();
  for (int k = 0; k < kTargets; ++k) {
    // AccumulateTargetGradients only adds, so values left from an earlier pass would be counted
    // again.
    angleGradient[k] = originXGradient[k] = originYGradient[k] = 0.0;
  }
}

vGridPoint* vCalibrationGrid::NewLatticePoint(vPoint* p, int32_t i, int32_t j) {
  return new vGridTarget(this, p, i, j);
}

vObjectPointCoord* vCalibrationGrid::NewCoordinateForCode(uint16_t code) {
  if (code == vGridTarget::kCode) return new vGridTarget(this);
  return vGrid::NewCoordinateForCode(code);
}

namespace {

// The target point's place, or false for a point outside the four targets
// (indices read from a file can be anything).
bool PlaceOf(const vGridTarget& point, const vCalibrationGrid& grid, TargetPlace& place) {
  // The target number doesn't reveal a negative index: integer division rounds towards zero, so
  // cell (-1, 0) still gives target 0.
  if (point.column < 0 || point.row < 0) return false;
  if (point.target < 0 || point.target >= vCalibrationGrid::kTargets) return false;
  place.k = point.target;
  place.u = point.targetColumn * grid.columnSpacing;
  place.w = point.targetRow * grid.rowSpacing;
  return true;
}

}  // namespace

void vCalibrationGrid::PlaceTargets() {
  for (vObjectPointCoord* coord : pointCoords) {
    // This check is what makes the cast below valid, since the list can also hold ordinary grid
    // points.
    if (coord->typeCode != vGridTarget::kCode) continue;
    auto* point = static_cast<vGridTarget*>(coord);
    TargetPlace place;
    vPointPosition* position = point->KeyZeroPosition();
    if (!position || !PlaceOf(*point, *this, place)) continue;
    const double c = std::cos(targetAngle[place.k]);
    const double s = std::sin(targetAngle[place.k]);
    position->chosen = 1;
    // The place (u, w) is turned by the target's angle and then shifted to its origin. On the
    // nominal sheet, cell (7, 5) lands at 427.2 + 71.2 = 498.4 and 284.8 + 71.2 = 356.
    position->SetX(targetOriginX[place.k] + c * place.u - s * place.w, kPlacedState);
    position->SetY(targetOriginY[place.k] + s * place.u + c * place.w, kPlacedState);
    position->SetZ(0.0, kPlacedState);
  }
}

void vCalibrationGrid::AccumulateTargetGradients() {
  for (vObjectPointCoord* coord : pointCoords) {
    if (coord->typeCode != vGridTarget::kCode) continue;
    auto* point = static_cast<vGridTarget*>(coord);
    TargetPlace place;
    vPointPosition* position = point->KeyZeroPosition();
    if (!position || !PlaceOf(*point, *this, place)) continue;
    const double gx = position->coordinate.auxX;
    const double gy = position->coordinate.auxY;
    const double c = std::cos(targetAngle[place.k]);
    const double s = std::sin(targetAngle[place.k]);
    // Since u is the column times the spacing, its derivative by the spacing is the column itself.
    // Without rotation, column 3, row 1, gx = 2 and gy = 1 add 6 to the column accumulator and 1
    // to the row accumulator.
    columnSpacingGradient += point->targetColumn * (c * gx + s * gy);
    rowSpacingGradient += point->targetRow * (c * gy - s * gx);
    originXGradient[place.k] += gx;
    originYGradient[place.k] += gy;
    // The brackets are the derivatives of the placed x and y by the angle. Without rotation, u =
    // 213.6, w = 71.2, gx = 2 and gy = 1 add -142.4 + 213.6 = 71.2.
    angleGradient[place.k] += gx * (-s * place.u - c * place.w) + gy * (c * place.u - s * place.w);
  }
}

void vCalibrationGrid::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    // Only storing handles the tag; on loading it must already have been read, as it decides which
    // object to create.
    ar.WriteU16(static_cast<uint16_t>(kCode));
    ar.WriteU16(kCalibrationGridVersion);
    SerializeLattice(ar);
    ar << thirdFlag;
    for (int k = 0; k < kTargets; ++k) ar << targetOriginX[k] << targetOriginY[k] << targetAngle[k];
  } else {
    ar.ReadU16();  // the version says nothing yet
    SerializeLattice(ar);
    thirdFlag = ar.ReadI16();
    for (int k = 0; k < kTargets; ++k) {
      targetOriginX[k] = ar.ReadDouble();
      targetOriginY[k] = ar.ReadDouble();
      targetAngle[k] = ar.ReadDouble();
    }
  }
  SerializeObjectAndCoordinates(ar);
}
