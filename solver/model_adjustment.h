#pragma once
// The whole-model adjustment of one Calculate 3D run. While it exists it is
// the current adjustment, to which the rule functions add their steps and
// terms; after the rule phase it builds the variable blocks from the model
// and adds the prior term, and between passes it frees the photos' interior
// values and, for a lens calibration, the lens.

#include <cstdint>

#include "solver/adjust_objective.h"

class vLens;
class vPhoto;
class vPointVariable;

class vModelAdjustment : public vAdjustObjective {
 public:
  // Stores the model scale, becomes the current adjustment and clears the
  // lens-mode and lens-calibration words.
  explicit vModelAdjustment(double modelScale);
  ~vModelAdjustment() override;

  // What follows the rule phase: the variable blocks, then the prior term as
  // the last term.
  void BuildAfterRules();
  // Chooses the positions the adjustment carries and numbers the blocks from
  // 0: the orientations of solved photos (unless the stations are fixed),
  // the grids' unknown spacings, the circles (not in a first pass) and the
  // chosen positions' free axes. A photo whose station is carried turns
  // with it.
  void BuildVariables();
  void BuildPointVariables();
  // Frees the principal point and film scale of every solved photo used in
  // the calculation and enters lens mode; the stations' blocks go back to
  // model coordinates, the cameras no longer turning with them.
  void BuildPhotoLensVariables();
  // Ties the focal length of every such photo of the lens to the lens's, by
  // steps that run before all others.
  void BuildLensPhotoVariables(vLens* lens);
  // Frees the lens's focal length and distortion.
  void BuildLensVariables(vLens* lens);
  // Also rebuilds every station's photo pairs.
  void ResetSolution() override;
  // The total, then the mark and axis-line parts of it, to the log.
  void DumpErrorTerms(const double* x);
  void DumpTotal(const double* x) override { DumpErrorTerms(x); }

 private:
  void BuildOrientationVariables();
  void BuildGridVariables();
  // Referenced positions located on all three axes take part.
  void ChooseReferencedPositions();
  // Each carried photo turns with its carried station, whose block moves
  // in the camera's frame.
  void CoupleTurnsToStations();
  // The photo's station block when a point block carries it whole.
  vPointVariable* StationBlock(const vPhoto& photo) const;
};
