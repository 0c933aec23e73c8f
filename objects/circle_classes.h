#pragma once
// Installs what the model and the solver need of the circles: the makers of
// their project-file records and their share of the whole-model adjustment.

#include <cstdint>

#include "solver/circle_adjustment.h"

// The circles of the project in the adjustment: the blocks of those that
// take part, the error sum of those marked for the solve, and the refit of
// the curve objects the adjustment did not carry.
class vProjectCircles : public vCircleAdjustment {
 public:
  void BuildVariables(vAdjustObjective& adjustment) override;
  double SumErrors(double weight, int16_t gradient, int16_t lensMode,
                   int16_t lensCalibration) override;
  void RefitUnadjusted() override;
};

// Registers the record makers of circles (41) and circle traces (42) and
// installs the circles' share of the adjustment.
void RegisterCircleClasses();
