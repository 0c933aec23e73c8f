#pragma once
// The calibration grid: the printed sheet of the camera lens calibration, a
// grid of four square targets of 6 by 4 lattice points each, two along the
// first axis and two along the second. Each target has its own origin and
// rotation in the plane, which the solver fits with the two spacings.

#include <cstdint>

#include "model/grid.h"

class vCalibrationGrid;
class vPointPosition;

// A lattice point of the calibration grid (code 27), with its place within
// its target.
class vGridTarget : public vGridPoint {
 public:
  static constexpr int32_t kCode = 27;

  // Joins the grid's coordinate list and the point's, then takes its cell.
  vGridTarget(vCalibrationGrid* grid, vPoint* point, int32_t i, int32_t j);
  // The loading form; reading the record takes the cell.
  explicit vGridTarget(vCalibrationGrid* grid);
  ~vGridTarget() override = default;

  // The indices, the place within the target and the point's key-0 position.
  void SetCell(int32_t i, int32_t j) override;
  // The point's key-0 position (made when missing), or null without a point.
  vPointPosition* KeyZeroPosition();

  double targetColumn = 0.0;  // i mod 6
  double targetRow = 0.0;     // j mod 4
  int16_t target = 0;         // i div 6 + 2 (j div 4)

 private:
  vPointPosition* position_ = nullptr;
};

class vCalibrationGrid : public vGrid {
 public:
  static constexpr int32_t kCode = 10;
  static constexpr int kTargets = 4;
  // Lattice points per target along the first and the second axis.
  static constexpr int32_t kTargetColumns = 6;
  static constexpr int32_t kTargetRows = 4;

  // "calibration_grid": 11 by 7 cells of 71.2, both spacings known, the
  // targets at their nominal places.
  vCalibrationGrid();
  ~vCalibrationGrid() override = default;

  void ShowProperties() override;
  void AssertFacts() override;
  // Also clears the targets' accumulators.
  void ClearGradients() override;
  // The calibration grid resets its targets where other objects clear their
  // coordinate states.
  void ClearCoordinateStates() override { ResetTargets(); }
  void Serialize(vArchive& ar) override;

  // Commits the spacings and puts targets 1 to 3 back at their nominal
  // places without rotation; target 0 keeps its angle and flag.
  void ResetTargets();
  // Places every target point in the plane from its target's origin and
  // angle and the spacings, as derived coordinates for the adjustment.
  void PlaceTargets();
  // Adds to the spacing and target accumulators the derivatives of the
  // gradient that the adjustment gathered on the target points.
  void AccumulateTargetGradients();

  double targetAngle[kTargets] = {0.0, 0.0, 0.0, 0.0};
  double targetOriginX[kTargets] = {0.0, 0.0, 0.0, 0.0};
  double targetOriginY[kTargets] = {0.0, 0.0, 0.0, 0.0};
  int16_t targetFlag[kTargets] = {1, 0, 0, 0};
  double angleGradient[kTargets] = {0.0, 0.0, 0.0, 0.0};
  double originXGradient[kTargets] = {0.0, 0.0, 0.0, 0.0};
  double originYGradient[kTargets] = {0.0, 0.0, 0.0, 0.0};

 protected:
  vGridPoint* NewLatticePoint(vPoint* point, int32_t i, int32_t j) override;
  vObjectPointCoord* NewCoordinateForCode(uint16_t code) override;
  // Vanishing lines come from target 0's own lattice (indices up to 5 and
  // 3). The other targets are taped down apart from it and turned a little,
  // which is what the calculation fits: their first column or row would
  // bend target 0's lines.
  int32_t ColumnLimit() const override { return kTargetColumns - 1; }
  int32_t RowLimit() const override { return kTargetRows - 1; }

 private:
  void PlaceNominalOrigins();
};
