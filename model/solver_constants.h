#pragma once
// The numeric constants that tune the solver, the vanishing-direction fits,
// the photo checks, the curve and circle code and the log. Each has a built-in
// value; "fact.dat" beside the program replaces them once at start-up. The
// comments give each value's place in that file (1 to 54, markers included).

#include <cstdint>
#include <string>

#include "geometry/curve_tolerance.h"

struct vSolverConstants {
  // Group 1 (marker: value 1; value 2 is read and ignored).
  std::int32_t logAppend = 0;             // 3: append to "logfile.txt" instead of truncating it
  std::int32_t optimise = 1;              // 4: 0 stops the calculation after the rule phase
  std::int32_t minimiserTrace = 0;        // 5: trace the adjustment minimiser's values
  std::int32_t reservedSwitch = 0;        // 6: passed to the calculation, which ignores it
  std::int32_t resectionTrace = 0;        // 7: trace the resection's refining minimisation
  std::int32_t resectionSearchSize = 20;  // 8: the resection's start lattice runs from -n to n
  double resectionAcceptance = 999.0;     // 9: largest mean error of an accepted resection start

  // Group 2 (marker: value 10).
  double minimiserTolerance = 0.001;   // 11: tolerance of the adjustment passes
  double resectionTolerance = 0.1;     // 12: tolerance of the resection's refinement
  double unusedWeight = 0.001;         // 13: read, used by no calculation

  // Group 3 (marker: value 14).
  double circleRatioTolerance = 0.02;        // 15: an ellipse axis ratio this close to 1 is a circle
  double freeFormTolerance = 2e-05;          // 16: free-form curve fits and the free-form tool
  double snapTolerance = 0.01;               // 17: snapping marks and traces to curves
  double circleToolFinalTolerance = 0.002;   // 18: the circle tool's final ellipse fit
  double circleToolTolerance = 0.01;         // 19: the circle tool's interactive ellipse fit
  double circleFitRadiusScale = 10000.0;     // 20: the circle fit's tolerance is radius / this
  double rayParallelLimit = 0.998;           // 21: rays more nearly parallel are not intersected
  double vanishingFitTolerance = 0.001;      // 22: the vanishing-point convergence test
  double curveDistanceTolerance = kDefaultCurveDistanceTolerance;  // 23: tessellation, chord
  double curveSineTolerance = kDefaultCurveSineTolerance;          // 24: tessellation, bend

  // Group 4 (marker: value 25): weights of the adjustment.
  double markWeightAddend = 0.0;           // 26: mark weight = addend + factor * model scale
  double markWeightFactor = 1000000.0;     // 27
  double circleWeightFactor = 0.1;         // 28: circle weight as a fraction of the mark weight
  double edgeLengthFactor = 100000.0;      // 29: divided by the squared model scale
  double planeWeightAddend = 1000.0;       // 30: point-on-plane weight, constant part
  double planeWeightFactor = 100000.0;     // 31: divided by the squared model scale
  double perpendicularWeight = 100000.0;   // 32: read; the perpendicular term keeps the default
  double axisLineWeight1 = 10000.0;        // 33: first axis-line weight
  double axisLineWeight2 = 100.0;          // 34: second axis-line weight
  double rotationScaleAddend = 0.0;        // 35: rotation scale = addend + factor * model scale
  double rotationScaleFactor = 10.0;       // 36

  // Group 5 (marker: value 37): vanishing fits and photo checks.
  double focalVanishingLimit = 50.0;       // 38: longest vanishing point for focal estimates
  double vpAreaLimit1 = 0.001;             // 39: A1
  double vpAreaLimit2 = 0.02;              // 40: A2
  double vpLengthLimit1 = 0.03;            // 41: L1; half of it is the shortest usable segment
  double vpLengthLimit2 = 0.1;             // 42: read, used by no calculation
  double vpDistanceLimit1 = 0.03;          // 43: D1
  double vpDistanceLimit2 = 0.1;           // 44: read, used by no calculation
  double vpConvergenceLimit1 = 0.04;       // 45: convergence test thresholds of the
  double vpConvergenceLimit2 = 0.001;      // 46:   vanishing lines
  double vpConvergenceLimit3 = 0.04;       // 47
  double vpConvergenceLimit4 = 0.01;       // 48
  double areaClassLimit1 = 0.002;          // 49: mark area above it: class 1
  double areaClassLimit2 = 0.02;           // 50: class 2
  double spreadClassLimit1 = 0.03;         // 51: mark spread above it: class 1
  double spreadClassLimit2 = 0.1;          // 52: class 2
  double pairAreaLimit1 = 0.006;           // 53: photo pair mark area above it: class 1
  double pairAreaLimit2 = 0.06;            // 54: class 2

  bool operator==(const vSolverConstants&) const = default;
};

inline constexpr int kSolverConstantCount = 54;
// The values that open the five groups; they mark the file as ours and must
// match the "fact.dat" shipped with the program.
inline constexpr std::int32_t kSolverConstantMarkers[5] = {4711, 4722, 4733, 4744, 4755};

// The values in force; nothing but the reader changes them.
extern vSolverConstants g_solverConstants;

// Reads the constants file at `path` over g_solverConstants and copies the two
// tessellation tolerances into g_curveTolerance. Reading stops at the end of
// the file or at the first token that is not a number of the expected kind;
// what was read until then is in force, the rest keeps its value. Returns true
// only when all 54 values were read and the five group markers are right.
bool ReadSolverConstants(const std::string& path);
