#pragma once
// The variable blocks of point positions: the whole coordinate as three
// parameters, or one axis of it as one parameter when the other axes are
// entered or derived by a rule step.

#include <cstdint>

#include "solver/adjust_variable.h"

class vPointPosition;

class vPointVariable : public vTripleVariable {
 public:
  vPointVariable(int32_t& counter, vPointPosition* position);
  vPointPosition* Position() const { return position_; }

  // Carries the offset along three orthonormal model directions instead of
  // the model's axes, each multiplied by its scale (a station along its
  // camera's frame: what moving it across the axis or along it does to the
  // rays differs by a large factor once the camera turns with it).
  void UseFrame(const double directions[3][3], const double scales[3]);
  bool HasFrame() const { return framed_; }
  // Back to the model's axes at scale 1.
  void DropFrame() { framed_ = false; }
  // The coordinate's offset from its origin that the parameters x give.
  void Move(const double* x, double move[3]) const;

  void SetFromVector(const double* x) override;
  void GradientToVector(double* g) override;
  double ParameterScale(int32_t k) const override { return framed_ ? scales_[k] : 1.0; }

 private:
  vPointPosition* position_;
  bool framed_ = false;
  double directions_[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double scales_[3] = {1.0, 1.0, 1.0};
};

// One axis (0 x, 1 y, 2 z) of a position's coordinate, as the offset from
// its value at the last WriteStart.
class vPointAxisVariable : public vAdjustVariable {
 public:
  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

  vPointPosition* Position() const { return position_; }
  int Axis() const { return axis_; }

 protected:
  // Clears that axis's accumulator.
  vPointAxisVariable(int32_t& counter, vPointPosition* position, int axis);

 private:
  double& Value() const;
  double& Gradient() const;

  vPointPosition* position_;
  int axis_;
  double origin_;
};

class vPointAxisXVariable : public vPointAxisVariable {
 public:
  vPointAxisXVariable(int32_t& counter, vPointPosition* position)
      : vPointAxisVariable(counter, position, 0) {}
};

class vPointAxisYVariable : public vPointAxisVariable {
 public:
  vPointAxisYVariable(int32_t& counter, vPointPosition* position)
      : vPointAxisVariable(counter, position, 1) {}
};

class vPointAxisZVariable : public vPointAxisVariable {
 public:
  vPointAxisZVariable(int32_t& counter, vPointPosition* position)
      : vPointAxisVariable(counter, position, 2) {}
};
