#pragma once
// For the tests of the adjustment's gradient: the analytic gradient of an
// objective against central differences in every parameter.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/adjust_objective.h"

namespace tsy::testing {

struct GradientCheck {
  int32_t parameters = 0;
  double largest = 0.0;    // largest analytic entry
  double worst = 0.0;      // largest relative disagreement
  int32_t worstIndex = -1;
};

// Central differences of the objective at x (n parameters, then the spare
// entries the objective wants), each parameter stepped by its own step,
// against the analytic gradient there. x is left as it was, but the
// objective was last evaluated off it.
inline GradientCheck CheckGradientAt(vAdjustObjective& objective, std::vector<double>& x, int32_t n,
                                     const std::vector<double>& steps) {
  GradientCheck check;
  check.parameters = n;
  std::vector<double> g(x.size(), 0.0);
  objective.Gradient(x.data(), g.data());
  for (int32_t k = 0; k < n; ++k) check.largest = std::max(check.largest, std::fabs(g[k]));
  for (int32_t k = 0; k < n; ++k) {
    const double saved = x[k];
    const double h = steps[k];
    x[k] = saved + h;
    const double up = objective.Evaluate(x.data());
    x[k] = saved - h;
    const double down = objective.Evaluate(x.data());
    x[k] = saved;
    const double difference = (up - down) / (2.0 * h);
    // An entry a thousand times below the largest is judged on the
    // largest's scale: its difference quotient is mostly rounding.
    const double error = std::fabs(difference - g[k]) /
                         (std::max(std::fabs(difference), std::fabs(g[k])) + 1e-3 * check.largest);
    if (error > check.worst) {
      check.worst = error;
      check.worstIndex = k;
    }
  }
  return check;
}

}  // namespace tsy::testing
