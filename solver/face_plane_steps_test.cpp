// The face-plane steps: a face's frame origin, a point of the face and a
// coplanar constraint's plane point sharing one axis or all three, and the
// plane rotation kept for undo. Values and states by table, Backward by
// finite differences.

#include "solver/face_plane_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/plane_object.h"
#include "model/point.h"
#include "model/point_position.h"
#include "solver/adjustment_test_rig.h"
#include "solver/step_gradient_check.h"

namespace face_plane_steps_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::AxisScalars;
using tsy::testing::SolverOnlyPlane;
using tsy::testing::StepGradientCheck;

// Writes values and raw states straight into the fields, past the point's setter, so a test can
// also put an axis into a worse state than it had. The aux fields are left as they were.
void Place(vAxisStateCoord& c, double x, double y, double z, int32_t sx, int32_t sy, int32_t sz) {
  c.x = x;
  c.y = y;
  c.z = z;
  c.stateX = sx;
  c.stateY = sy;
  c.stateZ = sz;
}

// Gives each test one face, one plane and one point, tied together only by the ids the steps are
// built with. SetUp fills them with nine different values, so a number read later names its
// source: 20 can only be the frame's y, 200 only the plane point's.
class FacePlaneStepTest : public ::testing::Test {
 protected:
  static constexpr int32_t kPlaneId = 41;

  // P = (1, 2, 3) with states 2, 1, 2 (derived 4, 3, 4); F = (10, 20, 30)
  // with states 4, 4, 3 (derived the same); Q = (100, 200, 300) with states
  // 5, 3, 1 (derived 5, 3, 3).
  void SetUp() override {
    face = new vFace();
    // Key 0 is used for the frame and the position alike, and most steps below are built with it.
    // The test for missing ids also counts on this being the face's one frame.
    frame = face->GetFrameForPhoto(0);
    Place(*frame, 10, 20, 30, kAxisDerivedComputed, kAxisDerivedComputed, kAxisDerivedApprox);
    plane = new SolverOnlyPlane(kPlaneId);
    Place(plane->plane.point, 100, 200, 300, kAxisDerivedEntered, kAxisDerivedApprox,
          kAxisApproximate);
    point = new vPoint(g_pointIdCounter + 1);
    position = point->GetPosition(0);
    // These states are not yet derived, so a step that copied 2 as it stands instead of turning it
    // into 4 would be caught.
    Place(position->coordinate, 1, 2, 3, kAxisComputed, kAxisApproximate, kAxisComputed);
  }

  AdjustmentRig rig;
  vFace* face = nullptr;
  vFaceFrame* frame = nullptr;
  SolverOnlyPlane* plane = nullptr;
  vPoint* point = nullptr;
  vPointPosition* position = nullptr;
};

enum class Target { kFrame, kPoint, kPlane };

struct AxisCase {
  const char* name;
  std::function<std::unique_ptr<vSolverStep>(int32_t face, int32_t plane, int32_t point,
                                             int16_t axis)>
      make;
  Target target;
  double value;   // the target's y afterwards
  int32_t state;  // and its state
};

// Each of the six directions copies y between two of the three objects. The expected state is the
// derived one of the source: the point's 1 and the plane's 3 both give 3, the frame's 4 stays 4.
TEST_F(FacePlaneStepTest, SingleAxisStepsCopyValueAndDerivedState) {
  using P = std::unique_ptr<vSolverStep>;
  const AxisCase cases[] = {
      {"frame from point",
       [](int32_t f, int32_t, int32_t p, int16_t a) -> P {
         return std::make_unique<vFrameAxisFromPointStep>(f, 0, p, a);
       },
       Target::kFrame, 2.0, kAxisDerivedApprox},
      {"point from frame",
       [](int32_t f, int32_t, int32_t p, int16_t a) -> P {
         return std::make_unique<vPointAxisFromFrameStep>(f, 0, p, a);
       },
       Target::kPoint, 20.0, kAxisDerivedComputed},
      {"plane from frame",
       [](int32_t f, int32_t q, int32_t, int16_t a) -> P {
         // Steps that involve the plane take its id first, then the key, then the id of the face
         // or point. The ids are all int32_t here, so a swapped pair would still compile.
         return std::make_unique<vPlaneAxisFromFrameStep>(q, 0, f, a);
       },
       Target::kPlane, 20.0, kAxisDerivedComputed},
      {"frame from plane",
       [](int32_t f, int32_t q, int32_t, int16_t a) -> P {
         return std::make_unique<vFrameAxisFromPlaneStep>(q, 0, f, a);
       },
       Target::kFrame, 200.0, kAxisDerivedApprox},
      {"plane from point",
       [](int32_t, int32_t q, int32_t p, int16_t a) -> P {
         return std::make_unique<vPlaneAxisFromPointStep>(q, 0, p, a);
       },
       Target::kPlane, 2.0, kAxisDerivedApprox},
      {"point from plane",
       [](int32_t, int32_t q, int32_t p, int16_t a) -> P {
         return std::make_unique<vPointAxisFromPlaneStep>(q, 0, p, a);
       },
       Target::kPoint, 200.0, kAxisDerivedApprox},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Called again by hand, after the framework's own call, to give each case a fresh face, plane
    // and point. Without it the second case would find the frame's y in state 2, left by the first
    // Undo, instead of 4.
    SetUp();
    vAxisStateCoord& target = c.target == Target::kFrame   ? static_cast<vAxisStateCoord&>(*frame)
                              : c.target == Target::kPoint ? position->coordinate
                                                           : plane->plane.point;
    const double before = target.y;
    auto step = c.make(face->Id(), kPlaneId, point->Id(), 2);
    target.auxY = 9.0;
    step->Apply();
    EXPECT_EQ(target.y, c.value);
    EXPECT_EQ(target.stateY, c.state);
    EXPECT_EQ(target.auxY, 0.0);  // the pass starts from zero on the target
    // The other two axes must not move. The old y tells which object is the target: 2 means the
    // point with 1 + 3 = 4, 20 the frame with 10 + 30 = 40, anything else the plane with 100 + 300
    // = 400.
    EXPECT_EQ(target.x + target.z, before == 2.0 ? 4.0 : before == 20.0 ? 40.0 : 400.0);
    // Undo: the saved value with state 2, the point through its setter, which
    // takes it once the axis is no better than that.
    target.stateY = kAxisApproximate;
    // Apply left the target in state 3 or 4, against which the point's setter would refuse the
    // saved value with its state 2. Lowering the axis to 1 lets one check serve all three targets.
    step->Undo();
    EXPECT_EQ(target.y, before);
    EXPECT_EQ(target.stateY, kAxisComputed);
  }
}

// Undo differs from the single-axis steps: it restores the three values but leaves the states
// alone, where a single-axis Undo sets state 2.
TEST_F(FacePlaneStepTest, WholeCoordinateStepsCopyAllThreeAxes) {
  {
    SCOPED_TRACE("frame from point");
    vFrameFromPointStep step(face->Id(), 0, point->Id());
    step.Apply();
    EXPECT_EQ(frame->x, 1.0);
    EXPECT_EQ(frame->z, 3.0);
    EXPECT_EQ(frame->stateX, kAxisDerivedComputed);
    EXPECT_EQ(frame->stateY, kAxisDerivedApprox);
    frame->stateX = kAxisNotSet;
    step.Undo();  // values back, states left
    EXPECT_EQ(frame->x, 10.0);
    EXPECT_EQ(frame->y, 20.0);
    EXPECT_EQ(frame->stateX, kAxisNotSet);
  }
  {
    SCOPED_TRACE("plane from frame");
    // Puts stateX back to 4, since the block above left it at not set and this step copies the
    // frame's states.
    Place(*frame, 10, 20, 30, kAxisDerivedComputed, kAxisDerivedComputed, kAxisDerivedApprox);
    vPlaneFromFrameStep step(kPlaneId, 0, face->Id());
    step.Apply();
    EXPECT_EQ(plane->plane.point.y, 20.0);
    EXPECT_EQ(plane->plane.point.stateX, kAxisDerivedComputed);
    EXPECT_EQ(plane->plane.point.stateZ, kAxisDerivedApprox);
    step.Undo();
    EXPECT_EQ(plane->plane.point.y, 200.0);
    EXPECT_EQ(plane->plane.point.stateX, kAxisDerivedComputed);
  }
  {
    SCOPED_TRACE("frame from plane");
    // An axis that is not set is copied all the same: z arrives as 300 with its state still not
    // set, while the approximate y becomes 3.
    Place(plane->plane.point, 100, 200, 300, kAxisDerivedEntered, kAxisApproximate, kAxisNotSet);
    vFrameFromPlaneStep step(kPlaneId, 0, face->Id());
    step.Apply();
    EXPECT_EQ(frame->x, 100.0);
    EXPECT_EQ(frame->z, 300.0);
    EXPECT_EQ(frame->stateX, kAxisDerivedEntered);
    EXPECT_EQ(frame->stateY, kAxisDerivedApprox);
    EXPECT_EQ(frame->stateZ, kAxisNotSet);
    step.Undo();
    EXPECT_EQ(frame->z, 30.0);
  }
}

TEST_F(FacePlaneStepTest, AFaceWithoutAFrameForTheKeyGetsOne) {
  vFace* bare = new vFace();
  ASSERT_TRUE(bare->frames.IsEmpty());
  // The constructor makes the missing frame, so the count is 1 before any Apply. Merely building a
  // step can therefore add to the model.
  vFrameAxisFromPointStep step(bare->Id(), 3, point->Id(), 1);
  ASSERT_EQ(bare->frames.Count(), 1);
  vFaceFrame* made = bare->frames.First();
  EXPECT_EQ(made->key, 3);
  // A second step for the key finds the same frame; the point's key-3
  // position was made for it.
  vPointAxisFromFrameStep back(bare->Id(), 3, point->Id(), 1);
  EXPECT_EQ(bare->frames.Count(), 1);
  made->x = 7.0;
  made->stateX = kAxisDerivedComputed;
  back.Apply();
  EXPECT_EQ(point->FindPosition(3)->coordinate.x, 7.0);
}

TEST_F(FacePlaneStepTest, OnlyThePointFromFrameStepRespectsTheTargetsState) {
  // The frame's x is known (state 4) and is still overwritten from an
  // approximate point.
  position->coordinate.stateX = kAxisApproximate;
  vFrameAxisFromPointStep toFrame(face->Id(), 0, point->Id(), 1);
  toFrame.Apply();
  EXPECT_EQ(frame->x, 1.0);
  EXPECT_EQ(frame->stateX, kAxisDerivedApprox);

  // The point's setter keeps an entered axis and one of a better state.
  Place(*frame, 10, 20, 30, kAxisDerivedComputed, kAxisDerivedApprox, kAxisDerivedComputed);
  // Each axis tries a different rule. x is in state 1 and the frame offers 4, so it is the entered
  // mark that holds it at 1. y is in state 4 against the frame's 3 and stays 2. z is in state 2
  // against 4 and becomes 30.
  position->enteredX = 1;
  position->coordinate.stateY = kAxisDerivedComputed;
  vPointAxisFromFrameStep x(face->Id(), 0, point->Id(), 1);
  vPointAxisFromFrameStep y(face->Id(), 0, point->Id(), 2);
  vPointAxisFromFrameStep z(face->Id(), 0, point->Id(), 3);
  x.Apply();
  y.Apply();
  z.Apply();
  EXPECT_EQ(position->coordinate.x, 1.0);
  EXPECT_EQ(position->coordinate.y, 2.0);
  EXPECT_EQ(position->coordinate.z, 30.0);

  // The plane-to-point step writes over a better state...
  position->coordinate.stateZ = kAxisDerivedEntered;
  vPointAxisFromPlaneStep fromPlane(kPlaneId, 0, point->Id(), 3);
  fromPlane.Apply();
  EXPECT_EQ(position->coordinate.z, 300.0);
  EXPECT_EQ(position->coordinate.stateZ, kAxisDerivedApprox);
}

TEST_F(FacePlaneStepTest, NoStepOverwritesAPointAxisTheUserEntered) {
  // The mark has to block the copy by itself: y is only approximate, so its state gives no reason
  // to keep it.
  position->enteredY = 1;
  vPointAxisFromPlaneStep step(kPlaneId, 0, point->Id(), 2);
  step.Apply();
  EXPECT_EQ(position->coordinate.y, 2.0);
  EXPECT_EQ(position->coordinate.stateY, kAxisApproximate);
  // The plane's point does not depend on it either way.
  position->coordinate.auxY = 1.0;
  step.Backward();
  EXPECT_EQ(plane->plane.point.auxY, 0.0);
  step.Undo();
  EXPECT_EQ(position->coordinate.y, 2.0);
}

// Axes are numbered from 1, so 0 and 4 are the neighbours just outside the range. The untouched
// coordinates add up to 60, 6 and 600.
TEST_F(FacePlaneStepTest, AnAxisOutsideOneToThreeDoesNothing) {
  for (int16_t axis : {0, 4}) {
    std::vector<std::unique_ptr<vSolverStep>> steps;
    steps.push_back(std::make_unique<vFrameAxisFromPointStep>(face->Id(), 0, point->Id(), axis));
    steps.push_back(std::make_unique<vPointAxisFromFrameStep>(face->Id(), 0, point->Id(), axis));
    steps.push_back(std::make_unique<vPlaneAxisFromFrameStep>(kPlaneId, 0, face->Id(), axis));
    steps.push_back(std::make_unique<vFrameAxisFromPlaneStep>(kPlaneId, 0, face->Id(), axis));
    steps.push_back(std::make_unique<vPlaneAxisFromPointStep>(kPlaneId, 0, point->Id(), axis));
    steps.push_back(std::make_unique<vPointAxisFromPlaneStep>(kPlaneId, 0, point->Id(), axis));
    // The seeds on z catch a step that treats a bad axis as z: its Apply would zero the target's
    // seed, and the sum of 3 checked below would come out smaller.
    frame->auxZ = position->coordinate.auxZ = plane->plane.point.auxZ = 1.0;
    for (auto& step : steps) {
      step->Apply();
      step->Backward();
      step->Undo();
    }
    EXPECT_EQ(frame->x + frame->y + frame->z, 60.0);
    EXPECT_EQ(position->coordinate.x + position->coordinate.y + position->coordinate.z, 6.0);
    EXPECT_EQ(plane->plane.point.x + plane->plane.point.y + plane->plane.point.z, 600.0);
    EXPECT_EQ(frame->auxX + position->coordinate.auxX + plane->plane.point.auxX, 0.0);
    EXPECT_EQ(frame->auxZ + position->coordinate.auxZ + plane->plane.point.auxZ, 3.0);
  }
}

TEST_F(FacePlaneStepTest, AnIdMissingFromTheFaceListFindsNoFrame) {
  // The plane-object list is searched after the face list; its entries
  // carry no frames, so the step does nothing either way.
  const int32_t missing = face->Id() + 100;
  vFrameAxisFromPointStep axis(missing, 0, point->Id(), 1);
  vFrameFromPointStep whole(missing, 0, point->Id());
  vFrameFromPlaneStep fromPlane(kPlaneId, 0, missing);
  // Here the target exists and the source is missing, so the plane point must keep its 100. The
  // step after it has its source but no plane to write to.
  vPlaneFromFrameStep toPlane(kPlaneId, 0, missing);
  vPlaneAxisFromPointStep noPlane(kPlaneId + 1, 0, point->Id(), 1);
  for (vSolverStep* step : std::vector<vSolverStep*>{&axis, &whole, &fromPlane, &toPlane, &noPlane}) {
    step->Apply();
    step->Backward();
    step->Undo();
  }
  EXPECT_EQ(plane->plane.point.x, 100.0);
  EXPECT_EQ(frame->x, 10.0);
  EXPECT_EQ(face->frames.Count(), 1);
}

TEST_F(FacePlaneStepTest, PlaneRotationStepOnlyRemembersTheRotation) {
  plane->plane.rotation.SetQuaternion(0.0, 0.6, 0.0, 0.8);
  // The rotation is captured at construction, which is why the test replaces it before Apply. Undo
  // has to bring back w, x, y, z = 0, 0.6, 0, 0.8, a unit quaternion since 0.36 + 0.64 = 1.
  vPlaneRotationStep step(kPlaneId, 17);
  plane->plane.rotation.SetQuaternion(1.0, 0.0, 0.0, 0.0);
  step.Apply();
  step.Backward();
  double w, x, y, z;
  plane->plane.rotation.GetQuaternion(w, x, y, z);
  EXPECT_EQ(w, 1.0);
  step.Undo();
  plane->plane.rotation.GetQuaternion(w, x, y, z);
  EXPECT_NEAR(w, 0.0, 1e-15);
  EXPECT_NEAR(x, 0.6, 1e-15);
  EXPECT_NEAR(z, 0.8, 1e-15);
  // Without its plane it does nothing.
  vPlaneRotationStep none(kPlaneId + 1, 0);
  none.Undo();
}

// --- gradients ------------------------------------------------------------------------------

TEST_F(FacePlaneStepTest, SingleAxisGradientsMatchDifferences) {
  // Every source located and every target free, so that the point's setter
  // takes each value.
  Place(position->coordinate, 1, 2, 3, kAxisNotSet, kAxisNotSet, kAxisNotSet);
  auto framed = AxisScalars("F", *frame);
  auto pointed = AxisScalars("P", position->coordinate);
  auto planed = AxisScalars("Q", plane->plane.point);
  for (int16_t axis = 1; axis <= 3; ++axis) {
    SCOPED_TRACE(axis);
    const size_t a = axis - 1;
    {
      vFrameAxisFromPointStep step(face->Id(), 0, point->Id(), axis);
      // All three source axes are inputs although one target axis is the output, so the check also
      // covers the two axes that must contribute nothing: the derivative is 1 for the same axis
      // and 0 for the others.
      StepGradientCheck(step, pointed, {framed[a]}).Expect();
    }
    {
      vPointAxisFromFrameStep step(face->Id(), 0, point->Id(), axis);
      StepGradientCheck(step, framed, {pointed[a]}).Expect();
    }
    {
      vPlaneAxisFromFrameStep step(kPlaneId, 0, face->Id(), axis);
      StepGradientCheck(step, framed, {planed[a]}).Expect();
    }
    {
      vFrameAxisFromPlaneStep step(kPlaneId, 0, face->Id(), axis);
      StepGradientCheck(step, planed, {framed[a]}).Expect();
    }
    {
      vPlaneAxisFromPointStep step(kPlaneId, 0, point->Id(), axis);
      StepGradientCheck(step, pointed, {planed[a]}).Expect();
    }
    {
      vPointAxisFromPlaneStep step(kPlaneId, 0, point->Id(), axis);
      StepGradientCheck(step, planed, {pointed[a]}).Expect();
    }
  }
}

// Each of the three outputs has derivative 1 by its own axis and 0 by the other two. The point is
// only a source here, so its setter plays no part and the states from SetUp can stay.
TEST_F(FacePlaneStepTest, WholeCoordinateGradientsMatchDifferences) {
  auto framed = AxisScalars("F", *frame);
  auto pointed = AxisScalars("P", position->coordinate);
  auto planed = AxisScalars("Q", plane->plane.point);
  {
    vFrameFromPointStep step(face->Id(), 0, point->Id());
    StepGradientCheck(step, pointed, framed).Expect();
  }
  {
    vPlaneFromFrameStep step(kPlaneId, 0, face->Id());
    StepGradientCheck(step, framed, planed).Expect();
  }
  {
    vFrameFromPlaneStep step(kPlaneId, 0, face->Id());
    StepGradientCheck(step, planed, framed).Expect();
  }
}

}  // namespace

}  // namespace face_plane_steps_test
