#include "solver/point_variables.h"

#include "model/point_position.h"

vPointVariable::vPointVariable(int32_t& counter, vPointPosition* position)
    : vTripleVariable(counter, &position->coordinate), position_(position) {}

vPointAxisVariable::vPointAxisVariable(int32_t& counter, vPointPosition* position, int axis)
    : vAdjustVariable(counter, 1), position_(position), axis_(axis) {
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
