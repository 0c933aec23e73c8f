/*
 * Clicks through the modes of the point tool and checks the points and marks made, the mode that
 * follows, the status text, the hints and the messages. Most tests set g_pointMode directly and
 * then click; a separate one checks that the commands set it. Show switches the single view port
 * to the second photo where a mode needs one. Deleting a point between two clicks tests that the
 * tool never works with a mark that is gone.
 */
#include "app/tools/point_tool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_ids.h"
#include "app/project_tree.h"
#include "app/update_hints.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/point_position.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace point_tool_test {

namespace {

using tsy::testing::ToolScene;

class PointToolTest : public ::testing::Test {
 protected:
  // Tool number for the ordinary point modes; the grid mode has a number of its own, which its
  // command or the test sets.
  PointToolTest() { scene.toolHost.toolId = kModePoint; }

  // Looks through all recorded hints, because the one asked for may have been followed by others.
  bool HadHint(int hint) const {
    const auto& hints = scene.hints.hints;
    return std::find(hints.begin(), hints.end(), hint) != hints.end();
  }
  int32_t PointCount() const { return g_points->Count(); }
  int32_t Stations() const { return g_stations->Count(); }

  ToolScene scene;
};

// Follows a pair through both halves: the first click creates the point, a click in the same photo
// is ignored, and the click in the other photo adds the second mark and makes the mode ready for
// the next pair.
TEST_F(PointToolTest, APointPairIsMarkedInTwoPhotos) {
  g_pointMode = kPointPairFirst;
  const int32_t before = PointCount();
  scene.Click(scene.At(0.25, 0.5));
  ASSERT_EQ(PointCount(), before + 1);
  // New points are appended, so the one just made is at the tail of the list.
  vPoint* point = g_points->Tail()->item;
  vPointMark* first = point->FindMarkInPhoto(scene.photo);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(g_pointMode, kPointPairSecond);
  EXPECT_EQ(scene.tools.LastPlacedMark(), first);
  EXPECT_TRUE(HadHint(kHintGuideDraw));
  EXPECT_EQ(scene.frame.status, LoadText(60152));
  EXPECT_TRUE(scene.doc->IsModified());

  // A second click in the same photo is not the other half of the pair.
  scene.Click(scene.At(0.6, 0.6));
  EXPECT_EQ(PointCount(), before + 1);
  EXPECT_EQ(g_pointMode, kPointPairSecond);

  scene.Show(scene.other);
  scene.Click(scene.At(0.3, 0.45));
  vPointMark* second = point->FindMarkInPhoto(scene.other);
  ASSERT_NE(second, nullptr);
  // Clicks are whole window pixels, so the picture coordinates come back slightly rounded and are
  // compared with a tolerance.
  EXPECT_NEAR(second->measuredX, 0.3, 0.002);
  EXPECT_NEAR(second->measuredY, 0.45, 0.002);
  EXPECT_EQ(PointCount(), before + 1);
  EXPECT_EQ(g_pointMode, kPointPairFirst);
  EXPECT_EQ(scene.tools.LastPlacedMark(), nullptr);
  EXPECT_EQ(scene.hints.hints.back(), kHintGuideForget);
  // The call to locate the point in another photo went with the pair.
  EXPECT_EQ(scene.frame.status, LoadText(60153));
}

// The tools mark the document changed and send no hint that the project
// tree fills on; the idle pass after brings what they made into the tree.
TEST_F(PointToolTest, TheProjectTreeListsThePointsAndLinesMarkedOnTheNextIdlePass) {
  vDoc& doc = *scene.doc;
  vProjectTreeContents tree;
  // Filled once before anything is marked, so that later fills can only come from changes made by
  // the tools.
  tree.Fill(doc, doc.ChangeCount());
  // A missing category and an empty one both give 0, so the check for no lines holds whether or
  // not the tree shows the heading.
  const auto listed = [&tree](const std::string& category) {
    for (const vTreeItem& item : tree.Roots()) {
      if (item.text == category) return item.children.size();
    }
    return std::size_t{0};
  };
  // The hints the document sends from the mark to the idle pass.
  const auto fillOnHints = [&] {
    doc.OnIdle(0);
    bool filled = false;
    for (int hint : scene.hints.hints) {
      if (!tree.FillsOn(hint, doc.ChangeCount())) continue;
      tree.Fill(doc, doc.ChangeCount());
      filled = true;
    }
    scene.hints.hints.clear();
    return filled;
  };
  // Nothing has changed since the first fill, so an idle pass alone must not fill the tree again.
  EXPECT_FALSE(fillOnHints());

  g_pointMode = kPointSingle;
  scene.Click(scene.At(0.25, 0.5));
  scene.Click(scene.At(0.75, 0.5));
  EXPECT_TRUE(fillOnHints());
  EXPECT_EQ(listed("Points"), 2u);
  EXPECT_EQ(listed("Lines"), 0u);

  scene.toolHost.toolId = kModeLine;
  // The drag runs from one marked point to the other, so the line joins the two points just made.
  scene.Drag(scene.At(0.25, 0.5), scene.At(0.75, 0.5));
  EXPECT_TRUE(fillOnHints());
  EXPECT_EQ(listed("Lines"), 1u);
  // The change was already taken in by the call before; a second idle pass finds nothing new.
  EXPECT_FALSE(fillOnHints());
}

// The first click only chooses a point and the second only adds a mark to it, so the number of
// points stays the same throughout.
TEST_F(PointToolTest, SamePointPicksAnExistingPointAndMarksItElsewhere) {
  vPointMark* existing = ToolScene::Mark(scene.photo, 0.4, 0.4);
  g_pointMode = kPointSamePick;
  const int32_t before = PointCount();

  // A miss leaves the mode waiting, with a word why.
  scene.Click(scene.At(0.8, 0.8));
  EXPECT_EQ(g_pointMode, kPointSamePick);
  EXPECT_EQ(scene.frame.status, LoadText(60198));
  EXPECT_EQ(PointCount(), before);

  // Two pixels off in each direction is still within the tolerance, so the click finds the
  // existing mark.
  scene.Click(ToolScene::Offset(scene.At(0.4, 0.4), 2, -2));
  EXPECT_EQ(g_pointMode, kPointSamePlace);
  EXPECT_EQ(g_pointMark.Get(), existing);
  EXPECT_EQ(existing->selection, kMarkSelected);

  scene.Show(scene.other);
  scene.Click(scene.At(0.7, 0.2));
  EXPECT_EQ(g_pointMode, kPointSamePick);
  EXPECT_EQ(scene.frame.status, LoadText(60153));
  ASSERT_NE(existing->Point()->FindMarkInPhoto(scene.other), nullptr);
  EXPECT_EQ(PointCount(), before);
}

// The second click falls in the photo where the point was picked. No mark is added and no message
// is shown, but the mode still goes back to picking and the status text is emptied.
TEST_F(PointToolTest, SamePointOnAPointAlreadyMarkedHereWaitsForTheNextPointSilently) {
  vPointMark* existing = ToolScene::Mark(scene.photo, 0.4, 0.4);
  g_pointMode = kPointSamePick;
  scene.Click(scene.At(0.4, 0.4));
  ASSERT_EQ(g_pointMode, kPointSamePlace);
  ASSERT_EQ(scene.frame.status, LoadText(60152));

  // The call to locate the point in another photo goes with the mode.
  scene.Click(scene.At(0.7, 0.7));
  EXPECT_EQ(g_pointMode, kPointSamePick);
  EXPECT_EQ(existing->position->marks.Count(), 1);
  EXPECT_TRUE(scene.frame.status.empty());
  EXPECT_TRUE(scene.person.Messages().empty());
}

TEST_F(PointToolTest, APointPlacedAfterAMissSaysSoInPlaceOfTheMiss) {
  g_pointMode = kPointSamePick;
  scene.Click(scene.At(0.8, 0.8));
  ASSERT_EQ(scene.frame.status, LoadText(60198));

  // The command changes the mode without placing anything; it is the click after it that has to
  // replace the text of the miss.
  ASSERT_TRUE(scene.tools.Point().RunCommand(kCmdSinglePoint));
  const int32_t before = PointCount();
  scene.Click(scene.At(0.8, 0.8));
  EXPECT_EQ(PointCount(), before + 1);
  EXPECT_EQ(scene.frame.status, LoadText(60153));
}

// A mark is exact only when it lies within the picture and the switch is off. The table breaks one
// condition at a time.
TEST_F(PointToolTest, ASinglePointTakesItsKindFromWhereItLies) {
  // Placed before the table runs but used only after it, as the mark that the last click snaps to.
  vPointMark* existing = ToolScene::Mark(scene.photo, 0.5, 0.5);
  struct Case {
    const char* what;
    vIntPoint at;
    int32_t approximateSwitch;
    int32_t status;
  };
  const Case cases[] = {
      {"inside", scene.At(0.2, 0.2), 0, kMarkExact},
      {"above the picture", scene.At(0.2, -0.02), 0, kMarkApproximate},
      {"right of the picture", scene.At(1.02, 0.5), 0, kMarkApproximate},
      {"approximate switch on", scene.At(0.3, 0.7), 1, kMarkApproximate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_approximatePoints = c.approximateSwitch;
    scene.Click(c.at);
    vPointMark* mark = g_pointMark.Get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->status, c.status);
    EXPECT_EQ(mark->selection, kMarkSelected);
  }
  // Back to exact marks for the click below and for whatever reads the global next.
  g_approximatePoints = 0;

  // Near an existing point a new point starts exactly on that mark.
  scene.Click(ToolScene::Offset(scene.At(0.5, 0.5), 3, 1));
  vPointMark* onTop = g_pointMark.Get();
  ASSERT_NE(onTop, nullptr);
  // Snapping copies the place, not the point: the new mark has the same coordinates but belongs to
  // a point of its own.
  EXPECT_NE(onTop->Point(), existing->Point());
  // Compared without the pixel tolerance used elsewhere, because the coordinates come from the
  // existing mark and not from the click, which was 3 and 1 pixels off.
  EXPECT_DOUBLE_EQ(onTop->measuredX, existing->measuredX);
  EXPECT_DOUBLE_EQ(onTop->measuredY, existing->measuredY);
}

// Press and release are half the picture apart, which shows which of the two counts. The
// deselection is checked between them, since it belongs to the press.
TEST_F(PointToolTest, TheReleasePlacesTheMarkWhereTheButtonWentDown) {
  vPointMark* selected = ToolScene::Mark(scene.photo, 0.6, 0.6);
  selected->Point()->SelectMark(1, selected);
  scene.Press(scene.At(0.25, 0.25));
  EXPECT_EQ(selected->selection, kMarkNotSelected);
  scene.Release(scene.At(0.75, 0.75));
  vPointMark* mark = g_pointMark.Get();
  ASSERT_NE(mark, nullptr);
  EXPECT_NEAR(mark->measuredX, 0.25, 0.002);
  EXPECT_NEAR(mark->measuredY, 0.25, 0.002);
}

// The mark a pair or same-point mode works with may be deleted before the
// next click: the mode starts over instead of using the mark.
TEST_F(PointToolTest, APairWhoseFirstPointWasDeletedStartsAgain) {
  g_pointMode = kPointPairFirst;
  scene.Click(scene.At(0.25, 0.5));
  vPoint* first = g_points->Tail()->item;
  // The mark goes with its point, so the handle gives null from here on, while g_pointMode still
  // says that a second half is awaited.
  delete first;
  EXPECT_EQ(scene.tools.LastPlacedMark(), nullptr);

  scene.Show(scene.other);
  // Counted after the deletion, so the new point shows as one more.
  const int32_t before = PointCount();
  scene.Click(scene.At(0.3, 0.3));
  EXPECT_EQ(PointCount(), before + 1);
  // The mode went from 4 back to 3, and the same click then made a first mark and led to 4 again.
  // The number is the same as before, but the mark is now in the other photo.
  EXPECT_EQ(g_pointMode, kPointPairSecond);
  vPointMark* mark = g_pointMark.Get();
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->photo, scene.other);
}

TEST_F(PointToolTest, SamePointWhosePickedMarkWasDeletedPicksAgain) {
  vPointMark* existing = ToolScene::Mark(scene.photo, 0.4, 0.4);
  vPointMark* another = ToolScene::Mark(scene.other, 0.6, 0.6);
  g_pointMode = kPointSamePick;
  scene.Click(scene.At(0.4, 0.4));
  ASSERT_EQ(g_pointMode, kPointSamePlace);
  delete existing->Point();

  scene.Show(scene.other);
  scene.Click(scene.At(0.6, 0.6));
  // The mode fell back to picking, and the same click then picked the other point. Without the
  // fallback this click would have been used to place a mark.
  EXPECT_EQ(g_pointMode, kPointSamePlace);
  EXPECT_EQ(g_pointMark.Get(), another);
}

// Unlike a pair, this mode does not end with the second photo: mode and mark stay the same, ready
// for a third one.
TEST_F(PointToolTest, TheWizardsKeepMarkingOnePointInFurtherPhotos) {
  vPointMark* given = ToolScene::Mark(scene.photo, 0.4, 0.4);
  vPointTool::SetMode(kPointKeepMarking, given);
  scene.Show(scene.other);
  scene.Click(scene.At(0.5, 0.5));
  EXPECT_NE(given->Point()->FindMarkInPhoto(scene.other), nullptr);
  EXPECT_EQ(g_pointMode, kPointKeepMarking);
  EXPECT_EQ(g_pointMark.Get(), given);
}

// Every row works with the same given mark in scene.photo. For the modes that wait for another
// photo, only the photo shown decides between 213 and 211.
TEST_F(PointToolTest, TheCursorSaysWhatAClickWouldDo) {
  vPointMark* given = ToolScene::Mark(scene.photo, 0.4, 0.4);
  struct Case {
    int32_t mode;
    vPhoto* shown;
    int cursor;
  };
  const Case cases[] = {
      {kPointSingle, scene.photo, 209},     {kPointPairFirst, scene.photo, 209},
      {kPointSamePick, scene.photo, kCursorArrow}, {kPointSamePlace, scene.photo, 213},
      {kPointSamePlace, scene.other, 211},  {kPointPairSecond, scene.other, 211},
      {kPointGrid, scene.photo, 285},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    vPointTool::SetMode(c.mode, given);
    scene.Show(c.shown);
    EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), c.cursor);
  }
  // The grid-point tool number forces the grid mode.
  vPointTool::SetMode(kPointSingle, nullptr);
  // Changes the tool number without the command, as a window might. Asking for the cursor is then
  // enough to move the mode from single to grid.
  scene.toolHost.toolId = kModeGridPoint;
  EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 285);
  EXPECT_EQ(g_pointMode, kPointGrid);
}

// Each command must set the tool's own mode and also pass the edit mode to the host; only the grid
// command passes kModeGridPoint.
TEST_F(PointToolTest, ModeCommandsSetTheModeAndTheEditMode) {
  struct Case {
    int command;
    int32_t mode;
    int32_t editMode;
  };
  const Case cases[] = {{kCmdSamePoint, kPointSamePick, kModePoint},
                        {kCmdPointPair, kPointPairFirst, kModePoint},
                        {kCmdSinglePoint, kPointSingle, kModePoint},
                        {kCmdGridPoint, kPointGrid, kModeGridPoint}};
  vPointTool& tool = scene.tools.Point();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(tool.RunCommand(c.command));
    EXPECT_EQ(g_pointMode, c.mode);
    EXPECT_EQ(scene.toolHost.editModes.back(), c.editMode);
    vCommandUI ui(c.command);
    tool.RunUpdate(c.command, ui);
    EXPECT_TRUE(ui.Radio());
  }
  // The command toggles, so the check for 1 expects the switch to have been off before.
  tool.RunCommand(kCmdApproximatePoint);
  vCommandUI approximate(kCmdApproximatePoint);
  tool.RunUpdate(kCmdApproximatePoint, approximate);
  EXPECT_EQ(approximate.Check(), 1);
}

// The command is enabled only while the document has a grid, and a lattice point takes one mark:
// the second click at the same column and row gives a message instead.
TEST_F(PointToolTest, GridPointsNeedAGridAndAreMarkedOnce) {
  vPointTool& tool = scene.tools.Point();
  vCommandUI without(kCmdGridPoint);
  tool.RunUpdate(kCmdGridPoint, without);
  EXPECT_FALSE(without.IsEnabled());

  // Creating the grid is enough to enter it in the document; nothing else happens between the two
  // updates.
  auto* grid = new vGrid();
  vCommandUI with(kCmdGridPoint);
  tool.RunUpdate(kCmdGridPoint, with);
  EXPECT_TRUE(with.IsEnabled());

  // The scene's host stands in for the grid bar and names the lattice point to mark. It only
  // counts the advances, so the second click aims at column 2, row 1 again.
  scene.host.targetGrid = grid;
  scene.host.gridColumn = 2;
  scene.host.gridRow = 1;
  tool.RunCommand(kCmdGridPoint);
  // A word of the same-point mode before does not outlive the mark.
  scene.frame.status = LoadText(60198);
  scene.Click(scene.At(0.3, 0.3));
  ASSERT_NE(grid->FindGridPoint(2, 1), nullptr);
  EXPECT_EQ(scene.host.gridAdvances, 1);
  EXPECT_TRUE(scene.person.Messages().empty());
  EXPECT_TRUE(scene.frame.status.empty());

  scene.Click(scene.At(0.6, 0.3));
  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{LoadText(60320)});
  // The target advances after the refusal as well, so a point marked already does not stop the
  // sequence.
  EXPECT_EQ(scene.host.gridAdvances, 2);
}

// A lattice point the bar kept from a larger grid lies outside this one: it
// is refused with the reason, and the bar's point stays for the person to
// change.
TEST_F(PointToolTest, AGridPointOutsideItsGridIsRefused) {
  vPointTool& tool = scene.tools.Point();
  auto* grid = new vGrid();  // 8 by 5 cells
  grid->name = "floor";
  scene.host.targetGrid = grid;
  // Eight cells in a row have nine lattice points, columns 0 to 8, so 9 is the first column
  // outside; row 2 is within 0 to 5.
  scene.host.gridColumn = 9;
  scene.host.gridRow = 2;
  tool.RunCommand(kCmdGridPoint);
  const int points = g_points->Count();
  scene.Click(scene.At(0.3, 0.3));
  EXPECT_TRUE(grid->pointCoords.IsEmpty());
  EXPECT_EQ(g_points->Count(), points);
  // No advance here, unlike for a point marked already: the person has to choose another point.
  EXPECT_EQ(scene.host.gridAdvances, 0);
  // The whole text is compared, to show that column, row, name and both ranges land in their right
  // places.
  EXPECT_EQ(scene.person.MessageTexts(),
            std::vector<std::string>{"Column 9, row 2 is outside the grid floor (columns 0 to 8, rows 0 to 5): "
                                     "choose a point of the grid in the Grid Point window."});
}

}  // namespace

}  // namespace point_tool_test
