// The lens wizard's clicks as the photo view passes them on in edit mode 13:
// through the input dispatcher to the lens wizard, and from there through
// the adapter to the project window's own point tool, which places the
// marks.

#include "app/tools/wizard_tool_adapter.h"

#include <gtest/gtest.h>

#include "app/edit_mode.h"
#include "app/lens_wizard.h"
#include "app/tools/image_view_input.h"
#include "app/wizard_globals.h"
#include "app/wizard_input.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/tool_input_host.h"
#include "testing/tool_scene.h"

namespace wizard_tool_adapter_test {

using tsy::testing::ToolInputHost;
using tsy::testing::ToolScene;

class LensWizardClicks : public ::testing::Test {
 protected:
  LensWizardClicks() : host(scene.tools), input(scene.port, host), wizard(adapter) {
    g_toolId = kModeLensWizard;
    g_refPointIndex = 1;
    wizard.Reset();
    InstallWizardInput(kModeLensWizard, &wizard);
  }
  ~LensWizardClicks() override {
    InstallWizardInput(kModeLensWizard, nullptr);
    g_toolId = kModeSelect;
    g_refPointIndex = 1;
  }

  void Click(double x, double y) {
    const vIntPoint at = scene.At(x, y);
    input.OnLButtonDown(kMouseLeftButton, at);
    input.OnLButtonUp(0, at);
  }
  static int MarksIn(const vPhoto* photo) { return photo->marks.Count(); }

  ToolScene scene;
  ToolInputHost host;
  vImageViewInput input;
  vWizardToolAdapter adapter;
  vLensWizard wizard;
};

TEST_F(LensWizardClicks, ClicksLocateTheTargetOnceInEachPhoto) {
  Click(0.2, 0.3);
  vPoint* target = wizard.Target(1);
  ASSERT_NE(target, nullptr);
  ASSERT_EQ(MarksIn(scene.photo), 1);

  // A second click in the same photo moves the target there.
  Click(0.25, 0.35);
  ASSERT_NE(wizard.Target(1), nullptr);
  ASSERT_EQ(MarksIn(scene.photo), 1);
  const vPointMark* moved = wizard.Target(1)->FindMarkInPhoto(scene.photo);
  ASSERT_NE(moved, nullptr);
  EXPECT_NEAR(moved->measuredX, 0.25, 0.002);
  EXPECT_NEAR(moved->measuredY, 0.35, 0.002);

  // In the other photo the same target gets its second mark, and moving it
  // there keeps the point.
  target = wizard.Target(1);
  scene.Show(scene.other);
  Click(0.3, 0.4);
  Click(0.32, 0.42);
  EXPECT_EQ(wizard.Target(1), target);
  EXPECT_EQ(MarksIn(scene.photo), 1);
  EXPECT_EQ(MarksIn(scene.other), 1);
  const vPointMark* there = target->FindMarkInPhoto(scene.other);
  ASSERT_NE(there, nullptr);
  EXPECT_NEAR(there->measuredX, 0.32, 0.002);
}

TEST_F(LensWizardClicks, FourTargetsMakeTheRectangleAndEachHasItsCursor) {
  const double places[4][2] = {{0.3, 0.7}, {0.7, 0.7}, {0.7, 0.3}, {0.3, 0.3}};
  const int cursors[4] = {232, 231, 230, 234};
  for (int i = 0; i < 4; ++i) {
    g_refPointIndex = i + 1;
    input.UpdateCursor();
    EXPECT_EQ(host.cursors.back(), cursors[i]) << i + 1;
    Click(places[i][0], places[i][1]);
  }
  const vReferenceSquare& square = wizard.Square();
  ASSERT_NE(square.firstSide, nullptr);
  ASSERT_NE(square.fourthSide, nullptr);
  EXPECT_EQ(square.firstSide->pointA, wizard.Target(1));
  EXPECT_EQ(square.firstSide->pointB, wizard.Target(2));
  EXPECT_EQ(MarksIn(scene.photo), 4);
}

TEST_F(LensWizardClicks, WithoutAControllerTheClicksPlaceNothing) {
  InstallWizardInput(kModeLensWizard, nullptr);
  Click(0.2, 0.3);
  EXPECT_EQ(MarksIn(scene.photo), 0);
  EXPECT_EQ(host.cursors.back(), kCursorArrow);
}

// A view that no project window holds has no tools to hand the clicks to.
TEST(WizardToolAdapter, AViewWithoutAProjectWindowPlacesNothing) {
  ToolScene scene;
  scene.port.SetFrame(nullptr);
  vWizardToolAdapter adapter;
  adapter.SetPointMode(kPointPairFirst, nullptr);
  const vIntPoint at = scene.At(0.5, 0.5);
  adapter.PointDown(scene.port, kMouseLeftButton, at);
  adapter.PointUp(scene.port, 0, at);
  adapter.FaceUp(scene.port, 0, at);
  EXPECT_EQ(scene.photo->marks.Count(), 0);
  EXPECT_EQ(adapter.PointMark(), nullptr);
  EXPECT_EQ(adapter.PointCursor(scene.port), kCursorArrow);
  scene.port.SetFrame(&scene.frame);
}

}  // namespace wizard_tool_adapter_test
