/*
 * Adds up the weighted errors of point marks, circles and axis lines. Value and AddGradient run
 * the same Sum and differ only in a flag, so both cover the same items.
 */
#include "solver/prior_term.h"

#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/circle_adjustment.h"
#include "solver/error_sums.h"
#include "solver/solver_state.h"

double vPriorTerm::Value() { return Sum(0); }

void vPriorTerm::AddGradient() { Sum(1); }

double vPriorTerm::Sum(int16_t gradient) {
  // The lens modes matter only for derivatives, so a plain value call passes both as 0.
  const int16_t lensMode = gradient ? g_lensMode : 0;
  const int16_t lensCalibration = gradient ? g_lensCalibration : 0;
  double sum = 0.0;
  if (g_points) {
    for (vPoint* point : *g_points) {
      vPointPosition* position = point->FindPosition(0);
      // A point whose position is absent or not chosen adds nothing to the sum.
      if (!position || !position->chosen) continue;
      sum += SumMarkErrors(*position, g_solverWeights.mark, gradient, lensMode, lensCalibration);
    }
  }
  if (vCircleAdjustment* circles = GetCircleAdjustment()) {
    sum += circles->SumErrors(g_solverWeights.circle, gradient, lensMode, lensCalibration);
  }
  // In lens mode the passes that free the interior values fit them to the
  // marks alone: the axis lines are left out.
  if (!g_lensMode && g_photos) {
    for (vPhoto* photo : *g_photos) {
      sum += SumLineErrors(*photo, g_solverWeights.axisLine1, g_solverWeights.axisLine2, gradient);
    }
  }
  return sum;
}
