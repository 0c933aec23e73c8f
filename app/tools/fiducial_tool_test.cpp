/*
 * Checks the fiducial tool in two layers: the pure mapping from a picture position to one of eight
 * regions, then the tool itself with mouse moves, clicks and commands. A move or a click updates
 * the remembered region, and the cursor is worked out from that region and the marks the photo
 * already has.
 */
#include "app/tools/fiducial_tool.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "model/fiducial_mark.h"
#include "testing/tool_scene.h"

namespace fiducial_tool_test {

namespace {

using tsy::testing::ToolScene;

TEST(FiducialRegionTest, EachPartOfThePictureHasItsPosition) {
  struct Case {
    double x;
    double y;
    int32_t index;
  };
  // The limits belong to the middle: x = 0.3 is not below 0.3, so (0.3, 0.49) is the top edge, and
  // y = 0.7 at x = 0.29 is still the left edge. Positions outside the picture fall to the nearest
  // region, such as (-0.2, 1.3) to the bottom left corner.
  const Case cases[] = {
      {0.1, 0.1, 0},   {0.9, 0.1, 1},   {0.9, 0.9, 2},   {0.1, 0.9, 3},   {0.5, 0.1, 4},  {0.3, 0.49, 4},
      {0.9, 0.5, 5},   {0.71, 0.3, 5},  {0.5, 0.9, 6},   {0.7, 0.5, 6},   {0.1, 0.5, 7},  {0.29, 0.7, 7},
      {0.29, 0.71, 3}, {0.71, 0.29, 1}, {-0.2, 1.3, 3},  {1.2, -0.1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vFiducialTool::RegionIndex(v2DPoint(c.x, c.y)), c.index) << c.x << ", " << c.y;
  }
}

class FiducialToolTest : public ::testing::Test {
 protected:
  FiducialToolTest() { scene.toolHost.toolId = kModeFiducial; }
  vFiducialTool& Tool() { return scene.tools.Fiducial(); }
  ToolScene scene;
};

TEST_F(FiducialToolTest, AClickPlacesTheFiducialOfItsRegionOnce) {
  EXPECT_TRUE(Tool().TakesEveryMove());
  Tool().OnMouseMove(scene.port, 0, scene.At(0.5, 0.1));
  EXPECT_EQ(Tool().OnSetCursor(scene.port), 287);

  scene.Click(scene.At(0.5, 0.1));
  vFiducialMark* mark = scene.photo->FindFiducial(4);
  ASSERT_NE(mark, nullptr);
  // The click is a whole window pixel, so the mark can only be near the position asked for.
  EXPECT_NEAR(mark->x, 0.5, 0.002);
  EXPECT_NEAR(mark->y, 0.1, 0.002);
  EXPECT_EQ(Tool().OnSetCursor(scene.port), 213);
  EXPECT_TRUE(scene.doc->IsModified());

  // A different point in the same region 4: the existing mark stays where it is and no second one
  // is made.
  scene.Click(scene.At(0.6, 0.2));
  EXPECT_EQ(scene.photo->fiducials.Count(), 1);
  EXPECT_NEAR(scene.photo->FindFiducial(4)->x, 0.5, 0.002);
}

TEST_F(FiducialToolTest, TheCursorShowsThePositionUnderTheMouse) {
  const int cursors[] = {281, 282, 284, 283, 287, 289, 286, 288};
  const v2DPoint centres[] = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9},
                              {0.5, 0.2}, {0.9, 0.5}, {0.5, 0.8}, {0.1, 0.5}};
  // No mark is placed here, so the cursor for a taken position never comes up.
  for (int i = 0; i < 8; ++i) {
    Tool().OnMouseMove(scene.port, 0, scene.At(centres[i].x, centres[i].y));
    EXPECT_EQ(Tool().Index(), i);
    EXPECT_EQ(Tool().OnSetCursor(scene.port), cursors[i]) << i;
  }
}

TEST_F(FiducialToolTest, KindCommandsShowTheirRadio) {
  const int commands[] = {kCmdCameraFiducial, kCmdDiagonalFiducial, kCmdFilmCornerMark, kCmdFilmEdgeMark,
                          kCmdFisheyeEdge};
  // Counting down leaves kind 0 for last, so its command has to write the value and cannot rely on
  // the starting one.
  for (int kind = 4; kind >= 0; --kind) {
    ASSERT_TRUE(Tool().RunCommand(commands[kind]));
    EXPECT_EQ(g_fiducialKind, kind);
    vCommandUI ui(commands[kind]);
    Tool().RunUpdate(commands[kind], ui);
    EXPECT_TRUE(ui.Radio());
  }
}

}  // namespace

}  // namespace fiducial_tool_test
