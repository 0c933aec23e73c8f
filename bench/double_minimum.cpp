/*
 * Refines a point with the Ceres L-BFGS line search, working on a copy of the first n values of x.
 * An adapter passes the caller's objective to the solver, and the result keeps the starting point
 * unless the search ends lower.
 */
#include "bench/double_minimum.h"

#include <algorithm>
#include <cmath>

#include <ceres/ceres.h>

namespace bench {

namespace {

class Function : public ceres::FirstOrderFunction {
 public:
  Function(int32_t n, const ObjectiveFunction& objective) : n_(n), objective_(objective) {}
  // Ceres passes a null gradient when it wants only the cost, so the objective must accept one.
  // Returning false reports an infinite or NaN cost as a failed evaluation.
  bool Evaluate(const double* parameters, double* cost, double* gradient) const override {
    *cost = objective_(parameters, gradient);
    return std::isfinite(*cost);
  }
  int NumParameters() const override { return n_; }

 private:
  int32_t n_;
  const ObjectiveFunction& objective_;
};

}  // namespace

DoubleMinimum ContinueInDoublePrecision(int32_t n, const std::vector<double>& x,
                                        const ObjectiveFunction& objective) {
  DoubleMinimum result;
  if (n <= 0) return result;
  std::vector<double> p(x.begin(), x.begin() + n);
  result.start = objective(p.data(), nullptr);
  // The problem takes ownership of the Function and deletes it.
  ceres::GradientProblem problem(new Function(n, objective));
  ceres::GradientProblemSolver::Options options;
  options.line_search_direction_type = ceres::LBFGS;
  options.max_lbfgs_rank = 50;
  options.max_num_iterations = 20000;
  options.function_tolerance = 1e-15;
  options.gradient_tolerance = 1e-20;
  options.parameter_tolerance = 1e-15;
  options.logging_type = ceres::SILENT;
  ceres::GradientProblemSolver::Summary summary;
  ceres::Solve(options, problem, p.data(), &summary);
  result.usable = summary.IsSolutionUsable();
  result.minimum = std::min(result.start, summary.final_cost);
  // A tie or a NaN final cost fails this test, so the original values go with result.start.
  result.at = summary.final_cost < result.start ? p : std::vector<double>(x.begin(), x.begin() + n);
  result.iterations = static_cast<int>(summary.iterations.size());
  return result;
}

}  // namespace bench
