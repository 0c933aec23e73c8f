/*
 * Drives the revolve tool through a scene with one photo, sending it commands and mouse events and
 * then checking the project's lists and the tool's step. The tests cover a full revolve from
 * selection to Done, a drag too short to count, moving marks, a mark deleted during its move, and
 * the drop-picks hint, which resets the tool when revolve is the current mode.
 */
#include "app/tools/revolve_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/command_ids.h"
#include "app/command_ui.h"
#include "app/update_hints.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo_edge.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "objects/axis_curve.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "objects/photo_curve.h"
#include "testing/tool_view.h"

namespace revolve_tool_test {

namespace {

using tsy::testing::CurvesOf;
using tsy::testing::LineBetween;
using tsy::testing::ToolScene;
using tsy::testing::ToolView;

// Builds the profile afresh for each test, with the middle mark shared by both lines; the expected
// circle and mirror counts depend on that shared corner.
class RevolveToolTest : public ::testing::Test {
 protected:
  RevolveToolTest() {
    scene.toolHost.toolId = kModeRevolve;
    // A profile of two lines meeting at a corner, left of the axis.
    vPointMark* top = ToolScene::Mark(scene.photo, 0.3, 0.25);
    vPointMark* corner = ToolScene::Mark(scene.photo, 0.25, 0.5);
    vPointMark* bottom = ToolScene::Mark(scene.photo, 0.35, 0.75);
    upper = LineBetween(scene.photo, kKindNone, top, corner);
    lower = LineBetween(scene.photo, kKindNone, corner, bottom);
    corners = {top, corner, bottom};
  }

  vRevolveTool& Tool() { return scene.tools.Revolve(); }
  // Runs the command's update handler to learn whether the command would be offered. RunCommand
  // does not depend on this, so a test can run a command that is disabled.
  bool Enabled(int id) {
    vCommandUI ui(id);
    Tool().RunUpdate(id, ui);
    return ui.IsEnabled();
  }
  std::vector<vPhotoEdge*> Mirrored() const {
    std::vector<vPhotoEdge*> found;
    // A companion is what tells a mirrored segment from the two drawn ones.
    for (vPhotoEdge* segment : scene.photo->segments) {
      if (segment->companion) found.push_back(segment);
    }
    return found;
  }

  ToolScene scene;
  // Must stay below scene: members are initialised in the order of declaration, and view is built
  // from scene.
  ToolView view{scene, scene.photo};
  vEdge* upper = nullptr;
  vEdge* lower = nullptr;
  std::vector<vPointMark*> corners;
};

TEST_F(RevolveToolTest, RevolvingTwoLinesWithACommonCornerGivesThreeCirclesAndTwoMirroredSegments) {
  EXPECT_FALSE(Enabled(kCmdDrawRevolveAxis));
  upper->Select(1);
  lower->Select(1);
  EXPECT_TRUE(Enabled(kCmdDrawRevolveAxis));
  // No axis line exists yet, so this just sets the kind that the new line will take.
  Tool().RunCommand(kCmdRevolveYAxis);
  Tool().RunCommand(kCmdDrawRevolveAxis);
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kDrawAxis);
  EXPECT_EQ(Tool().OnSetCursor(view.port), 293);
  EXPECT_FALSE(Enabled(kCmdRevolveDone));

  // Draws a vertical axis at x 0.5, to the right of the profile marks at 0.25 to 0.35.
  view.Drag(0.5, 0.2, 0.5, 0.8);

  vEdge* axis = Tool().AxisLine();
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->GetAxisType(), kKindAxisY);
  EXPECT_EQ(axis->GetRepresentation(), 2);
  EXPECT_NE(axis->FindPosition(0), nullptr);
  const std::vector<vCurve*> profiles = CurvesOf<vCurve>();
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(Tool().ProfileObject(), profiles[0]);
  ASSERT_NE(profiles[0]->FindItem(0), nullptr);
  vCurveTrace* axisTrace = profiles[0]->FindItem(0)->FindTrace(scene.photo);
  ASSERT_NE(axisTrace, nullptr);

  // One circle per corner, drawn through the corner and its mirror mark.
  const std::vector<vCircle*> circles = CurvesOf<vCircle>();
  // The two lines have four ends but three different marks, hence three circles.
  ASSERT_EQ(circles.size(), 3u);
  for (vCircle* circle : circles) {
    EXPECT_EQ(circle->owner, profiles[0]);
    ASSERT_NE(circle->centre, nullptr);
    auto* trace = dynamic_cast<vCircleTrace*>(circle->FindItem(0)->FindTrace(scene.photo));
    ASSERT_NE(trace, nullptr);
  }
  for (vPointMark* corner : corners) {
    ASSERT_NE(corner->dependent, nullptr);
    EXPECT_EQ(corner->dependent->trace, axisTrace);
    EXPECT_EQ(corner->dependent->position, corner->position);
  }
  // The mirrored profile: one segment per line, between the mirror marks.
  const std::vector<vPhotoEdge*> mirrored = Mirrored();
  ASSERT_EQ(mirrored.size(), 2u);
  EXPECT_EQ(mirrored[0]->Line(), upper);
  EXPECT_EQ(mirrored[1]->Line(), lower);
  // The shared corner's single mirror mark ends one mirrored segment and starts the other.
  EXPECT_EQ(mirrored[0]->markB, mirrored[1]->markA);
  EXPECT_EQ(mirrored[0]->markB, corners[1]->dependent);

  EXPECT_TRUE(view.port.Picks().IsEmpty());
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kMovePoints);
  EXPECT_TRUE(Enabled(kCmdRevolveDone));
  // An existing axis disables the command whatever is selected.
  EXPECT_FALSE(Enabled(kCmdDrawRevolveAxis));

  // The axis commands reach the axis line while it exists; Done lets go.
  Tool().RunCommand(kCmdRevolveZAxis);
  EXPECT_EQ(axis->GetAxisType(), kKindAxisZ);
  Tool().RunCommand(kCmdRevolveDone);
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kSelectProfile);
  EXPECT_EQ(Tool().AxisLine(), nullptr);
  EXPECT_EQ(CurvesOf<vCircle>().size(), 3u);
}

TEST_F(RevolveToolTest, AShortDragDrawsNoAxis) {
  upper->Select(1);
  Tool().RunCommand(kCmdDrawRevolveAxis);
  const vIntPoint from = view.At(0.5, 0.2);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, from);
  // 7 + 7 is 14, the longest drag that is still refused.
  scene.Tool().OnLButtonUp(view.port, 0, ToolScene::Offset(from, 7, 7));
  EXPECT_EQ(Tool().AxisLine(), nullptr);
  EXPECT_TRUE(CurvesOf<vCurve>().empty());
  // The step is kept, so the user can drag again without repeating the command.
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kDrawAxis);
  // The refusal comes after the capture is released and the XOR marks are erased.
  EXPECT_FALSE(view.window.captured);
  EXPECT_TRUE(view.port.Overlays().IsEmpty());
}

TEST_F(RevolveToolTest, MovePointsDragsTheNearestMark) {
  Tool().RunCommand(kCmdRevolveMovePoints);
  EXPECT_EQ(Tool().OnSetCursor(view.port), 348);
  // Starts as approximate so that the exact status checked below must come from the move.
  corners[0]->status = kMarkApproximate;
  view.Drag(0.3, 0.25, 0.32, 0.27);
  const v2DPoint at = corners[0]->GetPosition(1);
  EXPECT_NEAR(at.x, view.port.WindowToImage(view.At(0.32, 0.27)).x, 1e-9);
  EXPECT_NEAR(at.y, view.port.WindowToImage(view.At(0.32, 0.27)).y, 1e-9);
  EXPECT_EQ(corners[0]->status, kMarkExact);
}

TEST_F(RevolveToolTest, AMarkDeletedInTheMiddleOfItsMoveIsLetGo) {
  Tool().RunCommand(kCmdRevolveMovePoints);
  vPointMark* lone = ToolScene::Mark(scene.photo, 0.7, 0.7);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, view.At(0.7, 0.7));
  EXPECT_EQ(Tool().OnSetCursor(view.port), 320);
  // Deleting the point takes its mark away while the mover is still holding it; the cursor going
  // from 320 back to 348 shows that the mover has let go.
  delete lone->Point();
  EXPECT_EQ(Tool().OnSetCursor(view.port), 348);
  // The remaining events of the same drag must pass without touching the deleted mark.
  scene.Tool().OnMouseMove(view.port, kMouseLeftButton, view.At(0.72, 0.72));
  scene.Tool().OnLButtonUp(view.port, 0, view.At(0.72, 0.72));
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kMovePoints);
}

TEST_F(RevolveToolTest, OnlyADropOfPicksInRevolveModeResetsIt) {
  upper->Select(1);
  Tool().RunCommand(kCmdDrawRevolveAxis);
  scene.toolHost.toolId = kModeLine;
  // The hint arrives while the line tool is current, so the revolve step must survive it; the same
  // hint in revolve mode then resets the step.
  view.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kDrawAxis);
  scene.toolHost.toolId = kModeRevolve;
  view.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(Tool().CurrentStep(), vRevolveTool::kSelectProfile);
}

}  // namespace

}  // namespace revolve_tool_test
