#pragma once
// The variable blocks of grids: one lattice spacing of a grid, and the
// calibration grid's spacings with the origins and turns of its targets
// 1 to 3 (target 0 stays where it is and fixes the sheet).
//
// Like the point blocks they carry offsets from the values the pass started
// from. A spacing moves a lattice point by its index, so its offset is
// multiplied by the root mean square of the indices along that axis (the
// model units the lattice's points move for one unit of spacing).

#include <cstdint>

#include "solver/adjust_variable.h"

class vCalibrationGrid;
class vGrid;

// The scale of a spacing offset over a lattice of so many cells.
double LatticeSpacingScale(int32_t cells);

// The spacing along the grid's first axis.
class vGridSpacing1Variable : public vAdjustVariable {
 public:
  // Clears the grid's gradients.
  vGridSpacing1Variable(int32_t& counter, vGrid* grid);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t) const override { return scale_; }

 private:
  vGrid* grid_;
  double origin_;
  double scale_;
};

// The spacing along the grid's second axis.
class vGridSpacing2Variable : public vAdjustVariable {
 public:
  // Clears the grid's gradients.
  vGridSpacing2Variable(int32_t& counter, vGrid* grid);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t) const override { return scale_; }

 private:
  vGrid* grid_;
  double origin_;
  double scale_;
};

// In order: the first spacing and the second spacing, each only when it is
// not known; the origin x of targets 1 to 3, their origin y, and their
// angles times 100 (so that a turn weighs about as much as a shift); all as
// offsets, the spacings' scaled by the lattice.
class vCalibrationGridVariable : public vAdjustVariable {
 public:
  static constexpr double kAngleScale = 100.0;

  // Clears the grid's gradients.
  vCalibrationGridVariable(int32_t& counter, vCalibrationGrid* grid);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t k) const override;

 private:
  static int32_t SizeFor(const vCalibrationGrid* grid);
  // The grid's quantities in parameter order, unscaled, and their scales.
  void Read(double* values) const;
  void Scales(double* scales) const;

  vCalibrationGrid* grid_;
  double savedFirstSpacing_;
  double savedSecondSpacing_;
  double savedOriginX_[4];
  double savedOriginY_[4];
  double savedAngle_[4];
  double origin_[11];
};
