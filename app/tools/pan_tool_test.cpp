/*
 * Checks that a drag with the pan tool moves the picture along with the mouse, and that the
 * release gives the mouse back to the tool named at the start.
 */
#include "app/tools/pan_tool.h"

#include <gtest/gtest.h>

#include "testing/tool_scene.h"

namespace pan_tool_test {

namespace {

using tsy::testing::ToolScene;

TEST(PanToolTest, TheGrabbedPicturePointStaysUnderTheCursor) {
  ToolScene scene;
  scene.toolHost.toolId = kModeFace;
  // Shows only a fifth of the picture each way, 0.35 to 0.55, so the view has room to move during
  // the drag.
  scene.port.ZoomToRect(v2DPoint(0.35, 0.35), v2DPoint(0.55, 0.55));
  scene.tools.Pan().Start(kModeFace);
  EXPECT_EQ(scene.toolHost.toolId, kModePan);
  EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 212);

  const vIntPoint grab = scene.At(0.45, 0.45);
  const v2DPoint grabbed = scene.port.WindowToImage(grab);
  const double pixel = scene.port.GetImageScale();
  scene.Press(grab);
  EXPECT_TRUE(scene.window.captured);
  for (int step = 25; step <= 100; step += 25) {
    const vIntPoint cursor = ToolScene::Offset(grab, step, 0);
    scene.Move(cursor);
    const v2DPoint under = scene.port.WindowToImage(cursor);
    // Mouse positions are whole pixels, so the point may be off by up to one pixel's size in the
    // picture.
    EXPECT_NEAR(under.x, grabbed.x, pixel) << step;
    EXPECT_NEAR(under.y, grabbed.y, pixel) << step;
  }
  scene.Release(ToolScene::Offset(grab, 100, 0));
  EXPECT_FALSE(scene.window.captured);
  EXPECT_EQ(scene.toolHost.toolId, kModeFace);
}

TEST(PanToolTest, ChosenAgainWhileCurrentItStillReturnsToTheToolBefore) {
  ToolScene scene;
  scene.toolHost.toolId = kModeSelect;
  scene.tools.Pan().Start(kModeSelect);
  // This second start names the pan tool itself as the previous one, which must not replace the
  // select tool remembered before.
  scene.tools.Pan().Start(kModePan);
  scene.Drag(scene.At(0.3, 0.3), scene.At(0.4, 0.4));
  EXPECT_EQ(scene.toolHost.toolId, kModeSelect);
}

}  // namespace

}  // namespace pan_tool_test
