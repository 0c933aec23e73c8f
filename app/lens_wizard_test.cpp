// The lens wizard's clicks: a target is located with one mark per photo, a
// second click in a photo moves it, and the rectangle follows the targets.

#include "app/lens_wizard.h"

#include <gtest/gtest.h>

#include "app/image_view_port.h"
#include "app/wizard_globals.h"
#include "model/edge.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "testing/target_point_tool_stand_in.h"

namespace lens_wizard_test {

namespace {

using tsy::testing::QuietViewWindow;
using tsy::testing::TargetPointToolStandIn;

class LensWizardTest : public ::testing::Test {
 protected:
  LensWizardTest() : port(window, nullptr), wizard(tool) {
    project.NewProject("first", "second");
    left = project.AddPhoto("left.jpg", nullptr, nullptr);
    right = project.AddPhoto("right.jpg", nullptr, nullptr);
    // The current target is a global, so it is set here rather than taken from the test that ran
    // before.
    g_refPointIndex = 1;
    wizard.Reset();
    // Counted after both photos are added, so that TargetPoints() leaves out the points their
    // stations brought.
    stationPoints = project.points.Count();
  }
  ~LensWizardTest() override { g_refPointIndex = 1; }

  void Click(vPhoto* photo, int x, int y) {
    tool.photo = photo;
    tool.x = x / 100.0;
    tool.y = y / 100.0;
    wizard.OnLButtonDown(port, photo, 0, {x, y});
    wizard.OnLButtonUp(port, photo, 0, {x, y});
  }
  static int MarksIn(const vPhoto* photo) { return photo->marks.Count(); }
  int TargetPoints() const { return project.points.Count() - stationPoints; }

  vProject project;
  vPhoto* left = nullptr;
  vPhoto* right = nullptr;
  QuietViewWindow window;
  vImageViewPort port;
  TargetPointToolStandIn tool;
  vLensWizard wizard;
  int stationPoints = 0;  // the photos' stations have points of their own
};

TEST_F(LensWizardTest, TwoClicksInOnePhotoLeaveOneMarkAtTheSecond) {
  Click(left, 10, 20);
  Click(right, 30, 40);
  vPoint* target = wizard.Target(1);
  ASSERT_NE(target, nullptr);
  // The second click fell in another photo, so the tool was set to mark the existing point instead
  // of making a new one.
  EXPECT_EQ(tool.mode, vTargetPointTool::kMarkGivenPoint);

  Click(left, 50, 60);
  EXPECT_EQ(wizard.Target(1), target);  // still marked in the other photo
  EXPECT_EQ(MarksIn(left), 1);
  EXPECT_EQ(MarksIn(right), 1);
  const vPointMark* moved = target->FindMarkInPhoto(left);
  ASSERT_NE(moved, nullptr);
  EXPECT_DOUBLE_EQ(moved->GetPosition(1).x, 0.5);
  EXPECT_EQ(tool.presses, 3);
}

TEST_F(LensWizardTest, ReclickingATargetsOnlyMarkMakesANewPoint) {
  Click(left, 10, 20);
  Click(left, 70, 80);
  EXPECT_EQ(tool.mode, vTargetPointTool::kNewPoint);
  EXPECT_EQ(MarksIn(left), 1);
  ASSERT_NE(wizard.Target(1), nullptr);
  // The point that lost its last mark must not stay behind in the project, so the count is 1 and
  // not 2.
  EXPECT_EQ(TargetPoints(), 1);
  EXPECT_EQ(wizard.Target(1)->FindMarkInPhoto(left), left->marks.First());
}

TEST_F(LensWizardTest, FourTargetsMakeTheRectangleWithTheKnownWidth) {
  wizard.targetWidth = 2.5;
  const int places[4][2] = {{30, 70}, {70, 70}, {70, 30}, {30, 30}};
  for (int i = 0; i < 4; ++i) {
    g_refPointIndex = i + 1;
    Click(left, places[i][0], places[i][1]);
  }
  const vReferenceSquare& square = wizard.Square();
  ASSERT_NE(square.firstSide, nullptr);
  ASSERT_NE(square.thirdSide, nullptr);
  EXPECT_EQ(square.firstSide->pointA, wizard.Target(1));
  EXPECT_EQ(square.firstSide->pointB, wizard.Target(2));
  const vEdgePosition* known = square.firstSide->FindPosition(0);
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->lengthKnown, 1);
  EXPECT_EQ(known->enteredLength, 2.5);

  // Moving a corner keeps the rectangle whole.
  g_refPointIndex = 2;
  // Target 2 has its only mark in this photo, so the click replaces its point; the first side must
  // then end at the new one.
  Click(left, 75, 72);
  EXPECT_EQ(TargetPoints(), 4);
  ASSERT_NE(wizard.Square().firstSide, nullptr);
  EXPECT_EQ(wizard.Square().firstSide->pointB, wizard.Target(2));
}

TEST(LensWizardCursor, OneCursorPerTarget) {
  // Indices outside 1 to 4 have no target cursor and give 0.
  const int cursors[][2] = {{1, 232}, {2, 231}, {3, 230}, {4, 234}, {5, 0}, {0, 0}};
  for (const auto& c : cursors) {
    g_refPointIndex = c[0];
    EXPECT_EQ(vLensWizard::CursorId(), c[1]) << c[0];
  }
  g_refPointIndex = 1;
}

}  // namespace

}  // namespace lens_wizard_test
