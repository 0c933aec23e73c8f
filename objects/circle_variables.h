#pragma once
// The variable blocks of a circle item in the whole-model adjustment: its
// normal (when the circle's plane is free) and its radius (when no measured
// radius holds it).

#include <cstdint>

#include "solver/adjust_variable.h"

class vCircleItem;

// The three normal components, as they stand (the terms do not need them
// unit).
class vCircleOrientationVariable : public vAdjustVariable {
 public:
  vCircleOrientationVariable(int32_t& counter, vCircleItem* item);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vCircleItem* item_;
  double saved_[3];
};

// The calculated radius.
class vCircleRadiusVariable : public vAdjustVariable {
 public:
  vCircleRadiusVariable(int32_t& counter, vCircleItem* item);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vCircleItem* item_;
};
