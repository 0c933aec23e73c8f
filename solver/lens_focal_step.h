#pragma once
// The solver step of a lens calibration: a photo taken with the lens takes
// the lens's focal length, so that the adjustment fits one focal length for
// all of the lens's photos.

#include "solver/solver_step.h"

class vLens;
class vPhoto;

class vLensFocalStep : public vSolverStep {
 public:
  vLensFocalStep(vLens* lens, vPhoto* photo);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  vLens* lens_;
  vPhoto* photo_;
  double saved_ = 0.0;
};
