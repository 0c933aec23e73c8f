#pragma once
// Every least-squares fit of the program is a vObjective (a function of a
// vector of doubles, optionally with its gradient) minimised by one
// vMinimizer run: conjugate gradients when the objective has a gradient,
// Powell's direction-set method otherwise, in single precision.
//
// The current objective and parameter count are module-wide: an objective
// pushes itself when created and pops when destroyed, so objectives must be
// destroyed in the reverse order of their creation. One minimisation runs at
// a time. Failures inside a run raise vNumericalError (numerical_routines.h).

#include <array>
#include <cstdint>

#include "geometry/numerical_routines.h"

class vObjective {
 public:
  explicit vObjective(int32_t parameterCount);
  virtual ~vObjective();
  vObjective(const vObjective&) = delete;
  vObjective& operator=(const vObjective&) = delete;

  // Polled after every minimiser iteration; non-zero stops the run after the
  // current iteration (its parameters are kept as the result). This is where
  // the calculation's progress display and its Stop button come in: an
  // objective that runs under them overrides it.
  virtual int16_t ReportProgress() { return 0; }
  // x holds the current parameter count of doubles.
  virtual double Evaluate(const double* x) = 0;
  virtual int16_t HasGradient() { return 0; }
  virtual void Gradient(const double* /*x*/, double* /*g*/) {}

  void SetDof(int32_t n);
  int32_t Dof() const { return parameterCount_; }

  // With the trace on, every evaluation that improves on all values traced
  // before writes one line to the log, listing up to ten parameters from
  // index `first` (0-based) on.
  void SetTrace(int16_t on, int32_t first);
  bool TraceOn() const { return traceOn_ != 0; }
  // `available` bounds the parameters read from x when it holds fewer than
  // the objective's parameter count.
  void Trace(double value, const double* x, int32_t available = INT32_MAX);

 private:
  int32_t savedParameterCount_;
  vObjective* savedObjective_;
  int16_t traceOn_ = 0;
  int32_t firstTraced_ = 0;
  double bestTraced_ = 1e20;
  int32_t parameterCount_;
};

// The objective being minimised or built, or null.
vObjective* CurrentObjective();
// The number of doubles the minimiser callbacks convert. The whole-model
// adjustment sets it when it packs its parameters.
int32_t CurrentParameterCount();
void SetCurrentParameterCount(int32_t n);

// Iteration cap, tolerance and optional soft bounds of a run. Bound k applies
// to parameter k (0-based) for k below the bound count; outside its bounds a
// parameter is pushed back by a fourth-power penalty.
struct vMinimizerOptions {
  static constexpr int32_t kMaxBounds = 400;

  vMinimizerOptions(int32_t cap, double tol) : iterationCap(cap), tolerance(tol) {}

  double Penalty(const double* x) const;
  // Adds the penalty's derivative to g.
  void PenaltyGradient(const double* x, double* g) const;

  int32_t iterationCap;
  double tolerance;  // fractional, handed to the routines in single precision
  int32_t boundCount = 0;
  std::array<double, kMaxBounds> lower{};
  std::array<double, kMaxBounds> upper{};
};

// Minimises at once when created and keeps the result until the next run.
class vMinimizer {
 public:
  // Iteration cap 1000, no bounds.
  vMinimizer(vObjective& objective, int32_t n, const double* start, double tolerance);
  vMinimizer(vObjective& objective, int32_t n, const double* start, const vMinimizerOptions& options);
  virtual ~vMinimizer() = default;
  vMinimizer(const vMinimizer&) = delete;
  vMinimizer& operator=(const vMinimizer&) = delete;

  // Copies the n minimised parameters into out; returns the done flag, 1
  // after every run (converged, capped or stopped).
  int16_t CopyResult(double* out) const;

 private:
  void Run(vObjective& objective, const double* start, const vMinimizerOptions* options,
           int32_t cap, float tolerance);

  int32_t parameterCount_;
  int16_t done_ = 0;
};

// The callbacks the routines call during a run: they convert between the
// routines' 1-based floats and the objective's 0-based doubles.
float MinimizerValueCallback(float* p);
void MinimizerGradientCallback(float* p, float* g);
int32_t MinimizerAbortCallback();
