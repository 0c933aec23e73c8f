/*
 * Carries values between a line's end points, its length and its direction, and between a point
 * and a colinear anchor, then carries gradients the opposite way. A constructor looks the items up
 * and saves the value that will be overwritten. Apply computes the target and zeroes its gradient;
 * Backward adds that gradient, times the local derivative, to what Apply read; Undo writes the
 * saved value back. Backward has to follow Apply and run through the steps in reverse order, so
 * that a target's gradient is complete before it is passed on. The steps communicate through the
 * model items they point to.
 */
#include "solver/line_steps.h"

#include <cmath>

#include "model/axis_state_coord.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/step_axes.h"

namespace {

// The state of a value computed from the line's length.
int32_t LengthState(const vEdgePosition& record) {
  return AxisStateFromKind(record.lengthState, record.lengthKnown);
}

// The default branch takes z for any number but 1 and 2, so callers check the axis first or loop
// over 1 to 3.
void SetPositionAxis(vPointPosition& p, int32_t axis, double value, int32_t state) {
  switch (axis) {
    case 1: p.SetX(value, state); break;
    case 2: p.SetY(value, state); break;
    default: p.SetZ(value, state); break;
  }
}

double& DirectionComponent(v3DVector& d, int32_t axis) {
  return axis == 1 ? d.x : axis == 2 ? d.y : d.z;
}

// Object coordinates keep their own gradient, apart from the coordinate's
// second value triple.
double& CoordGradient(vObjectPointCoord& c, int32_t axis) {
  return axis == 1 ? c.gradX : axis == 2 ? c.gradY : c.gradZ;
}

int16_t CoordFixed(const vObjectPointCoord& c, int32_t axis) {
  return axis == 1 ? c.fixedX : axis == 2 ? c.fixedY : c.fixedZ;
}

int32_t DerivedCoordState(const vObjectPointCoord& c, int32_t axis) {
  // State() counts axes from 0, the steps from 1. A fixed axis derives a better state: in the
  // tests a computed coordinate gives 5 when fixed, else 4.
  return AxisStateFromKind(c.State(axis - 1), CoordFixed(c, axis));
}

void SetCoordAxis(vObjectPointCoord& c, int32_t axis, double value, int32_t state) {
  switch (axis) {
    case 1: c.SetX(value, state); break;
    case 2: c.SetY(value, state); break;
    default: c.SetZ(value, state); break;
  }
}

}  // namespace

// --- the line, its record and its end positions --------------------------------

vLineStep::vLineStep(int32_t lineId, int32_t key, int16_t axis) : axis_(axis) {
  // Plain pointers are kept from here on, so the line, its record and its end positions must
  // outlive the step.
  line_ = g_lines ? g_lines->FindById(lineId) : nullptr;
  if (!line_) return;
  record_ = line_->FindPosition(key);
  if (line_->pointA && line_->pointB) {
    start_ = line_->pointA->FindPosition(key);
    end_ = line_->pointB->FindPosition(key);
  }
}

bool vLineStep::HasAxis() const { return IsStepAxis(axis_); }

// A sense of 0 counts as positive, and so does a missing line.
double vLineStep::SenseSign() const { return line_ && line_->sense < 0 ? -1.0 : 1.0; }

// --- one axis copied or offset by the length ---------------------------------------

vLineOffsetStep::vLineOffsetStep(int32_t lineId, int32_t key, int16_t axis, bool toEnd,
                                 int lengthMultiple)
    : vLineStep(lineId, key, axis), toEnd_(toEnd), lengthFactor_(lengthMultiple * SenseSign()) {
  // The base class has found the line before SenseSign() runs in the initialiser list. A copy on a
  // reversed line gets the factor 0 * -1.0 = -0.0, which still compares equal to 0.0 below.
  if (HasAxis() && Target()) saved_ = AxisValue(Target()->coordinate, axis_);
}

bool vLineOffsetStep::Ready() const {
  return HasAxis() && Target() && Source() && (lengthFactor_ == 0.0 || record_);
}

void vLineOffsetStep::Apply() {
  if (!Ready()) return;
  vPointPosition& source = *Source();
  double value = AxisValue(source.coordinate, axis_);
  int32_t state = DerivedAxisState(source, axis_);
  // With a source at 1, length 4 and factor -1 the value is -3. The state becomes the weaker of
  // the two: source 4 with length 3 gives 3.
  if (lengthFactor_ != 0.0) {
    value += lengthFactor_ * record_->length;
    state = CombineAxisStates(state, LengthState(*record_));
  }
  SetPositionAxis(*Target(), axis_, value, state);
  // Cleared even when the setter kept the old value, so that Backward passes on only what later
  // steps have added since.
  AxisGradient(Target()->coordinate, axis_) = 0.0;
}

void vLineOffsetStep::Backward() {
  if (!Ready()) return;
  // Target = source + factor * length, so the source gets the gradient whole and the length gets
  // it times the factor. Both are added to, as other steps may read the same items. The target's
  // gradient is not cleared, so a second Backward without an Apply would count it twice.
  const double g = AxisGradient(Target()->coordinate, axis_);
  AxisGradient(Source()->coordinate, axis_) += g;
  if (lengthFactor_ != 0.0) record_->lengthGradient += lengthFactor_ * g;
}

void vLineOffsetStep::Undo() {
  // The setter weighs the state: a value offered with state 2 is refused while the axis still has
  // the 4 that Apply may have left.
  if (HasAxis() && Target()) SetPositionAxis(*Target(), axis_, saved_, kAxisComputed);
}

// --- length from one axis ------------------------------------------------------------

vLengthFromAxisStep::vLengthFromAxisStep(int32_t lineId, int32_t key, int16_t axis)
    : vLineStep(lineId, key, axis) {
  if (!Ready()) return;
  sign_ = AxisValue(end_->coordinate, axis_) < AxisValue(start_->coordinate, axis_) ? -1.0 : 1.0;
  saved_ = record_->length;
}

bool vLengthFromAxisStep::Ready() const { return HasAxis() && record_ && start_ && end_; }

void vLengthFromAxisStep::Apply() {
  if (!Ready()) return;
  // A start at 1 and an end at -5 at construction fix the sign at -1, so the length is -1 * (-5 -
  // 1) = 6. If the end later moves to 4, the same sign gives -3.
  record_->length =
      sign_ * (AxisValue(end_->coordinate, axis_) - AxisValue(start_->coordinate, axis_));
  // Written directly: the length-known flag is not consulted.
  record_->lengthState =
      CombineAxisStates(DerivedAxisState(*end_, axis_), DerivedAxisState(*start_, axis_));
  record_->lengthGradient = 0.0;
}

void vLengthFromAxisStep::Backward() {
  if (!Ready()) return;
  // The derivative is the sign for the end and its negative for the start: with sign -1, a length
  // gradient of 1 adds -1 to the end and +1 to the start.
  const double g = sign_ * record_->lengthGradient;
  AxisGradient(end_->coordinate, axis_) += g;
  AxisGradient(start_->coordinate, axis_) -= g;
}

void vLengthFromAxisStep::Undo() {
  if (!Ready()) return;
  record_->length = saved_;
  record_->lengthState = vEdgePosition::kLengthKnown;
}

// --- length from both ends ------------------------------------------------------------

vLengthFromEndsStep::vLengthFromEndsStep(int32_t lineId, int32_t key) : vLineStep(lineId, key, 0) {
  if (record_) saved_ = record_->length;
}

bool vLengthFromEndsStep::Ready() const { return record_ && start_ && end_; }

void vLengthFromEndsStep::Apply() {
  if (!Ready()) return;
  applied_ = end_->coordinate.Minus(start_->coordinate);
  appliedLength_ = applied_.Length();
  record_->length = appliedLength_;
  record_->lengthState = vEdgePosition::kLengthKnown;
  record_->lengthGradient = 0.0;
}

// A step without its items stops here too: Apply returned before setting appliedLength_, which is
// still 0.0, so the pointers need no test of their own.
void vLengthFromEndsStep::Backward() {
  // Coinciding ends: the distance has no derivative there, and none is
  // passed on rather than an infinite one.
  if (appliedLength_ == 0.0) return;
  // Each derivative is a component over the distance. For applied_ = (3, 4, 0) and length 5, a
  // gradient of 1 adds 0.6 and 0.8 to the end's x and y and takes the same from the start.
  const double g = record_->lengthGradient / appliedLength_;
  for (int32_t axis = 1; axis <= 3; ++axis) {
    const double d = DirectionComponent(applied_, axis);
    AxisGradient(end_->coordinate, axis) += d * g;
    AxisGradient(start_->coordinate, axis) -= d * g;
  }
}

void vLengthFromEndsStep::Undo() {
  if (!record_) return;
  record_->length = saved_;
  record_->lengthState = vEdgePosition::kLengthKnown;
}

// --- direction from both ends ----------------------------------------------------------

vDirectionFromEndsStep::vDirectionFromEndsStep(int32_t lineId, int32_t key)
    : vLineStep(lineId, key, 0) {
  if (record_) savedDirection_ = record_->direction;
}

bool vDirectionFromEndsStep::Ready() const {
  return record_ && start_ && end_ && record_->length != 0.0;
}

void vDirectionFromEndsStep::Apply() {
  // Reset first because Ready() also depends on the length: if that is zero now, Backward must not
  // use the ends of an earlier pass.
  appliedLength_ = 0.0;
  if (!Ready()) return;
  applied_ = end_->coordinate.Minus(start_->coordinate);
  appliedLength_ = record_->length;
  // Component by component: the record's unit-vector setter would
  // normalise, and the step keeps the scale the length gives.
  record_->direction.x = applied_.x / appliedLength_;
  record_->direction.y = applied_.y / appliedLength_;
  record_->direction.z = applied_.z / appliedLength_;
  record_->directionGradient = v3DVector();
}

void vDirectionFromEndsStep::Backward() {
  // Nothing was derived from a zero length (nor without the items).
  if (appliedLength_ == 0.0) return;
  const double length = appliedLength_;
  const v3DVector& d = applied_;
  v3DVector& g = record_->directionGradient;
  for (int32_t axis = 1; axis <= 3; ++axis) {
    const double share = DirectionComponent(g, axis) / length;
    AxisGradient(end_->coordinate, axis) += share;
    AxisGradient(start_->coordinate, axis) -= share;
  }
  // The quotient d / L changes with L by -d / L^2. For d = (0, 4, 0), L = 2 and a direction
  // gradient of (0, 1, 0), the end's y gains 0.5 and the length gradient loses 4 / 4 = 1.
  record_->lengthGradient -= (d.x * g.x + d.y * g.y + d.z * g.z) / (length * length);
}

void vDirectionFromEndsStep::Undo() {
  if (!record_) return;
  record_->direction.x = savedDirection_.x;
  record_->direction.y = savedDirection_.y;
  record_->direction.z = savedDirection_.z;
}

// --- one end placed along the line from the other ---------------------------------------

vPlaceAlongLineStep::vPlaceAlongLineStep(int32_t lineId, int32_t key, bool toEnd)
    : vLineStep(lineId, key, 0), toEnd_(toEnd) {
  if (Target()) savedPoint_ = Target()->coordinate;
}

bool vPlaceAlongLineStep::Ready() const { return record_ && Target() && Source(); }

void vPlaceAlongLineStep::Apply() {
  if (!Ready()) return;
  appliedLength_ = record_->length;
  appliedDirection_ = record_->direction;
  // A factor of 0 makes the reach 0 and puts the target on the source; factor 2 with length 4 sets
  // the start back from the end by 8 times the direction.
  const double reach = (toEnd_ ? 1.0 : -1.0) * record_->directionFactor * appliedLength_;
  vPointPosition& source = *Source();
  vPointPosition& target = *Target();
  for (int32_t axis = 1; axis <= 3; ++axis) {
    const double value =
        AxisValue(source.coordinate, axis) + reach * DirectionComponent(appliedDirection_, axis);
    // The state comes from the source alone; unlike in the offset steps, the length's state does
    // not weaken it.
    SetPositionAxis(target, axis, value, DerivedAxisState(source, axis));
    AxisGradient(target.coordinate, axis) = 0.0;
  }
}

void vPlaceAlongLineStep::Backward() {
  if (!Ready()) return;
  // The factor is read again, not kept from Apply, so it must not change between the two calls.
  const double k = (toEnd_ ? 1.0 : -1.0) * record_->directionFactor;
  vAxisStateCoord& source = Source()->coordinate;
  vAxisStateCoord& target = Target()->coordinate;
  double along = 0.0;  // D . G_target
  for (int32_t axis = 1; axis <= 3; ++axis) {
    const double g = AxisGradient(target, axis);
    AxisGradient(source, axis) += g;
    along += DirectionComponent(appliedDirection_, axis) * g;
    // Product rule on source + k * L * D: a direction component gets k * L * g, and the length
    // gets k times the dot product of D and the target's gradient.
    DirectionComponent(record_->directionGradient, axis) += k * appliedLength_ * g;
  }
  record_->lengthGradient += k * along;
}

void vPlaceAlongLineStep::Undo() {
  if (!Target()) return;
  // Written past the setter, so the saved values land whatever state Apply left.
  vAxisStateCoord& target = Target()->coordinate;
  target.x = savedPoint_.x;
  target.y = savedPoint_.y;
  target.z = savedPoint_.z;
}

// --- the end points' coordinates in the line's owner ----------------------------------------

vLineAxisStep::vLineAxisStep(int32_t lineId, int32_t key, int16_t axis)
    : vLineStep(lineId, key, axis) {
  owner_ = line_ ? line_->owner : nullptr;
  // A line without an owner leaves both coordinates null, which makes Ready() false. The two ends
  // are looked up separately, so one can be found without the other.
  if (!owner_) return;
  if (line_->pointA) startCoord_ = line_->pointA->FindObjectCoord(owner_);
  if (line_->pointB) endCoord_ = line_->pointB->FindObjectCoord(owner_);
}

double vLineAxisStep::ObjectSenseSign() const {
  return line_ && line_->objectSense < 0 ? -1.0 : 1.0;
}

vObjectOffsetStep::vObjectOffsetStep(int32_t lineId, int32_t key, int16_t axis, bool toEnd,
                                     int lengthMultiple)
    : vLineAxisStep(lineId, key, axis),
      toEnd_(toEnd),
      lengthFactor_(lengthMultiple * ObjectSenseSign()) {
  if (HasAxis() && Target()) saved_ = AxisValue(*Target(), axis_);
}

bool vObjectOffsetStep::Ready() const {
  return HasAxis() && Target() && Source() && (lengthFactor_ == 0.0 || record_);
}

void vObjectOffsetStep::Apply() {
  if (!Ready()) return;
  vObjectPointCoord& source = *Source();
  double value = AxisValue(source, axis_);
  int32_t state = DerivedCoordState(source, axis_);
  if (lengthFactor_ != 0.0) {
    value += lengthFactor_ * record_->length;
    state = CombineAxisStates(state, LengthState(*record_));
  }
  // A fixed axis refuses the value, yet its gradient is cleared as well and Backward still passes
  // on what gathers there.
  SetCoordAxis(*Target(), axis_, value, state);
  CoordGradient(*Target(), axis_) = 0.0;
}

void vObjectOffsetStep::Backward() {
  if (!Ready()) return;
  const double g = CoordGradient(*Target(), axis_);
  CoordGradient(*Source(), axis_) += g;
  if (lengthFactor_ != 0.0) record_->lengthGradient += lengthFactor_ * g;
}

void vObjectOffsetStep::Undo() {
  if (HasAxis() && Target()) SetCoordAxis(*Target(), axis_, saved_, kAxisComputed);
}

// --- colinear anchor ---------------------------------------------------------------------------

vColinearAnchorStep::vColinearAnchorStep(int32_t constraintId, int32_t key, int32_t pointId,
                                         int16_t axis)
    : axis_(axis) {
  constraint_ = g_constraints ? g_constraints->FindById(constraintId) : nullptr;
  anchor_ = constraint_ ? constraint_->ColinearAnchor() : nullptr;
  vPoint* point = g_points ? FindPointById(*g_points, pointId) : nullptr;
  // GetPosition makes a missing position, unlike FindPosition in vLineStep, so building this step
  // can add one to the point.
  position_ = point ? point->GetPosition(key) : nullptr;
}

bool vColinearAnchorStep::Ready() const { return IsStepAxis(axis_) && anchor_ && position_; }

void vColinearAnchorStep::WriteBack(vAxisStateCoord& target) {
  AxisValue(target, axis_) = saved_;
  AxisStateRef(target, axis_) = kAxisComputed;
}

vColinearAnchorFromPointStep::vColinearAnchorFromPointStep(int32_t constraintId, int32_t key,
                                                           int32_t pointId, int16_t axis)
    : vColinearAnchorStep(constraintId, key, pointId, axis) {
  if (IsStepAxis(axis_) && anchor_) saved_ = AxisValue(*anchor_, axis_);
}

void vColinearAnchorFromPointStep::Apply() {
  if (!Ready()) return;
  AxisValue(*anchor_, axis_) = AxisValue(position_->coordinate, axis_);
  // Derived from the whole position, whose entered flag raises the state. The anchor has no such
  // flag, so the reverse step derives from the coordinate alone.
  AxisStateRef(*anchor_, axis_) = DerivedAxisState(*position_, axis_);
  AxisGradient(*anchor_, axis_) = 0.0;
}

void vColinearAnchorFromPointStep::Backward() {
  if (!Ready()) return;
  AxisGradient(position_->coordinate, axis_) += AxisGradient(*anchor_, axis_);
}

void vColinearAnchorFromPointStep::Undo() {
  if (IsStepAxis(axis_) && anchor_) WriteBack(*anchor_);
}

vPointFromColinearAnchorStep::vPointFromColinearAnchorStep(int32_t constraintId, int32_t key,
                                                           int32_t pointId, int16_t axis)
    : vColinearAnchorStep(constraintId, key, pointId, axis) {
  if (IsStepAxis(axis_) && position_) saved_ = AxisValue(position_->coordinate, axis_);
}

// A direct write would replace what the user entered; such an axis stays as
// entered, and its gradient stays with it.
bool vPointFromColinearAnchorStep::Writes() const {
  // Asked afresh by Apply and Backward, so the entered flag must stay the same between them.
  // Entered() counts axes from 0.
  return Ready() && !position_->Entered(axis_ - 1);
}

void vPointFromColinearAnchorStep::Apply() {
  if (!Writes()) return;
  AxisValue(position_->coordinate, axis_) = AxisValue(*anchor_, axis_);
  AxisStateRef(position_->coordinate, axis_) = DerivedAxisState(*anchor_, axis_);
  AxisGradient(position_->coordinate, axis_) = 0.0;
}

void vPointFromColinearAnchorStep::Backward() {
  if (!Writes()) return;
  AxisGradient(*anchor_, axis_) += AxisGradient(position_->coordinate, axis_);
}

void vPointFromColinearAnchorStep::Undo() {
  // The entered test is repeated because WriteBack goes past the setter and would overwrite the
  // user's value and state.
  if (IsStepAxis(axis_) && position_ && !position_->Entered(axis_ - 1)) {
    WriteBack(position_->coordinate);
  }
}
