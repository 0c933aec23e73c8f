/*
 * Defines the one writable tolerance pair, which starts at the defaults.
 */
#include "geometry/curve_tolerance.h"

double g_curveTolerance[2] = {kDefaultCurveDistanceTolerance, kDefaultCurveSineTolerance};
