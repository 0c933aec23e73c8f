/*
 * Holds the single set of start values that the adjustment's blocks and terms share, and keeps the
 * running adjustment as a plain pointer that is never deleted here.
 */
#include "solver/solver_state.h"

vSolverWeights g_solverWeights;

double g_modelScale = 10.0;
int16_t g_lensMode = 0;
int16_t g_lensCalibration = 0;
vLens* g_calibratedLens = nullptr;
int16_t g_firstPass = 0;
int16_t g_stationsFixed = 0;
// The built-in factor 10 times the model scale 10.
double g_rotationScale = 100.0;

namespace {
vModelAdjustment* g_currentAdjustment = nullptr;
}  // namespace

vModelAdjustment* CurrentAdjustment() { return g_currentAdjustment; }
void SetCurrentAdjustment(vModelAdjustment* adjustment) { g_currentAdjustment = adjustment; }
