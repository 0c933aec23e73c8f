/*
 * Maps the solver's parameter vector onto point coordinates and carries the derivatives back.
 * SetFromVector writes a stored origin plus an offset into the model, so parameters are
 * displacements and not positions. A whole coordinate can move along scaled directions of its own,
 * while an axis block changes a single component. GradientToVector reads the coordinate's aux
 * accumulators, so the terms must have added to them first.
 */
#include "solver/point_variables.h"

#include "model/axis_state_coord.h"
#include "model/point_position.h"

vPointVariable::vPointVariable(int32_t& counter, vPointPosition* position)
    : vTripleVariable(counter, &position->coordinate), position_(position) {}

void vPointVariable::UseFrame(const double directions[3][3], const double scales[3]) {
  framed_ = true;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) directions_[k][j] = directions[k][j];
    scales_[k] = scales[k];
  }
}

void vPointVariable::Move(const double* x, double move[3]) const {
  if (!framed_) {
    for (int j = 0; j < 3; ++j) move[j] = x[firstIndex_ + j];
    return;
  }
  for (int j = 0; j < 3; ++j) move[j] = 0.0;
  for (int k = 0; k < 3; ++k) {
    // With a scale of 4, a parameter of 2 moves the point 0.5 along this direction. A scale must
    // not be zero.
    const double along = x[firstIndex_ + k] / scales_[k];
    for (int j = 0; j < 3; ++j) move[j] += directions_[k][j] * along;
  }
}

void vPointVariable::SetFromVector(const double* x) {
  double move[3];
  Move(x, move);
  coordinate_->x = origin_[0] + move[0];
  coordinate_->y = origin_[1] + move[1];
  coordinate_->z = origin_[2] + move[2];
}

void vPointVariable::GradientToVector(double* g) {
  if (!framed_) {
    vTripleVariable::GradientToVector(g);
    return;
  }
  const double aux[3] = {coordinate_->auxX, coordinate_->auxY, coordinate_->auxZ};
  for (int k = 0; k < 3; ++k) {
    // Chain rule of Move: this parameter shifts the point by direction / scale, so its derivative
    // is the gradient's component along the direction, divided by the same scale.
    g[firstIndex_ + k] =
        (directions_[k][0] * aux[0] + directions_[k][1] * aux[1] + directions_[k][2] * aux[2]) / scales_[k];
  }
}

vPointAxisVariable::vPointAxisVariable(int32_t& counter, vPointPosition* position, int axis)
    : vAdjustVariable(counter, 1), position_(position), axis_(axis) {
  // Restore goes back to this value from construction, while origin_ is taken anew at every
  // WriteStart.
  savedValue_ = Value();
  origin_ = savedValue_;
  Gradient() = 0.0;
}

double& vPointAxisVariable::Value() const {
  vAxisStateCoord& c = position_->coordinate;
  return axis_ == 0 ? c.x : axis_ == 1 ? c.y : c.z;
}

double& vPointAxisVariable::Gradient() const {
  vAxisStateCoord& c = position_->coordinate;
  return axis_ == 0 ? c.auxX : axis_ == 1 ? c.auxY : c.auxZ;
}

void vPointAxisVariable::SetFromVector(const double* x) { Value() = origin_ + x[firstIndex_]; }
void vPointAxisVariable::WriteStart(double* x) {
  origin_ = Value();
  x[firstIndex_] = 0.0;
}
void vPointAxisVariable::GradientToVector(double* g) { g[firstIndex_] = Gradient(); }
void vPointAxisVariable::Restore() { Value() = savedValue_; }
