#pragma once
// The module-wide state of the whole-model adjustment: the model scale, the
// words that tell the blocks and terms which pass is being built or run, the
// rotation scale of the orientation blocks and the weights of the error
// terms. One calculation runs at a time, which is what makes plain globals
// enough; the Calculate 3D driver sets the scale, the pass words and the
// weights for each calculation.

#include <cstdint>

class vLens;
class vModelAdjustment;

// The weights of the adjustment's terms.
struct vSolverWeights {
  // Reprojection errors of point marks and circle errors. Until a
  // calculation sets them, the built-in values for a model of scale 10.
  double mark = 10000000.0;
  double circle = 1000000.0;
  // Axis-line errors: the first for firmly entered axis lines, the second for
  // lines drawn plainly.
  double axisLine1 = 10000.0;
  double axisLine2 = 100.0;
  double edgeLength = 100000.0;
  double pointOnPlane = 1000.0;
  // Set once from its built-in value; the constants file does not reach it.
  double perpendicular = 100000.0;
};

extern vSolverWeights g_solverWeights;

// The size of the model, 10 before the first calculation.
extern double g_modelScale;
// 1 once the photos' interior blocks are built: the mark errors then also
// give the interior derivatives, and the axis-line errors are left out.
extern int16_t g_lensMode;
// 1 while a lens is being calibrated: the mark errors then also give the
// lens's distortion derivatives.
extern int16_t g_lensCalibration;
extern vLens* g_calibratedLens;
// 1 while the first pass of a two-pass calculation builds its blocks (points
// on curves and circles are left out).
extern int16_t g_firstPass;
// 1 while the re-build pass of a two-pass calculation builds its blocks (no
// orientation and no station blocks).
extern int16_t g_stationsFixed;
// What the orientation blocks multiply the unit quaternion by, so that the
// four parameters are about as large as the model's coordinates.
extern double g_rotationScale;

// The whole-model adjustment of the running calculation, or null.
vModelAdjustment* CurrentAdjustment();
void SetCurrentAdjustment(vModelAdjustment* adjustment);
