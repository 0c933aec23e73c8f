#pragma once
// The circles' share of the whole-model adjustment. Circles belong to the
// curve layer above the solver, which installs this at start-up; while
// nothing is installed the adjustment has no circle blocks and no circle
// errors.

#include <cstdint>

class vAdjustObjective;

class vCircleAdjustment {
 public:
  virtual ~vCircleAdjustment() = default;
  // Appends the blocks of the circles that take part (orientation and
  // radius), numbered from the adjustment's parameter counter, after marking
  // their items for the solve.
  virtual void BuildVariables(vAdjustObjective& adjustment) = 0;
  // The weighted error of every circle item marked for the solve; with the
  // gradient flag its derivatives are added as well, including the photos'
  // interior ones in lens mode and the lens's while calibrating.
  virtual double SumErrors(double weight, int16_t gradient, int16_t lensMode,
                           int16_t lensCalibration) = 0;
  // After a round of passes: the curve objects whose key-0 geometry is
  // fitted but was not carried by the adjustment are reset and fitted again
  // from the adjusted stations and points.
  virtual void RefitUnadjusted() {}
};

void InstallCircleAdjustment(vCircleAdjustment* circles);
vCircleAdjustment* GetCircleAdjustment();
