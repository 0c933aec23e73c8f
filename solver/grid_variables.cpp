/*
 * Exposes a grid's spacings, and a calibration grid's target origins and turns, as scaled unknowns
 * in a flat parameter vector. Each value is held as a base plus its vector entry over a scale, so
 * entries of zero mean the base itself. WriteStart moves the base to the grid's present values,
 * SetFromVector writes trial values into the grid, and GradientToVector reads the gradients
 * gathered there. Restore goes back to the values found at construction, however often the base
 * has moved since.
 */
#include "solver/grid_variables.h"

#include <cmath>

#include "model/calibration_grid.h"
#include "model/grid.h"

// The grid keeps its first spacing (along the column index) as the column
// spacing and its second (along the row index) as the row spacing.

double LatticeSpacingScale(int32_t cells) {
  // Indices 0 to cells: their root mean square.
  const double n = cells > 0 ? static_cast<double>(cells) : 1.0;
  // The squares of 0 to n sum to n(n+1)(2n+1)/6, and dividing by the n+1 indices leaves this. Four
  // cells give sqrt(6), about 2.45; zero or fewer count as one cell and give about 0.71, so
  // callers never divide by zero.
  return std::sqrt(n * (2.0 * n + 1.0) / 6.0);
}

vGridSpacing1Variable::vGridSpacing1Variable(int32_t& counter, vGrid* grid)
    : vAdjustVariable(counter, 1),
      grid_(grid),
      origin_(grid->columnSpacing),
      scale_(LatticeSpacingScale(grid->columnCount)) {
  savedValue_ = grid->columnSpacing;
  grid_->ClearGradients();
}

void vGridSpacing1Variable::SetFromVector(const double* x) {
  // With 4 columns, a vector entry of 2.45 widens the spacing by about 1, which shifts the lattice
  // lines by about 2.45 in root mean square.
  grid_->columnSpacing = origin_ + x[firstIndex_] / scale_;
}
void vGridSpacing1Variable::WriteStart(double* x) {
  // Base and entry must change together: zeroing the entry alone would make the next SetFromVector
  // jump back to the old base.
  origin_ = grid_->columnSpacing;
  x[firstIndex_] = 0.0;
}
void vGridSpacing1Variable::GradientToVector(double* g) {
  // Chain rule for SetFromVector: the spacing changes by 1/scale per unit of the entry, so the
  // gradient is divided, too.
  g[firstIndex_] = grid_->columnSpacingGradient / scale_;
}
void vGridSpacing1Variable::Restore() { grid_->columnSpacing = savedValue_; }

vGridSpacing2Variable::vGridSpacing2Variable(int32_t& counter, vGrid* grid)
    : vAdjustVariable(counter, 1),
      grid_(grid),
      origin_(grid->rowSpacing),
      scale_(LatticeSpacingScale(grid->rowCount)) {
  savedValue_ = grid->rowSpacing;
  grid_->ClearGradients();
}

void vGridSpacing2Variable::SetFromVector(const double* x) {
  grid_->rowSpacing = origin_ + x[firstIndex_] / scale_;
}
void vGridSpacing2Variable::WriteStart(double* x) {
  origin_ = grid_->rowSpacing;
  x[firstIndex_] = 0.0;
}
void vGridSpacing2Variable::GradientToVector(double* g) {
  g[firstIndex_] = grid_->rowSpacingGradient / scale_;
}
void vGridSpacing2Variable::Restore() { grid_->rowSpacing = savedValue_; }

// --- calibration grid -------------------------------------------------------------

int32_t vCalibrationGridVariable::SizeFor(const vCalibrationGrid* grid) {
  // Nine entries for the x, y and turn of targets 1 to 3, plus one per spacing not known, so 9 to
  // 11. Target 0 stays fixed as the reference for the others.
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
  Read(origin_);
  grid_->ClearGradients();
}

void vCalibrationGridVariable::Read(double* values) const {
  // This order, spacings, then x, y and turns, is repeated in Scales, SetFromVector and
  // GradientToVector; change all four together. The known flags must also stay as they were at
  // construction, or the entries no longer match size_.
  int32_t i = 0;
  if (!grid_->columnSpacingKnown) values[i++] = grid_->columnSpacing;
  if (!grid_->rowSpacingKnown) values[i++] = grid_->rowSpacing;
  for (int k = 1; k < 4; ++k) values[i++] = grid_->targetOriginX[k];
  for (int k = 1; k < 4; ++k) values[i++] = grid_->targetOriginY[k];
  for (int k = 1; k < 4; ++k) values[i++] = grid_->targetAngle[k];
}

void vCalibrationGridVariable::Scales(double* scales) const {
  int32_t i = 0;
  if (!grid_->columnSpacingKnown) scales[i++] = LatticeSpacingScale(grid_->columnCount);
  if (!grid_->rowSpacingKnown) scales[i++] = LatticeSpacingScale(grid_->rowCount);
  for (int k = 0; k < 6; ++k) scales[i++] = 1.0;
  for (int k = 0; k < 3; ++k) scales[i++] = kAngleScale;
}

double vCalibrationGridVariable::ParameterScale(int32_t k) const {
  double scales[11];
  Scales(scales);
  // Entries from size_ on are never filled when a spacing is known, so the range test also keeps
  // them from being read.
  return k >= 0 && k < size_ ? scales[k] : 1.0;
}

void vCalibrationGridVariable::SetFromVector(const double* x) {
  double scales[11];
  Scales(scales);
  double v[11];
  for (int32_t k = 0; k < size_; ++k) v[k] = origin_[k] + x[firstIndex_ + k] / scales[k];
  int32_t i = 0;
  if (!grid_->columnSpacingKnown) grid_->columnSpacing = v[i++];
  if (!grid_->rowSpacingKnown) grid_->rowSpacing = v[i++];
  for (int k = 1; k < 4; ++k) grid_->targetOriginX[k] = v[i++];
  for (int k = 1; k < 4; ++k) grid_->targetOriginY[k] = v[i++];
  for (int k = 1; k < 4; ++k) grid_->targetAngle[k] = v[i++];
}

void vCalibrationGridVariable::WriteStart(double* x) {
  Read(origin_);
  for (int32_t k = 0; k < size_; ++k) x[firstIndex_ + k] = 0.0;
}

void vCalibrationGridVariable::GradientToVector(double* g) {
  double scales[11];
  Scales(scales);
  double d[11];
  int32_t i = 0;
  if (!grid_->columnSpacingKnown) d[i++] = grid_->columnSpacingGradient;
  if (!grid_->rowSpacingKnown) d[i++] = grid_->rowSpacingGradient;
  for (int k = 1; k < 4; ++k) d[i++] = grid_->originXGradient[k];
  for (int k = 1; k < 4; ++k) d[i++] = grid_->originYGradient[k];
  for (int k = 1; k < 4; ++k) d[i++] = grid_->angleGradient[k];
  for (int32_t k = 0; k < size_; ++k) g[firstIndex_ + k] = d[k] / scales[k];
}

void vCalibrationGridVariable::Restore() {
  // Known spacings and target 0 are written back as well, although SetFromVector leaves them
  // alone.
  grid_->columnSpacing = savedFirstSpacing_;
  grid_->rowSpacing = savedSecondSpacing_;
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    grid_->targetOriginX[k] = savedOriginX_[k];
    grid_->targetOriginY[k] = savedOriginY_[k];
    grid_->targetAngle[k] = savedAngle_[k];
  }
}
