// The steps that carry lengths and directions between lines and constraints,
// the proportional-length step and the lens focal step: forward, backward
// and undo.

#include "solver/constraint_steps.h"

#include <gtest/gtest.h>

#include "solver/adjustment_test_rig.h"
#include "solver/lens_focal_step.h"

namespace constraint_steps_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::SolverOnlyConstraint;

// gtest builds a new fixture for each test, so the rig starts fresh and the ids used in one test
// need not avoid those of another.
class ConstraintStepTest : public ::testing::Test {
 protected:
  // Makes a line between two new points and returns its record for key 0, the same 0 that the
  // steps below get as their second argument. The length is written straight into the record, so
  // it need not match the distance of 1 between the ends. The length state is left alone, and a
  // test that needs a known length sets it.
  vEdgePosition* NewLine(double length) {
    vEdge* line = new vEdge(kKindNone, kKindNone, rig.AddPoint(v3DPoint(0, 0, 0))->Point(),
                            rig.AddPoint(v3DPoint(1, 0, 0))->Point(), rig.project.currentObject, 2, 0);
    vEdgePosition* record = line->FindPosition(0);
    record->length = length;
    return record;
  }
  int32_t IdOf(vEdgePosition* record) { return record->line->Id(); }

  AdjustmentRig rig;
};

TEST_F(ConstraintStepTest, EqualLengthCarriesTheFirstLinesLengthToTheSecond) {
  auto* equal = new SolverOnlyConstraint(11, true);
  vEdgePosition* first = NewLine(4.0);
  vEdgePosition* second = NewLine(9.0);
  // Without a known length the constraint would get kAxisNotSet instead of the derived state
  // checked below.
  first->lengthState = vEdgePosition::kLengthKnown;
  vLengthToConstraintStep in(11, 0, IdOf(first));
  vConstraintToLengthStep out(11, 0, IdOf(second));

  // Two lengths go through the same pair of steps, which shows that Apply reads its source anew on
  // each pass.
  for (double length : {4.0, 6.5}) {
    first->length = length;
    // The 99.0 is junk that has to be gone after Apply. A zero here would hide a missing reset.
    equal->length.gradient = 99.0;
    second->lengthGradient = 99.0;
    // The constraint is filled before it is read. In the other order the second line would get the
    // constraint's older length: 0.0 on the first pass, 4.0 on the second.
    in.Apply();
    out.Apply();
    EXPECT_EQ(second->length, length);
    // Each target starts the pass with a cleared accumulator.
    EXPECT_EQ(equal->length.gradient, 0.0);
    EXPECT_EQ(second->lengthGradient, 0.0);
  }
  EXPECT_EQ(equal->length.axisState, kAxisDerivedComputed);
  EXPECT_EQ(second->lengthState, kAxisDerivedComputed);

  // Backwards, tail to head: the second line's slope reaches the first.
  second->lengthGradient = 0.25;
  // Starting from 1.0 shows that Backward adds to the source's slope: 1.0 + 0.25 = 1.25.
  // Overwriting would leave 0.25.
  first->lengthGradient = 1.0;
  out.Backward();
  in.Backward();
  EXPECT_EQ(equal->length.gradient, 0.25);
  EXPECT_EQ(first->lengthGradient, 1.25);

  // Two passes have run, yet 9.0 comes back and not the 4.0 that the second pass found, so a
  // repeated Apply must not renew the saved value.
  out.Undo();
  in.Undo();
  EXPECT_EQ(second->length, 9.0);
  EXPECT_EQ(equal->length.length, 0.0);
}

TEST_F(ConstraintStepTest, LengthStateBecomesTheConstraintsAxisState) {
  auto* equal = new SolverOnlyConstraint(12, true);
  vEdgePosition* line = NewLine(2.0);
  vLengthToConstraintStep step(12, 0, IdOf(line));
  struct Case {
    int32_t lengthState;
    int16_t lengthKnown;
    int32_t axisState;
  };
  // The first row has no length state but a set lengthKnown flag, and the flag alone makes the
  // axis count as entered. The rows share one step and one constraint, so the last row also checks
  // that a source without any state resets the kAxisDerivedComputed left by the row before.
  const Case cases[] = {{vEdgePosition::kLengthNone, 1, kAxisDerivedEntered},
                        {vEdgePosition::kLengthComputed, 0, kAxisDerivedApprox},
                        {vEdgePosition::kLengthKnown, 0, kAxisDerivedComputed},
                        {vEdgePosition::kLengthNone, 0, kAxisNotSet}};
  for (const Case& c : cases) {
    line->lengthState = c.lengthState;
    line->lengthKnown = c.lengthKnown;
    step.Apply();
    EXPECT_EQ(equal->length.axisState, c.axisState);
    EXPECT_EQ(equal->length.lengthKnown, c.lengthKnown);
  }
}

TEST_F(ConstraintStepTest, ParallelCarriesTheDirection) {
  // The second argument picks the kind: true gives a constraint that carries a length, false one
  // that carries a direction.
  auto* parallel = new SolverOnlyConstraint(13, false);
  vEdgePosition* first = NewLine(1.0);
  vEdgePosition* second = NewLine(1.0);
  first->direction.SetXYZ(0.0, 0.6, 0.8);
  second->direction.SetXYZ(1.0, 0.0, 0.0);
  vDirectionToConstraintStep in(13, 0, IdOf(first));
  vConstraintToDirectionStep out(13, 0, IdOf(second));
  second->directionGradient = v3DVector(5, 5, 5);
  in.Apply();
  out.Apply();
  EXPECT_EQ(parallel->direction.directionSet, 1);
  EXPECT_EQ(second->direction.y, 0.6);
  EXPECT_EQ(second->direction.z, 0.8);
  EXPECT_EQ(second->directionGradient.x, 0.0);

  // The slope passes through the constraint unchanged and is added to the ones already on the
  // first line: (1, 2, 3) + (1, 1, 1) = (2, 3, 4).
  second->directionGradient = v3DVector(1, 2, 3);
  first->directionGradient = v3DVector(1, 1, 1);
  out.Backward();
  in.Backward();
  EXPECT_EQ(first->directionGradient.x, 2.0);
  EXPECT_EQ(first->directionGradient.y, 3.0);
  EXPECT_EQ(first->directionGradient.z, 4.0);

  out.Undo();
  EXPECT_EQ(second->direction.x, 1.0);
  in.Undo();
  EXPECT_EQ(parallel->direction.direction.x, 1.0);  // the default it had
}

TEST_F(ConstraintStepTest, ProportionalLengthScalesValueAndSlope) {
  vEdgePosition* first = NewLine(3.0);
  vEdgePosition* second = NewLine(1.0);
  first->lengthState = vEdgePosition::kLengthKnown;
  vProportionalLengthStep step(2.0, 0, IdOf(first), IdOf(second));
  step.Apply();
  EXPECT_EQ(second->length, 6.0);
  EXPECT_EQ(second->lengthState, kAxisDerivedComputed);
  // By the chain rule the factor applies to the slope as well: 0.5 * 2.0 = 1.0 reaches the first
  // line.
  second->lengthGradient = 0.5;
  step.Backward();
  EXPECT_EQ(first->lengthGradient, 1.0);
  step.Undo();
  EXPECT_EQ(second->length, 1.0);
  // Here Undo has to bring back the length state too, not just the value.
  EXPECT_EQ(second->lengthState, vEdgePosition::kLengthNone);
}

TEST_F(ConstraintStepTest, StepsWithoutTheirItemsDoNothing) {
  auto* equal = new SolverOnlyConstraint(14, true);
  auto* parallel = new SolverOnlyConstraint(15, false);
  vEdgePosition* line = NewLine(3.0);
  // Unknown ids, and a constraint of the other kind.
  vLengthToConstraintStep noConstraint(99, 0, IdOf(line));
  vConstraintToLengthStep noLine(14, 0, 999);
  // Constraint 15 exists but carries a direction, so a length step must treat it as not found. The
  // next step makes the same check the other way round, with length constraint 14.
  vConstraintToLengthStep wrongKind(15, 0, IdOf(line));
  vDirectionToConstraintStep wrongDirection(14, 0, IdOf(line));
  vProportionalLengthStep noSecond(2.0, 0, IdOf(line), 999);
  // Set after the steps are made and different from the 0.0 a new constraint has, so a stray write
  // by Apply or Undo would show.
  equal->length.length = 8.0;
  for (vSolverStep* step : std::vector<vSolverStep*>{&noConstraint, &noLine, &wrongKind,
                                                     &wrongDirection, &noSecond}) {
    step->Apply();
    step->Backward();
    step->Undo();
    EXPECT_EQ(step->Query(1), 0);
  }
  EXPECT_EQ(line->length, 3.0);
  EXPECT_EQ(equal->length.length, 8.0);
  EXPECT_EQ(parallel->direction.directionSet, 0);
}

TEST_F(ConstraintStepTest, LensFocalStepTiesThePhotoToItsLens) {
  vLens lens;
  lens.focalLength = 28.0;
  vPhoto* photo = rig.AddPhoto(v3DPoint(0, 0, 0), 1, 0, 0, 0, &lens);
  // Differs from the lens and is set before the step is made, so Apply has something to change and
  // Undo a value to return to.
  photo->focalLength = 50.0;
  photo->focalGradient = 7.0;
  vLensFocalStep step(&lens, photo);
  step.Apply();
  EXPECT_EQ(photo->focalLength, 28.0);
  EXPECT_EQ(photo->focalGradient, 0.0);
  // The lens already holds 1.0, so the photo's 0.5 must be added to it, giving 1.5.
  photo->focalGradient = 0.5;
  lens.focalGradient = 1.0;
  step.Backward();
  EXPECT_EQ(lens.focalGradient, 1.5);
  step.Undo();
  EXPECT_EQ(photo->focalLength, 50.0);
}

}  // namespace

}  // namespace constraint_steps_test
