#include "objects/circle_variables.h"

#include <cmath>

#include "objects/circle_item.h"

namespace {

// The rim's movement per unit of the normal: the radius the terms work
// with. A circle of no usable size takes the components as they are.
double NormalScale(const vCircleItem& item) {
  const double r = std::fabs(item.WorkingRadius());
  return r > 0.0 && std::isfinite(r) ? r : 1.0;
}

}  // namespace

vCircleOrientationVariable::vCircleOrientationVariable(int32_t& counter, vCircleItem* item)
    : vAdjustVariable(counter, 3),
      item_(item),
      saved_{item->normal.x, item->normal.y, item->normal.z},
      origin_{item->normal.x, item->normal.y, item->normal.z},
      scale_(NormalScale(*item)) {}

void vCircleOrientationVariable::SetFromVector(const double* x) {
  // Straight into the components: normalising here would hide the scale
  // the minimiser moves along.
  item_->normal.x = origin_[0] + x[firstIndex_] / scale_;
  item_->normal.y = origin_[1] + x[firstIndex_ + 1] / scale_;
  item_->normal.z = origin_[2] + x[firstIndex_ + 2] / scale_;
}

void vCircleOrientationVariable::WriteStart(double* x) {
  origin_[0] = item_->normal.x;
  origin_[1] = item_->normal.y;
  origin_[2] = item_->normal.z;
  for (int k = 0; k < 3; ++k) x[firstIndex_ + k] = 0.0;
}

void vCircleOrientationVariable::GradientToVector(double* g) {
  g[firstIndex_] = item_->normalGradient.x / scale_;
  g[firstIndex_ + 1] = item_->normalGradient.y / scale_;
  g[firstIndex_ + 2] = item_->normalGradient.z / scale_;
}

void vCircleOrientationVariable::Restore() {
  item_->normal.x = saved_[0];
  item_->normal.y = saved_[1];
  item_->normal.z = saved_[2];
}

vCircleRadiusVariable::vCircleRadiusVariable(int32_t& counter, vCircleItem* item)
    : vAdjustVariable(counter, 1), item_(item), origin_(item->radius) {
  savedValue_ = item->radius;
}

void vCircleRadiusVariable::SetFromVector(const double* x) { item_->radius = origin_ + x[firstIndex_]; }

void vCircleRadiusVariable::WriteStart(double* x) {
  origin_ = item_->radius;
  x[firstIndex_] = 0.0;
}

void vCircleRadiusVariable::GradientToVector(double* g) { g[firstIndex_] = item_->radiusGradient; }

void vCircleRadiusVariable::Restore() { item_->radius = savedValue_; }
