#pragma once
// The benchmark's yardstick for a minimiser pass: the minimum of the same
// objective, found by continuing from the pass's result in double precision
// with a quasi-Newton method (Ceres Solver's limited-memory BFGS). It knows
// only a value-and-gradient function over plain doubles.

#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

// Value at x; with a gradient vector, also the gradient there.
using ObjectiveFunction = std::function<double(const double* x, double* gradient)>;

struct DoubleMinimum {
  bool usable = false;
  double start = 0.0;    // the value at the pass's result
  double minimum = 0.0;  // the lowest value found
  int iterations = 0;
  std::vector<double> at;  // where it was found
};

// Minimises from x (which is left as it was).
DoubleMinimum ContinueInDoublePrecision(int32_t n, const std::vector<double>& x,
                                        const ObjectiveFunction& objective);

}  // namespace bench
