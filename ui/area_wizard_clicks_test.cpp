// The Area Wizard's clicks as the photo view passes them on in edit mode 14:
// through the input dispatcher to the wizard's controller, which hands them
// to the project window's own point and face tools by the page it shows.

#include <gtest/gtest.h>

#include "app/area_wizard_tools.h"
#include "app/edit_mode.h"
#include "app/tools/face_tool.h"
#include "app/tools/image_view_input.h"
#include "app/tools/point_tool.h"
#include "app/tools/wizard_tool_adapter.h"
#include "app/wizard_globals.h"
#include "app/wizard_input.h"
#include "dialogs/area_wizard.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/tool_input_host.h"
#include "testing/tool_scene.h"

namespace area_wizard_clicks_test {

using tsy::testing::ToolInputHost;
using tsy::testing::ToolScene;

// The rectangle's corners in both photos, in the order the wizard asks for
// them.
constexpr double kCorners[2][4][2] = {{{0.2, 0.7}, {0.6, 0.7}, {0.6, 0.3}, {0.2, 0.3}},
                                      {{0.3, 0.75}, {0.75, 0.7}, {0.7, 0.25}, {0.25, 0.3}}};

// The globals, the two installed pointers and the scene make one chain: a click enters a view
// input, passes through the host and ends in the wizard or its adapter. Tests steer it by setting
// page and g_refPointIndex before they click.
class AreaWizardClicks : public ::testing::Test {
 protected:
  // The wizard gets a callback, not a value, so a test that assigns page changes what the wizard
  // sees at its next query.
  AreaWizardClicks() : host(scene.tools), input(scene.port, host), wizard([this] { return page; }) {
    g_toolId = kModeAreaWizard;
    g_refType = 0;
    g_refLength = 10.0;
    InstallWizardInput(kModeAreaWizard, &wizard);
    InstallAreaWizardTools(&adapter);
  }
  // The installed pointers refer to members of this fixture, so they are cleared here, before
  // those members are destroyed. LocateCorners leaves g_refPointIndex at 4, hence the reset to 1.
  ~AreaWizardClicks() override {
    InstallAreaWizardTools(nullptr);
    InstallWizardInput(kModeAreaWizard, nullptr);
    g_toolId = kModeSelect;
    g_refPointIndex = 1;
  }

  // Press and release land on the same pixel, so the gesture is a click and not a drag. The input
  // is a parameter so that a test can click in a second view.
  void Click(vImageViewInput& in, double x, double y) {
    const vIntPoint at = scene.At(x, y);
    in.OnLButtonDown(kMouseLeftButton, at);
    in.OnLButtonUp(0, at);
  }
  // What page 104 does: each reference point in turn, from a new point.
  void LocateCorners(int photo) {
    adapter.SetPointMode(kPointModeNewPoint, nullptr);
    for (int i = 0; i < 4; ++i) {
      // The wizard counts corners from 1 while kCorners counts from 0: index 3 in the table is
      // reference point 4.
      g_refPointIndex = i + 1;
      Click(input, kCorners[photo][i][0], kCorners[photo][i][1]);
    }
  }

  // Declaration order matters: host is built from scene.tools, and input from scene.port and host.
  ToolScene scene;
  ToolInputHost host;
  vImageViewInput input;
  vWizardToolAdapter adapter;
  int page = kAreaPageRefPoints;
  vAreaWizard wizard;
};

TEST_F(AreaWizardClicks, ReferenceCornersMakeTheRectanglesLines) {
  const int pointsBefore = g_points->Count();
  LocateCorners(0);
  // The same input now clicks into the other photo, so the second round must use the second row of
  // kCorners.
  scene.Show(scene.other);
  LocateCorners(1);

  // Each corner is one point, marked once in each photo.
  EXPECT_EQ(g_points->Count(), pointsBefore + 4);
  for (int i = 1; i <= 4; ++i) {
    vPoint* corner = wizard.ReferencePoint(i);
    ASSERT_NE(corner, nullptr) << i;
    const vPointMark* mark = corner->FindMarkInPhoto(scene.other);
    ASSERT_NE(mark, nullptr) << i;
    // The click went through whole pixels, so the mark can only be near the requested fraction.
    EXPECT_NEAR(mark->measuredX, kCorners[1][i - 1][0], 0.002) << i;
    EXPECT_NE(corner->FindMarkInPhoto(scene.photo), nullptr) << i;
  }

  const vReferenceSquare& square = wizard.Square();
  const struct {
    const vEdge* line;
    int from, to;
  } lines[] = {{square.firstSide, 1, 2}, {square.secondSide, 2, 3}, {square.thirdSide, 4, 3}, {square.fourthSide, 1, 4}};
  for (const auto& l : lines) {
    ASSERT_NE(l.line, nullptr) << l.from << "-" << l.to;
    EXPECT_EQ(l.line->pointA, wizard.ReferencePoint(l.from)) << l.from << "-" << l.to;
    EXPECT_EQ(l.line->pointB, wizard.ReferencePoint(l.to)) << l.from << "-" << l.to;
  }
  const vEdgePosition* known = square.firstSide->FindPosition(0);
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->lengthKnown, 1);
  // The length is the g_refLength set in the fixture's constructor.
  EXPECT_DOUBLE_EQ(known->enteredLength, 10.0);
  EXPECT_EQ(square.arm, nullptr);
}

TEST_F(AreaWizardClicks, AReclickedCornerKeepsItsPoint) {
  LocateCorners(0);
  vPoint* first = wizard.ReferencePoint(1);
  const int points = g_points->Count();
  // The index stands at 4 after LocateCorners, so corner 1 has to be chosen again.
  g_refPointIndex = 1;
  Click(input, 0.5, 0.5);  // the same photo: the point is marked here already
  EXPECT_EQ(wizard.ReferencePoint(1), first);
  EXPECT_EQ(g_points->Count(), points);
  EXPECT_EQ(scene.photo->marks.Count(), 4);
  EXPECT_EQ(g_pointMode, kPointModeKeepMarking);
}

TEST_F(AreaWizardClicks, TheFirstViewClickedOwnsTheOutline) {
  page = kAreaPageOutline;
  adapter.SetFaceMode(kFaceManyPoint);
  tsy::testing::ToolWindow window2;
  // Both views share the frame and the host, so their clicks reach the same wizard.
  vImageViewPort port2(window2, &scene.frame);
  port2.OnSize(ToolScene::kWidth, ToolScene::kHeight);
  port2.SetPhoto(scene.other);
  vImageViewInput input2(port2, host);

  Click(input, 0.2, 0.2);
  Click(input, 0.6, 0.2);
  Click(input2, 0.4, 0.4);
  // This click still adds a pick, which shows that the one in the other view did not end the
  // outline: three picks here, none there.
  Click(input, 0.6, 0.6);
  EXPECT_EQ(scene.port.Picks().Count(), 3);
  EXPECT_EQ(port2.Picks().Count(), 0);
  input.UpdateCursor();
  EXPECT_NE(host.cursors.back(), kWizardCursorNotHere);
  input2.UpdateCursor();
  EXPECT_EQ(host.cursors.back(), kWizardCursorNotHere);
  // port2 dies at the end of this body, before the scene, so it gives up its picks and photo
  // first.
  port2.DeletePicks();
  port2.SetPhoto(nullptr);
}

TEST_F(AreaWizardClicks, PagesWithoutClicksIgnoreThemAndShowTheWaitCursor) {
  const int pointsBefore = g_points->Count();
  for (int quiet : {kAreaPageIntro, kAreaPageLens, kAreaPageImages, kAreaPageRefType, kAreaPageCalculating,
                    kAreaPageArea, kAreaPageProblems}) {
    page = quiet;
    // Point mode is set anew for each page, so it is the page that holds the click back.
    adapter.SetPointMode(kPointModeNewPoint, nullptr);
    Click(input, 0.5, 0.5);
    EXPECT_EQ(host.cursors.back(), kCursorWait) << quiet;
  }
  EXPECT_EQ(g_points->Count(), pointsBefore);
  EXPECT_TRUE(scene.port.Picks().IsEmpty());
}

}  // namespace area_wizard_clicks_test
