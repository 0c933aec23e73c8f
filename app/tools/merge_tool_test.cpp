/*
 * Drives the merge tool with clicks on a test scene and checks the model, the pick state, the
 * status text, the hints and the dialogs. A merge takes two clicks: one in scene.photo, then,
 * after Show puts scene.other into the same view port, one on the twin. Between them the pick
 * lives in the g_merge globals, which the tests read directly. Entity counts are taken once the
 * twins exist, so a drop of one means exactly one was absorbed.
 */
#include "app/tools/merge_tool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_ids.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "geometry/ellipse2d.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace merge_tool_test {

namespace {

using tsy::testing::ToolScene;

class MergeToolTest : public ::testing::Test {
 protected:
  // The scene's clicks go to the tool whose number the host holds, so the number has to be set
  // before a test's first click.
  MergeToolTest() { scene.toolHost.toolId = kModeMerge; }

  vMergeTool& Tool() { return scene.tools.Merge(); }
  // Searches every hint recorded so far, for a hint that other hints may follow. Tests that care
  // about the last one look at hints.back() instead.
  bool HadHint(int hint) const {
    const auto& hints = scene.hints.hints;
    return std::find(hints.begin(), hints.end(), hint) != hints.end();
  }
  // An open free-form curve traced through the marks in the photo.
  static vFreeFormTrace* Trace(vPhoto* photo, const std::vector<vPointMark*>& marks) {
    // Built from the inside out, since the item needs its curve and the trace needs its item. The
    // order of the marks gives the trace its direction, which the tests with turned curves rely
    // on.
    auto* curve = new vFreeFormCurve(0, 0, 0);
    auto* item = new vFreeFormCurveItem(curve, 0);
    return new vFreeFormTrace(item, photo, marks, vFreeFormTrace::kRefitTolerance, 0);
  }
  // A window point on the trace a quarter of the way along, away from its
  // marks.
  vIntPoint OnTrace(vCurveTrace* trace) {
    // Parameters need not run from 0 to 1, so the quarter is taken of the trace's own range: from
    // 2 to 4 it would be 2.5. Halfway would come close to the middle mark of a three-mark trace,
    // and the click could then pick a point instead of the curve.
    const double from = trace->StartParameter(1);
    const double to = trace->EndParameter(1);
    const v2DPoint p = trace->PointAt(1, from + 0.25 * (to - from));
    return scene.At(p.x, p.y);
  }

  ToolScene scene;
};

// The point picked first survives and the second one's mark moves over to it, so the order of the
// clicks decides which point is kept.
TEST_F(MergeToolTest, APointPickedInOnePhotoAbsorbsItsTwinInAnother) {
  vPointMark* first = ToolScene::Mark(scene.photo, 0.4, 0.4);
  vPointMark* twin = ToolScene::Mark(scene.other, 0.45, 0.42);
  // Remembered before the merge, to show afterwards that the twin's mark hangs on this very point
  // and not on a new one.
  vPoint* kept = first->Point();
  const int32_t points = g_points->Count();

  scene.Click(scene.At(0.4, 0.4));
  EXPECT_EQ(g_mergeState, kMergePointPicked);
  EXPECT_EQ(scene.frame.status, LoadText(60195));
  EXPECT_TRUE(HadHint(kHintMergeZoom));
  EXPECT_EQ(scene.tools.MergeFirstMarkPhoto(), scene.photo);
  // The cursor depends on the photo shown: 213 over the photo of the first mark, where no twin can
  // be, and 210 over another photo. Once the merge is done it is the arrow again.
  EXPECT_EQ(Tool().OnSetCursor(scene.port), 213);

  scene.Show(scene.other);
  EXPECT_EQ(Tool().OnSetCursor(scene.port), 210);
  scene.Click(scene.At(0.45, 0.42));
  EXPECT_EQ(g_points->Count(), points - 1);
  EXPECT_EQ(twin->Point(), kept);
  EXPECT_NE(kept->FindMarkInPhoto(scene.other), nullptr);
  EXPECT_EQ(g_mergeState, kMergeIdle);
  EXPECT_EQ(scene.frame.status, LoadText(60197));
  EXPECT_EQ(scene.hints.hints.back(), kHintModelEdited);
  EXPECT_TRUE(scene.doc->IsModified());
  EXPECT_EQ(Tool().OnSetCursor(scene.port), kCursorArrow);
}

// Two points marked in the same photo are two different places, so the merge is refused even when
// the second click falls in another photo.
TEST_F(MergeToolTest, PointsSeenInOnePhotoAreNotMerged) {
  ToolScene::Mark(scene.photo, 0.4, 0.4);
  vPointMark* shared = ToolScene::Mark(scene.photo, 0.7, 0.7);
  // Placed on the position of the shared point, this mark makes it visible in both photos. The
  // click at 0.6, 0.6 therefore hits a point that also has a mark beside the first one.
  new vPointMark(scene.other, shared->position, kMarkExact, 0.6, 0.6);
  const int32_t points = g_points->Count();

  scene.Click(scene.At(0.4, 0.4));
  scene.Show(scene.other);
  scene.Click(scene.At(0.6, 0.6));
  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{LoadText(60140)});
  // The refusal costs only the second click: the first point stays picked and another twin can be
  // tried at once.
  EXPECT_EQ(g_mergeState, kMergePointPicked);
  EXPECT_EQ(g_points->Count(), points);

  // A miss keeps waiting for the twin.
  scene.Click(scene.At(0.1, 0.9));
  // A miss while waiting for the twin has its own text, 60196; a miss with nothing picked yet
  // gives 60194.
  EXPECT_EQ(scene.frame.status, LoadText(60196));
  EXPECT_EQ(g_mergeState, kMergePointPicked);
}

// Here the photo is never changed, so the second click lands in the first point's own photo and
// gets the same refusal and message as a shared point.
TEST_F(MergeToolTest, TheTwinCannotBeInThePhotoOfTheFirstPoint) {
  ToolScene::Mark(scene.photo, 0.4, 0.4);
  ToolScene::Mark(scene.photo, 0.7, 0.7);
  scene.Click(scene.At(0.4, 0.4));
  scene.Click(scene.At(0.7, 0.7));
  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{LoadText(60140)});
  EXPECT_EQ(g_mergeState, kMergePointPicked);
}

TEST_F(MergeToolTest, AClickOnNothingSaysWhatToPick) {
  scene.Click(scene.At(0.5, 0.5));
  EXPECT_EQ(scene.frame.status, LoadText(60194));
  EXPECT_EQ(g_mergeState, kMergeIdle);
}

// Deleting the point takes its mark with it, and the photo of the first mark becomes null. The
// next click then counts as a first click, so the point in the other photo becomes the new first
// pick instead of a twin.
TEST_F(MergeToolTest, AFirstPointDeletedMeanwhileStartsTheMergeAgain) {
  vPointMark* first = ToolScene::Mark(scene.photo, 0.4, 0.4);
  ToolScene::Mark(scene.other, 0.6, 0.6);
  scene.Click(scene.At(0.4, 0.4));
  delete first->Point();
  EXPECT_EQ(scene.tools.MergeFirstMarkPhoto(), nullptr);
  scene.Show(scene.other);
  scene.Click(scene.At(0.6, 0.6));
  EXPECT_EQ(g_mergeState, kMergePointPicked);
  EXPECT_EQ(scene.tools.MergeFirstMarkPhoto(), scene.other);
}

// The two traces join the same end points but run in opposite directions. The tool has to turn one
// of them before joining, and does so without asking.
TEST_F(MergeToolTest, ACurveDrawnTheOtherWayIsTurnedAndMerged) {
  vPointMark* start = ToolScene::Mark(scene.photo, 0.2, 0.5);
  vPointMark* end = ToolScene::Mark(scene.photo, 0.8, 0.5);
  vPointMark* middle = ToolScene::Mark(scene.photo, 0.5, 0.3);
  // Marks made on the positions of start and end give both curves the same end points. The middle
  // marks belong to separate points, so only the ends tell that the curves match.
  vPointMark* start2 = new vPointMark(scene.other, start->position, kMarkExact, 0.2, 0.55);
  vPointMark* end2 = new vPointMark(scene.other, end->position, kMarkExact, 0.8, 0.55);
  vPointMark* middle2 = ToolScene::Mark(scene.other, 0.5, 0.35);
  vFreeFormTrace* first = Trace(scene.photo, {start, middle, end});
  vFreeFormTrace* second = Trace(scene.other, {end2, middle2, start2});
  vCurveObject* kept = first->GetOwner();
  const int32_t curves = g_curves->Count();

  scene.Click(OnTrace(first));
  ASSERT_EQ(g_mergeState, kMergeCurvePicked);
  EXPECT_EQ(scene.frame.status, LoadText(60395));
  EXPECT_EQ(g_mergeCurve, kept);

  scene.Show(scene.other);
  scene.Click(OnTrace(second));
  // Neither a message nor a dialog may appear, since a mere difference in direction leaves the
  // person nothing to decide.
  EXPECT_TRUE(scene.person.Messages().empty());
  EXPECT_TRUE(scene.dialogs.opened.empty());
  EXPECT_EQ(g_curves->Count(), curves - 1);
  EXPECT_EQ(second->GetOwner(), kept);
  // The second trace was built from end2 to start2. That its first mark now belongs to the start
  // point shows that it was turned.
  EXPECT_EQ(second->FirstSnappedMark()->Point(), start->Point());
  EXPECT_EQ(g_mergeState, kMergeIdle);
  EXPECT_EQ(g_mergeCurve, nullptr);
  EXPECT_EQ(scene.hints.hints.back(), kHintModelEdited);
  EXPECT_TRUE(scene.doc->IsModified());
}

// The curves share only their start; the other ends are separate points. The second click
// therefore opens a dialog and merges nothing, but keeps both picks so that the merge command can
// still finish the job.
TEST_F(MergeToolTest, CurvesWithOtherEndsAreLeftForThePersonToDecide) {
  vPointMark* start = ToolScene::Mark(scene.photo, 0.2, 0.5);
  vPointMark* end = ToolScene::Mark(scene.photo, 0.8, 0.5);
  vPointMark* elsewhere = ToolScene::Mark(scene.other, 0.8, 0.55);
  vPointMark* start2 = new vPointMark(scene.other, start->position, kMarkExact, 0.2, 0.55);
  vFreeFormTrace* first = Trace(scene.photo, {start, ToolScene::Mark(scene.photo, 0.5, 0.3), end});
  vFreeFormTrace* second = Trace(scene.other, {start2, ToolScene::Mark(scene.other, 0.5, 0.35), elsewhere});
  const int32_t curves = g_curves->Count();

  scene.Click(OnTrace(first));
  // The first curve has no trace in the other photo yet: it may be picked.
  scene.Show(scene.other);
  EXPECT_EQ(Tool().OnSetCursor(scene.port), 210);
  scene.Click(OnTrace(second));
  // The scene only records the dialog's name, so the test goes on with the question still open and
  // the curve count unchanged.
  EXPECT_EQ(scene.dialogs.opened, std::vector<std::string>{"cannot merge"});
  EXPECT_EQ(g_curves->Count(), curves);
  EXPECT_EQ(g_mergeCurve2, second->GetOwner());

  // The person may merge them all the same.
  vCommandUI ui(kCmdMergeCurves);
  Tool().RunUpdate(kCmdMergeCurves, ui);
  EXPECT_TRUE(ui.IsEnabled());
  Tool().RunCommand(kCmdMergeCurves);
  EXPECT_EQ(g_curves->Count(), curves - 1);
  EXPECT_EQ(g_mergeState, kMergeIdle);
  // Asked with a fresh vCommandUI, because the earlier one still holds its enabled state. With the
  // picks forgotten there is no pair left to merge.
  vCommandUI after(kCmdMergeCurves);
  Tool().RunUpdate(kCmdMergeCurves, after);
  EXPECT_FALSE(after.IsEnabled());
}

// Merging circles has to join two things, the curves and their centre points, so both counts fall
// by one.
TEST_F(MergeToolTest, TwoCirclesMergeWithTheirCentres) {
  // Makes a full circle seen as an ellipse, with a centre point of its own that is marked in the
  // given photo. Called twice, it gives two unrelated circles whose centres are different points.
  auto circleIn = [](vPhoto* photo, double centreX) {
    auto* centre = new vPoint(g_pointIdCounter + 1);
    auto* circle = new vCircle(centre, nullptr);
    vEllipse2d ellipse;
    ellipse.centre = v2DPoint(centreX, 0.5);
    // The axes' lengths repeat the two radii, 0.2 and 0.15, and the angles span a full turn to go
    // with the closed flag.
    ellipse.axis1 = v2DVector(0.2, 0.0);
    ellipse.axis2 = v2DVector(0.0, 0.15);
    ellipse.radius1 = 0.2;
    ellipse.radius2 = 0.15;
    ellipse.startAngle = 0.0;
    ellipse.endAngle = kFullTurn;
    ellipse.closed = 1;
    auto* trace = new vCircleTrace(new vCircleItem(circle, 0), photo, ellipse);
    trace->centreMark = new vPhotoMark34(trace, photo, centre->GetPosition(0), kMarkExact, centreX, 0.5);
    return trace;
  };
  vCircleTrace* first = circleIn(scene.photo, 0.5);
  vCircleTrace* second = circleIn(scene.other, 0.45);
  auto* kept = dynamic_cast<vCircle*>(first->GetOwner());
  const int32_t curves = g_curves->Count();
  const int32_t points = g_points->Count();

  scene.Click(OnTrace(first));
  ASSERT_EQ(g_mergeState, kMergeCurvePicked);
  scene.Show(scene.other);
  scene.Click(OnTrace(second));
  EXPECT_TRUE(scene.dialogs.opened.empty());
  EXPECT_EQ(g_curves->Count(), curves - 1);
  EXPECT_EQ(g_points->Count(), points - 1);
  EXPECT_EQ(second->GetOwner(), kept);
  // The kept centre was marked only in the first photo, so a mark in the other one can only have
  // come from the absorbed centre.
  EXPECT_NE(kept->centre->FindMarkInPhoto(scene.other), nullptr);
}

// The command works on the curve picked first, so it is disabled until a click has picked one. The
// trace was built from start to end; after the flip its first mark is the end.
TEST_F(MergeToolTest, FlipFirstCurveTurnsThePickedTrace) {
  vPointMark* start = ToolScene::Mark(scene.photo, 0.2, 0.5);
  vPointMark* end = ToolScene::Mark(scene.photo, 0.8, 0.5);
  vFreeFormTrace* trace = Trace(scene.photo, {start, ToolScene::Mark(scene.photo, 0.5, 0.3), end});
  vCommandUI before(kCmdFlipFirstCurve);
  Tool().RunUpdate(kCmdFlipFirstCurve, before);
  EXPECT_FALSE(before.IsEnabled());

  scene.Click(OnTrace(trace));
  ASSERT_EQ(g_mergeTrace, trace);
  Tool().RunCommand(kCmdFlipFirstCurve);
  EXPECT_EQ(trace->FirstSnappedMark(), end);
}

}  // namespace

}  // namespace merge_tool_test
