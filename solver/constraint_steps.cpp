/*
 * Carries lengths and directions through a solve as chain-rule steps. Apply copies the value from
 * source to target and zeroes the target's gradient; Backward adds the gradient gathered on the
 * target to the source's; Undo puts back the target value read when the step was made. The steps
 * share line records and common values, so Apply has to run from sources to targets, and Backward
 * in the opposite order.
 */
#include "solver/constraint_steps.h"

#include "model/axis_state_coord.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"

namespace {

// Null stands alike for no line list, an unknown line and a line without a record for the key, so
// the steps test one pointer.
vEdgePosition* LineRecord(int32_t lineId, int32_t key) {
  vEdge* line = g_lines ? g_lines->FindById(lineId) : nullptr;
  return line ? line->FindPosition(key) : nullptr;
}

}  // namespace

// Both pointers are kept without another lookup, so the constraint and the line's record must
// outlive the step.
vConstraintLineStep::vConstraintLineStep(int32_t constraintId, int32_t secondArgument,
                                         int32_t lineId)
    : constraintId_(constraintId), secondArgument_(secondArgument), lineId_(lineId) {
  constraint_ = g_constraints ? g_constraints->FindById(constraintId) : nullptr;
  record_ = LineRecord(lineId, 0);
}

// --- length into the constraint ---------------------------------------------

vLengthToConstraintStep::vLengthToConstraintStep(int32_t constraintId, int32_t secondArgument,
                                                 int32_t lineId)
    : vConstraintLineStep(constraintId, secondArgument, lineId) {
  if (vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr) {
    // Read here rather than in Apply, so that repeated passes cannot overwrite the starting length
    // Undo needs.
    saved_ = common->length;
  }
}

void vLengthToConstraintStep::Apply() {
  vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr;
  if (!common || !record_) return;
  common->length = record_->length;
  common->lengthKnown = record_->lengthKnown;
  common->axisState = AxisStateFromKind(record_->lengthState, record_->lengthKnown);
  // Lines that take the common length add their shares to this sum in Backward; a remainder from
  // the pass before would be counted again.
  common->gradient = 0.0;
}

void vLengthToConstraintStep::Backward() {
  vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr;
  if (!common || !record_) return;
  // Added, not assigned, because the line's length may already hold derivatives of its own. If two
  // lines fed 2 and 3 into the common gradient, 5 arrives here.
  record_->lengthGradient += common->gradient;
}

void vLengthToConstraintStep::Undo() {
  if (vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr) {
    common->length = saved_;
  }
}

// --- length out of the constraint --------------------------------------------

vConstraintToLengthStep::vConstraintToLengthStep(int32_t constraintId, int32_t secondArgument,
                                                 int32_t lineId)
    : vConstraintLineStep(constraintId, secondArgument, lineId) {
  if (record_) saved_ = record_->length;
}

void vConstraintToLengthStep::Apply() {
  vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr;
  if (!common || !record_) return;
  record_->length = common->length;
  record_->lengthGradient = 0.0;
  // Copied as it stands: the step into the constraint has already put the state through
  // AxisStateFromKind.
  record_->lengthState = common->axisState;
}

void vConstraintToLengthStep::Backward() {
  vConstraintLength* common = constraint_ ? constraint_->CommonLength() : nullptr;
  if (!common || !record_) return;
  // The record's sum is left as it is, so a second Backward without an Apply between would add the
  // same share twice.
  common->gradient += record_->lengthGradient;
}

void vConstraintToLengthStep::Undo() {
  if (record_) record_->length = saved_;
}

// --- direction into the constraint -------------------------------------------

vDirectionToConstraintStep::vDirectionToConstraintStep(int32_t constraintId,
                                                       int32_t secondArgument, int32_t lineId)
    : vConstraintLineStep(constraintId, secondArgument, lineId) {
  if (vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr) {
    saved_ = common->direction;
  }
}

void vDirectionToConstraintStep::Apply() {
  vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr;
  if (!common || !record_) return;
  common->direction = record_->direction;
  common->gradient = v3DVector();
  common->directionSet = 1;
}

void vDirectionToConstraintStep::Backward() {
  vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr;
  if (!common || !record_) return;
  record_->directionGradient = v3DVector::Sum(record_->directionGradient, common->gradient);
}

void vDirectionToConstraintStep::Undo() {
  if (vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr) {
    common->direction = saved_;
  }
}

// --- direction out of the constraint ------------------------------------------

vConstraintToDirectionStep::vConstraintToDirectionStep(int32_t constraintId,
                                                       int32_t secondArgument, int32_t lineId)
    : vConstraintLineStep(constraintId, secondArgument, lineId) {
  if (record_) saved_ = record_->direction;
}

void vConstraintToDirectionStep::Apply() {
  vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr;
  if (!common || !record_) return;
  record_->direction = common->direction;
  record_->directionGradient = v3DVector();
}

void vConstraintToDirectionStep::Backward() {
  vConstraintDirection* common = constraint_ ? constraint_->CommonDirection() : nullptr;
  if (!common || !record_) return;
  // Several lines can take one common direction, so their gradients are summed; the step into the
  // constraint must run its Backward after them.
  common->gradient = v3DVector::Sum(common->gradient, record_->directionGradient);
}

void vConstraintToDirectionStep::Undo() {
  if (record_) record_->direction = saved_;
}

// --- proportional length -------------------------------------------------------

vProportionalLengthStep::vProportionalLengthStep(double factor, int32_t key, int32_t firstLineId,
                                                 int32_t secondLineId)
    : factor_(factor), first_(LineRecord(firstLineId, key)), second_(LineRecord(secondLineId, key)) {
  if (second_) {
    saved_ = second_->length;
    savedState_ = second_->lengthState;
  }
}

void vProportionalLengthStep::Apply() {
  if (!first_ || !second_) return;
  // A first length of 4 with factor 1.5 gives 6; a gradient of 2 on the second length then returns
  // 2 * 1.5 = 3 to the first in Backward.
  second_->length = first_->length * factor_;
  second_->lengthGradient = 0.0;
  // The length is derived as through an equal-length constraint: without a
  // state, an end placed from it would count as not located.
  second_->lengthState = AxisStateFromKind(first_->lengthState, first_->lengthKnown);
}

void vProportionalLengthStep::Backward() {
  if (!first_ || !second_) return;
  first_->lengthGradient += second_->lengthGradient * factor_;
}

void vProportionalLengthStep::Undo() {
  if (!second_) return;
  second_->length = saved_;
  // Apply replaces the state too; left alone, the restored length would keep a state derived from
  // the first line.
  second_->lengthState = savedState_;
}
