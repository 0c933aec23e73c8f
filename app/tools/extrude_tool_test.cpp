#include "app/tools/extrude_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/command_ui.h"
#include "app/update_hints.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "resources/text_format.h"
#include "testing/tool_view.h"

namespace extrude_tool_test {

namespace {

using tsy::testing::LineBetween;
using tsy::testing::ToolScene;
using tsy::testing::ToolView;

// The X axis lines of the photo all run towards this picture position.
const v2DPoint kVanishingX(0.9, 0.5);

// The point a fraction of the way from p to the vanishing point.
v2DPoint Toward(const v2DPoint& p, double f) {
  return v2DPoint(p.x + f * (kVanishingX.x - p.x), p.y + f * (kVanishingX.y - p.y));
}

class ExtrudeToolTest : public ::testing::Test {
 protected:
  ExtrudeToolTest() {
    scene.toolHost.toolId = kModeExtrude;
    // Three X axis lines aimed at the vanishing point.
    for (const v2DPoint& start : {v2DPoint(0.1, 0.2), v2DPoint(0.1, 0.8), v2DPoint(0.05, 0.45)}) {
      const v2DPoint end = Toward(start, 0.5);
      LineBetween(scene.photo, kKindAxisX, ToolScene::Mark(scene.photo, start.x, start.y),
                  ToolScene::Mark(scene.photo, end.x, end.y));
    }
    // The profile: one selected line whose points are not located.
    top = ToolScene::Mark(scene.photo, 0.6, 0.3);
    bottom = ToolScene::Mark(scene.photo, 0.62, 0.6);
    profile = LineBetween(scene.photo, kKindNone, top, bottom);
    profile->Select(1);
  }

  vExtrudeTool& Tool() { return scene.tools.Extrude(); }
  std::string Question() const { return FormatTextId(60338, {2}); }
  void Press(double x, double y) { scene.Tool().OnLButtonDown(view.port, kMouseLeftButton, view.At(x, y)); }
  void Release(double x, double y) { scene.Tool().OnLButtonUp(view.port, 0, view.At(x, y)); }

  ToolScene scene;
  ToolView view{scene, scene.photo};
  vPointMark* top = nullptr;
  vPointMark* bottom = nullptr;
  vEdge* profile = nullptr;
};

TEST_F(ExtrudeToolTest, ThePathFollowsTheAxisImageLineTowardsTheVanishingPoint) {
  Tool().RunCommand(kCmdExtrudeXAxis);
  Tool().RunCommand(kCmdDrawExtrudePath);
  EXPECT_EQ(Tool().OnSetCursor(view.port), 291);
  scene.person.QueueAnswer(kAnswerNo);

  const v2DPoint start = top->GetPosition(1);
  // The cursor wanders off the axis's image line.
  const v2DPoint cursor(0.78, 0.25);
  Press(start.x, start.y);
  scene.Tool().OnMouseMove(view.port, kMouseLeftButton, view.At(cursor.x, cursor.y));
  Release(cursor.x, cursor.y);

  EXPECT_EQ(scene.person.MessageTexts(), std::vector<std::string>{Question()});
  vEdge* path = Tool().PathLine();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->pointA, top->Point());
  const v2DPoint end = path->pointB->FindMarkInPhoto(scene.photo)->GetPosition(1);
  // On the line from the start to the vanishing point, up to the rounding
  // of a window pixel, and where the cursor's foot on it is.
  const double dx = kVanishingX.x - start.x;
  const double dy = kVanishingX.y - start.y;
  const double length = std::hypot(dx, dy);
  const double across = ((end.x - start.x) * dy - (end.y - start.y) * dx) / length;
  const double pixel = view.port.GetImageScale();
  EXPECT_LT(std::fabs(across), 1.5 * pixel);
  const double along = ((end.x - start.x) * dx + (end.y - start.y) * dy) / length;
  const double cursorAlong = ((cursor.x - start.x) * dx + (cursor.y - start.y) * dy) / length;
  EXPECT_NEAR(along, cursorAlong, 1.5 * pixel);

  // The extruder swept the profile along it.
  EXPECT_FALSE(Tool().CreatedLines().empty());
  EXPECT_EQ(Tool().CurrentStep(), vExtrudeTool::kMovePoints);
  EXPECT_EQ(Tool().OnSetCursor(view.port), 348);
  vCommandUI again(kCmdNewExtrusion);
  Tool().RunUpdate(kCmdNewExtrusion, again);
  EXPECT_TRUE(again.IsEnabled());
  // The axis commands reach the path; Flip steps its sense.
  Tool().RunCommand(kCmdExtrudeZAxis);
  EXPECT_EQ(path->GetAxisType(), kKindAxisZ);
  const int32_t sense = path->sense;
  Tool().RunCommand(kCmdFlipExtrudeAxis);
  EXPECT_NE(path->sense, sense);
}

TEST_F(ExtrudeToolTest, TheUnlocatedPointsQuestionUntilAnsweredNo) {
  struct Case {
    vAnswer answer;
    bool askedAgain;
  };
  for (const Case& c : {Case{kAnswerCancel, true}, Case{kAnswerNo, false}}) {
    Tool().RunCommand(kCmdNewExtrusion);
    Tool().RunCommand(kCmdDrawExtrudePath);
    const std::size_t asked = scene.person.Messages().size();
    scene.person.QueueAnswer(c.answer);
    Press(0.6, 0.3);
    EXPECT_EQ(scene.person.Messages().size(), asked + 1);
    // Cancel draws no path; No goes on with it.
    EXPECT_EQ(view.window.captured, c.answer == kAnswerNo);
    Release(0.6, 0.3);
    EXPECT_EQ(Tool().PathLine(), nullptr);

    scene.person.QueueAnswer(kAnswerCancel);
    Press(0.6, 0.3);
    Release(0.6, 0.3);
    EXPECT_EQ(scene.person.Messages().size(), asked + (c.askedAgain ? 2 : 1)) << c.answer;
    EXPECT_EQ(Tool().WillAsk(), c.askedAgain);
    if (!c.askedAgain) {
      EXPECT_EQ(scene.person.UnusedAnswers(), 1u);
    }
  }
  // A new extrusion asks again.
  Tool().RunCommand(kCmdNewExtrusion);
  EXPECT_TRUE(Tool().WillAsk());
}

TEST_F(ExtrudeToolTest, YesCalculatesInsteadOfDrawing) {
  Tool().RunCommand(kCmdDrawExtrudePath);
  scene.person.QueueAnswer(kAnswerYes);
  Press(0.6, 0.3);
  // The calculation starts; here it stops at once on the missing rule file.
  ASSERT_EQ(scene.person.Messages().size(), 2u);
  EXPECT_EQ(scene.person.MessageTexts()[0], Question());
  EXPECT_EQ(scene.person.Messages()[1].icon, vIcon::kError);
  EXPECT_FALSE(view.window.captured);
  EXPECT_TRUE(Tool().WillAsk());
}

TEST_F(ExtrudeToolTest, APressAwayFromTheProfileDrawsNothing) {
  Tool().RunCommand(kCmdDrawExtrudePath);
  Press(0.3, 0.6);
  Release(0.4, 0.7);
  EXPECT_TRUE(scene.person.Messages().empty());
  EXPECT_EQ(Tool().PathLine(), nullptr);
  EXPECT_FALSE(view.window.captured);
  EXPECT_EQ(Tool().CurrentStep(), vExtrudeTool::kDrawPath);
}

TEST_F(ExtrudeToolTest, EveryDropOfPicksStartsTheExtrusionOver) {
  Tool().RunCommand(kCmdDrawExtrudePath);
  scene.toolHost.toolId = kModeLine;
  view.port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(Tool().CurrentStep(), vExtrudeTool::kSelectBase);
}

}  // namespace

}  // namespace extrude_tool_test
