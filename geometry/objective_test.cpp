/*
 * Checks the stack of current objectives, the trace output, the bound penalty and complete
 * minimiser runs with and without a gradient. A configurable objective counts the calls it
 * receives, which shows the route a run took, while a log capture collects the trace text for
 * comparison. Since a minimiser runs inside its constructor, each test sets the trace, stop answer
 * and bounds beforehand and reads the result afterwards. The tests share the module-wide objective
 * and count, so they rely on objectives leaving scope in reverse order.
 */
#include "geometry/objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log_stream.h"

namespace objective_test {

namespace {

// An objective made of a value function and an optional gradient, counting
// how the minimiser uses it.
class FunctionObjective : public vObjective {
 public:
  using Value = std::function<double(const double*)>;
  using Grad = std::function<void(const double*, double*)>;

  // Leaving out the gradient stores an empty function, which HasGradient reports as 0, and that
  // sends the run to Powell's method.
  FunctionObjective(int32_t n, Value value, Grad gradient = nullptr)
      : vObjective(n), value_(std::move(value)), gradient_(std::move(gradient)) {}

  double Evaluate(const double* x) override {
    ++evaluations;
    return value_(x);
  }
  int16_t HasGradient() override { return gradient_ ? 1 : 0; }
  void Gradient(const double* x, double* g) override {
    ++gradients;
    gradient_(x, g);
  }
  int16_t ReportProgress() override {
    ++progressCalls;
    return stopAnswer;
  }

  int evaluations = 0;
  int gradients = 0;
  int progressCalls = 0;
  int16_t stopAnswer = 0;

 private:
  Value value_;
  Grad gradient_;
};

// The minimum is 0 at (1, 1). At the usual start (-1.2, 1) the value is 100 * 0.44^2 + 2.2^2 =
// 19.36 + 4.84 = 24.2. It reads two entries, so tests with one parameter pass values straight to
// Trace and never evaluate it.
double Rosenbrock(const double* x) {
  return 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]) + (1.0 - x[0]) * (1.0 - x[0]);
}
void RosenbrockGradient(const double* x, double* g) {
  g[0] = -400.0 * x[0] * (x[1] - x[0] * x[0]) - 2.0 * (1.0 - x[0]);
  g[1] = 200.0 * (x[1] - x[0] * x[0]);
}

// Captures the log for the length of a test.
class LogCapture {
 public:
  LogCapture() { RedirectLogStream(buffer_.rdbuf()); }
  // The destructor body runs before buffer_ is destroyed, so the log is switched away while its
  // target still exists.
  ~LogCapture() { RedirectLogStream(nullptr); }
  std::string Text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline does not produce an empty entry after the final newline, so the line count equals the
  // number of trace lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Objective, CreationAndDestructionPushAndPopTheCurrentObjective) {
  // Holds only while no other objective is alive, so one leaked by an earlier test in the same
  // process would show up here.
  EXPECT_EQ(CurrentObjective(), nullptr);
  {
    FunctionObjective a(7, Rosenbrock);
    EXPECT_EQ(CurrentObjective(), &a);
    EXPECT_EQ(CurrentParameterCount(), 7);
    {
      FunctionObjective b(3, Rosenbrock);
      EXPECT_EQ(CurrentObjective(), &b);
      // Changes the module-wide count as well as b's own. The outer count of 7 was saved when b
      // was created, so it comes back despite this change.
      b.SetDof(5);
      EXPECT_EQ(b.Dof(), 5);
      EXPECT_EQ(CurrentParameterCount(), 5);
    }
    EXPECT_EQ(CurrentObjective(), &a);
    EXPECT_EQ(CurrentParameterCount(), 7);
  }
  EXPECT_EQ(CurrentObjective(), nullptr);
  EXPECT_EQ(CurrentParameterCount(), 0);
}

TEST(Objective, TraceLineFormat) {
  LogCapture log;
  FunctionObjective objective(2, Rosenbrock);
  const double x[] = {1.0235, 0.51234};
  // The call returns before it records a best value. Otherwise the same 12.345 would not count as
  // an improvement once the trace is on.
  objective.Trace(12.345, x);  // trace off: nothing
  objective.SetTrace(1, 0);
  objective.Trace(12.345, x);
  // Each number is padded to twelve characters, and five significant digits are enough to show
  // 0.51234 in full.
  EXPECT_EQ(log.Text(), "f=      12.345  dof(0...)=      1.0235,     0.51234,\n");
}

TEST(Objective, TraceListsAtMostTenParametersFromTheFirstTracedIndex) {
  std::vector<double> x(25);
  for (int k = 0; k < 25; ++k) x[k] = k + 0.5;
  struct Case {
    int32_t first;
    std::string expectedTail;
  };
  // The cases cover a tail shorter than ten (20 to 24), the cut after ten (0 to 9), and first
  // indices at and beyond the end, where only the heading is written.
  const Case cases[] = {
      {20, "dof(20...)=        20.5,        21.5,        22.5,        23.5,        24.5,"},
      {0, "dof(0...)=         0.5,         1.5,         2.5,         3.5,         4.5,         5.5,"
          "         6.5,         7.5,         8.5,         9.5,"},
      {25, "dof(25...)="},
      {40, "dof(40...)="},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // A new objective for each case resets the best traced value; with a shared one, the repeated
    // 1e-7 would be traced only once.
    FunctionObjective objective(25, Rosenbrock);
    objective.SetTrace(1, c.first);
    objective.Trace(1e-7, x.data());
    EXPECT_EQ(log.Text(), "f=       1e-07  " + c.expectedTail + "\n") << "first " << c.first;
  }
}

TEST(Objective, TracesOnlyStrictImprovements) {
  LogCapture log;
  FunctionObjective objective(1, Rosenbrock);
  objective.SetTrace(1, 0);
  const double x[] = {2.0};
  // 5e19 passes because it is below the initial 1e20. Then 3 and -123456.789 improve on it, while
  // the repeats and the 4 do not, which leaves three lines.
  for (double value : {5e19, 3.0, 3.0, 4.0, -123456.789, -123456.789}) objective.Trace(value, x);
  const auto lines = Lines(log.Text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "f=       5e+19  dof(0...)=           2,");
  EXPECT_EQ(lines[1], "f=           3  dof(0...)=           2,");
  EXPECT_EQ(lines[2], "f= -1.2346e+05  dof(0...)=           2,");
}

TEST(Objective, TraceLeavesTheLogFormatAsItWas) {
  LogCapture log;
  FunctionObjective objective(1, Rosenbrock);
  objective.SetTrace(1, 0);
  const double x[] = {0.1234567};
  objective.Trace(1.0, x);
  GetLogStream() << 3.14159265 << "\n";
  // Six significant digits give 3.14159; the trace's precision of five, if left behind, would give
  // 3.1416.
  EXPECT_EQ(Lines(log.Text()).back(), "3.14159");
}

TEST(Minimizer, GradientObjectiveRunsConjugateGradientsToTheMinimum) {
  FunctionObjective objective(2, Rosenbrock, RosenbrockGradient);
  const double start[] = {-1.2, 1.0};
  vMinimizer minimizer(objective, 2, start, 1e-6);
  double result[2] = {0.0, 0.0};
  EXPECT_EQ(minimizer.CopyResult(result), 1);
  EXPECT_NEAR(result[0], 1.0, 1e-3);
  // Near the minimum the valley follows x[1] = x[0]^2, so an error e in x[0] becomes about 2e in
  // x[1], which the doubled tolerance allows for.
  EXPECT_NEAR(result[1], 1.0, 2e-3);
  EXPECT_GT(objective.gradients, 0);
}

TEST(Minimizer, ObjectiveWithoutGradientRunsPowellToTheMinimum) {
  FunctionObjective objective(2, Rosenbrock);
  const double start[] = {-1.2, 1.0};
  vMinimizer minimizer(objective, 2, start, 1e-6);
  double result[2] = {0.0, 0.0};
  EXPECT_EQ(minimizer.CopyResult(result), 1);
  EXPECT_NEAR(result[0], 1.0, 1e-3);
  EXPECT_NEAR(result[1], 1.0, 2e-3);
  // The count of zero shows that the gradient was not called, so the run did not take the
  // conjugate gradient route.
  EXPECT_EQ(objective.gradients, 0);
}

TEST(Minimizer, StopRequestEndsTheRunAfterItsFirstIteration) {
  for (bool withGradient : {true, false}) {
    SCOPED_TRACE(withGradient ? "conjugate gradients" : "Powell");
    // A null function pointer also makes an empty std::function, so this one expression selects
    // either route.
    FunctionObjective objective(2, Rosenbrock, withGradient ? RosenbrockGradient : nullptr);
    // Must be set before the minimiser is created, because the whole run takes place in its
    // constructor.
    objective.stopAnswer = 1;
    const double start[] = {-1.2, 1.0};
    vMinimizer minimizer(objective, 2, start, 1e-6);
    EXPECT_EQ(objective.progressCalls, 1);
    double result[2] = {0.0, 0.0};
    EXPECT_EQ(minimizer.CopyResult(result), 1);
    // The parameters reached by the first iteration are kept.
    EXPECT_LT(Rosenbrock(result), Rosenbrock(start));
    // The value is still clearly above the minimum of 0, so the run was stopped and did not
    // converge by itself.
    EXPECT_GT(Rosenbrock(result), 1e-3);
  }
}

TEST(Minimizer, ResultStoreHoldsMoreThanAThousandParameters) {
  // A separable quadratic in 2100 parameters with three curvatures: conjugate
  // gradients solve it in a few iterations.
  const int n = 2100;
  // The targets run from -1 to 1.099, so a store that dropped or shifted entries would return
  // visibly different values.
  auto target = [](int k) { return 0.001 * k - 1.0; };
  auto value = [&](const double* x) {
    double sum = 0.0;
    // The weights cycle through 1, 2 and 3, which gives second derivatives of 2, 4 and 6.
    for (int k = 0; k < n; ++k) sum += (1 + k % 3) * (x[k] - target(k)) * (x[k] - target(k));
    return sum;
  };
  auto gradient = [&](const double* x, double* g) {
    for (int k = 0; k < n; ++k) g[k] = 2.0 * (1 + k % 3) * (x[k] - target(k));
  };
  FunctionObjective objective(n, value, gradient);
  // The filler 99 lies far from every target, so a checked entry that CopyResult did not write
  // fails the comparison.
  std::vector<double> start(n, 0.0), result(n, 99.0);
  vMinimizer minimizer(objective, n, start.data(), 1e-7);
  EXPECT_EQ(minimizer.CopyResult(result.data()), 1);
  for (int k = 0; k < n; k += 97) EXPECT_NEAR(result[k], target(k), 1e-3) << k;
  // Steps of 97 end at index 2037, so the last parameter needs a check of its own.
  EXPECT_NEAR(result[n - 1], target(n - 1), 1e-3);
}

TEST(Minimizer, OptionsSetTheIterationCap) {
  FunctionObjective objective(2, Rosenbrock);
  const double start[] = {-1.2, 1.0};
  vMinimizerOptions options(1, 1e-6);
  vMinimizer minimizer(objective, 2, start, options);
  double result[2] = {0.0, 0.0};
  EXPECT_EQ(minimizer.CopyResult(result), 1);
  // With a cap of one, the run evaluates the start point once and returns it unchanged.
  EXPECT_EQ(objective.evaluations, 1);
  // The start went through single precision, where -1.2 is not exact, so the expected value is a
  // float too; 1.0 survives the conversion exactly.
  EXPECT_EQ(result[0], -1.2f);
  EXPECT_EQ(result[1], 1.0);
}

TEST(MinimizerOptions, PenaltyAndItsGradient) {
  vMinimizerOptions options(100, 1e-3);
  const double x[] = {-1.5, 2.0, 7.0};
  double g[] = {10.0, 20.0, 30.0};
  EXPECT_EQ(options.Penalty(x), 0.0);  // no bounds
  options.PenaltyGradient(x, g);
  // With a bound count of 0 the gradient is untouched, so the later checks can still count from
  // 10, 20 and 30.
  EXPECT_EQ(g[0], 10.0);
  options.boundCount = 3;
  options.lower = {};
  options.upper = {};
  options.lower[0] = -1.0;  // 0.5 below
  options.upper[0] = 1.0;
  options.lower[1] = 0.0;  // exactly on the upper bound
  options.upper[1] = 2.0;
  options.lower[2] = 0.0;  // 2 above
  options.upper[2] = 5.0;
  // 0.5 below gives 0.5^4 = 0.0625 and 2 above gives 2^4 = 16; the middle parameter sits on its
  // bound and adds nothing.
  EXPECT_DOUBLE_EQ(options.Penalty(x), 0.0625 + 16.0);
  options.PenaltyGradient(x, g);
  EXPECT_DOUBLE_EQ(g[0], 10.0 - 0.5);
  EXPECT_DOUBLE_EQ(g[1], 20.0);
  // The slopes are added to what g held: -4 * 0.5^3 = -0.5 for the first and 4 * 2^3 = 32 for the
  // third.
  EXPECT_DOUBLE_EQ(g[2], 30.0 + 32.0);
  // Derivative against finite differences of the penalty.
  const double h = 1e-6;
  for (int k = 0; k < 3; ++k) {
    double xp[] = {x[0], x[1], x[2]}, xm[] = {x[0], x[1], x[2]};
    xp[k] += h;
    xm[k] -= h;
    // Starts from zeros because PenaltyGradient adds to its output, and here the penalty's slope
    // is wanted alone.
    double gk[] = {0.0, 0.0, 0.0};
    options.PenaltyGradient(x, gk);
    EXPECT_NEAR(gk[k], (options.Penalty(xp) - options.Penalty(xm)) / (2 * h), 1e-5) << k;
  }
}

TEST(Minimizer, BoundsPushTheMinimumBack) {
  // (x - 5)^2 with x bounded above by 3: the minimum of (x - 5)^2 + (x - 3)^4
  // is where 2 (u - 2) + 4 u^3 = 0 with u = x - 3; found here by bisection.
  double lo = 0.0, hi = 2.0;
  // The expression rises with u, from -4 at 0 to 32 at 2, so a negative value moves the lower end
  // up. The root is about 0.835, which puts the expected minimum near 3.835.
  for (int i = 0; i < 100; ++i) {
    const double mid = 0.5 * (lo + hi);
    (2.0 * (mid - 2.0) + 4.0 * mid * mid * mid < 0.0 ? lo : hi) = mid;
  }
  const double expected = 3.0 + lo;
  for (bool withGradient : {true, false}) {
    FunctionObjective objective(
        1, [](const double* x) { return (x[0] - 5.0) * (x[0] - 5.0); },
        withGradient ? FunctionObjective::Grad([](const double* x, double* g) { g[0] = 2.0 * (x[0] - 5.0); })
                     : nullptr);
    vMinimizerOptions options(1000, 1e-7);
    options.boundCount = 1;
    // Far below the path from 0 to the minimum, so only the upper bound shapes the result.
    options.lower[0] = -10.0;
    options.upper[0] = 3.0;
    const double start[] = {0.0};
    vMinimizer minimizer(objective, 1, start, options);
    double result[1] = {0.0};
    minimizer.CopyResult(result);
    EXPECT_NEAR(result[0], expected, 1e-3) << (withGradient ? "with gradient" : "without");
  }
}

TEST(Minimizer, TraceFollowsTheImprovingValuesOfARun) {
  LogCapture log;
  FunctionObjective objective(2, Rosenbrock, RosenbrockGradient);
  objective.SetTrace(1, 1);
  const double start[] = {-1.2, 1.0};
  vMinimizer minimizer(objective, 2, start, 1e-6);
  const auto lines = Lines(log.Text());
  ASSERT_GT(lines.size(), 3u);
  // The first evaluation is the start point, with value 24.2. Tracing from index 1 of two
  // parameters lists just x[1], which is 1.
  EXPECT_EQ(lines[0], "f=        24.2  dof(1...)=           1,");
  double previous = 1e30;
  for (const std::string& line : lines) {
    ASSERT_EQ(line.substr(0, 2), "f=");
    // The value field is the twelve characters that follow "f=".
    const double value = std::stod(line.substr(2, 12));
    EXPECT_LE(value, previous);  // five digits may hide a small improvement
    previous = value;
  }
  EXPECT_LT(previous, 1e-6);
}

TEST(Minimizer, NaNFromTheObjectiveIsAnErrorAndLeavesTheMinimiserUsable) {
  for (bool withGradient : {true, false}) {
    // The start at x[0] = -1.2 gives a finite value, but the minimum at x[0] = 1 lies in the NaN
    // region, so the run meets NaN on its way.
    FunctionObjective broken(
        2, [](const double* x) { return x[0] > 0.0 ? std::numeric_limits<double>::quiet_NaN() : Rosenbrock(x); },
        withGradient ? FunctionObjective::Grad(RosenbrockGradient) : nullptr);
    const double start[] = {-1.2, 1.0};
    EXPECT_THROW(vMinimizer(broken, 2, start, 1e-6), vNumericalError);
    // Limits how long a run may go on before the error is raised, well under the default cap of
    // 1000 iterations.
    EXPECT_LT(broken.progressCalls, 20);
  }
  FunctionObjective good(2, Rosenbrock, RosenbrockGradient);
  const double start[] = {-1.2, 1.0};
  // Succeeds only if the failed runs left no state behind that disturbs a new one.
  vMinimizer minimizer(good, 2, start, 1e-6);
  double result[2] = {0.0, 0.0};
  minimizer.CopyResult(result);
  EXPECT_NEAR(result[0], 1.0, 1e-3);
}

TEST(Minimizer, CallbacksConvertTheCurrentParameterCount) {
  // The whole-model adjustment is created with no parameters and sets the
  // current count when it packs its start vector.
  std::vector<double> seen;
  FunctionObjective objective(0, [&](const double* x) {
    seen.assign(x, x + CurrentParameterCount());
    return (x[0] - 1.0) * (x[0] - 1.0) + (x[1] + 2.0) * (x[1] + 2.0) + (x[2] - 3.0) * (x[2] - 3.0);
  });
  // Must follow the construction, which sets the count to 0. With that count the callbacks would
  // convert no parameters and the objective would not see the vector move.
  SetCurrentParameterCount(3);
  const double start[] = {0.0, 0.0, 0.0};
  vMinimizer minimizer(objective, 3, start, 1e-6);
  // The objective's own count is still 0, so the three entries seen come from the module-wide
  // count.
  ASSERT_EQ(seen.size(), 3u);
  double result[3];
  minimizer.CopyResult(result);
  EXPECT_NEAR(result[0], 1.0, 1e-3);
  EXPECT_NEAR(result[1], -2.0, 1e-3);
  EXPECT_NEAR(result[2], 3.0, 1e-3);
}

}  // namespace

}  // namespace objective_test
