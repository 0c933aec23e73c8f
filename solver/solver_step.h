#pragma once
// A solver step: a small piece of model propagation that the rule base
// decides on. The adjustment applies its steps in order after the variable
// blocks have written the parameters into the model, so that the quantities
// they derive follow the parameters; in the gradient pass it runs them
// backwards, each moving the derivative gathered on the quantity it set onto
// the quantities it read.

#include <cstdint>

class vSolverStep {
 public:
  vSolverStep() = default;
  vSolverStep(const vSolverStep&) = delete;
  vSolverStep& operator=(const vSolverStep&) = delete;
  virtual ~vSolverStep() = default;

  // Sets the target from the sources; a step that writes a target also
  // clears the target's gradient accumulator, so that the terms of the
  // current pass start from zero.
  virtual void Apply() = 0;
  // Adds the target's accumulator, times the derivative of the assignment,
  // to the sources' accumulators.
  virtual void Backward() = 0;
  virtual int16_t Query(int32_t argument) {
    (void)argument;
    return 0;
  }
  // Puts back the target as it was when the step was made.
  virtual void Undo() = 0;
};
