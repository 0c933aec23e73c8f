/*
 * Estimates the curvature of an objective around x from its gradient alone. Two gradient calls per
 * parameter fill a Hessian; its eigenvalues give the extreme curvatures and the flat directions,
 * its eigenvectors the kinds of parameter the slowest directions run along. The result becomes
 * usable only at the very end, so an early return may leave some fields filled but never marks
 * them usable.
 */
#include "bench/pass_conditioning.h"

#include <algorithm>
#include <cmath>

#include <Eigen/Dense>

namespace bench {

Conditioning MeasureConditioning(int32_t n, const std::vector<double>& x, const ObjectiveFunction& objective,
                                 const std::vector<int>& kind, int kinds) {
  Conditioning result;
  result.slowShare.assign(static_cast<std::size_t>(kinds), 0.0);
  if (n <= 0) return result;
  // Parameters move the rays by about one model unit per unit: a step of a
  // ten-thousandth is small against the valley and large against rounding.
  const double h = 1e-4;
  Eigen::MatrixXd hessian(n, n);
  std::vector<double> at(x.begin(), x.begin() + n);
  std::vector<double> up(static_cast<std::size_t>(n)), down(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    at[kk] = x[kk] + h;
    objective(at.data(), up.data());
    at[kk] = x[kk] - h;
    objective(at.data(), down.data());
    // Restored exactly, so that the next column moves one parameter alone.
    at[kk] = x[kk];
    for (int32_t j = 0; j < n; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      hessian(j, k) = (up[jj] - down[jj]) / (2.0 * h);
    }
  }
  // Differencing leaves the two triangles slightly unequal, and the solver reads only one of them.
  const Eigen::MatrixXd symmetric = 0.5 * (hessian + hessian.transpose());
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(symmetric);
  if (solver.info() != Eigen::Success) return result;
  const Eigen::VectorXd& values = solver.eigenvalues();  // ascending
  result.largest = values(n - 1);
  // Phrased so that a NaN returns here too.
  if (!(result.largest > 0.0)) return result;
  // Negative curvatures count as flat as well.
  int first = 0;
  while (first < n && values(first) < 1e-9 * result.largest) ++first;
  result.flat = first;
  if (first >= n) return result;
  result.smallest = values(first);
  const int slow = std::min(5, n - first);
  for (int e = first; e < first + slow; ++e) {
    for (int32_t k = 0; k < n; ++k) {
      const int which = kind[static_cast<std::size_t>(k)];
      if (which < 0 || which >= kinds) continue;
      const double c = solver.eigenvectors()(k, e);
      // Eigenvectors have unit length, so with every kind in range the shares add up to 1.
      result.slowShare[static_cast<std::size_t>(which)] += c * c / slow;
    }
  }
  result.usable = true;
  return result;
}

}  // namespace bench
