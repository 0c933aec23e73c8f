/*
 * Drives the select tool with scripted presses, moves, releases and commands on one photo, then
 * checks what is selected, the status text and the shared g_select words. Marks are placed at
 * fractions of the photo from 0 to 1, and scene.At turns such a position into a window pixel;
 * small pixel steps are added to that with ToolScene::Offset. A press decides between dragging a
 * selected mark and drawing a band, the moves carry that on, and the release either ends the drag
 * or selects. Tests that look at the document's modified flag clear it first, because building the
 * scene's marks and lines may set it.
 */
#include "app/tools/select_tool.h"

#include <gtest/gtest.h>

#include "app/command_ids.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/fiducial_mark.h"
#include "model/photo_edge.h"
#include "resources/text_format.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace select_tool_test {

namespace {

using tsy::testing::ToolScene;

class SelectToolTest : public ::testing::Test {
 protected:
  // The scene sends its mouse events to the tool that this id names, so it must be set before the
  // first press.
  SelectToolTest() { scene.toolHost.toolId = kModeSelect; }

  vSelectTool& Tool() { return scene.tools.Select(); }
  vPointMark* Mark(double x, double y) { return ToolScene::Mark(scene.photo, x, y); }
  // Selects through the point, without a click, so that the first mouse event the tool sees is the
  // one under test.
  vPointMark* SelectedMark(double x, double y) {
    vPointMark* mark = Mark(x, y);
    mark->Point()->SelectMark(1, mark);
    return mark;
  }
  // A line takes two objects: the edge between the two points and its photo edge between their
  // marks. The photo edge is attached through the position it is given, so its pointer is not
  // kept.
  vEdge* Line(vPointMark* a, vPointMark* b) {
    auto* line = new vEdge(kKindNone, kKindNone, a->Point(), b->Point(), scene.doc->currentObject, 2, 0);
    new vPhotoEdge(line->FindPosition(0), a, b, scene.photo, 0);
    return line;
  }

  ToolScene scene;
};

// The click lands two pixels right of and one below the mark and must still pick it. The mouse
// capture must be gone after the release.
TEST_F(SelectToolTest, AClickSelectsTheMarkUnderIt) {
  vPointMark* mark = Mark(0.4, 0.4);
  scene.Click(ToolScene::Offset(scene.At(0.4, 0.4), 2, 1));
  EXPECT_EQ(mark->selection, kMarkSelected);
  EXPECT_EQ(scene.frame.status, FormatTextId(60279, {mark->Point()->Id()}));
  EXPECT_FALSE(scene.window.captured);
}

// Only a mark that was selected before the press can be dragged. Here the press starts a band
// instead, from 0.4 to 0.55, which takes in the mark on its own corner as well as the one at 0.5.
TEST_F(SelectToolTest, ADragFromAnUnselectedMarkDrawsABandAndMovesNothing) {
  vPointMark* mark = Mark(0.4, 0.4);
  vPointMark* inside = Mark(0.5, 0.5);
  scene.Press(scene.At(0.4, 0.4));
  EXPECT_TRUE(Tool().IsBandActive());
  scene.Move(scene.At(0.55, 0.55));
  EXPECT_EQ(scene.port.Overlays().Items().size(), 1u);
  scene.Release(scene.At(0.55, 0.55));
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());
  EXPECT_DOUBLE_EQ(mark->measuredX, 0.4);
  EXPECT_EQ(mark->selection, kMarkSelected);
  EXPECT_EQ(inside->selection, kMarkSelected);
  EXPECT_EQ(scene.frame.status, LoadText(60283));
}

// The cases fit a distance of |dx| + |dy| that must exceed 3: (2, -1) gives 3 and stays, while
// (-2, 2) gives 4 and moves, although its straight length is only about 2.8.
TEST_F(SelectToolTest, ASelectedMarkMovesOnlyPastThreePixels) {
  struct Case {
    int dx;
    int dy;
    bool moves;
  };
  const Case cases[] = {{3, 0, false}, {2, -1, false}, {4, 0, true}, {-2, 2, true}, {30, 20, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    vPointMark* mark = SelectedMark(0.5, 0.5);
    // A drag makes an approximate mark exact, so starting from approximate shows whether the mark
    // was really moved or merely clicked.
    mark->status = kMarkApproximate;
    scene.doc->SetModifiedFlag(false);
    const vIntPoint from = scene.At(0.5, 0.5);
    const vIntPoint to = ToolScene::Offset(from, c.dx, c.dy);
    scene.Press(from);
    // The move cursor shows from the press on, before the distance is known to be enough for a
    // drag.
    EXPECT_EQ(scene.Tool().OnSetCursor(scene.port), 320);
    scene.Move(to);
    scene.Release(to);
    // The expected place is worked out from the release pixel, since window points are whole
    // pixels and a fraction of the photo would not match to 1e-9.
    const v2DPoint target = scene.port.WindowToImage(to);
    if (c.moves) {
      EXPECT_NEAR(mark->measuredX, target.x, 1e-9);
      EXPECT_NEAR(mark->measuredY, target.y, 1e-9);
      EXPECT_EQ(mark->status, kMarkExact);
      EXPECT_TRUE(scene.doc->IsModified());
    } else {
      EXPECT_DOUBLE_EQ(mark->measuredX, 0.5);
      EXPECT_DOUBLE_EQ(mark->measuredY, 0.5);
      EXPECT_EQ(mark->status, kMarkApproximate);
    }
    EXPECT_EQ(g_selectState, kSelectIdle);
    // Deleting the point takes its mark along, so the next case does not find a second mark at the
    // same place.
    delete mark->Point();
  }
}

// An auxiliary mark keeps its kind through a drag, also while the mouse is
// still moving.
TEST_F(SelectToolTest, DraggingAnAuxiliaryMarkLeavesItsKind) {
  vPointMark* mark = SelectedMark(0.5, 0.5);
  mark->status = kMarkApproximate;
  // This word makes the mark an auxiliary one; without it the drag would turn the status to exact,
  // as in the test above.
  mark->firstWord = 1;
  const vIntPoint from = scene.At(0.5, 0.5);
  scene.Press(from);
  scene.Move(ToolScene::Offset(from, 20, 0));
  EXPECT_EQ(g_selectState, kSelectDragging);
  // Checked before the release too, because the mark already follows the mouse during the moves.
  EXPECT_EQ(mark->status, kMarkApproximate);
  EXPECT_GT(mark->measuredX, 0.5);
  scene.Release(ToolScene::Offset(from, 25, 0));
  EXPECT_EQ(mark->status, kMarkApproximate);
}

// A plain click on a selected mark must not leave it as the mark to drag:
// after it is deleted, a Ctrl press and drag there would move a mark that
// is gone.
TEST_F(SelectToolTest, NothingOfAClickOnASelectedMarkOutlivesTheRelease) {
  vPointMark* mark = SelectedMark(0.5, 0.5);
  const vIntPoint at = scene.At(0.5, 0.5);
  scene.Click(at);
  EXPECT_EQ(Tool().DragMark(), nullptr);
  EXPECT_EQ(g_selectState, kSelectIdle);

  delete mark->Point();
  scene.Press(at, kMouseControl);
  EXPECT_EQ(Tool().DragMark(), nullptr);
  EXPECT_EQ(g_selectState, kSelectIdle);
  // Thirty pixels is far past the drag threshold, so a mark left over from the click would be
  // moved here.
  scene.Move(ToolScene::Offset(at, 30, 0), kMouseControl);
  scene.Release(ToolScene::Offset(at, 30, 0), kMouseControl);
  EXPECT_EQ(g_selectState, kSelectIdle);
}

// The tool holds the mark through its point, so DragMark turns null as soon as the point is
// deleted, while the state is still dragging. The later move must cope with that, and the release
// must still bring the state back to idle.
TEST_F(SelectToolTest, AMarkDeletedInTheMiddleOfItsDragIsLetGo) {
  vPointMark* mark = SelectedMark(0.5, 0.5);
  const vIntPoint at = scene.At(0.5, 0.5);
  scene.Press(at);
  scene.Move(ToolScene::Offset(at, 10, 0));
  ASSERT_EQ(g_selectState, kSelectDragging);
  delete mark->Point();
  EXPECT_EQ(Tool().DragMark(), nullptr);
  scene.Move(ToolScene::Offset(at, 20, 0));
  scene.Release(ToolScene::Offset(at, 20, 0));
  EXPECT_EQ(g_selectState, kSelectIdle);
}

// With Ctrl the press leaves the state idle even on a selected mark, so the release deselects
// instead of ending a drag. The one-pixel move stands for an unsteady hand and must not change
// this.
TEST_F(SelectToolTest, CtrlWithAClickDeselectsAndIsNeverADrag) {
  vPointMark* mark = SelectedMark(0.5, 0.5);
  const vIntPoint at = scene.At(0.5, 0.5);
  scene.Press(at, kMouseControl);
  EXPECT_EQ(g_selectState, kSelectIdle);
  scene.Move(ToolScene::Offset(at, 1, 0), kMouseControl);
  scene.Release(ToolScene::Offset(at, 1, 0), kMouseControl);
  EXPECT_EQ(mark->selection, kMarkNotSelected);
  EXPECT_DOUBLE_EQ(mark->measuredX, 0.5);
}

// The click selects the left mark, the Shift band adds the right one and makes the count 2, and
// the Ctrl band around 0.2 takes only the left one away. The middle mark lies outside both bands.
TEST_F(SelectToolTest, ShiftAddsABandToTheSelectionAndCtrlTakesOneAway) {
  vPointMark* left = Mark(0.2, 0.2);
  vPointMark* right = Mark(0.8, 0.8);
  vPointMark* middle = Mark(0.5, 0.5);
  scene.Click(scene.At(0.2, 0.2));
  ASSERT_EQ(left->selection, kMarkSelected);

  scene.Drag(scene.At(0.7, 0.7), scene.At(0.9, 0.9), kMouseShift);
  EXPECT_EQ(left->selection, kMarkSelected);
  EXPECT_EQ(right->selection, kMarkSelected);
  EXPECT_NE(middle->selection, kMarkSelected);
  EXPECT_EQ(g_selectedMarks, 2);

  scene.Drag(scene.At(0.1, 0.1), scene.At(0.3, 0.3), kMouseControl);
  EXPECT_NE(left->selection, kMarkSelected);
  EXPECT_EQ(right->selection, kMarkSelected);

  // Without Shift or Ctrl a new band starts a new selection.
  scene.Drag(scene.At(0.45, 0.45), scene.At(0.55, 0.55));
  EXPECT_NE(right->selection, kMarkSelected);
  EXPECT_EQ(middle->selection, kMarkSelected);
}

// The line runs from x 0.2 to 0.8 at y 0.5, so both its ends are outside the narrow band. The
// release point lies on the line, and the pick made there selects it.
TEST_F(SelectToolTest, ABandThatCatchesNothingPicksAtTheRelease) {
  vPointMark* a = Mark(0.2, 0.5);
  vPointMark* b = Mark(0.8, 0.5);
  vEdge* line = Line(a, b);
  // The band from above the line to the line's middle holds no whole item.
  scene.Drag(scene.At(0.45, 0.3), scene.At(0.5, 0.5));
  EXPECT_TRUE(line->IsSelected());
  EXPECT_EQ(scene.frame.status, FormatTextId(60280, {line->Id()}));
}

TEST_F(SelectToolTest, TheStatusNamesWhatOneClickSelected) {
  vPointMark* a = Mark(0.1, 0.1);
  vPointMark* b = Mark(0.4, 0.1);
  vPointMark* c = Mark(0.4, 0.4);
  vPointMark* d = Mark(0.1, 0.4);
  auto* face = new vFace(1, 0, 1, a->Point(), b->Point(), c->Point(), d->Point(), scene.doc->currentObject);
  new vPhotoFaceTriangle(face, scene.photo, a, b, c);
  new vPhotoFaceTriangle(face, scene.photo, c, d, a);
  new vFiducialMark(scene.photo, v2DPoint(0.9, 0.9), 2);

  // The face's square is split along the diagonal from a to c. This point is below that diagonal,
  // so it is the second triangle that leads to the face.
  scene.Click(scene.At(0.25, 0.3));
  EXPECT_EQ(scene.frame.status, FormatTextId(60281, {face->Id()}));
  // Nothing lies here, so the click leaves the selection empty and the status shows its idle text.
  scene.Click(scene.At(0.7, 0.2));
  EXPECT_EQ(scene.frame.status, LoadText(60278));
  scene.Drag(scene.At(0.85, 0.85), scene.At(0.95, 0.95));
  EXPECT_EQ(scene.frame.status, LoadText(60282));
}

// Follows the commands from an empty selection to a selected line without an axis, and then to the
// same line with the Y axis. The hint switch needs the last of these, since a line without an axis
// has nothing to hint at.
TEST_F(SelectToolTest, AxisKindCommandsFollowWhatIsSelected) {
  vPointMark* a = Mark(0.2, 0.5);
  vPointMark* b = Mark(0.8, 0.5);
  vEdge* line = Line(a, b);
  // Each query gets a new vCommandUI, so the answer for one command cannot carry over into the
  // next.
  auto enabled = [&](int command) {
    vCommandUI ui(command);
    Tool().RunUpdate(command, ui);
    return ui.IsEnabled();
  };
  EXPECT_FALSE(enabled(kCmdSelectionXAxis));
  EXPECT_FALSE(enabled(kCmdSelectionXYPlane));
  EXPECT_FALSE(enabled(kCmdFlipSense));
  EXPECT_FALSE(enabled(kCmdApproximatePoint));

  scene.Click(scene.At(0.5, 0.5));
  ASSERT_TRUE(line->IsSelected());
  EXPECT_TRUE(enabled(kCmdSelectionXAxis));
  EXPECT_TRUE(enabled(kCmdSelectionXYPlane));
  EXPECT_TRUE(enabled(kCmdFlipSense));
  EXPECT_FALSE(enabled(kCmdSelectionHintOnly));

  scene.doc->SetModifiedFlag(false);
  Tool().RunCommand(kCmdSelectionYAxis);
  EXPECT_EQ(line->axisKind, kKindAxisY);
  EXPECT_TRUE(scene.doc->IsModified());
  // The radio mark shows the kind common to the selection, so it also proves that the command
  // refreshed the shared kind word.
  vCommandUI radio(kCmdSelectionYAxis);
  Tool().RunUpdate(kCmdSelectionYAxis, radio);
  EXPECT_TRUE(radio.Radio());
  EXPECT_TRUE(enabled(kCmdSelectionHintOnly));
}

// The command acts on the selected marks at once and also leaves the switch checked.
TEST_F(SelectToolTest, TheApproximateSwitchAppliesToTheSelectedMarks) {
  vPointMark* mark = Mark(0.5, 0.5);
  scene.Click(scene.At(0.5, 0.5));
  scene.doc->SetModifiedFlag(false);
  Tool().RunCommand(kCmdApproximatePoint);
  EXPECT_EQ(mark->status, kMarkApproximate);
  EXPECT_TRUE(scene.doc->IsModified());
  vCommandUI ui(kCmdApproximatePoint);
  Tool().RunUpdate(kCmdApproximatePoint, ui);
  EXPECT_EQ(ui.Check(), 1);
  EXPECT_TRUE(ui.IsEnabled());
}

}  // namespace

}  // namespace select_tool_test
