#pragma once
// The prior term, added once after the rule phase: the bulk of the
// objective. It sums the weighted reprojection errors of the marks of every
// chosen point position, the errors of the circles marked for the solve and,
// until the photos' interior blocks are built, the axis-line errors of every
// photo.

#include <cstdint>

#include "solver/adjust_term.h"

class vPriorTerm : public vAdjustTerm {
 public:
  vPriorTerm() = default;
  double Value() override;
  // In lens mode the mark and circle errors also give the photos' interior
  // derivatives, and while a lens is calibrated the lens's.
  void AddGradient() override;

 private:
  double Sum(int16_t gradient);
};
