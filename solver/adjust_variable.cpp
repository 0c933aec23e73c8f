/*
 * Ties three consecutive parameters to a coordinate's x, y and z as offsets from an origin.
 * WriteStart moves that origin to the current coordinate and zeroes the offsets, SetFromVector
 * adds offsets to it, and Restore returns to the values taken at construction, however often the
 * origin has moved.
 */
#include "solver/adjust_variable.h"

#include "model/axis_state_coord.h"

vAdjustVariable::vAdjustVariable(int32_t& counter, int32_t size)
    : firstIndex_(counter), size_(size) {
  // Counter 6 and size 3 take indices 6 to 8 and leave 9.
  counter += size;
}

vTripleVariable::vTripleVariable(int32_t& counter, vAxisStateCoord* coordinate)
    : vAdjustVariable(counter, 3),
      coordinate_(coordinate),
      saved_{coordinate->x, coordinate->y, coordinate->z},
      origin_{coordinate->x, coordinate->y, coordinate->z} {
  coordinate_->ClearAuxValues();
}

void vTripleVariable::SetFromVector(const double* x) {
  coordinate_->x = origin_[0] + x[firstIndex_];
  coordinate_->y = origin_[1] + x[firstIndex_ + 1];
  coordinate_->z = origin_[2] + x[firstIndex_ + 2];
}

void vTripleVariable::WriteStart(double* x) {
  origin_[0] = coordinate_->x;
  origin_[1] = coordinate_->y;
  origin_[2] = coordinate_->z;
  for (int k = 0; k < 3; ++k) x[firstIndex_ + k] = 0.0;
}

void vTripleVariable::GradientToVector(double* g) {
  g[firstIndex_] = coordinate_->auxX;
  g[firstIndex_ + 1] = coordinate_->auxY;
  g[firstIndex_ + 2] = coordinate_->auxZ;
}

void vTripleVariable::Restore() {
  coordinate_->x = saved_[0];
  coordinate_->y = saved_[1];
  coordinate_->z = saved_[2];
}
