/*
 * Drives a tool scene and checks how tool numbers, commands and update hints find their way to
 * tool objects. The number in scene.toolHost.toolId selects the current tool, so a test switches
 * tools by assigning it. Tool states such as g_mergeState and g_selectState are globals outside
 * the fixture, which the tests set and read directly.
 */
#include "app/tools/tool_set.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "app/command_router.h"
#include "app/update_hints.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace {

using tsy::testing::ToolScene;

class ToolSetTest : public ::testing::Test {
 protected:
  ToolSetTest() {
    // The tool is looked up inside the callback, not captured once, so the router follows each
    // later change of toolId.
    router.SetChainSource([this] {
      vCommandChain chain;
      chain.tool = scene.tools.Current();
      return chain;
    });
  }

  ToolScene scene;
  vCommandRouter router;
};

TEST_F(ToolSetTest, EachToolNumberHasItsTool) {
  vToolSet& tools = scene.tools;
  struct Case {
    int32_t id;
    vImageTool* tool;
  };
  // kToolPoint and kToolGridPoint share one tool object. Named numbers without a tool in the set
  // give null, and so do -1 and 21.
  const Case cases[] = {
      {kToolSelect, &tools.Select()},      {kToolPoint, &tools.Point()},
      {kToolMerge, &tools.Merge()},        {kToolGridPoint, &tools.Point()},
      {kToolLine, &tools.Line()},          {kToolFace, &tools.Face()},
      {kToolPan, &tools.Pan()},            {kToolZoom, &tools.Zoom()},
      {kToolTextureMap, &tools.TextureMap()}, {kToolPickColor, &tools.PickColor()},
      {kToolFiducial, &tools.Fiducial()},  {kToolPrimitivePalette, nullptr},
      {kToolTargetCursor, nullptr},        {kToolLensWizard, nullptr},
      {kToolAreaWizard, nullptr},          {kToolCalculating, nullptr},
      {-1, nullptr},                       {21, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(tools.ToolFor(c.id), c.tool) << c.id;
}

TEST_F(ToolSetTest, CommandsReachOnlyTheCurrentTool) {
  scene.toolHost.toolId = kToolSelect;
  EXPECT_FALSE(router.IsEnabled(kCmdPolyline));
  EXPECT_FALSE(router.Execute(kCmdPolyline));

  scene.toolHost.toolId = kToolLine;
  EXPECT_TRUE(router.IsEnabled(kCmdPolyline));
  EXPECT_TRUE(router.Execute(kCmdPolyline));
  EXPECT_EQ(g_polyline, 1);

  // One id, two tools: the point tool's switch and the select tool's.
  scene.toolHost.toolId = kToolPoint;
  router.Execute(kCmdApproximatePoint);
  EXPECT_EQ(g_approximatePoints, 1);
  EXPECT_EQ(g_selectApproximate, 0);
  scene.toolHost.toolId = kToolSelect;
  // The same id is now answered from the select tool's state, although the point tool's switch was
  // just set to 1.
  EXPECT_FALSE(router.IsEnabled(kCmdApproximatePoint));

  // This number has no tool, so the chain is left without one and a tool command finds no taker.
  scene.toolHost.toolId = kToolCalculating;
  EXPECT_FALSE(router.IsEnabled(kCmdSkewLine));
}

TEST_F(ToolSetTest, DroppingPicksResetsTheCurrentToolOnly) {
  // Hint 914 reaches the tools through the view and its project window.
  g_mergeState = kMergeCurvePicked;
  // Both picks are pending while a third tool is current, so a reset that ran through all the
  // tools would show in either state.
  g_selectState = kSelectPressed;
  scene.toolHost.toolId = kToolFace;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_mergeState, kMergeCurvePicked);
  EXPECT_EQ(g_selectState, kSelectPressed);

  scene.toolHost.toolId = kToolMerge;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_mergeState, kMergeIdle);

  scene.toolHost.toolId = kToolSelect;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_selectState, kSelectIdle);

  scene.toolHost.toolId = kToolLine;
  // Cleared first, so that the text found afterwards can only come from this hint.
  scene.frame.status.clear();
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(scene.frame.status, LoadText(60410));
}

TEST_F(ToolSetTest, ADroppedSelectionForgetsTheGuideMark) {
  scene.toolHost.toolId = kToolPoint;
  g_pointMode = kPointPairFirst;
  scene.Click(scene.At(0.3, 0.3));
  // Without a mark at this point the null expected after the hint would prove nothing.
  ASSERT_NE(scene.frame.LastPlacedMark(), nullptr);
  scene.port.OnUpdate(kHintSelectionDropped, nullptr);
  EXPECT_EQ(scene.frame.LastPlacedMark(), nullptr);
  // The pair itself goes on.
  EXPECT_EQ(g_pointMode, kPointPairSecond);
}

TEST_F(ToolSetTest, OnlyTheFiducialToolTakesEveryMove) {
  for (int32_t id = kToolSelect; id <= kToolCalculating; ++id) {
    vImageTool* tool = scene.tools.ToolFor(id);
    // Numbers inside the range can lack a tool, as kToolCalculating does, so null is skipped
    // before the call.
    if (tool) EXPECT_EQ(tool->TakesEveryMove(), id == kToolFiducial) << id;
  }
}

}  // namespace
