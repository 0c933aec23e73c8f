#pragma once
// The benchmark's look at why a minimiser pass crawls: the curvature of the
// pass's objective in the parameters the minimiser sees. Conjugate
// gradients need of the order of the square root of the condition number
// (largest over smallest curvature) iterations, so a narrow valley shows as
// a small curvature, and the parameters it runs along as the kinds that
// carry the slowest direction.

#include <cstdint>
#include <string>
#include <vector>

#include "bench/double_minimum.h"

namespace bench {

struct Conditioning {
  bool usable = false;
  double largest = 0.0;   // the largest curvature
  double smallest = 0.0;  // the smallest curvature above the flat ones
  int flat = 0;           // directions whose curvature is below 1e-9 of the largest
  // The parameters' share of the slowest directions (the five of least
  // curvature above the flat ones, squared components summed), per kind.
  std::vector<double> slowShare;

  double Condition() const { return smallest > 0.0 ? largest / smallest : 0.0; }
};

// The Hessian at x by central differences of the gradient, and its
// eigenvalues; kind[k] (0 .. kinds - 1) names parameter k's kind.
Conditioning MeasureConditioning(int32_t n, const std::vector<double>& x, const ObjectiveFunction& objective,
                                 const std::vector<int>& kind, int kinds);

}  // namespace bench
