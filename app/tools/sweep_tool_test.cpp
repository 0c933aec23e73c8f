/*
 * Runs the sweep tool from the drags to the finished path and circles. Pairs are dragged in one
 * photo's view, the document is asked whether Done may run, and then the path is built, by the
 * Done command or by sending its hint directly. The curves are looked up in lists that are not
 * tied to one scene object, so a test that builds twice must delete its curves in between.
 */
#include "app/tools/sweep_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/command_ids.h"
#include "app/command_ui.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "objects/axis_curve.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/free_form_curve.h"
#include "testing/tool_view.h"

namespace sweep_tool_test {

namespace {

using tsy::testing::CurvesOf;
using tsy::testing::ToolScene;
using tsy::testing::ToolView;

class SweepToolTest : public ::testing::Test {
 protected:
  SweepToolTest() {
    scene.toolHost.toolId = kModeSweep;
    scene.host.editMode = kModeSweep;
  }

  // A pair across a tube lying along x: its silhouette at y 0.4 and 0.6.
  void Pair(double x) { view.Drag(x, 0.4, x, 0.6); }
  // Asks the document rather than the tool, so the answer covers the hint that carries the number
  // of pairs back.
  bool DoneEnabled() {
    vCommandUI ui(kCmdGenerateSweptSurface);
    scene.doc->RunUpdate(kCmdGenerateSweptSurface, ui);
    return ui.IsEnabled();
  }

  ToolScene scene;
  ToolView view{scene, scene.photo};
};

TEST_F(SweepToolTest, EachDragAddsOnePairAtItsMiddle) {
  Pair(0.3);
  ASSERT_EQ(view.port.Picks().Count(), 1);
  vChainVertex* pick = view.port.Picks().First();
  EXPECT_EQ(pick->kind, vChainVertex::kEdgeVertex);
  // The second end lies the full drag height of 0.6 - 0.4 from the pick's own position. The
  // tolerance allows for whole window pixels.
  EXPECT_NEAR(pick->secondEnd.y - pick->y, 0.2, 0.005);
  EXPECT_TRUE(view.port.Overlays().IsEmpty());
  EXPECT_EQ(scene.Tool().OnSetCursor(view.port), kCursorArrow);
}

// The pairs stay when the path kind changes: two are enough for a straight path, become too few
// for a curved one, and two more make four.
TEST_F(SweepToolTest, DoneWaitsForThePathsPairs) {
  EXPECT_FALSE(DoneEnabled());
  Pair(0.3);
  EXPECT_FALSE(DoneEnabled());
  Pair(0.5);
  EXPECT_TRUE(DoneEnabled());
  // A curved path is a free-form trace of at least four.
  scene.Tool().RunCommand(kCmdSweepCurvedPath);
  EXPECT_FALSE(DoneEnabled());
  Pair(0.6);
  Pair(0.7);
  EXPECT_TRUE(DoneEnabled());
}

TEST_F(SweepToolTest, AStraightSweepPutsCirclesOnItsPairs) {
  struct Case {
    int command;
    std::vector<int> circledPairs;
  };
  // The numbers are indices of the pairs that get a circle: constant size leaves out the middle
  // pair.
  const Case cases[] = {{kCmdSweepConstantSize, {0, 2}}, {kCmdSweepVariableSize, {0, 1, 2}}};
  for (const Case& c : cases) {
    scene.Tool().RunCommand(c.command);
    Pair(0.3);
    Pair(0.5);
    Pair(0.7);
    scene.doc->RunCommand(kCmdGenerateSweptSurface);

    const std::vector<vCurve*> paths = CurvesOf<vCurve>();
    ASSERT_EQ(paths.size(), 1u) << c.command;
    vCurve* path = paths[0];
    ASSERT_NE(path->FindItem(0), nullptr);
    EXPECT_NE(path->FindItem(0)->FindTrace(scene.photo), nullptr);
    // Each circle stands on its pair's middle point, read before the pair
    // went.
    std::vector<vPoint*> pairPoints;
    for (vPoint* point : path->points) pairPoints.push_back(point);
    ASSERT_EQ(pairPoints.size(), 3u);
    std::vector<vCircle*> circles = CurvesOf<vCircle>();
    ASSERT_EQ(circles.size(), c.circledPairs.size()) << c.command;
    for (std::size_t i = 0; i < circles.size(); ++i) {
      EXPECT_EQ(circles[i]->owner, path);
      EXPECT_EQ(circles[i]->centre, pairPoints[c.circledPairs[i]]);
      EXPECT_NE(circles[i]->FindItem(0), nullptr);
    }
    EXPECT_TRUE(view.port.Picks().IsEmpty());
    EXPECT_TRUE(scene.doc->IsModified());

    // Clears the curves for the next case, which expects exactly one path; the circles go before
    // the path that owns them.
    for (vCircle* circle : circles) delete circle;
    delete path;
  }
}

TEST_F(SweepToolTest, ACurvedSweepTracesAnOpenFreeFormPath) {
  // Starts as closed, so that the 0 checked below can only come from the tool.
  g_curveClosed = 1;
  scene.Tool().RunCommand(kCmdSweepCurvedPath);
  scene.Tool().RunCommand(kCmdSweepVariableSize);
  for (double x : {0.2, 0.35, 0.5, 0.65}) view.Drag(x, 0.4 + 0.1 * x, x, 0.6 + 0.1 * x);
  // What Done does for a curved path, which the main frame's switch picks.
  auto* path = new vFreeFormCurve(0, 0, 0);
  scene.doc->pendingCurve = path;
  scene.doc->UpdateAllViews(nullptr, kHintPendingCurve);
  // The pending path is set only while the hint runs; the test keeps its own pointer for the
  // checks.
  scene.doc->pendingCurve = nullptr;

  EXPECT_EQ(g_curveClosed, 0);
  ASSERT_NE(path->FindItem(0), nullptr);
  EXPECT_NE(path->FindItem(0)->FindTrace(scene.photo), nullptr);
  EXPECT_EQ(path->points.Count(), 4);
  const std::vector<vCircle*> circles = CurvesOf<vCircle>();
  ASSERT_EQ(circles.size(), 4u);
  for (vCircle* circle : circles) EXPECT_EQ(circle->owner, path);
  EXPECT_TRUE(view.port.Picks().IsEmpty());
}

}  // namespace

}  // namespace sweep_tool_test
