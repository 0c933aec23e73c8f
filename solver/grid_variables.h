#pragma once
// The variable blocks of grids: one lattice spacing of a grid, and the
// calibration grid's spacings with the origins and turns of its targets
// 1 to 3 (target 0 stays where it is and fixes the sheet).

#include <cstdint>

#include "solver/adjust_variable.h"

class vCalibrationGrid;
class vGrid;

// The spacing along the grid's first axis.
class vGridSpacing1Variable : public vAdjustVariable {
 public:
  // Clears the grid's gradients.
  vGridSpacing1Variable(int32_t& counter, vGrid* grid);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vGrid* grid_;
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

 private:
  vGrid* grid_;
};

// In order: the first spacing and the second spacing, each only when it is
// not known; the origin x of targets 1 to 3, their origin y, and their
// angles times 100 (so that a turn weighs about as much as a shift).
class vCalibrationGridVariable : public vAdjustVariable {
 public:
  static constexpr double kAngleScale = 100.0;

  // Clears the grid's gradients.
  vCalibrationGridVariable(int32_t& counter, vCalibrationGrid* grid);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  static int32_t SizeFor(const vCalibrationGrid* grid);

  vCalibrationGrid* grid_;
  double savedFirstSpacing_;
  double savedSecondSpacing_;
  double savedOriginX_[4];
  double savedOriginY_[4];
  double savedAngle_[4];
};
