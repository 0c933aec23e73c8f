/*
 * Drives the line tool with simulated presses, moves and releases in a photo and checks the lines
 * and points that appear, the status text and the command states. A test picks a kind by running a
 * tool bar command, drags between picture positions, and reads the result through the tool's last
 * line and the project lists. Kind, hint and polyline settings carry over from one drag to the
 * next, so the loops restore or replace them between cases.
 */
#include "app/tools/line_tool.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/command_ids.h"
#include "app/update_hints.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "resources/text_format.h"
#include "resources/text_table.h"
#include "testing/tool_scene.h"

namespace line_tool_test {

namespace {

using tsy::testing::ToolScene;

class LineToolTest : public ::testing::Test {
 protected:
  LineToolTest() { scene.toolHost.toolId = kModeLine; }

  vLineTool& Tool() { return scene.tools.Line(); }
  // The point whose mark in the photo lies at the picture position.
  vPoint* PointAt(double x, double y) const {
    // A window point is a whole pixel, so a mark made by a drag can lie slightly off the picture
    // position asked for; 0.005 each way allows for that, and the tests keep their points much
    // further apart.
    for (vPointMark* mark : scene.photo->marks) {
      if (std::abs(mark->measuredX - x) < 0.005 && std::abs(mark->measuredY - y) < 0.005) return mark->Point();
    }
    return nullptr;
  }

  // The point the line starts from when it runs the way its sense says.
  static vPoint* StartBySense(const vEdge& line) { return line.sense < 0 ? line.pointB : line.pointA; }
  // The hint list grows until a test clears it, so clear it right before the drag in question.
  bool SentModelEdited() const {
    const std::vector<int>& hints = scene.hints.hints;
    return std::find(hints.begin(), hints.end(), kHintModelEdited) != hints.end();
  }

  ToolScene scene;
};

TEST_F(LineToolTest, ALineNeedsADragOfMoreThanFourteenPixels) {
  struct Case {
    int dx;
    int dy;
    bool makesLine;
  };
  // The length is the sum of both distances, not the straight line: 10 and 5 give 15 and make a
  // line, though the straight distance is about 11.2, while 7 and 7 give 14 and do not.
  const Case cases[] = {{14, 0, false}, {7, 7, false}, {0, -14, false}, {15, 0, true}, {10, 5, true}, {-8, -7, true}};
  const vIntPoint start = scene.At(0.5, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // Every case starts at the same place, so marks and lines left by the last one would be joined
    // and spoil the count.
    g_lines->DeleteAll();
    g_points->DeleteAll();
    scene.Drag(start, ToolScene::Offset(start, c.dx, c.dy));
    EXPECT_EQ(g_lines->Count(), c.makesLine ? 1 : 0);
    EXPECT_EQ(vLineTool::LastLine() != nullptr, c.makesLine);
    EXPECT_EQ(Tool().IsLineStarted(), c.makesLine);
    EXPECT_EQ(scene.frame.status, LoadText(60410));
  }
}

TEST_F(LineToolTest, ADragJoinsTheMarkedPointsItStartsAndEndsOn) {
  vPointMark* a = ToolScene::Mark(scene.photo, 0.2, 0.2);
  const int32_t before = g_points->Count();
  // Two pixels off in both directions is still on the mark, so the line takes its point instead of
  // marking a new one.
  scene.Press(ToolScene::Offset(scene.At(0.2, 0.2), 2, 2));
  EXPECT_TRUE(scene.window.captured);
  EXPECT_EQ(scene.frame.status, LoadText(60150));
  scene.Move(scene.At(0.5, 0.4));
  EXPECT_EQ(scene.port.Overlays().Items().size(), 1u);
  // Let go further on than the last move, so the end must come from the release and not from the
  // last mouse move.
  scene.Release(scene.At(0.6, 0.4));
  EXPECT_FALSE(scene.window.captured);
  EXPECT_TRUE(scene.port.Overlays().IsEmpty());

  vEdge* line = vLineTool::LastLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->pointA, a->Point());
  EXPECT_EQ(g_points->Count(), before + 1);
  EXPECT_EQ(line->pointB, PointAt(0.6, 0.4));
  EXPECT_TRUE(scene.doc->IsModified());

  // The same two points again give the same line.
  scene.Drag(scene.At(0.2, 0.2), scene.At(0.6, 0.4));
  EXPECT_EQ(vLineTool::LastLine(), line);
  EXPECT_EQ(g_lines->Count(), 1);
}

TEST_F(LineToolTest, AxisLinesGetTheirKindSenseAndHintFlag) {
  struct Case {
    int command;
    bool hintOnly;
    int32_t kind;
    int32_t representation;
    int32_t sense;
  };
  // An axis kind gives the line sense 1, a plane or skew kind 0. Representation is 2 except for
  // the hint-only Z line, which gets 0 but still keeps its axis kind.
  const Case cases[] = {{kCmdXAxisLine, false, kKindAxisX, 2, 1},
                        {kCmdZAxisLine, true, kKindAxisZ, 0, 1},
                        {kCmdXYPlaneLine, false, kKindPlaneXY, 2, 0},
                        {kCmdSkewLine, false, kKindNone, 2, 0}};
  double y = 0.1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Tool().RunCommand(c.command);
    // The command toggles the flag, so the end of the case runs it again to leave the hint off for
    // the next one.
    if (c.hintOnly) Tool().RunCommand(kCmdAxisHint);
    scene.Drag(scene.At(0.2, y), scene.At(0.7, y));
    y += 0.2;
    vEdge* line = vLineTool::LastLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->axisKind, c.kind);
    EXPECT_EQ(line->GetRepresentation(), c.representation);
    EXPECT_EQ(line->sense, c.sense);
    if (c.hintOnly) Tool().RunCommand(kCmdAxisHint);
  }
}

// A face's edges are lines without a kind; an axis line drawn over one
// makes it that axis line, running the way it was drawn, as a new one would.
TEST_F(LineToolTest, AnAxisLineDrawnOverAFacesEdgeGivesTheEdgeItsAxisAndDirection) {
  scene.toolHost.toolId = kModeFace;
  const v2DPoint corners[] = {{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.8}};
  for (const v2DPoint& c : corners) scene.Click(scene.At(c.x, c.y));
  ASSERT_EQ(g_faces->Count(), 1);
  // The three edges are the only lines, and the count must stay 3 after each drag: a drag over an
  // edge takes that edge and makes no second line.
  ASSERT_EQ(g_lines->Count(), 3);
  scene.toolHost.toolId = kModeLine;
  Tool().RunCommand(kCmdXAxisLine);

  struct Case {
    v2DPoint from;
    v2DPoint to;
  };
  // Along the first edge, against the second, and the first again the
  // other way: the last drawing says the direction.
  const Case cases[] = {{corners[0], corners[1]}, {corners[2], corners[1]}, {corners[1], corners[0]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y << " to " << c.to.x << ", " << c.to.y);
    // Flag and hints are cleared first, so the drag itself must report the change, even in the
    // third case, where the edge already has the X axis and only its direction turns.
    scene.doc->SetModifiedFlag(false);
    scene.hints.hints.clear();
    scene.Drag(scene.At(c.from.x, c.from.y), scene.At(c.to.x, c.to.y));
    vEdge* line = vLineTool::LastLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(g_lines->Count(), 3);
    EXPECT_EQ(line->faceEntries.Count(), 1);
    EXPECT_EQ(line->GetAxisType(), kKindAxisX);
    EXPECT_EQ(line->GetAxisHint(), kKindAxisX);
    EXPECT_EQ(line->GetRepresentation(), 2);
    EXPECT_EQ(StartBySense(*line), PointAt(c.from.x, c.from.y));
    EXPECT_TRUE(scene.doc->IsModified());
    EXPECT_TRUE(SentModelEdited());
    EXPECT_EQ(scene.frame.status, LoadText(60410));
  }
}

// A line that already has another kind keeps it, and the status bar says
// so and where to change it.
TEST_F(LineToolTest, AnAxisLineDrawnOverALineOfAnotherKindKeepsThatKind) {
  struct Case {
    int firstCommand;
    int32_t kind;
    const char* name;
  };
  const Case cases[] = {{kCmdYAxisLine, kKindAxisY, "Y axis"}, {kCmdXYPlaneLine, kKindPlaneXY, "XY plane"}};
  double y = 0.2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tool().RunCommand(c.firstCommand);
    scene.Drag(scene.At(0.2, y), scene.At(0.7, y));
    vEdge* line = vLineTool::LastLine();
    ASSERT_NE(line, nullptr);
    const int32_t sense = line->sense;

    Tool().RunCommand(kCmdXAxisLine);
    scene.hints.hints.clear();
    // Drawn the other way round on purpose: a Y axis line that took the drag's direction would
    // change its sense.
    scene.Drag(scene.At(0.7, y), scene.At(0.2, y));
    EXPECT_EQ(vLineTool::LastLine(), line);
    EXPECT_EQ(line->GetAxisType(), c.kind);
    EXPECT_EQ(line->sense, sense);
    EXPECT_FALSE(SentModelEdited());
    EXPECT_EQ(scene.frame.status, FormatTextId(60550, {c.name}));
    EXPECT_NE(scene.frame.status.find("Edit > Properties"), std::string::npos) << scene.frame.status;
    y += 0.3;
  }
}

TEST_F(LineToolTest, APolylineContinuesFromTheLastEnd) {
  Tool().RunCommand(kCmdPolyline);
  scene.Drag(scene.At(0.1, 0.1), scene.At(0.4, 0.1));
  vPoint* corner = PointAt(0.4, 0.1);
  ASSERT_NE(corner, nullptr);
  // Wherever the next press is, the line starts at the last end.
  scene.Drag(scene.At(0.8, 0.8), scene.At(0.4, 0.5));
  vEdge* second = vLineTool::LastLine();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pointA, corner);
  EXPECT_EQ(g_lines->Count(), 2);

  // Back in single mode the press counts again, and the same place that was ignored above becomes
  // the start.
  Tool().RunCommand(kCmdSingleLine);
  scene.Drag(scene.At(0.8, 0.8), scene.At(0.9, 0.5));
  EXPECT_EQ(vLineTool::LastLine()->pointA, PointAt(0.8, 0.8));
}

// The start of the next line of a polyline is a place in the picture: a
// zoom or pan in between must not move it.
TEST_F(LineToolTest, APolylineKeepsItsStartThroughAZoom) {
  Tool().RunCommand(kCmdPolyline);
  scene.Drag(scene.At(0.1, 0.1), scene.At(0.4, 0.3));
  vPoint* corner = PointAt(0.4, 0.3);
  ASSERT_NE(corner, nullptr);
  const vIntPoint before = scene.At(0.4, 0.3);
  scene.port.ZoomToRect(v2DPoint(0.3, 0.2), v2DPoint(0.7, 0.6));
  // Makes sure the zoom has moved the corner by more than 50 pixels in the window; otherwise a
  // start kept in window units could pass too.
  ASSERT_GT(DragLength(before, scene.At(0.4, 0.3)), 50);
  scene.Drag(scene.At(0.6, 0.6), scene.At(0.5, 0.5));
  vEdge* second = vLineTool::LastLine();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->pointA, corner);
  EXPECT_NEAR(Tool().StartImagePoint().x, 0.5, 0.003);
}

TEST_F(LineToolTest, PolylinesTakeNoAxisKinds) {
  Tool().RunCommand(kCmdYAxisLine);
  vCommandUI before(kCmdYAxisLine);
  Tool().RunUpdate(kCmdYAxisLine, before);
  EXPECT_TRUE(before.IsEnabled());
  EXPECT_TRUE(before.Radio());

  Tool().RunCommand(kCmdPolyline);
  EXPECT_EQ(g_lineKind, kKindNone);
  EXPECT_EQ(scene.host.lineKindCaption, LoadText(60409));
  vCommandUI after(kCmdYAxisLine);
  Tool().RunUpdate(kCmdYAxisLine, after);
  EXPECT_FALSE(after.IsEnabled());
  EXPECT_FALSE(after.Radio());

  // A reset in polyline mode drops an axis kind chosen meanwhile.
  g_lineKind = kKindAxisX;
  Tool().Reset(&scene.port);
  EXPECT_EQ(g_lineKind, kKindNone);
  EXPECT_FALSE(Tool().IsLineStarted());
}

TEST_F(LineToolTest, ThePromptNamesTheKind) {
  struct Case {
    int32_t kind;
    int32_t hintOnly;
    int text;
  };
  // For an axis the hint flag picks another text: X without it gives 60400, Y with it 60404. The
  // planes follow 60402 plus the kind, with the flag set (4 gives 60406) or not (5 gives 60407).
  const Case cases[] = {{0, 0, 60409}, {1, 0, 60400}, {2, 1, 60404}, {3, 1, 60405},
                        {4, 1, 60406}, {5, 0, 60407}, {6, 0, 60408}};
  for (const Case& c : cases) {
    g_lineKind = c.kind;
    g_axisHintOnly = c.hintOnly;
    vLineTool::ShowPrompt();
    EXPECT_EQ(scene.host.lineKindCaption, LoadText(c.text)) << c.kind;
  }
}

TEST_F(LineToolTest, TheAxisHintIsOfferedForAxisKindsOnly) {
  for (int32_t kind = kKindNone; kind <= kKindPlaneZX; ++kind) {
    g_lineKind = kind;
    // The flag stays set for all seven kinds, so an unchecked button for skew and the planes comes
    // from the kind and not from a cleared flag.
    g_axisHintOnly = 1;
    vCommandUI ui(kCmdAxisHint);
    Tool().RunUpdate(kCmdAxisHint, ui);
    EXPECT_EQ(ui.IsEnabled(), IsAxisKind(kind)) << kind;
    EXPECT_EQ(ui.Check(), IsAxisKind(kind) ? 1 : 0) << kind;
  }
}

}  // namespace

}  // namespace line_tool_test
