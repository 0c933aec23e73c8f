/*
 * Drives the curve tool with simulated clicks in one or two photo views and runs the document's
 * Done command on the result. The tests cover how clicks become picks, when Done is enabled, how
 * traces in two photos come to share their end points, and what stays behind when a trace is
 * refused. They look at the picks, the model's curves, the messages and the tool's global
 * settings.
 */
#include "app/tools/curve_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/command_ids.h"
#include "app/command_ui.h"
#include "model/entity_lists.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "resources/text_table.h"
#include "testing/tool_view.h"

namespace curve_tool_test {

namespace {

using tsy::testing::CurvesOf;
using tsy::testing::ToolScene;
using tsy::testing::ToolView;

// Four places along a gentle arc, left to right.
const double kArc[4][2] = {{0.2, 0.5}, {0.35, 0.4}, {0.5, 0.38}, {0.65, 0.45}};

class CurveToolTest : public ::testing::Test {
 protected:
  // Both the tool and the edit mode are set, since Done also depends on the edit mode, as a later
  // test shows.
  CurveToolTest() {
    scene.toolHost.toolId = kModeCurve;
    scene.host.editMode = kModeCurve;
  }

  // A nonzero dy shifts the whole arc, so the same four places can be clicked at another height in
  // a second photo.
  static void ClickArc(ToolView& view, int count = 4, double dy = 0.0) {
    for (int i = 0; i < count; ++i) view.Click(kArc[i][0], kArc[i][1] + dy);
  }
  // Done's state as its menu item would show it.
  bool DoneEnabled() {
    vCommandUI ui(kCmdSaveGeneratedCurve);
    scene.doc->RunUpdate(kCmdSaveGeneratedCurve, ui);
    return ui.IsEnabled();
  }
  void Done() { scene.doc->RunCommand(kCmdSaveGeneratedCurve); }

  ToolScene scene;
};

TEST_F(CurveToolTest, AClickOnTheFirstPickAddsNothing) {
  ToolView view(scene, scene.photo);
  view.Click(0.2, 0.5);
  view.Click(0.4, 0.4);
  // Within five window pixels of the first pick, then well outside.
  const vIntPoint first = view.At(0.2, 0.5);
  // An offset of (3, 2) is about 3.6 pixels long, so the new pick is dropped again; (12, 0) is
  // beyond the five pixels and the pick stays.
  scene.Tool().OnLButtonUp(view.port, 0, ToolScene::Offset(first, 3, 2));
  EXPECT_EQ(view.port.Picks().Count(), 2);
  scene.Tool().OnLButtonUp(view.port, 0, ToolScene::Offset(first, 12, 0));
  EXPECT_EQ(view.port.Picks().Count(), 3);
}

TEST_F(CurveToolTest, CursorCountsThePicks) {
  ToolView view(scene, scene.photo);
  // Indexed by the number of picks already made, as the cursor is read before each click. From
  // four picks on it stays at 235, because a curve can then be built.
  const int cursors[] = {232, 231, 230, 234, 235, 235};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(scene.Tool().OnSetCursor(view.port), cursors[i]) << i;
    view.Click(0.1 + 0.1 * i, 0.3);
  }
}

TEST_F(CurveToolTest, DoneWaitsUntilEveryViewWithPicksHasFour) {
  ToolView one(scene, scene.photo);
  ToolView two(scene, scene.other);
  // With no picks in either view nobody votes, and the unset state keeps Done disabled.
  EXPECT_FALSE(DoneEnabled());
  struct Case {
    int first, second;
    bool enabled;
  };
  // The pairs {5, 3} and {3, 5} check that one short view blocks Done on either side. {5, 0} shows
  // that an empty view does not block it, and {0, 1} that a single pick is too few.
  const Case cases[] = {{3, 0, false}, {5, 0, true}, {5, 3, false}, {3, 5, false}, {4, 4, true}, {0, 1, false}};
  for (const Case& c : cases) {
    // The picks of the previous case go first, so that each count starts from zero.
    one.port.DeletePicks();
    two.port.DeletePicks();
    for (int i = 0; i < c.first; ++i) one.Click(0.1 + 0.1 * i, 0.3);
    for (int i = 0; i < c.second; ++i) two.Click(0.1 + 0.1 * i, 0.6);
    EXPECT_EQ(DoneEnabled(), c.enabled) << c.first << " and " << c.second;
  }
  // Only in the curve and sweep modes.
  scene.host.editMode = kModeLine;
  EXPECT_FALSE(DoneEnabled());
}

TEST_F(CurveToolTest, DoneTracesTheCurveInEachPhotoBetweenCommonEnds) {
  ToolView one(scene, scene.photo);
  ToolView two(scene, scene.other);
  ClickArc(one);
  ClickArc(two, 4, 0.05);
  ASSERT_TRUE(DoneEnabled());
  Done();

  const std::vector<vFreeFormCurve*> curves = CurvesOf<vFreeFormCurve>();
  ASSERT_EQ(curves.size(), 1u);
  vFreeFormCurve* curve = curves[0];
  EXPECT_EQ(curve->closed, 0);
  // Four points of the first photo and the two inner points of the second:
  // its ends became marks of the first photo's end points.
  EXPECT_EQ(curve->points.Count(), 6);
  // Both photos are found under position key 0, so their traces belong to a single item.
  vFreeFormCurveItem* item = curve->FindItem(0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->traces.Count(), 2);
  auto* first = dynamic_cast<vFreeFormTrace*>(item->FindTrace(scene.photo));
  auto* second = dynamic_cast<vFreeFormTrace*>(item->FindTrace(scene.other));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->StartMark()->Point(), second->StartMark()->Point());
  EXPECT_EQ(first->EndMark()->Point(), second->EndMark()->Point());
  // The globals still hold the ends recorded by the first photo's trace, which the second trace
  // was made to match.
  EXPECT_EQ(first->StartMark()->Point()->Id(), g_curveStartPointId);
  EXPECT_EQ(first->EndMark()->Point()->Id(), g_curveEndPointId);
  EXPECT_TRUE(one.port.Picks().IsEmpty());
  EXPECT_TRUE(two.port.Picks().IsEmpty());
  EXPECT_TRUE(scene.doc->IsModified());
}

TEST_F(CurveToolTest, ATraceWithOtherEndsIsRefusedAndKeepsItsPicks) {
  ToolView one(scene, scene.photo);
  ToolView two(scene, scene.other);
  // The second photo's trace starts on a point that is not the curve's start.
  vPointMark* stranger = ToolScene::Mark(scene.other, kArc[0][0], kArc[0][1]);
  // The first photo's trace is built normally and sets the end points. In the second photo the
  // first click lands on the stranger's mark and takes its point, which differs from the recorded
  // start.
  ClickArc(one);
  ClickArc(two);
  ASSERT_EQ(two.port.Picks().First()->point, stranger->Point());
  Done();

  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{LoadText(60415)});
  EXPECT_EQ(scene.person.Messages()[0].icon, vIcon::kWarning);
  // A refusal must leave the picks and their points as they were, so that the ends can be mended
  // and Done run again.
  EXPECT_EQ(two.port.Picks().Count(), 4);
  EXPECT_EQ(two.port.Picks().First()->point, stranger->Point());
  EXPECT_EQ(stranger->Point()->curve, nullptr);
  EXPECT_TRUE(one.port.Picks().IsEmpty());
  ASSERT_EQ(CurvesOf<vFreeFormCurve>().size(), 1u);
  // The curve survives the refusal with the first photo's trace alone.
  EXPECT_EQ(CurvesOf<vFreeFormCurve>()[0]->FindItem(0)->traces.Count(), 1);
}

TEST_F(CurveToolTest, ADoneThatBuildsNothingLeavesNoCurve) {
  ToolView one(scene, scene.photo);
  ClickArc(one, 3);
  // Run without asking DoneEnabled first: three picks are below the four needed, so they are kept
  // and no empty curve may remain.
  Done();
  EXPECT_TRUE(CurvesOf<vFreeFormCurve>().empty());
  EXPECT_EQ(one.port.Picks().Count(), 3);
  EXPECT_FALSE(scene.doc->IsModified());
}

TEST_F(CurveToolTest, APointOnACurveIsNotPickedAgain) {
  ToolView one(scene, scene.photo);
  ClickArc(one);
  Done();
  vPoint* onCurve = CurvesOf<vFreeFormCurve>()[0]->points.First();
  const v2DPoint at = onCurve->FindMarkInPhoto(scene.photo)->GetPosition(1);
  // The circle tool has to refuse such a point in the same way, with the same status text.
  for (int32_t mode : {kModeCurve, kModeCircle}) {
    scene.toolHost.toolId = mode;
    // Cleared for each mode, so that the text checked below must come from this click.
    scene.frame.status.clear();
    one.frame.status.clear();
    one.Click(at.x, at.y);
    EXPECT_TRUE(one.port.Picks().IsEmpty()) << mode;
    EXPECT_EQ(one.frame.status, LoadText(60111)) << mode;
  }
}

TEST_F(CurveToolTest, ToolBarSettings) {
  vImageTool& tool = scene.Tool();
  tool.RunCommand(kCmdClosedCurve);
  EXPECT_EQ(g_curveClosed, 1);
  tool.RunCommand(kCmdCurveYZPlane);
  EXPECT_EQ(g_curvePlaneKind, 5);
  vCommandUI plane(kCmdCurveYZPlane);
  tool.RunUpdate(kCmdCurveYZPlane, plane);
  EXPECT_TRUE(plane.IsEnabled());
  EXPECT_TRUE(plane.Radio());
  // Not planar: the plane kinds are disabled and none shows.
  tool.RunCommand(kCmdPlanarCurve);
  EXPECT_EQ(g_planarCurve, 0);
  // A fresh object, so that the enabled and radio states seen above cannot carry over.
  vCommandUI off(kCmdCurveYZPlane);
  tool.RunUpdate(kCmdCurveYZPlane, off);
  EXPECT_FALSE(off.IsEnabled());
  EXPECT_FALSE(off.Radio());
  // The circle tool keeps its own plane kind.
  EXPECT_EQ(g_circlePlaneKind, 0);
}

}  // namespace

}  // namespace curve_tool_test
