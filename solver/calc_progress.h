#pragma once
// The progress of a calculation and its Stop button. The calculation runs on
// the user-interface thread, so after every rule firing and every minimiser
// iteration it takes a progress step: the step tells the current sink the
// phase, the located counts and a percentage, then pumps the pending window
// messages, during which the sink's Stop button may set the abort flag. The
// rule loop and the minimiser read the abort flag to stop.

#include <cstdint>

// Phases the sink shows: the rule phase and the minimisation.
inline constexpr int32_t kRulePhase = 2;
inline constexpr int32_t kMinimisePhase = 9;

// The sink: the calculation dialog and the wizard's calculating page. While
// one exists it is the current sink; creating it starts the counts and the
// abort flag of a new calculation.
class vCalcProgress {
 public:
  vCalcProgress();
  virtual ~vCalcProgress();
  vCalcProgress(const vCalcProgress&) = delete;
  vCalcProgress& operator=(const vCalcProgress&) = delete;

  // The mark residuals before the minimisation and after the calculation.
  virtual void ShowStartErrors(double /*average*/, double /*maximum*/) {}
  virtual void ShowFinalErrors(double /*average*/, double /*maximum*/) {}
  virtual void ShowCounts(int32_t /*locatedPositions*/, int32_t /*locatedPhotos*/,
                          int32_t /*unlocatedPositions*/, int32_t /*unlocatedPhotos*/) {}
  virtual void SetPhase(int32_t /*phase*/) {}
  virtual void SetPercent(double /*percent*/) {}

  // Counts the located and unlocated point positions (stations left out)
  // and photos of the open project and shows them.
  void UpdateCounts();
};

vCalcProgress* CurrentCalcProgress();

// Dispatches the waiting window messages; returns 1 when the queue is empty,
// 0 when the next message is the quit message (which stays queued). The
// application installs its own; with none installed nothing is pumped.
using vMessagePump = int16_t (*)();
void InstallMessagePump(vMessagePump pump);

// 1 once the user pressed Stop (or the program is quitting); stays set until
// the next sink is created.
int32_t CalcAbortFlag();
// What the sink's Stop button does.
void RequestCalcAbort();

// Limits of the percentage from the previous calculation (below 1: none):
// with a limit the percentage is the share of that many steps, otherwise it
// follows the located share and the improvement of the objective.
extern int32_t g_ruleStepLimit;
extern int32_t g_iterationLimit;

// Rule steps and minimiser iterations counted since the sink was created.
int32_t CountedRuleSteps();
int32_t CountedIterations();
// The last percentage sent.
double CurrentPercent();

// The rule-phase step; kind says what the step did (1 facts, 3 rules that
// called no program function, 4 stations, 5 focal lengths, 6 points, 7 lines
// and constraints, 8 axis resets, 10 the starting residuals). Returns 1
// without a sink or when the program is quitting, else the abort flag.
int32_t CalcProgressStep(int32_t kind);
// The step after a rule firing that took no step of its own (a rule that
// calls no program function): a rule step once the last pump is a frame's
// time old, so that the window paints and Stop is seen however many such
// rules fire, without a pump at each of them. Returns the abort flag.
int32_t RuleFiringStep();
// The minimisation step after every iteration, with the objective's value.
int32_t OptimiserProgress(double value);
// The objective at the start vector, from which the minimisation's
// percentage is measured.
void SetProgressBaseline(double value);
// Passes the residuals to the sink (the start after a rule-phase step).
void ReportStartErrors(double average, double maximum);
void ReportErrorSummary(double average, double maximum);
