#include "solver/grid_variables.h"

#include "model/calibration_grid.h"
#include "model/grid.h"

// The grid keeps its first spacing (along the column index) as the column
// spacing and its second (along the row index) as the row spacing.

vGridSpacing1Variable::vGridSpacing1Variable(int32_t& counter, vGrid* grid)
    : vAdjustVariable(counter, 1), grid_(grid) {
  savedValue_ = grid->columnSpacing;
  grid_->ClearGradients();
}

void vGridSpacing1Variable::SetFromVector(const double* x) { grid_->columnSpacing = x[firstIndex_]; }
void vGridSpacing1Variable::WriteStart(double* x) { x[firstIndex_] = grid_->columnSpacing; }
void vGridSpacing1Variable::GradientToVector(double* g) {
  g[firstIndex_] = grid_->columnSpacingGradient;
}
void vGridSpacing1Variable::Restore() { grid_->columnSpacing = savedValue_; }

vGridSpacing2Variable::vGridSpacing2Variable(int32_t& counter, vGrid* grid)
    : vAdjustVariable(counter, 1), grid_(grid) {
  savedValue_ = grid->rowSpacing;
  grid_->ClearGradients();
}

void vGridSpacing2Variable::SetFromVector(const double* x) { grid_->rowSpacing = x[firstIndex_]; }
void vGridSpacing2Variable::WriteStart(double* x) { x[firstIndex_] = grid_->rowSpacing; }
void vGridSpacing2Variable::GradientToVector(double* g) {
  g[firstIndex_] = grid_->rowSpacingGradient;
}
void vGridSpacing2Variable::Restore() { grid_->rowSpacing = savedValue_; }

// --- calibration grid -------------------------------------------------------------

int32_t vCalibrationGridVariable::SizeFor(const vCalibrationGrid* grid) {
  return 9 + (grid->columnSpacingKnown ? 0 : 1) + (grid->rowSpacingKnown ? 0 : 1);
}

vCalibrationGridVariable::vCalibrationGridVariable(int32_t& counter, vCalibrationGrid* grid)
    : vAdjustVariable(counter, SizeFor(grid)),
      grid_(grid),
      savedFirstSpacing_(grid->columnSpacing),
      savedSecondSpacing_(grid->rowSpacing) {
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    savedOriginX_[k] = grid->targetOriginX[k];
    savedOriginY_[k] = grid->targetOriginY[k];
    savedAngle_[k] = grid->targetAngle[k];
  }
  grid_->ClearGradients();
}

void vCalibrationGridVariable::SetFromVector(const double* x) {
  int32_t i = firstIndex_;
  if (!grid_->columnSpacingKnown) grid_->columnSpacing = x[i++];
  if (!grid_->rowSpacingKnown) grid_->rowSpacing = x[i++];
  for (int k = 1; k < 4; ++k) grid_->targetOriginX[k] = x[i++];
  for (int k = 1; k < 4; ++k) grid_->targetOriginY[k] = x[i++];
  for (int k = 1; k < 4; ++k) grid_->targetAngle[k] = x[i++] / kAngleScale;
}

void vCalibrationGridVariable::WriteStart(double* x) {
  int32_t i = firstIndex_;
  if (!grid_->columnSpacingKnown) x[i++] = grid_->columnSpacing;
  if (!grid_->rowSpacingKnown) x[i++] = grid_->rowSpacing;
  for (int k = 1; k < 4; ++k) x[i++] = grid_->targetOriginX[k];
  for (int k = 1; k < 4; ++k) x[i++] = grid_->targetOriginY[k];
  for (int k = 1; k < 4; ++k) x[i++] = grid_->targetAngle[k] * kAngleScale;
}

void vCalibrationGridVariable::GradientToVector(double* g) {
  int32_t i = firstIndex_;
  if (!grid_->columnSpacingKnown) g[i++] = grid_->columnSpacingGradient;
  if (!grid_->rowSpacingKnown) g[i++] = grid_->rowSpacingGradient;
  for (int k = 1; k < 4; ++k) g[i++] = grid_->originXGradient[k];
  for (int k = 1; k < 4; ++k) g[i++] = grid_->originYGradient[k];
  for (int k = 1; k < 4; ++k) g[i++] = grid_->angleGradient[k] / kAngleScale;
}

void vCalibrationGridVariable::Restore() {
  grid_->columnSpacing = savedFirstSpacing_;
  grid_->rowSpacing = savedSecondSpacing_;
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    grid_->targetOriginX[k] = savedOriginX_[k];
    grid_->targetOriginY[k] = savedOriginY_[k];
    grid_->targetAngle[k] = savedAngle_[k];
  }
}
