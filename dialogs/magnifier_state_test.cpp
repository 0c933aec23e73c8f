#include "dialogs/magnifier_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/photo_view_scene.h"

namespace magnifier_state_test {

namespace {

// Presses one zoom button until it stops changing the zoom.
double ZoomUntilStopped(vMagnifierState& state, bool in) {
  for (int i = 0; i < 64 && (in ? state.ZoomIn() : state.ZoomOut()); ++i) {
  }
  return state.HalfSize();
}

TEST(MagnifierStateTest, ZoomStopsAtItsBounds) {
  struct Case {
    double start;
    bool in;
    double stop;
  };
  // In: the last halving is from 0.000625. Out: the General page's view
  // starts at 0.04 and passes 1 on its last doubling; the pair views start
  // at 0.5 and land on 1 exactly.
  const Case cases[] = {{0.04, true, 0.0003125}, {0.04, false, 1.28}, {0.5, false, 1.0}, {0.5, true, 0.000244140625}};
  for (const Case& c : cases) {
    vMagnifierState state(c.start);
    EXPECT_NEAR(ZoomUntilStopped(state, c.in), c.stop, 1e-7) << c.start << (c.in ? " in" : " out");
  }
}

TEST(MagnifierStateTest, NudgesAndClicksMoveThePositionAndSetPositionDoesNot) {
  vMagnifierState state;
  state.SetPosition(0.5, 0.25);
  EXPECT_FALSE(state.WasMoved());
  state.NudgeX(state.NudgeStep());
  state.NudgeY(-state.NudgeStep());
  EXPECT_TRUE(state.WasMoved());
  EXPECT_DOUBLE_EQ(state.GetPosition().x, 0.5 + 0.04 / 30);
  EXPECT_DOUBLE_EQ(state.GetPosition().y, 0.25 - 0.04 / 30);
  state.SetPosition(0.1, 0.1);
  EXPECT_FALSE(state.WasMoved());
}

// A 600 x 400 picture in a 100 x 100 window at the start zoom: the view is
// 24 x 24 picture pixels around the position, so a pixel stays square.
TEST(MagnifierStateTest, TheViewCoversWholePicturePixelsAroundThePosition) {
  tsy::testing::PhotoViewScene scene(600, 400);
  vMagnifierState state;
  state.SetPhoto(scene.photo);
  state.SetPosition(0.5, 0.5);
  const vIntRect client{0, 0, 100, 100};
  const v2DRect view = state.ViewRect(client);
  EXPECT_NEAR(view.left * 600, 288, 1e-9);
  EXPECT_NEAR(view.right * 600, 312, 1e-9);
  EXPECT_NEAR(view.top * 400, 188, 1e-9);
  EXPECT_NEAR(view.bottom * 400, 212, 1e-9);

  const vIntPoint centre = state.ImageToWindow(state.GetPosition(), client);
  EXPECT_EQ(centre.x, 50);
  EXPECT_EQ(centre.y, 50);
  const vIntRect square = state.MarkSquare(client);
  EXPECT_EQ(square.left, 47);
  EXPECT_EQ(square.bottom, 53);

  state.Click({25, 75}, client);
  EXPECT_TRUE(state.WasMoved());
  EXPECT_NEAR(state.GetPosition().x, 0.48 + 0.25 * 0.04, 1e-12);
  EXPECT_NEAR(state.GetPosition().y, 0.47 + 0.75 * 0.06, 1e-12);
}

}  // namespace

}  // namespace magnifier_state_test
