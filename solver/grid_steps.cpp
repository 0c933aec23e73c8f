/*
 * Links a grid's frame origin, its two lattice spacings and the points on the lattice as solver
 * steps that run forwards and backwards. Constructors look up the model objects by id; Apply()
 * computes one of these quantities from the others and zeroes its gradient, and Backward() adds
 * that gradient's shares to the inputs. Values and gradients live in the shared model, so one
 * step's result can feed the next, and Backward() calls must run in the reverse order of Apply().
 * The calibration step instead hands both directions to the grid itself.
 */
#include "solver/grid_steps.h"

#include <cstdlib>

#include "model/axis_state_coord.h"
#include "model/calibration_grid.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/step_axes.h"

namespace {

// One lattice spacing of a grid with its state, measured flag and gradient.
struct SpacingRef {
  double& value;
  int32_t& state;
  int16_t& measured;
  double& gradient;

  // Works out the state from the raw state and the measured flag at the moment of the call, so a
  // change to either shows up in the next call.
  int32_t Derived() const { return AxisStateFromKind(state, measured); }
};

// The result holds references into the grid, so assigning through even a const SpacingRef changes
// the grid itself.
SpacingRef FirstSpacing(vGrid& grid) {
  return {grid.columnSpacing, grid.columnSpacingState, grid.columnSpacingKnown,
          grid.columnSpacingGradient};
}

SpacingRef SecondSpacing(vGrid& grid) {
  return {grid.rowSpacing, grid.rowSpacingState, grid.rowSpacingKnown, grid.rowSpacingGradient};
}

// How an axis (1 to 3) lies in a grid's lattice.
enum class LatticeDirection { kFirst, kSecond, kNormal, kNone };

LatticeDirection DirectionOf(const vGrid& grid, int32_t axis) {
  const int32_t first = grid.ColumnAxis();
  const int32_t second = grid.RowAxis();
  // A grid of no plane has no lattice axes at all.
  if (first == 0 || second == 0) return LatticeDirection::kNone;
  if (axis == first) return LatticeDirection::kFirst;
  if (axis == second) return LatticeDirection::kSecond;
  // With columns along axis 1 and rows along axis 2, axis 3 lands here. So would an axis outside 1
  // to 3, which callers have to rule out.
  return LatticeDirection::kNormal;
}

// The lattice record that the point has in the grid: a grid point or a
// calibration target, not a plain object coordinate.
vGridPoint* LatticeRecord(vPoint* point, const vGrid* grid) {
  if (!point || !grid) return nullptr;
  vObjectPointCoord* coord = point->FindObjectCoord(grid);
  // The static_cast below has no runtime check of its own, so this test of the type code is what
  // keeps other coordinate kinds out of it.
  if (!coord || (coord->typeCode != vGridPoint::kCode && coord->typeCode != vGridTarget::kCode)) {
    return nullptr;
  }
  return static_cast<vGridPoint*>(coord);
}

vPoint* PointWithId(int32_t pointId) {
  return g_points ? FindPointById(*g_points, pointId) : nullptr;
}

void SetPositionAxis(vPointPosition& p, int32_t axis, double value, int32_t state) {
  switch (axis) {
    case 1: p.SetX(value, state); break;
    case 2: p.SetY(value, state); break;
    // Takes 3 and also any unexpected number; the caller in this file has already passed
    // IsStepAxis() through Ready().
    default: p.SetZ(value, state); break;
  }
}

}  // namespace

// --- the grid, its frame and its points -------------------------------------------------

vGridStep::vGridStep(int32_t gridId, int32_t key) {
  grid_ = g_grids ? FindListItemById(*g_grids, gridId) : nullptr;
  if (!grid_) return;
  for (vObjectFrame* frame : grid_->frames) {
    // The loop does not stop at a match, so the last frame wins if several share the key.
    if (frame->key == key) frame_ = frame;
  }
}

vGridPointStep::vGridPointStep(int32_t gridId, int32_t key, int32_t pointId)
    : vGridStep(gridId, key) {
  vPoint* point = PointWithId(pointId);
  if (!point) return;
  position_ = point->GetPosition(key);
  lattice_ = LatticeRecord(point, grid_);
}

// --- the origin from a point ---------------------------------------------------------------

vGridOriginStep::vGridOriginStep(int32_t gridId, int32_t key, int32_t pointId, int16_t axis)
    : vGridPointStep(gridId, key, pointId), axis_(axis) {
  // Taken at construction, so Undo() returns to the origin as it was then, however many times
  // Apply() has run since.
  if (frame_) saved_ = AxisValue(*frame_, axis_);
}

bool vGridOriginStep::Ready() const { return frame_ && position_ && lattice_; }

// Steps back from the point to lattice index zero: a point at 50 in column 3 with spacing 10 gives
// an origin of 50 - 3 * 10 = 20. Along the normal the origin simply takes the point's coordinate.
void vGridOriginStep::Apply() {
  if (!Ready()) return;
  int32_t& state = AxisStateRef(*frame_, axis_);
  state = DerivedAxisState(*position_, axis_);
  const double value = AxisValue(position_->coordinate, axis_);
  double& origin = AxisValue(*frame_, axis_);
  switch (DirectionOf(*grid_, axis_)) {
    case LatticeDirection::kFirst: {
      const SpacingRef spacing = FirstSpacing(*grid_);
      origin = value - lattice_->column * spacing.value;
      // At index 0 the spacing is multiplied away, so its state must not influence the origin's.
      if (lattice_->column != 0) state = CombineAxisStates(state, spacing.Derived());
      break;
    }
    case LatticeDirection::kSecond: {
      const SpacingRef spacing = SecondSpacing(*grid_);
      origin = value - lattice_->row * spacing.value;
      if (lattice_->row != 0) state = CombineAxisStates(state, spacing.Derived());
      break;
    }
    case LatticeDirection::kNormal:
      origin = value;
      break;
    case LatticeDirection::kNone:
      return;
  }
  AxisGradient(*frame_, axis_) = 0.0;
}

// Differentiates value - index * spacing: the point receives the gradient unchanged and the
// spacing receives it times minus the index. For column 3 and a gradient of 2, the point gains 2
// and the spacing loses 6.
void vGridOriginStep::Backward() {
  if (!Ready()) return;
  const double g = AxisGradient(*frame_, axis_);
  AxisGradient(position_->coordinate, axis_) += g;
  switch (DirectionOf(*grid_, axis_)) {
    case LatticeDirection::kFirst:
      FirstSpacing(*grid_).gradient -= lattice_->column * g;
      break;
    case LatticeDirection::kSecond:
      SecondSpacing(*grid_).gradient -= lattice_->row * g;
      break;
    default:
      break;
  }
}

void vGridOriginStep::Undo() {
  // Restores the value alone; the state and gradient stay as Apply() and Backward() left them.
  if (frame_) AxisValue(*frame_, axis_) = saved_;
}

// --- a point from the origin --------------------------------------------------------------------

vGridPointFromOriginStep::vGridPointFromOriginStep(int32_t gridId, int32_t key, int32_t pointId,
                                                   int16_t axis)
    : vGridPointStep(gridId, key, pointId), axis_(axis) {}

bool vGridPointFromOriginStep::Ready() const {
  return IsStepAxis(axis_) && frame_ && position_ && lattice_ &&
         DirectionOf(*grid_, axis_) != LatticeDirection::kNone;
}

// The inverse of the origin step: origin 20, column 3 and spacing 10 place the point at 50. Value
// and state are gathered first and written together through the position's setter.
void vGridPointFromOriginStep::Apply() {
  if (!Ready()) return;
  double value = AxisValue(*frame_, axis_);
  int32_t state = DerivedAxisState(*frame_, axis_);
  const LatticeDirection direction = DirectionOf(*grid_, axis_);
  if (direction != LatticeDirection::kNormal) {
    const bool first = direction == LatticeDirection::kFirst;
    const SpacingRef spacing = first ? FirstSpacing(*grid_) : SecondSpacing(*grid_);
    const int32_t index = first ? lattice_->column : lattice_->row;
    value += index * spacing.value;
    if (index != 0) state = CombineAxisStates(state, spacing.Derived());
  }
  SetPositionAxis(*position_, axis_, value, state);
  AxisGradient(position_->coordinate, axis_) = 0.0;
}

void vGridPointFromOriginStep::Backward() {
  if (!Ready()) return;
  const double g = AxisGradient(position_->coordinate, axis_);
  AxisGradient(*frame_, axis_) += g;
  switch (DirectionOf(*grid_, axis_)) {
    case LatticeDirection::kFirst:
      // The sign is opposite to the origin step's because the spacing is added here: column 3 and
      // a gradient of 2 add 6.
      FirstSpacing(*grid_).gradient += lattice_->column * g;
      break;
    case LatticeDirection::kSecond:
      SecondSpacing(*grid_).gradient += lattice_->row * g;
      break;
    default:
      break;
  }
}

// --- a spacing from two points --------------------------------------------------------------------

vGridTwoPointStep::vGridTwoPointStep(int32_t gridId, int32_t key, int32_t pointAId,
                                     int32_t pointBId, bool alongSecond)
    : vGridStep(gridId, key), alongSecond_(alongSecond) {
  vPoint* a = PointWithId(pointAId);
  vPoint* b = PointWithId(pointBId);
  if (a) positionA_ = a->GetPosition(key);
  if (b) positionB_ = b->GetPosition(key);
  latticeA_ = LatticeRecord(a, grid_);
  latticeB_ = LatticeRecord(b, grid_);
  if (!grid_) return;
  saved_ = alongSecond_ ? grid_->rowSpacing : grid_->columnSpacing;
  if (!latticeA_ || !latticeB_) return;
  const int32_t indexA = alongSecond_ ? latticeA_->row : latticeA_->column;
  const int32_t indexB = alongSecond_ ? latticeB_->row : latticeB_->column;
  steps_ = std::abs(indexB - indexA);
  // Distance and direction are kept apart so that the spacing comes out the same whichever point
  // is named first. Columns 5 and 2 give 3 steps and sign -1; with coordinates 50 and 20, Apply()
  // gets -1 * (20 - 50) / 3 = 10.
  sign_ = indexB < indexA ? -1.0 : 1.0;
}

int32_t vGridTwoPointStep::Axis() const {
  return alongSecond_ ? grid_->RowAxis() : grid_->ColumnAxis();
}

bool vGridTwoPointStep::Ready() const {
  // The grid test must precede Axis(), which dereferences the grid. Points sharing a column or row
  // along the chosen direction have zero steps and are refused, which also protects the divisions
  // by steps_.
  return grid_ && positionA_ && positionB_ && steps_ != 0 && IsStepAxis(Axis());
}

void vGridTwoPointStep::Apply() {
  if (!Ready()) return;
  const int32_t axis = Axis();
  const SpacingRef spacing = alongSecond_ ? SecondSpacing(*grid_) : FirstSpacing(*grid_);
  spacing.value = sign_ *
                  (AxisValue(positionB_->coordinate, axis) - AxisValue(positionA_->coordinate, axis)) /
                  steps_;
  // The second point's entered flag is not consulted.
  spacing.state = CombineAxisStates(DerivedAxisState(*positionA_, axis),
                                    DerivedAxisState(positionB_->coordinate, axis));
  spacing.gradient = 0.0;
}

void vGridTwoPointStep::Backward() {
  if (!Ready()) return;
  const int32_t axis = Axis();
  const SpacingRef spacing = alongSecond_ ? SecondSpacing(*grid_) : FirstSpacing(*grid_);
  // Scaling by sign over steps matches the quotient in Apply(). For columns 5 and 2, a spacing
  // gradient of 6 becomes -2, so the second point loses 2 and the first gains 2.
  const double g = sign_ * spacing.gradient / steps_;
  AxisGradient(positionB_->coordinate, axis) += g;
  AxisGradient(positionA_->coordinate, axis) -= g;
}

void vGridTwoPointStep::Undo() {
  if (!grid_) return;
  (alongSecond_ ? grid_->rowSpacing : grid_->columnSpacing) = saved_;
}

// --- one spacing from the other ----------------------------------------------------------------------

vGridSpacingCopyStep::vGridSpacingCopyStep(int32_t gridId, int32_t key, bool toFirst)
    : vGridStep(gridId, key), toFirst_(toFirst) {
  if (grid_) saved_ = toFirst_ ? grid_->columnSpacing : grid_->rowSpacing;
}

void vGridSpacingCopyStep::Apply() {
  if (!grid_) return;
  const SpacingRef target = toFirst_ ? FirstSpacing(*grid_) : SecondSpacing(*grid_);
  const SpacingRef source = toFirst_ ? SecondSpacing(*grid_) : FirstSpacing(*grid_);
  target.value = source.value;
  // Copies the raw state, not Derived(), and leaves the target's measured flag alone, so the two
  // spacings may still derive different states.
  target.state = source.state;
  target.gradient = 0.0;
}

void vGridSpacingCopyStep::Backward() {
  if (!grid_) return;
  const SpacingRef target = toFirst_ ? FirstSpacing(*grid_) : SecondSpacing(*grid_);
  const SpacingRef source = toFirst_ ? SecondSpacing(*grid_) : FirstSpacing(*grid_);
  // A plain copy has derivative one, so the gradient passes on unscaled, added to whatever the
  // source already holds from other uses.
  source.gradient += target.gradient;
}

void vGridSpacingCopyStep::Undo() {
  if (grid_) (toFirst_ ? grid_->columnSpacing : grid_->rowSpacing) = saved_;
}

// --- the calibration grid's targets ----------------------------------------------------------------------

vCalibrationGridStep::vCalibrationGridStep(int32_t gridId) {
  vGrid* grid = g_grids ? FindListItemById(*g_grids, gridId) : nullptr;
  // The cast yields null for a missing grid as well as for one of another kind, and both then turn
  // Apply() and Backward() into no-ops.
  grid_ = dynamic_cast<vCalibrationGrid*>(grid);
}

void vCalibrationGridStep::Apply() {
  if (grid_) grid_->PlaceTargets();
}

void vCalibrationGridStep::Backward() {
  if (grid_) grid_->AccumulateTargetGradients();
}
