#pragma once
// The solver steps that carry a length or a direction between a line and a
// constraint, and the step that makes one line's length proportional to
// another's. Each finds its line record (position key 0) and constraint by
// id once, when made; a step whose items are missing does nothing.

#include <cstdint>

#include "geometry/vector3d.h"
#include "solver/solver_step.h"

class vConstraint;
class vEdgePosition;

// A step between a constraint and a line.
class vConstraintLineStep : public vSolverStep {
 public:
  int32_t ConstraintId() const { return constraintId_; }
  int32_t LineId() const { return lineId_; }

 protected:
  // The constraint is the last one with the id in the project's constraint
  // list, the record the line's last record for key 0.
  vConstraintLineStep(int32_t constraintId, int32_t secondArgument, int32_t lineId);

  int32_t constraintId_;
  int32_t secondArgument_;  // kept as the rule gave it; nothing reads it
  int32_t lineId_;
  vConstraint* constraint_ = nullptr;
  vEdgePosition* record_ = nullptr;
};

// The equal-length constraint's common length takes the line's length.
class vLengthToConstraintStep : public vConstraintLineStep {
 public:
  vLengthToConstraintStep(int32_t constraintId, int32_t secondArgument, int32_t lineId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  double saved_ = 0.0;
};

// The line's length takes the equal-length constraint's common length.
class vConstraintToLengthStep : public vConstraintLineStep {
 public:
  vConstraintToLengthStep(int32_t constraintId, int32_t secondArgument, int32_t lineId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  double saved_ = 0.0;
};

// The parallel or colinear constraint's common direction takes the line's.
class vDirectionToConstraintStep : public vConstraintLineStep {
 public:
  vDirectionToConstraintStep(int32_t constraintId, int32_t secondArgument, int32_t lineId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  v3DUnitVector saved_;
};

// The line's direction takes the constraint's common direction.
class vConstraintToDirectionStep : public vConstraintLineStep {
 public:
  vConstraintToDirectionStep(int32_t constraintId, int32_t secondArgument, int32_t lineId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  v3DUnitVector saved_;
};

// The second line's length := the first line's length times the factor, both
// for the given position key; its length state follows the first's as an
// equal-length constraint passes it on.
class vProportionalLengthStep : public vSolverStep {
 public:
  vProportionalLengthStep(double factor, int32_t key, int32_t firstLineId, int32_t secondLineId);
  void Apply() override;
  void Backward() override;
  void Undo() override;

 private:
  double factor_;
  vEdgePosition* first_ = nullptr;
  vEdgePosition* second_ = nullptr;
  double saved_ = 0.0;
  int32_t savedState_ = 0;
};
