#pragma once
// A calculation as its progress sink sees it, for tests of the sinks: the
// solver's rule steps, starting residuals and minimiser iterations, each
// step ending the run when it answers 1, then the command's final report.
// While it runs, the installed message pump lets the person act once, at
// a chosen pump. Inline: only tests that link the solver include it.

#include <functional>
#include <utility>

#include "solver/calc_progress.h"

namespace tsy::testing {

class ScriptedCalculation {
 public:
  ScriptedCalculation() {
    Current() = this;
    InstallMessagePump(&Pump);
  }
  ~ScriptedCalculation() {
    InstallMessagePump(nullptr);
    Current() = nullptr;
  }
  ScriptedCalculation(const ScriptedCalculation&) = delete;
  ScriptedCalculation& operator=(const ScriptedCalculation&) = delete;

  // The person's action at pump `pump` (counted from 1).
  void At(int pump, std::function<void()> action) {
    actAt_ = pump;
    action_ = std::move(action);
  }
  int Pumps() const { return pumps_; }

  // The starting residuals are `start`, the final ones `final`.
  void Run(int ruleSteps, int iterations, double start = 0.0123, double final = 0.0045) {
    [&] {
      for (int i = 0; i < ruleSteps; ++i) {
        if (CalcProgressStep(6)) return;
      }
      ReportStartErrors(start, 5 * start);
      SetProgressBaseline(10.0);
      for (int i = 0; i < iterations; ++i) {
        if (OptimiserProgress(9.0 - i)) return;
      }
    }();
    ReportErrorSummary(final, 5 * final);
  }

 private:
  static ScriptedCalculation*& Current() {
    static ScriptedCalculation* current = nullptr;
    return current;
  }
  static int16_t Pump() {
    ScriptedCalculation* self = Current();
    if (self && ++self->pumps_ == self->actAt_ && self->action_) self->action_();
    return 1;
  }

  std::function<void()> action_;
  int actAt_ = 0;
  int pumps_ = 0;
};

}  // namespace tsy::testing
