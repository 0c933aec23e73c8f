/*
 * Checks the tool set through a ToolScene: which tool object answers to a mode number, which
 * commands and update hints reach it, and how the view tools hand the mode back. A test picks the
 * current tool by writing scene.toolHost.toolId, then drives it through the router, the port's
 * OnUpdate or simulated clicks and drags. The results are read from the tools' global state, the
 * scene's frame and document, or the mode number itself.
 */
#include "app/tools/image_tool_set.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "app/command_router.h"
#include "app/update_hints.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace image_tool_set_test {

namespace {

using tsy::testing::ToolScene;

class ImageToolSetTest : public ::testing::Test {
 protected:
  ImageToolSetTest() {
    // The source asks for the current tool when it is called, so a test can change toolId between
    // two commands without building a new router.
    router.SetChainSource([this] {
      vCommandChain chain;
      chain.tool = scene.tools.Current();
      return chain;
    });
  }

  ToolScene scene;
  vCommandRouter router;
};

TEST_F(ImageToolSetTest, EachToolNumberHasItsTool) {
  vImageToolSet& tools = scene.tools;
  struct Case {
    int32_t id;
    vImageTool* tool;
  };
  // Two modes may share an object, as kModePoint and kModeGridPoint do. Modes without a tool give
  // null, and so do the numbers -1 and 21.
  const Case cases[] = {
      {kModeSelect, &tools.Select()},      {kModePoint, &tools.Point()},
      {kModeMerge, &tools.Merge()},        {kModeGridPoint, &tools.Point()},
      {kModeLine, &tools.Line()},          {kModeFace, &tools.Face()},
      {kModePan, &tools.Pan()},            {kModeZoom, &tools.Zoom()},
      {kModeTextureMap, &tools.TextureMap()}, {kModePickColor, &tools.PickColor()},
      {kModeFiducial, &tools.Fiducial()},  {kModeCircle, &tools.Circle()},
      {kModeCurve, &tools.Curve()},        {kModeExtrude, &tools.Extrude()},
      {kModeRevolve, &tools.Revolve()},    {kModeSweep, &tools.Sweep()},
      {kModePrimitive, nullptr},
      {kModeUnused, nullptr},        {kModeLensWizard, &tools.LensWizard()},
      {kModeAreaWizard, &tools.AreaWizard()}, {kModeCalculating, nullptr},
      {-1, nullptr},                       {21, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(tools.ToolFor(c.id), c.tool) << c.id;
}

TEST_F(ImageToolSetTest, CommandsReachOnlyTheCurrentTool) {
  scene.toolHost.toolId = kModeSelect;
  EXPECT_FALSE(router.IsEnabled(kCmdPolyline));
  EXPECT_FALSE(router.Execute(kCmdPolyline));

  scene.toolHost.toolId = kModeLine;
  EXPECT_TRUE(router.IsEnabled(kCmdPolyline));
  EXPECT_TRUE(router.Execute(kCmdPolyline));
  EXPECT_EQ(g_polyline, 1);

  // One id, two tools: the point tool's switch and the select tool's.
  scene.toolHost.toolId = kModePoint;
  router.Execute(kCmdApproximatePoint);
  EXPECT_EQ(g_approximatePoints, 1);
  EXPECT_EQ(g_selectApproximate, 0);
  scene.toolHost.toolId = kModeSelect;
  EXPECT_FALSE(router.IsEnabled(kCmdApproximatePoint));

  // This mode has no tool, so the chain carries null and even kCmdSkewLine, which the line tool
  // never disables, reads as disabled.
  scene.toolHost.toolId = kModeCalculating;
  EXPECT_FALSE(router.IsEnabled(kCmdSkewLine));
}

TEST_F(ImageToolSetTest, DroppingPicksResetsTheCurrentToolOnly) {
  // Hint 914 reaches the tools through the view and its project window.
  g_mergeState = kMergeCurvePicked;
  // Both states are set by hand, so a reset that went to the wrong tool would show at once.
  g_selectState = kSelectPressed;
  scene.toolHost.toolId = kModeFace;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_mergeState, kMergeCurvePicked);
  EXPECT_EQ(g_selectState, kSelectPressed);

  scene.toolHost.toolId = kModeMerge;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_mergeState, kMergeIdle);

  scene.toolHost.toolId = kModeSelect;
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(g_selectState, kSelectIdle);

  scene.toolHost.toolId = kModeLine;
  // Cleared first, so the prompt found below can only come from this hint.
  scene.frame.status.clear();
  scene.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(scene.frame.status, LoadText(60410));
}

TEST_F(ImageToolSetTest, OnlyTheCurveAndSweepToolsHearTheDoneHints) {
  // A view with one pick: too few for either tool.
  scene.toolHost.toolId = kModeCurve;
  scene.Click(scene.At(0.3, 0.3));
  for (int32_t mode : {kModeLine, kModeFace, kModeCircle, kModeCurve, kModeSweep}) {
    scene.toolHost.toolId = mode;
    // Without this reset the 2 left by the curve tool would let the sweep round pass unanswered.
    scene.doc->curveReady = 0;
    scene.port.OnUpdate(kHintCurveReady, nullptr);
    EXPECT_EQ(scene.doc->curveReady, mode == kModeCurve || mode == kModeSweep ? 2 : 0) << mode;
  }
}

TEST_F(ImageToolSetTest, ADroppedSelectionForgetsTheGuideMark) {
  scene.toolHost.toolId = kModePoint;
  g_pointMode = kPointPairFirst;
  scene.Click(scene.At(0.3, 0.3));
  // The null check below proves something only if the click really placed a mark.
  ASSERT_NE(scene.frame.LastPlacedMark(), nullptr);
  scene.port.OnUpdate(kHintSelectionDropped, nullptr);
  EXPECT_EQ(scene.frame.LastPlacedMark(), nullptr);
  // The pair itself goes on.
  EXPECT_EQ(g_pointMode, kPointPairSecond);
}

TEST_F(ImageToolSetTest, APanStartedByTheProjectWindowReturnsToTheModeItWasGiven) {
  scene.toolHost.toolId = kModePan;
  scene.tools.RememberModeForViewTool(kModePan, kModeLine);
  scene.Drag(scene.At(0.3, 0.3), scene.At(0.4, 0.4));
  EXPECT_EQ(scene.toolHost.toolId, kModeLine);

  // A second pair of modes shows that the return mode belongs to this drag and is not left over
  // from the pan.
  scene.toolHost.toolId = kModeZoom;
  scene.tools.RememberModeForViewTool(kModeZoom, kModeFace);
  scene.Drag(scene.At(0.3, 0.3), scene.At(0.6, 0.6));
  EXPECT_EQ(scene.toolHost.toolId, kModeFace);
}

TEST_F(ImageToolSetTest, OnlyTheFiducialToolTakesEveryMove) {
  // The loop needs the mode numbers to run without gaps from kModeSelect to kModeCalculating;
  // numbers without a tool are skipped.
  for (int32_t id = kModeSelect; id <= kModeCalculating; ++id) {
    vImageTool* tool = scene.tools.ToolFor(id);
    if (tool) {
      EXPECT_EQ(tool->TakesEveryMove(), id == kModeFiducial) << id;
    }
  }
}

}  // namespace

}  // namespace image_tool_set_test
