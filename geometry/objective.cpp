/*
 * Connects objectives that work in 0-based doubles to minimisation routines that work in 1-based
 * floats. Creating a minimiser runs it at once: the start vector is converted to floats, the
 * routines call back for values, gradients and stop requests, and the final vector goes into a
 * store that all minimisers share. The callbacks receive only float vectors, so the objective, the
 * parameter count, the options and the work vectors reach them through file-level state. That
 * state serves one run at a time, and each run replaces the previous result.
 */
#include "geometry/objective.h"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <vector>

#include "platform/log_stream.h"

namespace {

vObjective* g_currentObjective = nullptr;
int32_t g_currentParameterCount = 0;

// The running minimisation: the callbacks read it. The work vectors are
// allocated once per run, not per evaluation.
struct RunState {
  const vMinimizerOptions* options = nullptr;
  int32_t n = 0;                  // parameters of the routines' vector p
  std::vector<double> work;       // the objective's view of p
  std::vector<double> gradient;
};
RunState g_run;

// Holds the minimised vector of the last run, sized for that run: the
// whole-model adjustment packs up to two thousand parameters.
std::vector<double> g_result;

// Keeps bound indices inside the fixed arrays: a count of 500 is used as 400, a negative one as
// none.
int32_t EffectiveBoundCount(const vMinimizerOptions& options) {
  return std::clamp(options.boundCount, 0, vMinimizerOptions::kMaxBounds);
}

// The parameters the callbacks convert: the current count, and never more
// than the routines' vector holds.
int32_t ConvertedCount() { return std::clamp(g_currentParameterCount, 0, g_run.n); }

void LoadWork(const float* p) {
  const int32_t count = ConvertedCount();
  for (int32_t k = 0; k < count; ++k) g_run.work[k] = static_cast<double>(p[k + 1]);
}

// Empties the run state however the run ends, so that a failure raised
// inside the routines leaves nothing behind.
class RunScope {
 public:
  RunScope(const vMinimizerOptions* options, int32_t n) {
    g_run.options = options;
    g_run.n = n;
    // The objective reads and writes the current parameter count of doubles
    // and the bounds their own count: room for all of them.
    size_t size = static_cast<size_t>(std::max(n, g_currentParameterCount));
    // With two parameters and three bounds the penalty still reads three entries; the third keeps
    // the 0.0 assigned below.
    if (options) size = std::max(size, static_cast<size_t>(EffectiveBoundCount(*options)));
    g_run.work.assign(size, 0.0);
    g_run.gradient.assign(size, 0.0);
  }
  // Assigning a fresh state also drops the pointer to the caller's options, which need not outlive
  // the run.
  ~RunScope() { g_run = RunState{}; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
};

// Owns the routines' vectors and matrices for one run.
struct FloatVector {
  // Allocation and release must use the same range 1 to n. Copying is barred because two owners
  // would free the vector twice.
  explicit FloatVector(int32_t n) : n(n), v(vector(1, n)) {}
  ~FloatVector() { free_vector(v, 1, n); }
  FloatVector(const FloatVector&) = delete;
  FloatVector& operator=(const FloatVector&) = delete;
  int32_t n;
  float* v;
};

struct FloatMatrix {
  explicit FloatMatrix(int32_t n) : n(n), m(matrix(1, n, 1, n)) {}
  ~FloatMatrix() { free_matrix(m, 1, n, 1, n); }
  FloatMatrix(const FloatMatrix&) = delete;
  FloatMatrix& operator=(const FloatMatrix&) = delete;
  int32_t n;
  float** m;
};

}  // namespace

// --- objective -------------------------------------------------------------

vObjective::vObjective(int32_t parameterCount)
    : savedParameterCount_(g_currentParameterCount),
      savedObjective_(g_currentObjective),
      parameterCount_(parameterCount) {
  // The initialisers have already saved the outer objective and count, so the destructor can put
  // both back.
  g_currentObjective = this;
  g_currentParameterCount = parameterCount;
}

vObjective::~vObjective() {
  g_currentObjective = savedObjective_;
  g_currentParameterCount = savedParameterCount_;
}

void vObjective::SetDof(int32_t n) {
  parameterCount_ = n;
  g_currentParameterCount = n;
}

void vObjective::SetTrace(int16_t on, int32_t first) {
  traceOn_ = on;
  firstTraced_ = first;
}

void vObjective::Trace(double value, const double* x, int32_t available) {
  // The negated comparison also drops NaN. As the best value starts at 1e20, values from there
  // upwards are not traced.
  if (traceOn_ == 0 || !(value < bestTraced_)) return;
  bestTraced_ = value;
  std::ostream& log = GetLogStream();
  const std::streamsize oldPrecision = log.precision(5);
  log << std::right << "f=" << std::setw(12) << value << "  dof(" << firstTraced_ << "...)=";
  // With first index 20 and 25 parameters, end is 25 and five values are listed; with first index
  // 40 the loop does not run.
  const int32_t end = std::min({parameterCount_, available, firstTraced_ + 10});
  for (int32_t k = std::max(firstTraced_, 0); k < end; ++k) log << std::setw(12) << x[k] << ",";
  log.precision(oldPrecision);
  log << std::endl;
}

vObjective* CurrentObjective() { return g_currentObjective; }
int32_t CurrentParameterCount() { return g_currentParameterCount; }
void SetCurrentParameterCount(int32_t n) { g_currentParameterCount = n; }

// --- options ----------------------------------------------------------------

double vMinimizerOptions::Penalty(const double* x) const {
  double sum = 0.0;
  const int32_t count = EffectiveBoundCount(*this);
  for (int32_t k = 0; k < count; ++k) {
    const double below = lower[k] - x[k];
    const double above = x[k] - upper[k];
    // A parameter at -1.5 with lower bound -1 adds 0.5^4 = 0.0625; one exactly on its bound adds
    // nothing.
    if (below > 0.0) sum += below * below * below * below;
    if (above > 0.0) sum += above * above * above * above;
  }
  return sum;
}

void vMinimizerOptions::PenaltyGradient(const double* x, double* g) const {
  const int32_t count = EffectiveBoundCount(*this);
  for (int32_t k = 0; k < count; ++k) {
    const double below = lower[k] - x[k];
    const double above = x[k] - upper[k];
    // For the same shortfall of 0.5 the slope is -4 * 0.125 = -0.5, so going downhill raises the
    // parameter.
    if (below > 0.0) g[k] -= 4.0 * below * below * below;
    if (above > 0.0) g[k] += 4.0 * above * above * above;
  }
}

// --- minimiser ----------------------------------------------------------------

vMinimizer::vMinimizer(vObjective& objective, int32_t n, const double* start, double tolerance)
    : parameterCount_(n) {
  Run(objective, start, nullptr, 1000, static_cast<float>(tolerance));
}

vMinimizer::vMinimizer(vObjective& objective, int32_t n, const double* start,
                       const vMinimizerOptions& options)
    : parameterCount_(n) {
  Run(objective, start, &options, options.iterationCap, static_cast<float>(options.tolerance));
}

void vMinimizer::Run(vObjective& objective, const double* start, const vMinimizerOptions* options,
                     int32_t cap, float tolerance) {
  // The objective passed in need not be the newest one, so it is made current before a callback
  // looks it up.
  g_currentObjective = &objective;
  const int32_t n = std::max(parameterCount_, 0);
  g_result.assign(static_cast<size_t>(n), 0.0);
  if (n > 0) {
    RunScope scope(options, n);
    FloatVector p(n);
    for (int32_t k = 0; k < n; ++k) p.v[k + 1] = static_cast<float>(start[k]);
    int iterations = 0;
    float value = 0.0f;
    if (objective.HasGradient() != 0) {
      conjgrad_minimize(p.v, n, tolerance, &iterations, cap, &value, MinimizerValueCallback,
                        MinimizerGradientCallback, MinimizerAbortCallback);
    } else {
      // Powell's method starts with the coordinate axes as its search directions, hence the unit
      // matrix.
      FloatMatrix xi(n);
      for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j = 1; j <= n; ++j) xi.m[i][j] = i == j ? 1.0f : 0.0f;
      }
      powell_minimize(p.v, xi.m, n, tolerance, &iterations, cap, &value, MinimizerValueCallback,
                      MinimizerAbortCallback);
    }
    // p is freed at the end of this block, so the copy happens here. If the routines throw, it is
    // skipped and the store keeps its zeros.
    for (int32_t k = 0; k < n; ++k) g_result[k] = static_cast<double>(p.v[k + 1]);
  }
  done_ = 1;
}

int16_t vMinimizer::CopyResult(double* out) const {
  // A later run with fewer parameters shrinks the shared store, so the smaller of the two sizes
  // limits the copy.
  const size_t count = std::min(static_cast<size_t>(std::max(parameterCount_, 0)), g_result.size());
  std::copy_n(g_result.begin(), count, out);
  return done_;
}

float MinimizerValueCallback(float* p) {
  LoadWork(p);
  vObjective* objective = g_currentObjective;
  double value = objective->Evaluate(g_run.work.data());
  // Added before the trace, so the logged value is the one the routines minimise.
  if (g_run.options) value += g_run.options->Penalty(g_run.work.data());
  if (objective->TraceOn()) {
    objective->Trace(value, g_run.work.data(), static_cast<int32_t>(g_run.work.size()));
  }
  return static_cast<float>(value);
}

void MinimizerGradientCallback(float* p, float* g) {
  LoadWork(p);
  // The penalty adds its slopes to this vector, so values left from the previous evaluation must
  // be cleared first.
  std::fill(g_run.gradient.begin(), g_run.gradient.end(), 0.0);
  g_currentObjective->Gradient(g_run.work.data(), g_run.gradient.data());
  if (g_run.options) g_run.options->PenaltyGradient(g_run.work.data(), g_run.gradient.data());
  const int32_t count = ConvertedCount();
  for (int32_t k = 0; k < count; ++k) g[k + 1] = static_cast<float>(g_run.gradient[k]);
}

int32_t MinimizerAbortCallback() {
  return static_cast<int16_t>(g_currentObjective->ReportProgress());
}
