#pragma once
// For the solver's tests: checks a solver step's Backward against finite
// differences. A quadratic term on the step's targets stands in for the
// error terms; the gradient it puts on the targets, passed back through the
// step, must match central differences of the term with respect to every
// source the step reads. Quantities listed as sources that the step does not
// read must get nothing back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/adjustment_test_rig.h"
#include "solver/solver_step.h"

namespace tsy::testing {

// One model scalar a step reads or writes, and the accumulator that the
// adjustment keeps for it.
struct StepScalar {
  std::string name;
  double* value;
  double* gradient;
};

// The stand-in term: sum over the targets of w_k (t_k - c_k)^2, each target
// with its own weight and centre so that a gradient sent to the wrong place
// shows.
class StepGradientCheck {
 public:
  StepGradientCheck(vSolverStep& step, std::vector<StepScalar> sources,
                    std::vector<StepScalar> targets)
      : step_(step), sources_(std::move(sources)), targets_(std::move(targets)) {}

  double Term() {
    step_.Apply();
    double sum = 0.0;
    for (size_t k = 0; k < targets_.size(); ++k) {
      const double d = *targets_[k].value - Centre(k);
      sum += Weight(k) * d * d;
    }
    return sum;
  }

  // Backward's result for every source: the sources' accumulators start
  // from zero, the step applies, the term's derivatives go on the targets'
  // accumulators and the step runs backwards.
  std::vector<double> Analytic() {
    for (const StepScalar& s : sources_) *s.gradient = 0.0;
    step_.Apply();
    for (size_t k = 0; k < targets_.size(); ++k) {
      *targets_[k].gradient = 2.0 * Weight(k) * (*targets_[k].value - Centre(k));
    }
    step_.Backward();
    std::vector<double> out;
    for (const StepScalar& s : sources_) out.push_back(*s.gradient);
    return out;
  }

  // Compares both for every source; h is the difference step, scaled by the
  // size of the value.
  void Expect(double h = 1e-6, double tolerance = 1e-6) {
    const std::vector<double> analytic = Analytic();
    for (size_t i = 0; i < sources_.size(); ++i) {
      double& value = *sources_[i].value;
      const double step = h * (1.0 + std::fabs(value));
      const double numeric = CentralDifference([this] { return Term(); }, value, step);
      EXPECT_NEAR(analytic[i], numeric, tolerance * (1.0 + std::fabs(numeric)))
          << "d term / d " << sources_[i].name;
    }
    step_.Apply();  // leave the targets as the unmoved sources give them
  }

 private:
  static double Weight(size_t k) { return 1.0 + 0.5 * static_cast<double>(k); }
  static double Centre(size_t k) { return 0.3 - 0.7 * static_cast<double>(k); }

  vSolverStep& step_;
  std::vector<StepScalar> sources_;
  std::vector<StepScalar> targets_;
};

// The three axes of a coordinate as scalars named after it.
template <class Coordinate>
std::vector<StepScalar> AxisScalars(const std::string& name, Coordinate& c) {
  return {{name + ".x", &c.x, &c.auxX}, {name + ".y", &c.y, &c.auxY}, {name + ".z", &c.z, &c.auxZ}};
}

inline std::vector<StepScalar> Join(std::vector<StepScalar> a, const std::vector<StepScalar>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tsy::testing
