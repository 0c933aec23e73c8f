#pragma once
// The variable blocks of a circle item in the whole-model adjustment: its
// normal (when the circle's plane is free) and its radius (when no measured
// radius holds it).
//
// Like the other blocks they speak the model's currency: one parameter unit
// moves the circle's rim by about one model unit where the photos see it,
// and each carries the offset from the value the pass started from. The
// minimiser works in single precision with one step length for all
// parameters; an unscaled normal next to centres and radii of some
// thousands of units is stiffer than they are by the square of the radius,
// and no line search then finds a step that lowers the circles' error.

#include <cstdint>

#include "solver/adjust_variable.h"

class vCircleItem;

// The three normal components, each multiplied by the radius (tilting the
// normal by a small angle moves the rim by the radius times that angle), as
// offsets from the normal the last WriteStart found. The components are
// written as they come, not normalised (the terms do not need them unit).
// The scale is the radius when the block is made and holds for its life.
class vCircleOrientationVariable : public vAdjustVariable {
 public:
  vCircleOrientationVariable(int32_t& counter, vCircleItem* item);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t /*k*/) const override { return scale_; }

 private:
  vCircleItem* item_;
  double saved_[3];
  double origin_[3];
  double scale_;
};

// The calculated radius, as the offset from the radius the last WriteStart
// found (a radius moves the rim by as much as it changes: scale 1).
class vCircleRadiusVariable : public vAdjustVariable {
 public:
  vCircleRadiusVariable(int32_t& counter, vCircleItem* item);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vCircleItem* item_;
  double origin_;
};
