#include "app/tools/circle_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/command_ids.h"
#include "model/entity_lists.h"
#include "model/point.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "resources/text_table.h"
#include "testing/tool_view.h"

namespace circle_tool_test {

namespace {

using tsy::testing::CurvesOf;
using tsy::testing::ToolScene;
using tsy::testing::ToolView;

// Three places on the ellipse about (0.5, 0.5) with half axes 0.2 across
// and 0.15 down, at 0, 100 and 200 degrees (three places symmetric about
// the centre would leave the ellipse's tilt open).
const v2DPoint kCentre(0.5, 0.5);
const v2DPoint kOnEllipse[3] = {{0.7, 0.5}, {0.465270, 0.647721}, {0.312061, 0.448697}};

class CircleToolTest : public ::testing::Test {
 protected:
  CircleToolTest() { scene.toolHost.toolId = kModeCircle; }

  // The three clicks, with the status shown after each.
  std::vector<std::string> ClickThree() {
    std::vector<std::string> shown;
    for (const v2DPoint& p : kOnEllipse) {
      view.Click(p.x, p.y);
      shown.push_back(view.frame.status);
    }
    return shown;
  }

  ToolScene scene;
  ToolView view{scene, scene.photo};
};

TEST_F(CircleToolTest, TheFourthPressDragsTheCentreAndTheReleaseMakesTheCircle) {
  scene.Tool().RunCommand(kCmdCurveXYPlane);
  EXPECT_EQ(ClickThree(), (std::vector<std::string>{LoadText(60201), LoadText(60202), LoadText(60392)}));
  EXPECT_EQ(scene.Tool().OnSetCursor(view.port), 226);

  // The widget notes the press position before the tool hears of it.
  const vIntPoint centre = view.At(kCentre.x, kCentre.y);
  view.port.SetDownPoint(centre);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, centre);
  EXPECT_TRUE(view.window.captured);
  EXPECT_FALSE(view.port.Overlays().IsEmpty());
  EXPECT_TRUE(CurvesOf<vCircle>().empty());
  scene.Tool().OnMouseMove(view.port, kMouseLeftButton, ToolScene::Offset(centre, 16, 0));
  EXPECT_TRUE(CurvesOf<vCircle>().empty());

  // Back where it started: the fine drag puts the centre at the press.
  scene.Tool().OnLButtonUp(view.port, 0, centre);
  EXPECT_FALSE(view.window.captured);
  EXPECT_TRUE(view.port.Overlays().IsEmpty());
  ASSERT_EQ(CurvesOf<vCircle>().size(), 1u);
  vCircle* circle = CurvesOf<vCircle>()[0];
  EXPECT_EQ(circle->GetPlaneKind(), 4);
  EXPECT_EQ(circle->IsClosed(), 1);
  EXPECT_EQ(circle->points.Count(), 3);
  const vEllipse2d& band = static_cast<vCircleTool&>(scene.Tool()).RubberBand();
  EXPECT_NEAR(band.centre.x, view.port.WindowToImage(centre).x, 1e-9);
  EXPECT_NEAR(band.centre.y, view.port.WindowToImage(centre).y, 1e-9);
  // The centre is a rounded window point, so the axes come out near the
  // drawn ellipse's.
  EXPECT_NEAR(std::max(band.radius1, band.radius2), 0.2, 0.005);
  EXPECT_NEAR(std::min(band.radius1, band.radius2), 0.15, 0.005);

  vCircleItem* item = circle->FindItem(0);
  ASSERT_NE(item, nullptr);
  auto* trace = dynamic_cast<vCircleTrace*>(item->FindTrace(scene.photo));
  ASSERT_NE(trace, nullptr);
  ASSERT_NE(trace->centreMark, nullptr);
  EXPECT_NEAR(trace->centreMark->measuredX, band.centre.x, 1e-9);
  EXPECT_NEAR(trace->centreMark->measuredY, band.centre.y, 1e-9);

  // Fitting takes the XY plane: the normal is the Z axis.
  ASSERT_EQ(item->ChoosePlane(), 1);
  EXPECT_EQ(item->normal.x, 0.0);
  EXPECT_EQ(item->normal.y, 0.0);
  EXPECT_EQ(item->normal.z, 1.0);

  EXPECT_TRUE(view.port.Picks().IsEmpty());
  EXPECT_EQ(view.frame.status, LoadText(60300));
  EXPECT_TRUE(scene.doc->IsModified());
}

TEST_F(CircleToolTest, AnArcIsMadeOpen) {
  scene.Tool().RunCommand(kCmdCircularArc);
  ClickThree();
  const vIntPoint centre = view.At(kCentre.x, kCentre.y);
  view.port.SetDownPoint(centre);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, centre);
  scene.Tool().OnLButtonUp(view.port, 0, centre);
  ASSERT_EQ(CurvesOf<vCircle>().size(), 1u);
  EXPECT_EQ(CurvesOf<vCircle>()[0]->IsClosed(), 0);
  EXPECT_EQ(CurvesOf<vCircle>()[0]->GetPlaneKind(), 0);
}

TEST_F(CircleToolTest, ACentreThatGivesNoEllipseMakesNoCircle) {
  ClickThree();
  // Dragged from the third pick itself: no ellipse about it passes through
  // that pick.
  const vIntPoint onPick = view.At(kOnEllipse[2].x, kOnEllipse[2].y);
  view.port.SetDownPoint(onPick);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, onPick);
  scene.Tool().OnLButtonUp(view.port, 0, onPick);
  EXPECT_TRUE(CurvesOf<vCircle>().empty());
  EXPECT_EQ(view.port.Picks().Count(), 3);
  EXPECT_FALSE(view.window.captured);
  EXPECT_TRUE(view.port.Overlays().IsEmpty());
  // Another drag from the real centre makes it.
  const vIntPoint centre = view.At(kCentre.x, kCentre.y);
  view.port.SetDownPoint(centre);
  scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, centre);
  scene.Tool().OnLButtonUp(view.port, 0, centre);
  EXPECT_EQ(CurvesOf<vCircle>().size(), 1u);
}

TEST_F(CircleToolTest, CursorCountsThePicks) {
  const int cursors[] = {232, 231, 230, 226};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(scene.Tool().OnSetCursor(view.port), cursors[i]) << i;
    if (i < 3) view.Click(kOnEllipse[i].x, kOnEllipse[i].y);
  }
}

}  // namespace

}  // namespace circle_tool_test
