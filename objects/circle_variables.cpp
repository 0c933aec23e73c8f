#include "objects/circle_variables.h"

#include "objects/circle_item.h"

vCircleOrientationVariable::vCircleOrientationVariable(int32_t& counter, vCircleItem* item)
    : vAdjustVariable(counter, 3), item_(item), saved_{item->normal.x, item->normal.y, item->normal.z} {}

void vCircleOrientationVariable::SetFromVector(const double* x) {
  // Straight into the components: normalising here would hide the scale
  // the minimiser moves along.
  item_->normal.x = x[firstIndex_];
  item_->normal.y = x[firstIndex_ + 1];
  item_->normal.z = x[firstIndex_ + 2];
}

void vCircleOrientationVariable::WriteStart(double* x) {
  x[firstIndex_] = item_->normal.x;
  x[firstIndex_ + 1] = item_->normal.y;
  x[firstIndex_ + 2] = item_->normal.z;
}

void vCircleOrientationVariable::GradientToVector(double* g) {
  g[firstIndex_] = item_->normalGradient.x;
  g[firstIndex_ + 1] = item_->normalGradient.y;
  g[firstIndex_ + 2] = item_->normalGradient.z;
}

void vCircleOrientationVariable::Restore() {
  item_->normal.x = saved_[0];
  item_->normal.y = saved_[1];
  item_->normal.z = saved_[2];
}

vCircleRadiusVariable::vCircleRadiusVariable(int32_t& counter, vCircleItem* item)
    : vAdjustVariable(counter, 1), item_(item) {
  savedValue_ = item->radius;
}

void vCircleRadiusVariable::SetFromVector(const double* x) { item_->radius = x[firstIndex_]; }

void vCircleRadiusVariable::WriteStart(double* x) { x[firstIndex_] = item_->radius; }

void vCircleRadiusVariable::GradientToVector(double* g) { g[firstIndex_] = item_->radiusGradient; }

void vCircleRadiusVariable::Restore() { item_->radius = savedValue_; }
