// The Area Wizard's controller: clicks go to the tool the active page asks
// for, the reference corners make the square's lines as they are located,
// and a corner clicked again gets another mark of the same point.

#include "dialogs/area_wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/image_view_port.h"
#include "model/edge.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"

namespace area_wizard_test {

namespace {

// The view ports need a window to be built over. Its one override does nothing, so a repaint asked
// for during a click has no effect here.
class QuietWindow : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect*, bool) override {}
};

// Stands in for the point and face tools: records the calls and places
// marks as the point tool's modes say.
class FakeTools : public vAreaWizardTools {
 public:
  void PointDown(vImageViewPort&, uint32_t, const vIntPoint&) override { calls.push_back("point down"); }
  // The mode is written into the call text, so a test can tell which mode was set when the button
  // came up. With kPointModeKeepMarking and a mark set, the click belongs to that mark's point:
  // the point's mark in this photo is reused, or a new mark of it is made. In every other case the
  // click makes a new point.
  void PointUp(vImageViewPort& view, uint32_t, const vIntPoint& p) override {
    calls.push_back("point up " + std::to_string(mode));
    vProjectImage* photo = view.Photo();
    if (mode == kPointModeKeepMarking && mark) {
      vPoint* point = mark->Point();
      lastMark = point->FindMarkInPhoto(photo);
      if (!lastMark) lastMark = CreateMarkOfPoint(point, photo, p);
    } else {
      lastMark = CreatePointWithMark(photo, 0, kMarkExact, p.x, p.y);
    }
  }
  int PointCursor(vImageViewPort&) override { return 1; }
  // Only stores the request. PointUp acts on it later, and it stays in force until the next call.
  void SetPointMode(int32_t m, vPointMark* k) override {
    mode = m;
    mark = k;
  }
  vPointMark* PointMark() const override { return lastMark; }
  void FaceUp(vImageViewPort&, uint32_t, const vIntPoint&) override { calls.push_back("face up"); }
  int FaceCursor(vImageViewPort&) override { return 2; }
  void SetFaceMode(int32_t) override {}

  // The new mark is built on position 0 of the existing point, so marks in several photos share
  // one point and the project's point count stays the same.
  static vPointMark* CreateMarkOfPoint(vPoint* point, vProjectImage* photo, const vIntPoint& p) {
    return new vPointMark(photo, point->GetPosition(0), kMarkExact, p.x, p.y);
  }

  std::vector<std::string> calls;
  int32_t mode = 0;
  // The mark whose point a click in kPointModeKeepMarking carries on; while it is null PointUp
  // makes a new point even in that mode.
  vPointMark* mark = nullptr;
  vPointMark* lastMark = nullptr;
};

class AreaWizardTest : public ::testing::Test {
 protected:
  // The reference type and length are globals that outlive a fixture, so each test starts by
  // setting them again. The point count is taken after the project is set up, so that NewPoints
  // leaves out whatever points were there before the first click.
  AreaWizardTest() {
    project.NewProject("first", "second");
    first = project.AddPhoto("first.jpg", nullptr, nullptr);
    second = project.AddPhoto("second.jpg", nullptr, nullptr);
    view1.SetPhoto(first);
    view2.SetPhoto(second);
    InstallAreaWizardTools(&tools);
    basePoints = project.points.Count();
    g_refType = 0;
    g_refLength = 10.0;
  }
  // Runs before the members are destroyed, so the installed pointer is gone before `tools` is.
  ~AreaWizardTest() override { InstallAreaWizardTools(nullptr); }

  // g_refPointIndex says which reference point the click is for, so it has to be set before the
  // button goes down. Press and release are at the same place.
  void Click(vImageViewPort& view, int index, int x = 10, int y = 10) {
    g_refPointIndex = index;
    wizard.OnLButtonDown(view, 0, {x, y});
    wizard.OnLButtonUp(view, 0, {x, y});
  }

  // The direction counts: a line from b to a does not match. A missing line gives false, so the
  // expectation fails instead of following a null pointer.
  static bool Joins(const vEdge* line, const vPoint* a, const vPoint* b) {
    return line && line->pointA == a && line->pointB == b;
  }

  int NewPoints() const { return project.points.Count() - basePoints; }

  vProject project;
  int basePoints = 0;
  vPhoto* first = nullptr;
  vPhoto* second = nullptr;
  QuietWindow window;
  // Constructed over `window`, so it must stay declared after it: members are built from the top
  // down.
  vImageViewPort view1{window, nullptr};
  vImageViewPort view2{window, nullptr};
  FakeTools tools;
  // The wizard asks for this through the lambda below, so a test changes the active page by
  // assigning it.
  int page = kAreaPageRefPoints;
  vAreaWizard wizard{[this] { return page; }};
};

// Opposite sides run the same way: 1 to 2 and 4 to 3, 2 to 3 and 1 to 4. That is why the third
// side starts at corner 4. The fixture's length of 10 must arrive on the first side, and type 0
// makes no arm.
TEST_F(AreaWizardTest, ReferenceCornersMakeTheSquaresLines) {
  for (int index = 1; index <= 4; ++index) Click(view1, index, 10 * index, 20);
  const vReferenceSquare& square = wizard.Square();
  // Slot 0 stays null so that the indexes match the wizard's corner numbers, which start at 1.
  vPoint* p[6] = {};
  for (int i = 1; i <= 4; ++i) p[i] = wizard.ReferencePoint(i);
  EXPECT_TRUE(Joins(square.firstSide, p[1], p[2]));
  EXPECT_TRUE(Joins(square.secondSide, p[2], p[3]));
  EXPECT_TRUE(Joins(square.thirdSide, p[4], p[3]));
  EXPECT_TRUE(Joins(square.fourthSide, p[1], p[4]));
  EXPECT_EQ(square.arm, nullptr);
  const vEdgePosition* known = square.firstSide->FindPosition(0);
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->lengthKnown, 1);
  EXPECT_EQ(known->enteredLength, 10.0);
  EXPECT_EQ(NewPoints(), 4);
}

// With type 1 the known length belongs to the arm from point 1 to point 5, and the first side must
// not be marked as known. The arm is asserted because the next check follows its pointer.
TEST_F(AreaWizardTest, ArmTypeMakesTheArmFromTheFifthPoint) {
  g_refType = 1;
  g_refLength = 3.5;
  for (int index = 1; index <= 5; ++index) Click(view1, index, 10 * index, 20);
  const vReferenceSquare& square = wizard.Square();
  ASSERT_TRUE(Joins(square.arm, wizard.ReferencePoint(1), wizard.ReferencePoint(5)));
  EXPECT_EQ(square.arm->FindPosition(0)->enteredLength, 3.5);
  EXPECT_NE(square.firstSide->FindPosition(0)->lengthKnown, 1);
}

// The second click on corner 1 must reach the tool in the keep-marking mode, which shows as 5 in
// the call text. The point then has a mark in each photo, and the wizard's reference mark is the
// newer one.
TEST_F(AreaWizardTest, ReclickMarksTheSamePointInTheNextPhoto) {
  Click(view1, 1);
  vPoint* located = wizard.ReferencePoint(1);
  Click(view2, 1);
  EXPECT_EQ(tools.calls.back(), "point up 5");
  EXPECT_EQ(wizard.ReferencePoint(1), located);
  EXPECT_EQ(wizard.ReferenceMark(1)->photo, second);
  EXPECT_EQ(NewPoints(), 1);
  EXPECT_NE(located->FindMarkInPhoto(first), nullptr);
  EXPECT_NE(located->FindMarkInPhoto(second), nullptr);
}

// After Reset, corner 1 comes up in mode 3 rather than the 5 of a corner clicked again, so the
// wizard no longer ties the click to the old point.
TEST_F(AreaWizardTest, ResetStartsWithoutReferencePoints) {
  Click(view1, 1);
  Click(view1, 2);
  wizard.Reset();
  EXPECT_EQ(wizard.ReferencePoint(1), nullptr);
  EXPECT_EQ(wizard.Square().firstSide, nullptr);
  Click(view1, 1);
  EXPECT_EQ(tools.calls.back(), "point up 3");
}

TEST_F(AreaWizardTest, ClicksAndCursorFollowTheActivePage) {
  struct Case {
    int page;
    std::vector<std::string> calls;
    int cursor;
  };
  const Case cases[] = {
      {kAreaPageIntro, {}, kWizardCursorWait},
      {kAreaPageLens, {}, kWizardCursorWait},
      {kAreaPageImages, {}, kWizardCursorWait},
      {kAreaPageRefType, {}, kWizardCursorWait},
      {kAreaPageCalculating, {}, kWizardCursorWait},
      {kAreaPageArea, {}, kWizardCursorWait},
      {kAreaPageProblems, {}, kWizardCursorWait},
      {kAreaPageSamePoints, {"point down", "point up 0"}, 1},
      {kAreaPageOutline, {"face up"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    page = c.page;
    tools.calls.clear();
    // Cleared for each row along with the calls, so "point up 0" means that the mode was still 0
    // when the button came up.
    tools.mode = 0;
    wizard.OnLButtonDown(view1, 0, {5, 5});
    wizard.OnLButtonUp(view1, 0, {5, 5});
    EXPECT_EQ(tools.calls, c.calls);
    EXPECT_EQ(wizard.OnSetCursor(view1), c.cursor);
  }
  // Of these pages only the same-points one passes a click to the point tool, so the whole loop
  // makes one point.
  EXPECT_EQ(NewPoints(), 1);
}

// The first press decides. Once view2 has been pressed, a whole click in view1 reaches no tool and
// its cursor says so, while the release in view2 still arrives.
TEST_F(AreaWizardTest, FirstViewClickedOwnsTheOutline) {
  page = kAreaPageOutline;
  EXPECT_EQ(wizard.OnSetCursor(view2), 2);
  wizard.OnLButtonDown(view2, 0, {1, 1});
  wizard.OnLButtonDown(view1, 0, {1, 1});
  wizard.OnLButtonUp(view1, 0, {1, 1});
  EXPECT_TRUE(tools.calls.empty());
  EXPECT_EQ(wizard.OnSetCursor(view1), kWizardCursorNotHere);
  EXPECT_EQ(wizard.OutlineView(), &view2);
  wizard.OnLButtonUp(view2, 0, {1, 1});
  EXPECT_EQ(tools.calls, std::vector<std::string>{"face up"});
}

TEST(RefPointSteps, PicturesOfEachType) {
  EXPECT_EQ(RefPointCount(0), 4);
  EXPECT_EQ(RefPointCount(1), 5);
  // The zeros at both ends check that an index before the first point or after the last has no
  // picture. The arm's ids are not in order: its second point has 370 and its third 369.
  const int rectangle[] = {0, 361, 362, 363, 364, 0};
  const int arm[] = {0, 368, 370, 369, 371, 372, 0};
  for (int i = 0; i <= 5; ++i) EXPECT_EQ(RefPointPicture(0, i), rectangle[i]) << i;
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(RefPointPicture(1, i), arm[i]) << i;
}

}  // namespace

}  // namespace area_wizard_test
