// The line steps: axis copies and length offsets between a line's ends, the
// length and direction from the ends, an end placed along the line, the
// same on the owner object's coordinates, and the colinear anchor. Values
// and states by table, Backward by finite differences.

#include "solver/line_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/constraint.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/adjustment_test_rig.h"
#include "solver/step_gradient_check.h"

namespace line_steps_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::AxisScalars;
using tsy::testing::Join;
using tsy::testing::StepGradientCheck;
using tsy::testing::StepScalar;

// A colinear constraint reduced to its anchor point. It joins the project's
// constraint list, which deletes it.
class AnchorOnlyConstraint : public vConstraint {
 public:
  // Adds itself to the constraint list so that a step can find it by id; tests make one with new
  // and leave the deleting to the list.
  explicit AnchorOnlyConstraint(int32_t constraintId) {
    id = constraintId;
    if (g_constraints) g_constraints->AddTail(this);
  }
  ~AnchorOnlyConstraint() override {
    // Leaves the list before it is gone, so that the list keeps no pointer to it.
    if (g_constraints) g_constraints->Remove(this);
  }
  void ShowProperties() override {}
  void Select(int32_t) override {}
  int16_t TypeCode() const override { return kCodeColinear; }
  void Serialize(vArchive&, vLinkedList<vEdge>&, int32_t) override {}
  int16_t IsIncomplete() const override { return 0; }
  vAxisStateCoord* ColinearAnchor() override { return &anchor; }

  vAxisStateCoord anchor;
};

// Writes past the setters, so it can lower a state as well as raise one. Gradients and entered or
// fixed flags stay as they were.
void Place(vAxisStateCoord& c, double x, double y, double z, int32_t state) {
  c.x = x;
  c.y = y;
  c.z = z;
  c.stateX = c.stateY = c.stateZ = state;
}

// Each MakeLine call builds a new line with new points and repoints the members, so table cases do
// not see one another's results. Steps look up their items when made, so whatever a step needs
// must be in place before it is built.
class LineStepTest : public ::testing::Test {
 protected:
  // A line from S to E whose ends have positions for the key with the given
  // coordinates and states; its record has the length, known (state 2).
  void MakeLine(const v3DPoint& s, int32_t startState, const v3DPoint& e, int32_t endState,
                double length, int32_t key = 0) {
    vPoint* a = new vPoint(g_pointIdCounter + 1);
    vPoint* b = new vPoint(g_pointIdCounter + 1);
    // GetPosition makes the position; the line steps only find existing ones.
    start = a->GetPosition(key);
    end = b->GetPosition(key);
    Place(start->coordinate, s.x, s.y, s.z, startState);
    Place(end->coordinate, e.x, e.y, e.z, endState);
    line = new vEdge(kKindAxisX, kKindNone, a, b, rig.project.currentObject, 2, key);
    record = line->FindPosition(key);
    // Need not agree with the ends: (1, 2, 3) and (7, 8, 9) are about 10.39 apart, yet many tests
    // give 4, so a step that read the distance instead would show.
    record->length = length;
    record->lengthState = vEdgePosition::kLengthKnown;
  }

  // Coordinates of both ends in the line's owner.
  void MakeObjectCoords(const v3DPoint& s, int32_t startState, const v3DPoint& e,
                        int32_t endState) {
    // Needs MakeLine first, for the owner and the two points, and must run before the step is
    // made, whose constructor looks these coordinates up.
    startCoord = new vObjectPointCoord(line->owner, line->pointA);
    endCoord = new vObjectPointCoord(line->owner, line->pointB);
    Place(*startCoord, s.x, s.y, s.z, startState);
    Place(*endCoord, e.x, e.y, e.z, endState);
  }

  // Pairs the value with its gradient through pointers into the current record, so a list made
  // before another MakeLine still points at the old line.
  std::vector<StepScalar> LengthScalar() {
    return {{"L", &record->length, &record->lengthGradient}};
  }
  std::vector<StepScalar> DirectionScalars() {
    v3DVector& g = record->directionGradient;
    return {{"D.x", &record->direction.x, &g.x},
            {"D.y", &record->direction.y, &g.y},
            {"D.z", &record->direction.z, &g.z}};
  }
  // The gradient is in gradX to gradZ here, where positions use auxX to auxZ.
  static std::vector<StepScalar> CoordScalars(const std::string& name, vObjectPointCoord& c) {
    return {{name + ".x", &c.x, &c.gradX}, {name + ".y", &c.y, &c.gradY},
            {name + ".z", &c.z, &c.gradZ}};
  }
  static StepScalar PositionAxis(const std::string& name, vPointPosition& p, int axis) {
    vAxisStateCoord& c = p.coordinate;
    return AxisScalars(name, c)[axis - 1];
  }

  AdjustmentRig rig;
  vEdge* line = nullptr;
  vEdgePosition* record = nullptr;
  vPointPosition* start = nullptr;
  vPointPosition* end = nullptr;
  vObjectPointCoord* startCoord = nullptr;
  vObjectPointCoord* endCoord = nullptr;
};

using StepMaker = std::function<std::unique_ptr<vSolverStep>(int32_t line, int16_t axis)>;

// Gives the step types one signature so that tables can hold them. The key is fixed at 0, which is
// MakeLine's default.
template <class Step>
StepMaker Make() {
  return [](int32_t lineId, int16_t axis) { return std::make_unique<Step>(lineId, 0, axis); };
}

// S = (1, 2, 3), computed; E = (7, 8, 9), approximate; L = 4, known.
// Derived states: c(S) = 4, c(E) = 3, c_L = 4 (5 with the length entered).
struct OffsetCase {
  const char* name;
  StepMaker make;
  int32_t sense;
  bool toEnd;
  double value;   // the target's x afterwards
  int32_t state;  // and its state
};

// The value is the source's x plus the signed length: end plus gives 1 + 4 = 5, reversed 1 - 4 =
// -3; start minus gives 7 - 4 = 3, reversed 11. The state is the weaker of source and length, so
// it is 4 from S and 3 from E. Both beat the target's own state, so the setter accepts.
TEST_F(LineStepTest, OffsetStepsSetOneEndFromTheOtherAndTheSignedLength) {
  const OffsetCase cases[] = {
      {"copy to end", Make<vCopyAxisToEndStep>(), 1, true, 1.0, kAxisDerivedComputed},
      {"copy to start", Make<vCopyAxisToStartStep>(), 1, false, 7.0, kAxisDerivedApprox},
      {"end plus", Make<vEndPlusLengthStep>(), 1, true, 5.0, kAxisDerivedComputed},
      {"end plus, reversed", Make<vEndPlusLengthStep>(), -1, true, -3.0, kAxisDerivedComputed},
      {"end minus", Make<vEndMinusLengthStep>(), 1, true, -3.0, kAxisDerivedComputed},
      {"end minus, reversed", Make<vEndMinusLengthStep>(), -1, true, 5.0, kAxisDerivedComputed},
      {"start plus", Make<vStartPlusLengthStep>(), 1, false, 11.0, kAxisDerivedApprox},
      {"start plus, reversed", Make<vStartPlusLengthStep>(), -1, false, 3.0, kAxisDerivedApprox},
      {"start minus", Make<vStartMinusLengthStep>(), 1, false, 3.0, kAxisDerivedApprox},
      {"start minus, reversed", Make<vStartMinusLengthStep>(), -1, false, 11.0,
       kAxisDerivedApprox},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
    line->sense = c.sense;
    vPointPosition* target = c.toEnd ? end : start;
    auto step = c.make(line->Id(), 1);
    step->Apply();
    EXPECT_DOUBLE_EQ(target->coordinate.x, c.value);
    EXPECT_EQ(target->coordinate.stateX, c.state);
    // The other axes are untouched.
    EXPECT_EQ(target->coordinate.y, c.toEnd ? 8.0 : 2.0);
  }
}

// Apply leaves 1 + 4 = 5 with state 4, while Undo offers the saved 7 with state 2. The second Undo
// shows that an equal state is enough for the setter to accept.
TEST_F(LineStepTest, UndoSetsTheSavedValueBackThroughTheSetterWithStateTwo) {
  MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
  vEndPlusLengthStep step(line->Id(), 0, 1);
  step.Apply();
  ASSERT_EQ(end->coordinate.x, 5.0);
  // The derived state is better than 2, so the setter keeps the value...
  step.Undo();
  EXPECT_EQ(end->coordinate.x, 5.0);
  // ...and takes the saved one once the axis is no better than that.
  end->coordinate.stateX = kAxisComputed;
  step.Undo();
  EXPECT_EQ(end->coordinate.x, 7.0);
  EXPECT_EQ(end->coordinate.stateX, kAxisComputed);
}

// The constructor fixes the factor at -1, so the result is 1 - 4 = -3; reading the sense in Apply
// would give 5.
TEST_F(LineStepTest, TheSignIsTheSenseWhenTheStepIsMade) {
  MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
  line->sense = -1;
  vEndPlusLengthStep step(line->Id(), 0, 1);
  line->sense = 1;
  step.Apply();
  EXPECT_EQ(end->coordinate.x, -3.0);
}

// The value tells whether the setter accepted: 1 + 4 = 5 if it did, E's own 7 if not. The start's
// 4 meets a length state of 5, 3 and 0 in turn, and the weaker one wins.
TEST_F(LineStepTest, LengthStatesWeakenTheOffsetState) {
  struct Case {
    int32_t lengthState;
    int16_t lengthKnown;
    double value;
    int32_t state;
  };
  // An entered length is as good as the computed start; a length computed
  // from approximate ends weakens it; a length of no state gives state 0,
  // which the setter does not take over the end's approximate value.
  const Case cases[] = {{vEdgePosition::kLengthKnown, 1, 5.0, kAxisDerivedComputed},
                        {vEdgePosition::kLengthComputed, 0, 5.0, kAxisDerivedApprox},
                        {vEdgePosition::kLengthNone, 0, 7.0, kAxisApproximate}};
  for (const Case& c : cases) {
    MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
    record->lengthState = c.lengthState;
    record->lengthKnown = c.lengthKnown;
    vEndPlusLengthStep step(line->Id(), 0, 1);
    step.Apply();
    EXPECT_EQ(end->coordinate.x, c.value) << c.lengthState;
    EXPECT_EQ(end->coordinate.stateX, c.state) << c.lengthState;
  }
}

// The end has no state yet, so the derived one is taken. A position's gradient is in its aux
// triple and is seeded after Apply, because Apply clears it. Both derivatives of start + length
// are 1, so start and length each get the full 0.5.
TEST_F(LineStepTest, WorkedExampleAlongX) {
  MakeLine({1, 2, 3}, kAxisComputed, {0, 0, 0}, kAxisNotSet, 4.0);
  line->sense = 1;
  vEndPlusLengthStep step(line->Id(), 0, 1);
  step.Apply();
  EXPECT_EQ(end->coordinate.x, 5.0);
  end->coordinate.auxX = 0.5;
  step.Backward();
  EXPECT_EQ(start->coordinate.auxX, 0.5);
  EXPECT_EQ(record->lengthGradient, 0.5);
}

// The setter refuses for two reasons here: the entered flag on x, and on y a state of 5 against
// the offered 4. The second pass checks that a refusal changes nothing that would let a later
// Apply through. A copy has derivative 1, so 0.25 and 0.5 arrive unchanged.
TEST_F(LineStepTest, AnEnteredOrBetterTargetKeepsItsValueButPassesItsGradient) {
  MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
  end->enteredX = 1;
  vCopyAxisToEndStep entered(line->Id(), 0, 1);
  end->coordinate.stateY = kAxisDerivedEntered;  // better than c(S) = 4
  vCopyAxisToEndStep better(line->Id(), 0, 2);
  for (int pass = 0; pass < 2; ++pass) {
    entered.Apply();
    better.Apply();
    EXPECT_EQ(end->coordinate.x, 7.0);
    EXPECT_EQ(end->coordinate.y, 8.0);
  }
  end->coordinate.auxX = 0.25;
  end->coordinate.auxY = 0.5;
  entered.Backward();
  better.Backward();
  EXPECT_EQ(start->coordinate.auxX, 0.25);
  EXPECT_EQ(start->coordinate.auxY, 0.5);
}

// Takes the numbers on either side of the range. The axis helpers in line_steps.cpp fall through
// to z for anything but 1 and 2, so without the axis check a step would act on z, which is why z
// is tested next to x.
TEST_F(LineStepTest, AnAxisOutsideOneToThreeDoesNothing) {
  for (int16_t axis : {0, 4}) {
    MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
    MakeObjectCoords({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate);
    std::vector<std::unique_ptr<vSolverStep>> steps;
    steps.push_back(std::make_unique<vEndPlusLengthStep>(line->Id(), 0, axis));
    steps.push_back(std::make_unique<vStartMinusLengthStep>(line->Id(), 0, axis));
    steps.push_back(std::make_unique<vLengthFromAxisStep>(line->Id(), 0, axis));
    steps.push_back(std::make_unique<vObjectStartPlusLengthStep>(line->Id(), 0, axis));
    end->coordinate.auxX = end->coordinate.auxZ = 1.0;
    record->lengthGradient = 1.0;
    for (auto& step : steps) {
      step->Apply();
      step->Backward();
      step->Undo();
    }
    EXPECT_EQ(end->coordinate.x, 7.0);
    EXPECT_EQ(end->coordinate.z, 9.0);
    EXPECT_EQ(start->coordinate.x, 1.0);
    EXPECT_EQ(start->coordinate.auxX + start->coordinate.auxZ, 0.0);
    EXPECT_EQ(record->length, 4.0);
    EXPECT_EQ(startCoord->x, 1.0);
    EXPECT_EQ(startCoord->z, 3.0);
  }
}

// The end lies below the start on x when the step is made, so the sign is -1: -1 * (-5 - 1) = 6,
// then -1 * (4 - 1) = -3 after the swap. Undo goes back to the length at construction, 0.
TEST_F(LineStepTest, LengthFromAxisKeepsTheSignItWasMadeWith) {
  MakeLine({1, 2, 3}, kAxisComputed, {-5, 2, 3}, kAxisApproximate, 0.0);
  vLengthFromAxisStep step(line->Id(), 0, 1);
  step.Apply();
  EXPECT_EQ(record->length, 6.0);
  // c(E) + c(S): approximate beats computed.
  EXPECT_EQ(record->lengthState, kAxisDerivedApprox);
  // The ends swap over on x: the length turns negative.
  end->coordinate.x = 4.0;
  step.Apply();
  EXPECT_EQ(record->length, -3.0);
  step.Undo();
  EXPECT_EQ(record->length, 0.0);
  EXPECT_EQ(record->lengthState, vEdgePosition::kLengthKnown);
}

// A length marked as known does not stop this step: 9 becomes 4 - 1 = 3. The end alone would give
// state 5 and the start 4, and the weaker one is kept.
TEST_F(LineStepTest, LengthFromAxisIgnoresTheLengthKnownFlag) {
  MakeLine({1, 2, 3}, kAxisComputed, {4, 2, 3}, kAxisComputed, 9.0);
  record->lengthKnown = 1;
  end->enteredX = 1;  // c(E) = 5, c(S) = 4
  vLengthFromAxisStep step(line->Id(), 0, 1);
  step.Apply();
  EXPECT_EQ(record->length, 3.0);
  EXPECT_EQ(record->lengthState, kAxisDerivedComputed);
}

// The ends differ by (3, 4, 0), hence 5. Undo restores the length saved when the step was made, 0,
// not the 8 written in between.
TEST_F(LineStepTest, LengthFromEndsIsTheDistanceWithStateTwo) {
  // Only approximately located ends still give a known length.
  MakeLine({1, 2, 3}, kAxisApproximate, {4, 6, 3}, kAxisApproximate, 0.0);
  record->lengthState = vEdgePosition::kLengthNone;
  vLengthFromEndsStep step(line->Id(), 0);
  step.Apply();
  EXPECT_DOUBLE_EQ(record->length, 5.0);
  EXPECT_EQ(record->lengthState, vEdgePosition::kLengthKnown);
  record->length = 8.0;
  step.Undo();
  EXPECT_EQ(record->length, 0.0);
}

// The ends are 4 apart on y but the record says 2, so y becomes 4 / 2 = 2. The direction is set
// before the step is made, as the constructor saves it for Undo.
TEST_F(LineStepTest, DirectionFromEndsIsNotNormalised) {
  MakeLine({1, 2, 3}, kAxisComputed, {1, 6, 3}, kAxisComputed, 2.0);
  record->direction.x = 1.0;
  record->direction.y = record->direction.z = 0.0;
  vDirectionFromEndsStep step(line->Id(), 0);
  step.Apply();
  EXPECT_EQ(record->direction.x, 0.0);
  EXPECT_EQ(record->direction.y, 2.0);
  EXPECT_EQ(record->direction.z, 0.0);
  step.Undo();
  EXPECT_EQ(record->direction.x, 1.0);
  EXPECT_EQ(record->direction.y, 0.0);
}

// Both steps would divide by zero here. The gradients are seeded after Apply, which clears the
// length's, and are passed in the reverse order of Apply. Without the guards the ends would
// receive infinities or NaN instead of 0.
TEST_F(LineStepTest, CoincidingEndsOrNoLengthGiveNoInfiniteValues) {
  MakeLine({1, 2, 3}, kAxisComputed, {1, 2, 3}, kAxisComputed, 0.0);
  vLengthFromEndsStep length(line->Id(), 0);
  vDirectionFromEndsStep direction(line->Id(), 0);
  length.Apply();
  direction.Apply();
  EXPECT_EQ(record->length, 0.0);
  EXPECT_EQ(record->direction.x, 1.0);  // the old direction stays
  record->lengthGradient = 1.0;
  record->directionGradient = v3DVector(1, 1, 1);
  direction.Backward();
  length.Backward();
  EXPECT_EQ(start->coordinate.auxX, 0.0);
  EXPECT_EQ(end->coordinate.auxY, 0.0);
}

TEST_F(LineStepTest, PlacingAlongTheLineUsesTheDirectionFactor) {
  struct Case {
    int32_t factor;
    bool toEnd;
    v3DPoint target;
  };
  // S = (1, 2, 3), E = (7, 8, 9), L = 4, D = (0, 0.6, 0.8). With the factor
  // the system always has (0) an end lands on the other.
  const Case cases[] = {{0, true, {1, 2, 3}},
                        {0, false, {7, 8, 9}},
                        {1, true, {1, 4.4, 6.2}},
                        {2, false, {7, 3.2, 2.6}}};
  for (const Case& c : cases) {
    MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
    record->direction.SetXYZ(0.0, 0.6, 0.8);
    record->directionFactor = c.factor;
    std::unique_ptr<vSolverStep> step;
    if (c.toEnd) {
      step = std::make_unique<vPlaceEndAlongLineStep>(line->Id(), 0);
    } else {
      step = std::make_unique<vPlaceStartAlongLineStep>(line->Id(), 0);
    }
    vPointPosition* target = c.toEnd ? end : start;
    step->Apply();
    EXPECT_NEAR(target->coordinate.x, c.target.x, 1e-12) << c.factor;
    EXPECT_NEAR(target->coordinate.y, c.target.y, 1e-12) << c.factor;
    EXPECT_NEAR(target->coordinate.z, c.target.z, 1e-12) << c.factor;
    // Only the source's state counts: S computed gives 4, E approximate gives 3.
    const int32_t state = c.toEnd ? kAxisDerivedComputed : kAxisDerivedApprox;
    EXPECT_EQ(target->coordinate.stateX, state);
    EXPECT_EQ(target->coordinate.stateZ, state);
    target->coordinate.stateY = kAxisDerivedEntered;  // Undo leaves states alone
    step->Undo();
    EXPECT_EQ(target->coordinate.y, c.toEnd ? 8.0 : 2.0);
    EXPECT_EQ(target->coordinate.stateY, kAxisDerivedEntered);
  }
}

// With x of S fixed, copying to the end gives state 5, and end minus gives 1 - 4 = -3 with the
// weaker state 4. The two start cases would reach 7 and 11, but the fixed axis keeps 1 and its own
// state. If the line's negative sense were used, end minus would give 5.
TEST_F(LineStepTest, ObjectStepsWorkOnTheOwnersCoordinatesWithTheObjectSense) {
  struct Case {
    const char* name;
    StepMaker make;
    int32_t objectSense;
    bool toEnd;
    double value;
    int32_t state;
  };
  // O_S = (1, 2, 3) computed with x fixed (c = 5), O_E = (7, 8, 9)
  // approximate (c = 3); L = 4 known (c_L = 4). The line's own sense is
  // negative and must not matter.
  const Case cases[] = {
      {"copy to end", Make<vObjectCopyAxisToEndStep>(), 0, true, 1.0, kAxisDerivedEntered},
      {"copy to start, fixed", Make<vObjectCopyAxisToStartStep>(), 0, false, 1.0, kAxisComputed},
      {"end minus", Make<vObjectEndMinusLengthStep>(), 1, true, -3.0, kAxisDerivedComputed},
      {"end minus, reversed", Make<vObjectEndMinusLengthStep>(), -1, true, 5.0,
       kAxisDerivedComputed},
      {"start plus", Make<vObjectStartPlusLengthStep>(), 1, false, 1.0, kAxisComputed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLine({0, 0, 0}, kAxisComputed, {0, 0, 0}, kAxisComputed, 4.0);
    MakeObjectCoords({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate);
    startCoord->fixedX = 1;
    line->sense = -1;
    line->objectSense = c.objectSense;
    auto step = c.make(line->Id(), 1);
    step->Apply();
    vObjectPointCoord* target = c.toEnd ? endCoord : startCoord;
    EXPECT_DOUBLE_EQ(target->x, c.value);
    EXPECT_EQ(target->stateX, c.state);
    EXPECT_EQ(start->coordinate.x, 0.0);  // the positions are not touched
    EXPECT_EQ(end->coordinate.x, 0.0);
  }

  // With the start free, the start steps take it over.
  MakeLine({0, 0, 0}, kAxisComputed, {0, 0, 0}, kAxisComputed, 4.0);
  // Now E is the better located end. Start minus with an object sense of -1 gives 8 + 4 = 12 on y.
  MakeObjectCoords({1, 2, 3}, kAxisApproximate, {7, 8, 9}, kAxisComputed);
  line->objectSense = -1;
  vObjectStartMinusLengthStep minus(line->Id(), 0, 2);
  minus.Apply();
  EXPECT_EQ(startCoord->y, 12.0);
  EXPECT_EQ(startCoord->stateY, kAxisDerivedComputed);
  // Lowered first because Undo offers its value with state 2 only.
  startCoord->stateY = kAxisApproximate;
  minus.Undo();
  EXPECT_EQ(startCoord->y, 2.0);
  EXPECT_EQ(startCoord->stateY, kAxisComputed);
}

// The point's z is entered, so the anchor gets state 5 although the coordinate itself says
// computed. Undo puts 30 back over that 5, which the setter used by the line offset steps would
// refuse.
TEST_F(LineStepTest, ColinearAnchorSharesOneAxisWithAPoint) {
  auto* colinear = new AnchorOnlyConstraint(31);
  Place(colinear->anchor, 10, 20, 30, kAxisDerivedApprox);
  vPoint* point = new vPoint(g_pointIdCounter + 1);
  vPointPosition* p = point->GetPosition(0);
  Place(p->coordinate, 1, 2, 3, kAxisComputed);
  p->enteredZ = 1;

  vColinearAnchorFromPointStep toAnchor(31, 0, point->Id(), 3);
  toAnchor.Apply();
  EXPECT_EQ(colinear->anchor.z, 3.0);
  EXPECT_EQ(colinear->anchor.stateZ, kAxisDerivedEntered);  // from the entered flag
  EXPECT_EQ(colinear->anchor.y, 20.0);
  colinear->anchor.auxZ = 0.75;
  toAnchor.Backward();
  EXPECT_EQ(p->coordinate.auxZ, 0.75);
  toAnchor.Undo();
  EXPECT_EQ(colinear->anchor.z, 30.0);
  EXPECT_EQ(colinear->anchor.stateZ, kAxisComputed);

  // Written directly: a better state does not protect the point's axis,
  // and the anchor's state counts as not entered.
  p->coordinate.stateY = kAxisDerivedEntered;
  // The anchor's 3 replaces the better 5 on y, so the state can fall as well as rise.
  vPointFromColinearAnchorStep toPoint(31, 0, point->Id(), 2);
  toPoint.Apply();
  EXPECT_EQ(p->coordinate.y, 20.0);
  EXPECT_EQ(p->coordinate.stateY, kAxisDerivedApprox);
  toPoint.Undo();
  EXPECT_EQ(p->coordinate.y, 2.0);
}

// The anchor's state 4 is better than the point's 2, so only the entered flag can hold the value.
// The gradient seeded on the point must stay there, in contrast to the line copy steps, which pass
// theirs on even when the value was refused.
TEST_F(LineStepTest, APointAxisTheUserEnteredIsNeverOverwrittenFromTheAnchor) {
  auto* colinear = new AnchorOnlyConstraint(32);
  Place(colinear->anchor, 10, 20, 30, kAxisDerivedComputed);
  vPoint* point = new vPoint(g_pointIdCounter + 1);
  vPointPosition* p = point->GetPosition(0);
  Place(p->coordinate, 1, 2, 3, kAxisComputed);
  p->enteredX = 1;
  vPointFromColinearAnchorStep step(32, 0, point->Id(), 1);
  step.Apply();
  EXPECT_EQ(p->coordinate.x, 1.0);
  EXPECT_EQ(p->coordinate.stateX, kAxisComputed);
  // Nothing depends on the anchor, so nothing flows back to it.
  p->coordinate.auxX = 1.0;
  step.Backward();
  EXPECT_EQ(colinear->anchor.auxX, 0.0);
  step.Undo();
  EXPECT_EQ(p->coordinate.x, 1.0);
}

TEST_F(LineStepTest, MissingItemsMakeStepsThatDoNothing) {
  MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisApproximate, 4.0);
  // No owner coordinates, unknown lines, an unknown key, an unknown or
  // anchorless constraint.
  auto* parallel = new tsy::testing::SolverOnlyConstraint(33, false);
  (void)parallel;
  std::vector<std::unique_ptr<vSolverStep>> steps;
  steps.push_back(std::make_unique<vObjectCopyAxisToEndStep>(line->Id(), 0, 1));
  steps.push_back(std::make_unique<vCopyAxisToEndStep>(999, 0, 1));
  // MakeLine used key 0, so key 5 finds the line but no record and no end positions.
  steps.push_back(std::make_unique<vEndPlusLengthStep>(line->Id(), 5, 1));
  steps.push_back(std::make_unique<vLengthFromEndsStep>(line->Id(), 5));
  steps.push_back(std::make_unique<vDirectionFromEndsStep>(999, 0));
  steps.push_back(std::make_unique<vPlaceEndAlongLineStep>(line->Id(), 5));
  // The anchor steps stay on key 0 because they make a missing position; on key 5 they would upset
  // the last check.
  steps.push_back(std::make_unique<vColinearAnchorFromPointStep>(77, 0, line->pointA->Id(), 1));
  steps.push_back(std::make_unique<vPointFromColinearAnchorStep>(33, 0, line->pointA->Id(), 1));
  steps.push_back(std::make_unique<vPointFromColinearAnchorStep>(33, 0, 999, 1));
  for (auto& step : steps) {
    step->Apply();
    step->Backward();
    step->Undo();
    // The line steps do not override Query, so this is the base class's answer.
    EXPECT_EQ(step->Query(1), 0);
  }
  EXPECT_EQ(end->coordinate.x, 7.0);
  EXPECT_EQ(start->coordinate.x, 1.0);
  EXPECT_EQ(record->length, 4.0);
  // The key-5 positions were not made by the line steps.
  EXPECT_EQ(line->pointA->FindPosition(5), nullptr);
}

// --- gradients ------------------------------------------------------------------------------

TEST_F(LineStepTest, OffsetStepGradientsMatchDifferences) {
  // The inputs include the direction, which an offset does not read, so its gradient has to match
  // a difference of zero.
  const std::pair<const char*, StepMaker> makers[] = {
      {"copy to end", Make<vCopyAxisToEndStep>()},
      {"copy to start", Make<vCopyAxisToStartStep>()},
      {"end plus", Make<vEndPlusLengthStep>()},
      {"end minus", Make<vEndMinusLengthStep>()},
      {"start plus", Make<vStartPlusLengthStep>()},
      {"start minus", Make<vStartMinusLengthStep>()},
  };
  // Runs parallel to makers: entry m says which end step m writes, so the two lists must keep the
  // same order.
  const bool toEnd[] = {true, false, true, true, false, false};
  for (size_t m = 0; m < std::size(makers); ++m) {
    for (int32_t sense : {1, -1}) {
      SCOPED_TRACE(std::string(makers[m].first) + (sense < 0 ? ", reversed" : ""));
      // The source located, the target free for the setter.
      MakeLine({1, 2, 3}, toEnd[m] ? kAxisComputed : kAxisNotSet, {7, 8, 9},
               toEnd[m] ? kAxisNotSet : kAxisComputed, 4.0);
      line->sense = sense;
      auto step = makers[m].second(line->Id(), 2);
      vPointPosition* source = toEnd[m] ? start : end;
      vPointPosition* target = toEnd[m] ? end : start;
      // If the setter kept the old value, the difference would be zero while Backward still passed
      // the gradient on, hence the target without a state.
      StepGradientCheck check(
          *step, Join(Join(AxisScalars("source", source->coordinate), LengthScalar()),
                      DirectionScalars()),
          {PositionAxis("target.y", *target, 2)});
      check.Expect();
    }
  }
}

TEST_F(LineStepTest, LengthAndDirectionGradientsMatchDifferences) {
  // The ends differ by (-5, 4, 2), a distance of about 6.71, so the length 2.5 disagrees with them
  // and the direction depends on length and ends as separate inputs. On x the end lies below the
  // start, so the axis step runs with sign -1.
  MakeLine({1, 2, 3}, kAxisComputed, {-4, 6, 5}, kAxisComputed, 2.5);
  const auto ends = Join(AxisScalars("S", start->coordinate), AxisScalars("E", end->coordinate));
  {
    SCOPED_TRACE("length from axis");
    vLengthFromAxisStep step(line->Id(), 0, 1);
    StepGradientCheck(step, ends, LengthScalar()).Expect();
  }
  {
    SCOPED_TRACE("length from ends");
    vLengthFromEndsStep step(line->Id(), 0);
    StepGradientCheck(step, ends, LengthScalar()).Expect();
  }
  {
    SCOPED_TRACE("direction from ends");
    // The two steps above write the length, so it is set again for the direction step.
    record->length = 2.5;
    vDirectionFromEndsStep step(line->Id(), 0);
    StepGradientCheck(step, Join(ends, LengthScalar()), DirectionScalars()).Expect();
  }
}

TEST_F(LineStepTest, PlacingGradientsMatchDifferences) {
  for (bool toEnd : {true, false}) {
    SCOPED_TRACE(toEnd ? "end" : "start");
    MakeLine({1, 2, 3}, kAxisComputed, {7, 8, 9}, kAxisNotSet, 4.0);
    // Turns the states round so that the start, now the target, is the end without a state.
    if (!toEnd) Place(start->coordinate, 1, 2, 3, kAxisNotSet);
    if (!toEnd) Place(end->coordinate, 7, 8, 9, kAxisComputed);
    // Not of unit length (the squares sum to 0.98); the step takes the direction as it is. With
    // factor 2 and length 4 the reach is 8, so the placed end's x is 1 + 8 * 0.3 = 3.4. A factor
    // other than 1 shows whether Backward includes it.
    record->direction.x = 0.3;
    record->direction.y = -0.5;
    record->direction.z = 0.8;
    record->directionFactor = 2;
    std::unique_ptr<vSolverStep> step;
    if (toEnd) {
      step = std::make_unique<vPlaceEndAlongLineStep>(line->Id(), 0);
    } else {
      step = std::make_unique<vPlaceStartAlongLineStep>(line->Id(), 0);
    }
    vPointPosition* source = toEnd ? start : end;
    vPointPosition* target = toEnd ? end : start;
    StepGradientCheck(*step,
                      Join(Join(AxisScalars("source", source->coordinate), LengthScalar()),
                           DirectionScalars()),
                      AxisScalars("target", target->coordinate))
        .Expect();
  }
}

TEST_F(LineStepTest, ObjectStepGradientsMatchDifferences) {
  const std::pair<const char*, StepMaker> makers[] = {
      {"copy to end", Make<vObjectCopyAxisToEndStep>()},
      {"copy to start", Make<vObjectCopyAxisToStartStep>()},
      {"end minus", Make<vObjectEndMinusLengthStep>()},
      {"start plus", Make<vObjectStartPlusLengthStep>()},
      {"start minus", Make<vObjectStartMinusLengthStep>()},
  };
  const bool toEnd[] = {true, false, true, false, false};
  for (size_t m = 0; m < std::size(makers); ++m) {
    SCOPED_TRACE(makers[m].first);
    MakeLine({0, 0, 0}, kAxisComputed, {0, 0, 0}, kAxisComputed, 4.0);
    MakeObjectCoords({1, 2, 3}, toEnd[m] ? kAxisComputed : kAxisNotSet, {7, 8, 9},
                     toEnd[m] ? kAxisNotSet : kAxisComputed);
    // The negative sense turns the sign of the length's derivative: end minus and start minus get
    // +1, start plus gets -1, and the copies stay at 0.
    line->objectSense = -1;
    auto step = makers[m].second(line->Id(), 3);
    vObjectPointCoord* source = toEnd[m] ? startCoord : endCoord;
    vObjectPointCoord* target = toEnd[m] ? endCoord : startCoord;
    StepGradientCheck(*step, Join(CoordScalars("source", *source), LengthScalar()),
                      {CoordScalars("target", *target)[2]})
        .Expect();
  }
}

TEST_F(LineStepTest, ColinearAnchorGradientsMatchDifferences) {
  auto* colinear = new AnchorOnlyConstraint(34);
  Place(colinear->anchor, 10, 20, 30, kAxisComputed);
  vPoint* point = new vPoint(g_pointIdCounter + 1);
  vPointPosition* p = point->GetPosition(0);
  // No axis is entered, so the point step below does write and passes its gradient on.
  Place(p->coordinate, 1, 2, 3, kAxisComputed);
  {
    SCOPED_TRACE("anchor from point");
    vColinearAnchorFromPointStep step(34, 0, point->Id(), 2);
    // Entry 1 of the anchor's list is y, the step's axis 2; the point's x and z should get no
    // gradient.
    StepGradientCheck(step, AxisScalars("P", p->coordinate),
                      {AxisScalars("A", colinear->anchor)[1]})
        .Expect();
  }
  {
    SCOPED_TRACE("point from anchor");
    vPointFromColinearAnchorStep step(34, 0, point->Id(), 1);
    StepGradientCheck(step, AxisScalars("A", colinear->anchor),
                      {AxisScalars("P", p->coordinate)[0]})
        .Expect();
  }
}

}  // namespace

}  // namespace line_steps_test
