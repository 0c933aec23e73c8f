/*
 * Clicks into each quarter of a picture painted in four known colours and compares what reaches
 * the dialogs with the paint.
 */
#include "app/tools/pick_color_tool.h"

#include <gtest/gtest.h>

#include "testing/tool_scene.h"

namespace pick_color_tool_test {

namespace {

using tsy::testing::kQuadrantColors;
using tsy::testing::ToolScene;

TEST(PickColorToolTest, AClickHandsThePictureColourToTheOpenWindow) {
  ToolScene scene;
  scene.toolHost.toolId = kModePickColor;
  EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 256);

  // Without a current material there is nothing to colour.
  scene.Click(scene.At(0.75, 0.25));
  EXPECT_TRUE(scene.dialogs.pickedColors.empty());

  vLibraryMaterial material("paint");
  g_currentMaterial = &material;
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    // The remainder picks the column and the quotient the row: quadrant 2 gives 0.25, 0.75, the
    // lower left quarter.
    scene.Click(scene.At(quadrant % 2 ? 0.75 : 0.25, quadrant / 2 ? 0.75 : 0.25));
    // Each click must hand over exactly one colour, or back() below could be an earlier
    // quadrant's.
    ASSERT_EQ(scene.dialogs.pickedColors.size(), static_cast<std::size_t>(quadrant + 1));
    const vColor& picked = scene.dialogs.pickedColors.back();
    const QColor& painted = kQuadrantColors[quadrant];
    EXPECT_NEAR(picked.Red(), painted.redF(), 0.01) << quadrant;
    EXPECT_NEAR(picked.Green(), painted.greenF(), 0.01) << quadrant;
    EXPECT_NEAR(picked.Blue(), painted.blueF(), 0.01) << quadrant;
  }
  // The material is a local variable, so the global pointer must be reset before it goes out of
  // scope.
  g_currentMaterial = nullptr;
}

}  // namespace

}  // namespace pick_color_tool_test
