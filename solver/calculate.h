#pragma once
// Calculate 3D: one whole-model calculation from the entered model to
// located stations and points. The rule phase places what it can exactly,
// then the minimiser passes refine the whole model; the progress sink of the
// caller shows it and can stop it.

#include <cstdint>
#include <string>

class vLens;
class vModelAdjustment;

// Free the curves and circles in a last pass with the stations fixed.
extern int16_t g_twoPassOption;
// Return the computed state to the entered values before the rule phase.
extern int16_t g_resetBeforeOption;

// Loads the rule base for the next calculation; false, with a line in the
// log, when the rule file is missing, unreadable or rejected, in which case
// no calculation should run.
bool LoadRuleBase(const std::string& path, std::string* error = nullptr);

// Runs one calculation. `type` is 0 for an ordinary calculation (1 and 2
// calibrate `lens`); `third` is not used. Returns false when a numerical
// failure or a rule base that ran past its bounds abandoned it (the model is
// then as it was before the call; for the rules, `error` gets the reason,
// worded as "its rules ...") or when no rule base was loaded for it (nothing
// is changed). The problems the rules raise are those of this calculation
// only.
bool SolveModel(int32_t type, vLens* lens, int16_t third, int16_t trace, int16_t optimise,
                std::string* error = nullptr);

// Called after each minimiser pass (1 to 3) with the pass's parameter count
// and result, the model holding that result; whatever it evaluates, the
// driver writes the result into the model again before going on. A
// measuring seam for the benchmark; calculations run without one.
using vPassEndObserver = void (*)(vModelAdjustment& adjustment, int32_t pass, int32_t n,
                                  const double* x);
void SetPassEndObserver(vPassEndObserver observer);

// The size of the model from its entered coordinates and lengths; 10 when
// nothing is entered.
double ModelScale();
// Average and largest mark residual over all photos, after refreshing the
// marks' computed positions.
void PhotoErrorSummary(double& average, double& maximum);
void RecomputeAllMarks();
// Located points the adjustment did not carry are triangulated again from
// their marks, and the curve layer fits again the curves it did not carry.
void RetriangulateUnadjusted();
