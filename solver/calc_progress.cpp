#include "solver/calc_progress.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/entity_lists.h"
#include "model/project.h"

int32_t g_ruleStepLimit = -1;
int32_t g_iterationLimit = -1;

namespace {

using Clock = std::chrono::steady_clock;

// How often rules that take no steps of their own still pump: the window
// repaints at this rate and Stop acts within it.
constexpr Clock::duration kPumpInterval = std::chrono::milliseconds(20);
constexpr int32_t kRuleFiringKind = 3;

vCalcProgress* g_sink = nullptr;
vMessagePump g_pump = nullptr;
int32_t g_abort = 0;
int32_t g_lastKind = 0;
int32_t g_ruleSteps = 0;
int32_t g_iterations = 0;
int32_t g_tick = 0;
double g_percent = 0.0;
double g_startValue = -99999.0;
double g_bestValue = -99999.0;
Clock::time_point g_lastPump{};

struct Counts {
  int32_t locatedPositions = 0;
  int32_t locatedPhotos = 0;
  int32_t unlocatedPositions = 0;
  int32_t unlocatedPhotos = 0;
};

Counts CountLocated() {
  Counts counts;
  if (g_project) {
    g_project->CountLocated(counts.locatedPositions, counts.locatedPhotos,
                            counts.unlocatedPositions, counts.unlocatedPhotos);
  }
  return counts;
}

// A quit message in the queue stops the calculation as Stop does: the
// framework cannot close the program before the calculation returns, so
// running every remaining pass to its end would only delay the quit.
int32_t PumpAndAnswer() {
  g_lastPump = Clock::now();
  if (g_pump && g_pump() == 0) {
    g_abort = 1;
    return 1;
  }
  return g_abort;
}

}  // namespace

vCalcProgress::vCalcProgress() {
  g_sink = this;
  g_abort = 0;
  g_lastKind = 0;
  g_tick = 0;
  g_ruleSteps = 0;
  g_iterations = 0;
  // A new calculation's bar starts empty, not where the last one ended.
  g_percent = 0.0;
  g_lastPump = Clock::now();
}

vCalcProgress::~vCalcProgress() {
  if (g_sink == this) g_sink = nullptr;
}

void vCalcProgress::UpdateCounts() {
  const Counts counts = CountLocated();
  ShowCounts(counts.locatedPositions, counts.locatedPhotos, counts.unlocatedPositions,
             counts.unlocatedPhotos);
}

vCalcProgress* CurrentCalcProgress() { return g_sink; }
void InstallMessagePump(vMessagePump pump) { g_pump = pump; }
int32_t CalcAbortFlag() { return g_abort; }
void RequestCalcAbort() { g_abort = 1; }
int32_t CountedRuleSteps() { return g_ruleSteps; }
int32_t CountedIterations() { return g_iterations; }
double CurrentPercent() { return g_percent; }

int32_t CalcProgressStep(int32_t kind) {
  if (!g_sink) return 1;
  if (kind != g_lastKind) g_sink->SetPhase(kRulePhase);
  ++g_ruleSteps;
  ++g_tick;
  g_lastKind = kind;
  if (g_tick > 9) {
    const Counts counts = CountLocated();
    g_sink->ShowCounts(counts.locatedPositions, counts.locatedPhotos, counts.unlocatedPositions,
                       counts.unlocatedPhotos);
    const int32_t all = counts.locatedPositions + counts.unlocatedPositions +
                        8 * (counts.locatedPhotos + counts.unlocatedPhotos);
    // An empty project has no share to show; the bar stays where it is.
    if (g_ruleStepLimit < 1 && all > 0) {
      g_percent = 30.0 * (counts.locatedPositions + 8.0 * counts.locatedPhotos) / all;
    }
    g_tick = 0;
  }
  if (g_ruleStepLimit > 0) g_percent = static_cast<double>((30 * g_ruleSteps) / g_ruleStepLimit);
  g_percent = std::min(g_percent, 30.0);
  g_sink->SetPercent(g_percent);
  return PumpAndAnswer();
}

int32_t RuleFiringStep() {
  if (g_sink && Clock::now() - g_lastPump >= kPumpInterval) return CalcProgressStep(kRuleFiringKind);
  return g_abort;
}

int32_t OptimiserProgress(double value) {
  if (!g_sink) return 1;
  ++g_iterations;
  if (g_lastKind != kMinimisePhase) {
    g_sink->SetPhase(kMinimisePhase);
    g_lastKind = kMinimisePhase;
  }
  if (g_iterationLimit > 0) {
    g_percent = static_cast<double>((70 * g_iterations) / g_iterationLimit + 30);
  } else if (value < g_bestValue && g_startValue > 0.0) {
    // The eighth root spreads the improvement, which comes mostly in the
    // first iterations, over the bar.
    const double improvement = std::max(0.0, (g_startValue - value) / g_startValue);
    g_percent = 30.0 + 70.0 * std::sqrt(std::sqrt(std::sqrt(improvement)));
    g_bestValue = value;
  }
  g_percent = std::min(g_percent, 99.0);
  g_sink->SetPercent(g_percent);
  return PumpAndAnswer();
}

void SetProgressBaseline(double value) { g_startValue = g_bestValue = value; }

void ReportStartErrors(double average, double maximum) {
  CalcProgressStep(10);
  if (g_sink) g_sink->ShowStartErrors(average, maximum);
}

void ReportErrorSummary(double average, double maximum) {
  if (g_sink) g_sink->ShowFinalErrors(average, maximum);
}
