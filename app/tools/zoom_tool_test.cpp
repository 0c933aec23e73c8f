/*
 * Plays mouse gestures on a tool scene and checks what the zoom tool leaves behind: the width of
 * the picture shown, the tool number, the overlays and the mouse capture.
 */
#include "app/tools/zoom_tool.h"

#include <gtest/gtest.h>

#include "testing/tool_scene.h"

namespace zoom_tool_test {

namespace {

using tsy::testing::ToolScene;

TEST(ZoomToolTest, ABandBelowFifteenPixelsIsIgnoredAndALongerOneZoomsAndReturns) {
  ToolScene scene;
  scene.toolHost.toolId = kModeLine;
  scene.tools.Zoom().Start(kModeLine);
  EXPECT_EQ(scene.toolHost.toolId, kModeZoom);
  EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 356);

  const double width = scene.port.Geometry().ShownRect().Width();
  const vIntPoint from = scene.At(0.4, 0.4);
  // 10 + 4 = 14 is one below kShortestBand: nothing may zoom, yet the band and the capture must
  // still go.
  scene.Drag(from, ToolScene::Offset(from, 10, 4));
  EXPECT_DOUBLE_EQ(scene.port.Geometry().ShownRect().Width(), width);
  EXPECT_EQ(scene.toolHost.toolId, kModeZoom);
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());
  EXPECT_FALSE(scene.window.captured);

  scene.Press(from);
  scene.Move(ToolScene::Offset(from, 60, 30));
  // A single item shows that the move erased the first band before drawing the next.
  EXPECT_EQ(scene.port.Overlays().Items().size(), 1u);
  // Only the distance from press to release counts: the drag reaches 90 on its way but ends at 10
  // + 5 = 15, just enough.
  scene.Move(ToolScene::Offset(from, 10, 5));
  scene.Release(ToolScene::Offset(from, 10, 5));
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());
  EXPECT_LT(scene.port.Geometry().ShownRect().Width(), width);
  EXPECT_EQ(scene.toolHost.toolId, kModeLine);
}

TEST(ZoomToolTest, ChosenAgainWhileCurrentItStillReturnsToTheToolBefore) {
  ToolScene scene;
  scene.toolHost.toolId = kModeFace;
  scene.tools.Zoom().Start(kModeFace);
  // Passing kModeZoom must not overwrite the kModeFace saved by the first call.
  scene.tools.Zoom().Start(kModeZoom);
  scene.Drag(scene.At(0.3, 0.3), scene.At(0.6, 0.6));
  EXPECT_EQ(scene.toolHost.toolId, kModeFace);
}

}  // namespace

}  // namespace zoom_tool_test
