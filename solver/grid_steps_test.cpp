// The grid steps: the lattice origin from a grid point, a grid point from the
// origin, the spacings from two grid points or from each other, and the
// calibration grid's targets. An XY grid pins which index and spacing go
// with which axis; values and states by table; Backward by finite
// differences.

#include "solver/grid_steps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/calibration_grid.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/adjustment_test_rig.h"
#include "solver/step_gradient_check.h"

namespace grid_steps_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::AxisScalars;
using tsy::testing::Join;
using tsy::testing::StepGradientCheck;
using tsy::testing::StepScalar;

void Place(vAxisStateCoord& c, double x, double y, double z, int32_t state) {
  c.x = x;
  c.y = y;
  c.z = z;
  c.stateX = c.stateY = c.stateZ = state;
}

class GridStepTest : public ::testing::Test {
 protected:
  // A grid of the plane kind with its key-0 frame at (999, 999, 999), no
  // axis set; first spacing 10 computed from points (derived state 3),
  // second spacing 20 measured (derived state 5).
  vGrid* MakeGrid(int32_t planeKind) {
    grid = new vGrid();
    grid->planeKind = planeKind;
    grid->columnSpacing = 10.0;
    grid->columnSpacingState = vEdgePosition::kLengthComputed;
    grid->columnSpacingKnown = 0;
    grid->rowSpacing = 20.0;
    grid->rowSpacingState = kAxisComputed;
    grid->rowSpacingKnown = 1;
    frame = new vObjectFrame(grid, 0);
    Place(*frame, 999, 999, 999, kAxisNotSet);
    return grid;
  }

  // A point at lattice place (i, j) of the grid, its key-0 position placed.
  vPointPosition* LatticePoint(int32_t i, int32_t j, const v3DPoint& at,
                               int32_t state = kAxisComputed) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    new vGridPoint(grid, point, i, j);
    vPointPosition* position = point->GetPosition(0);
    Place(position->coordinate, at.x, at.y, at.z, state);
    return position;
  }

  static int32_t IdOf(const vPointPosition* p) { return p->Point()->Id(); }

  std::vector<StepScalar> Spacings() {
    return {{"first spacing", &grid->columnSpacing, &grid->columnSpacingGradient},
            {"second spacing", &grid->rowSpacing, &grid->rowSpacingGradient}};
  }

  AdjustmentRig rig;
  vGrid* grid = nullptr;
  vObjectFrame* frame = nullptr;
};

TEST_F(GridStepTest, AnXYGridPutsTheFirstIndexAlongXAndTheSecondAlongY) {
  // Lattice origin (100, 200, 7); first spacing 10 along X counted by the
  // first index, second spacing 25 along Y counted by the second index.
  MakeGrid(kKindPlaneXY);
  grid->columnSpacing = grid->rowSpacing = 1.0;
  vPointPosition* a = LatticePoint(3, 2, {130, 250, 7});
  vPointPosition* b = LatticePoint(1, 4, {110, 300, 7});
  vPointPosition* c = LatticePoint(5, 0, {0, 0, 0}, kAxisNotSet);

  // The rule base's row spacing is the first one, its column spacing the
  // second one.
  vGridRowSpacingStep rows(grid->Id(), 0, IdOf(a), IdOf(b));
  vGridColumnSpacingStep columns(grid->Id(), 0, IdOf(a), IdOf(b));
  rows.Apply();
  columns.Apply();
  EXPECT_DOUBLE_EQ(grid->columnSpacing, 10.0);
  EXPECT_DOUBLE_EQ(grid->rowSpacing, 25.0);

  vGridOriginXStep x(grid->Id(), 0, IdOf(a));
  vGridOriginYStep y(grid->Id(), 0, IdOf(a));
  vGridOriginZStep z(grid->Id(), 0, IdOf(a));
  x.Apply();
  y.Apply();
  z.Apply();
  EXPECT_DOUBLE_EQ(frame->x, 100.0);
  EXPECT_DOUBLE_EQ(frame->y, 200.0);
  EXPECT_DOUBLE_EQ(frame->z, 7.0);

  for (int16_t axis = 1; axis <= 3; ++axis) {
    vGridPointFromOriginStep(grid->Id(), 0, IdOf(c), axis).Apply();
  }
  EXPECT_DOUBLE_EQ(c->coordinate.x, 150.0);
  EXPECT_DOUBLE_EQ(c->coordinate.y, 200.0);
  EXPECT_DOUBLE_EQ(c->coordinate.z, 7.0);
}

TEST_F(GridStepTest, TheStepsReadTheLatticeAsTheCalibrationGridPlacesIt) {
  // The calibration sheet is an XY grid whose target 0 stands at the
  // origin unturned: its points are where the model puts lattice points.
  auto* sheet = new vCalibrationGrid();
  grid = sheet;
  sheet->columnSpacing = 71.2;
  sheet->rowSpacing = 50.0;
  frame = new vObjectFrame(sheet, 0);
  Place(*frame, 999, 999, 999, kAxisNotSet);
  vPoint* p = new vPoint(g_pointIdCounter + 1);
  vPoint* q = new vPoint(g_pointIdCounter + 1);
  new vGridTarget(sheet, p, 4, 1);
  new vGridTarget(sheet, q, 1, 3);
  vCalibrationGridStep place(sheet->Id());
  place.Apply();
  vPointPosition* pp = p->FindPosition(0);
  ASSERT_NE(pp, nullptr);
  EXPECT_DOUBLE_EQ(pp->coordinate.x, 4 * 71.2);
  EXPECT_DOUBLE_EQ(pp->coordinate.y, 50.0);

  sheet->columnSpacing = sheet->rowSpacing = 0.0;
  vGridRowSpacingStep(sheet->Id(), 0, p->Id(), q->Id()).Apply();
  vGridColumnSpacingStep(sheet->Id(), 0, p->Id(), q->Id()).Apply();
  EXPECT_DOUBLE_EQ(sheet->columnSpacing, 71.2);
  EXPECT_DOUBLE_EQ(sheet->rowSpacing, 50.0);
  vGridOriginXStep(sheet->Id(), 0, q->Id()).Apply();
  vGridOriginYStep(sheet->Id(), 0, q->Id()).Apply();
  EXPECT_NEAR(frame->x, 0.0, 1e-12);
  EXPECT_NEAR(frame->y, 0.0, 1e-12);
}

struct OriginCase {
  int32_t planeKind;
  int16_t axis;
  double value;  // the origin's value afterwards
  int32_t state;
};

TEST_F(GridStepTest, OriginStepsTakeAwayTheOffsetAlongTheirAxis) {
  // Point (i = 2, j = 3) at (50, 60, 70), computed (c = 4); first spacing
  // 10 with c = 3, second spacing 20 with c = 5.
  const OriginCase cases[] = {
      {kKindPlaneXY, 1, 30.0, kAxisDerivedApprox},    // first axis
      {kKindPlaneXY, 2, 0.0, kAxisDerivedComputed},   // second axis
      {kKindPlaneXY, 3, 70.0, kAxisDerivedComputed},  // normal
      {kKindPlaneYZ, 1, 50.0, kAxisDerivedComputed},
      {kKindPlaneYZ, 2, 40.0, kAxisDerivedApprox},
      {kKindPlaneYZ, 3, 10.0, kAxisDerivedComputed},
      {kKindPlaneZX, 1, -10.0, kAxisDerivedComputed},
      {kKindPlaneZX, 2, 60.0, kAxisDerivedComputed},
      {kKindPlaneZX, 3, 50.0, kAxisDerivedApprox},
      // No plane: only the state is taken.
      {kKindNone, 1, 999.0, kAxisDerivedComputed},
      {kKindNone, 3, 999.0, kAxisDerivedComputed},
  };
  for (const OriginCase& c : cases) {
    SCOPED_TRACE("plane " + std::to_string(c.planeKind) + " axis " + std::to_string(c.axis));
    MakeGrid(c.planeKind);
    vPointPosition* p = LatticePoint(2, 3, {50, 60, 70});
    std::unique_ptr<vSolverStep> step;
    if (c.axis == 1) step = std::make_unique<vGridOriginXStep>(grid->Id(), 0, IdOf(p));
    if (c.axis == 2) step = std::make_unique<vGridOriginYStep>(grid->Id(), 0, IdOf(p));
    if (c.axis == 3) step = std::make_unique<vGridOriginZStep>(grid->Id(), 0, IdOf(p));
    step->Apply();
    EXPECT_DOUBLE_EQ(frame->vAxisStateCoord::Value(c.axis - 1), c.value);
    EXPECT_EQ(frame->vAxisStateCoord::State(c.axis - 1), c.state);
    // Undo puts the value back and leaves the state.
    step->Undo();
    EXPECT_EQ(frame->vAxisStateCoord::Value(c.axis - 1), 999.0);
    EXPECT_EQ(frame->vAxisStateCoord::State(c.axis - 1), c.state);
  }
}

TEST_F(GridStepTest, AnIndexOfZeroOrTheNormalAxisUsesNoSpacing) {
  // Spacings of no state would weaken any value computed with them to 0.
  MakeGrid(kKindPlaneXY);
  grid->columnSpacingState = grid->rowSpacingState = kAxisNotSet;
  grid->rowSpacingKnown = 0;
  vPointPosition* p = LatticePoint(0, 3, {50, 60, 70});
  p->enteredZ = 1;
  vGridOriginXStep(grid->Id(), 0, IdOf(p)).Apply();
  vGridOriginYStep(grid->Id(), 0, IdOf(p)).Apply();
  vGridOriginZStep(grid->Id(), 0, IdOf(p)).Apply();
  EXPECT_EQ(frame->x, 50.0);  // first index 0: the point's own value and state
  EXPECT_EQ(frame->stateX, kAxisDerivedComputed);
  EXPECT_EQ(frame->y, 0.0);
  EXPECT_EQ(frame->stateY, kAxisNotSet);
  EXPECT_EQ(frame->z, 70.0);  // normal: never a spacing state
  EXPECT_EQ(frame->stateZ, kAxisDerivedEntered);
}

TEST_F(GridStepTest, PointsFollowTheOriginThroughTheSetter) {
  MakeGrid(kKindPlaneYZ);  // first axis Y, second Z, normal X
  Place(*frame, 5, 6, 7, kAxisComputed);  // c = 4
  vPointPosition* p = LatticePoint(1, 2, {0, 0, 0}, kAxisNotSet);
  p->enteredX = 1;
  for (int16_t axis : {0, 1, 2, 3, 4}) {
    vGridPointFromOriginStep step(grid->Id(), 0, IdOf(p), axis);
    step.Apply();
    step.Undo();  // keeps nothing, undoes nothing
  }
  EXPECT_EQ(p->coordinate.x, 0.0);  // entered: kept
  EXPECT_EQ(p->coordinate.stateX, kAxisNotSet);
  EXPECT_EQ(p->coordinate.y, 16.0);
  EXPECT_EQ(p->coordinate.stateY, kAxisDerivedApprox);
  EXPECT_EQ(p->coordinate.z, 47.0);
  EXPECT_EQ(p->coordinate.stateZ, kAxisDerivedComputed);

  // A better state keeps its value too; a grid of no plane sets nothing.
  p->coordinate.stateY = kAxisDerivedEntered;
  frame->y = 100.0;
  vGridPointFromOriginStep(grid->Id(), 0, IdOf(p), 2).Apply();
  EXPECT_EQ(p->coordinate.y, 16.0);
  grid->planeKind = kKindNone;
  frame->z = 100.0;
  vGridPointFromOriginStep(grid->Id(), 0, IdOf(p), 3).Apply();
  EXPECT_EQ(p->coordinate.z, 47.0);
}

TEST_F(GridStepTest, SpacingFromTwoPointsDividesByTheStepsBetweenThem) {
  MakeGrid(kKindPlaneXY);
  // Second indices 2 and 5, three cells apart along Y.
  vPointPosition* a = LatticePoint(1, 2, {0, 40, 0});
  vPointPosition* b = LatticePoint(1, 5, {0, 100, 0});
  a->enteredY = b->enteredY = 1;
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "in order");
    grid->rowSpacing = 0.0;
    vGridColumnSpacingStep step(grid->Id(), 0, IdOf(swapped ? b : a), IdOf(swapped ? a : b));
    step.Apply();
    EXPECT_DOUBLE_EQ(grid->rowSpacing, 20.0);
    // The first point's entered flag counts, the second's does not.
    EXPECT_EQ(grid->rowSpacingState, kAxisDerivedComputed);
    EXPECT_EQ(grid->columnSpacing, 10.0);
    grid->rowSpacingGradient = 3.0;
    a->coordinate.auxY = b->coordinate.auxY = 0.0;
    step.Backward();
    EXPECT_DOUBLE_EQ(b->coordinate.auxY, 1.0);
    EXPECT_DOUBLE_EQ(a->coordinate.auxY, -1.0);
    step.Undo();
    EXPECT_EQ(grid->rowSpacing, 0.0);
  }
  // Two points of one lattice line give no spacing.
  vGridRowSpacingStep same(grid->Id(), 0, IdOf(a), IdOf(b));
  same.Apply();
  same.Backward();
  EXPECT_EQ(grid->columnSpacing, 10.0);
}

TEST_F(GridStepTest, OneSpacingTakesTheOther) {
  MakeGrid(kKindPlaneXY);
  vGridRowFromColumnSpacingStep toFirst(grid->Id(), 0);
  toFirst.Apply();
  EXPECT_EQ(grid->columnSpacing, 20.0);
  EXPECT_EQ(grid->columnSpacingState, kAxisComputed);
  grid->columnSpacingGradient = 0.5;
  grid->rowSpacingGradient = 1.0;
  toFirst.Backward();
  EXPECT_EQ(grid->rowSpacingGradient, 1.5);
  toFirst.Undo();
  EXPECT_EQ(grid->columnSpacing, 10.0);

  grid->columnSpacingState = vEdgePosition::kLengthComputed;  // Undo left the state
  vGridColumnFromRowSpacingStep toSecond(grid->Id(), 0);
  toSecond.Apply();
  EXPECT_EQ(grid->rowSpacing, 10.0);
  EXPECT_EQ(grid->rowSpacingState, vEdgePosition::kLengthComputed);
  toSecond.Undo();
  EXPECT_EQ(grid->rowSpacing, 20.0);
}

TEST_F(GridStepTest, MissingItemsMakeStepsThatDoNothing) {
  MakeGrid(kKindPlaneXY);
  vPointPosition* p = LatticePoint(2, 3, {50, 60, 70});
  // A point with a plain coordinate in the grid, and one not in it at all.
  vPoint* plain = new vPoint(g_pointIdCounter + 1);
  new vObjectPointCoord(grid, plain);
  vPoint* outside = new vPoint(g_pointIdCounter + 1);
  std::vector<std::unique_ptr<vSolverStep>> steps;
  steps.push_back(std::make_unique<vGridOriginXStep>(grid->Id() + 50, 0, IdOf(p)));
  steps.push_back(std::make_unique<vGridOriginXStep>(grid->Id(), 4, IdOf(p)));  // no frame
  steps.push_back(std::make_unique<vGridOriginXStep>(grid->Id(), 0, plain->Id()));
  steps.push_back(std::make_unique<vGridOriginYStep>(grid->Id(), 0, outside->Id()));
  steps.push_back(std::make_unique<vGridPointFromOriginStep>(grid->Id(), 0, plain->Id(), 1));
  steps.push_back(std::make_unique<vGridRowSpacingStep>(grid->Id(), 0, IdOf(p), outside->Id()));
  steps.push_back(std::make_unique<vGridColumnFromRowSpacingStep>(grid->Id() + 50, 0));
  steps.push_back(std::make_unique<vCalibrationGridStep>(grid->Id()));  // not a calibration grid
  for (auto& step : steps) {
    step->Apply();
    step->Backward();
    step->Undo();
  }
  EXPECT_EQ(frame->x, 999.0);
  EXPECT_EQ(frame->y, 999.0);
  EXPECT_EQ(frame->stateX, kAxisNotSet);
  EXPECT_EQ(grid->columnSpacing, 10.0);
  EXPECT_EQ(grid->rowSpacing, 20.0);
  EXPECT_EQ(plain->FindPosition(0)->coordinate.x, 0.0);
  EXPECT_EQ(grid->frames.Count(), 1);
}

// --- gradients ------------------------------------------------------------------------------

TEST_F(GridStepTest, OriginAndPointGradientsMatchDifferences) {
  for (int32_t planeKind : {kKindPlaneXY, kKindPlaneYZ, kKindPlaneZX}) {
    MakeGrid(planeKind);
    vPointPosition* located = LatticePoint(2, 3, {50, 60, 70});
    vPointPosition* free = LatticePoint(4, 1, {0, 0, 0}, kAxisNotSet);
    Place(*frame, 5, 6, 7, kAxisComputed);
    const auto framed = AxisScalars("F", *frame);
    for (int16_t axis = 1; axis <= 3; ++axis) {
      SCOPED_TRACE("plane " + std::to_string(planeKind) + " axis " + std::to_string(axis));
      std::unique_ptr<vSolverStep> origin;
      if (axis == 1) origin = std::make_unique<vGridOriginXStep>(grid->Id(), 0, IdOf(located));
      if (axis == 2) origin = std::make_unique<vGridOriginYStep>(grid->Id(), 0, IdOf(located));
      if (axis == 3) origin = std::make_unique<vGridOriginZStep>(grid->Id(), 0, IdOf(located));
      StepGradientCheck(*origin, Join(AxisScalars("P", located->coordinate), Spacings()),
                        {framed[axis - 1]})
          .Expect();
      vGridPointFromOriginStep point(grid->Id(), 0, IdOf(free), axis);
      StepGradientCheck(point, Join(framed, Spacings()),
                        {AxisScalars("P", free->coordinate)[axis - 1]})
          .Expect();
    }
  }
}

TEST_F(GridStepTest, SpacingGradientsMatchDifferences) {
  MakeGrid(kKindPlaneZX);  // first axis Z, second X
  vPointPosition* a = LatticePoint(5, 1, {3, 4, 5});
  vPointPosition* b = LatticePoint(2, 4, {-6, 7, 9});
  const auto ends = Join(AxisScalars("A", a->coordinate), AxisScalars("B", b->coordinate));
  const auto spacings = Spacings();
  {
    SCOPED_TRACE("row spacing");
    vGridRowSpacingStep step(grid->Id(), 0, IdOf(a), IdOf(b));
    StepGradientCheck(step, Join(ends, {spacings[1]}), {spacings[0]}).Expect();
  }
  {
    SCOPED_TRACE("column spacing");
    vGridColumnSpacingStep step(grid->Id(), 0, IdOf(a), IdOf(b));
    StepGradientCheck(step, Join(ends, {spacings[0]}), {spacings[1]}).Expect();
  }
  {
    SCOPED_TRACE("row from column");
    vGridRowFromColumnSpacingStep step(grid->Id(), 0);
    StepGradientCheck(step, {spacings[1]}, {spacings[0]}).Expect();
  }
  {
    SCOPED_TRACE("column from row");
    vGridColumnFromRowSpacingStep step(grid->Id(), 0);
    StepGradientCheck(step, {spacings[0]}, {spacings[1]}).Expect();
  }
}

TEST_F(GridStepTest, CalibrationTargetGradientsMatchDifferences) {
  auto* sheet = new vCalibrationGrid();
  grid = sheet;
  sheet->columnSpacing = 71.2;
  sheet->rowSpacing = 65.0;
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    sheet->targetAngle[k] = 0.1 * (k + 1);
    sheet->targetOriginX[k] += 3.0 * k;
    sheet->targetOriginY[k] -= 2.0 * k;
  }
  std::vector<StepScalar> targets;
  // One point in each target, away from its target's corner.
  const int32_t cells[][2] = {{1, 2}, {8, 1}, {3, 6}, {7, 5}};
  for (const auto& cell : cells) {
    vPoint* point = new vPoint(g_pointIdCounter + 1);
    auto* target = new vGridTarget(sheet, point, cell[0], cell[1]);
    auto axes = AxisScalars("target " + std::to_string(target->target),
                            point->GetPosition(0)->coordinate);
    targets.push_back(axes[0]);
    targets.push_back(axes[1]);
  }
  std::vector<StepScalar> sources = Spacings();
  for (int k = 0; k < vCalibrationGrid::kTargets; ++k) {
    const std::string n = std::to_string(k);
    sources.push_back({"x0 " + n, &sheet->targetOriginX[k], &sheet->originXGradient[k]});
    sources.push_back({"y0 " + n, &sheet->targetOriginY[k], &sheet->originYGradient[k]});
    sources.push_back({"angle " + n, &sheet->targetAngle[k], &sheet->angleGradient[k]});
  }
  vCalibrationGridStep step(sheet->Id());
  StepGradientCheck(step, sources, targets).Expect();
}

}  // namespace

}  // namespace grid_steps_test
