/*
 * Sends window events to a vImageViewInput and checks what comes out on the other side. The port
 * is the scene's, while InputHost stands in for the window: it hands out recording tools and keeps
 * the menus and cursors it was asked for. Entity dialogs are noted in scene.dialogs, and the
 * photo's own sheet is counted by PhotosShown. Tests choose the tool by setting the global
 * g_toolId and close the gate through host.painted or a null photo.
 */
#include "app/tools/image_view_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/display_state.h"
#include "app/edit_mode.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/face_triangle.h"
#include "model/photo_edge.h"
#include "model/model_hooks.h"
#include "model/vertex_chain.h"
#include "testing/tool_scene.h"

namespace image_view_input_test {

namespace {

using tsy::testing::ToolScene;

// A tool that records each call it gets: event, keys and window point.
class RecordingTool final : public vImageTool {
 public:
  RecordingTool(vToolHost& host, bool everyMove) : vImageTool(host), everyMove_(everyMove) {}
  void OnLButtonDown(vImageViewPort&, uint32_t keys, const vIntPoint& p) override { Note("down", keys, p); }
  void OnMouseMove(vImageViewPort&, uint32_t keys, const vIntPoint& p) override { Note("move", keys, p); }
  void OnLButtonUp(vImageViewPort&, uint32_t keys, const vIntPoint& p) override { Note("up", keys, p); }
  // The cursor test looks for this number to tell a tool's answer from the cursors the input picks
  // by itself.
  int OnSetCursor(vImageViewPort&) override { return 777; }
  bool TakesEveryMove() const override { return everyMove_; }

  struct Call {
    std::string event;
    uint32_t keys;
    int x, y;
  };
  std::vector<Call> calls;

 private:
  void Note(const char* event, uint32_t keys, const vIntPoint& p) { calls.push_back({event, keys, p.x, p.y}); }
  bool everyMove_;
};

// One plain tool stands for every mode that has a tool except the fiducial one, whose double takes
// every move. Three modes return null, which leads the input into its branches without a tool.
class InputHost final : public vImageInputHost {
 public:
  explicit InputHost(vToolHost& toolHost) : plain(toolHost, false), fiducial(toolHost, true) {}
  vImageTool* ToolFor(int32_t mode) override {
    if (mode == kModeFiducial) return &fiducial;
    if (mode == kModePrimitive || mode == kModeUnused || mode == kModeCalculating) return nullptr;
    return &plain;
  }
  bool PanesPainted() const override { return painted; }
  vIntRect ClientRect() const override { return {0, 0, ToolScene::kWidth, ToolScene::kHeight}; }
  void TrackMenu(vViewMenuKind menu, const vIntPoint&) override { menus.push_back(menu); }
  void ShowCursor(int cursor) override { cursors.push_back(cursor); }

  RecordingTool plain;
  RecordingTool fiducial;
  bool painted = true;
  std::vector<vViewMenuKind> menus;
  std::vector<int> cursors;
};

class PhotosShown final : public vEntityDialogHost {
 public:
  // Installs itself as the global dialog host for its own lifetime; the destructor takes it out
  // again so that no later test calls a dead object.
  PhotosShown() { InstallEntityDialogHost(this); }
  ~PhotosShown() override { InstallEntityDialogHost(nullptr); }
  void ShowProperties(vModelEntity&) override { ++shown; }
  int shown = 0;
};

class ImageViewInputTest : public ::testing::Test {
 protected:
  // The host is built from the scene and the input from both, so the members must stay declared in
  // this order.
  ImageViewInputTest() : host(scene.toolHost), input(scene.port, host) { g_toolId = kModeSelect; }
  ~ImageViewInputTest() override {
    g_toolId = kModeSelect;
    // The saved values are taken by the member initializers before the test body runs. Putting
    // them back keeps a test that hides points or curves from changing the next one.
    g_showPoints = showPoints_;
    g_showCurves = showCurves_;
  }

  // Four marks with a line from the first to the second and a face
  // triangle on the first three.
  vFace* LineAndFace() {
    // The line runs along y = 0.2 from x = 0.2 to 0.6. The triangle's slanted side reaches y =
    // 0.65 at x = 0.5, so (0.5, 0.3) lies inside it and away from the line.
    vPointMark* a = ToolScene::Mark(scene.photo, 0.2, 0.2);
    vPointMark* b = ToolScene::Mark(scene.photo, 0.6, 0.2);
    vPointMark* c = ToolScene::Mark(scene.photo, 0.6, 0.8);
    vPointMark* d = ToolScene::Mark(scene.photo, 0.2, 0.8);
    auto* line = new vEdge(kKindNone, kKindNone, a->Point(), b->Point(), nullptr, 2, 0);
    new vPhotoEdge(line->FindPosition(0), a, b, scene.photo, 0);
    auto* face = new vFace(1, 0, 1, a->Point(), b->Point(), c->Point(), d->Point(), nullptr);
    // The face has four corners but only this triangle in the photo, so the part towards the
    // fourth mark cannot be hit.
    new vPhotoFaceTriangle(face, scene.photo, a, b, c);
    return face;
  }

  ToolScene scene;
  InputHost host;
  vImageViewInput input;
  PhotosShown photoSheets;
  int showPoints_ = g_showPoints;
  int showCurves_ = g_showCurves;
};

TEST_F(ImageViewInputTest, TheGateDropsInputUntilBothPanesPaintedAndWithoutAPhoto) {
  const vIntPoint p{100, 100};
  host.painted = false;
  input.OnLButtonDown(kMouseLeftButton, p);
  input.OnMouseMove(kMouseLeftButton, p);
  input.OnLButtonUp(0, p);
  input.OnLButtonDblClk(p);
  EXPECT_TRUE(host.plain.calls.empty());
  EXPECT_EQ(scene.port.DownPoint().x, 100) << "the press point is kept before the gate";
  EXPECT_EQ(photoSheets.shown, 0);

  host.painted = true;
  // The panes count as painted here, so the missing photo alone closes the gate.
  scene.port.SetPhoto(nullptr);
  input.OnLButtonDown(kMouseLeftButton, p);
  EXPECT_TRUE(host.plain.calls.empty());

  scene.port.SetPhoto(scene.photo);
  input.OnLButtonDown(kMouseLeftButton, p);
  input.OnMouseMove(kMouseLeftButton, p);
  input.OnMouseMove(0, p);  // no button held: not a drag
  input.OnLButtonUp(0, p);
  // Four events went in and three arrive, since the move without a button is dropped. The assert
  // also guards the indexing below.
  ASSERT_EQ(host.plain.calls.size(), 3u);
  EXPECT_EQ(host.plain.calls[0].event, "down");
  EXPECT_EQ(host.plain.calls[1].event, "move");
  EXPECT_EQ(host.plain.calls[2].event, "up");
}

TEST_F(ImageViewInputTest, TheFiducialToolGetsEveryMoveButOnlyWithAPhoto) {
  g_toolId = kModeFiducial;
  host.painted = false;
  // No button is held, the panes are unpainted and the point lies outside the client area; the
  // move must arrive all the same.
  input.OnMouseMove(0, {700, -3});
  ASSERT_EQ(host.fiducial.calls.size(), 1u);
  EXPECT_EQ(host.fiducial.calls[0].x, 700) << "the fiducial tool's moves are not clamped";
  scene.port.SetPhoto(nullptr);
  input.OnMouseMove(0, {10, 10});
  EXPECT_EQ(host.fiducial.calls.size(), 1u);
}

TEST_F(ImageViewInputTest, DragsAreClampedIntoTheClientArea) {
  struct Case {
    vIntPoint at;
    int x, y;
  };
  // The client area is 600 by 400 and its far edges are allowed values, so (650, 450) becomes
  // (600, 400). The last case is inside and stays as it is.
  const Case cases[] = {{{-20, 50}, 0, 50}, {{650, 450}, 600, 400}, {{300, -1}, 300, 0}, {{12, 34}, 12, 34}};
  for (const Case& c : cases) {
    host.plain.calls.clear();
    // A drag's move and its release are both clamped, so each case yields two calls with the same
    // point.
    input.OnMouseMove(kMouseLeftButton, c.at);
    input.OnLButtonUp(0, c.at);
    ASSERT_EQ(host.plain.calls.size(), 2u);
    for (const auto& call : host.plain.calls) {
      EXPECT_EQ(call.x, c.x) << call.event;
      EXPECT_EQ(call.y, c.y) << call.event;
    }
  }
}

TEST_F(ImageViewInputTest, ModifiersBecomeKeyFlags) {
  EXPECT_EQ(MouseKeyFlags(true, false, false, true, false), kMouseLeftButton | kMouseShift);
  EXPECT_EQ(MouseKeyFlags(false, true, true, false, true), kMouseRightButton | kMouseMiddleButton | kMouseControl);
  // The flags must reach the tool unchanged.
  input.OnLButtonDown(MouseKeyFlags(true, false, false, false, true), {5, 5});
  EXPECT_EQ(host.plain.calls.at(0).keys, kMouseLeftButton | kMouseControl);
}

TEST_F(ImageViewInputTest, TheCursorFollowsTheToolNumber) {
  struct Case {
    int mode;
    int cursor;
  };
  const Case cases[] = {{kModeSelect, 777},
                        {kModeCalculating, kCursorWait},
                        {kModeUnused, vImageViewInput::kTargetCursor},
                        {kModePrimitive, kCursorArrow}};
  for (const Case& c : cases) {
    g_toolId = c.mode;
    // No button is held, so no tool gets this move, yet the cursor is refreshed after it.
    input.OnMouseMove(0, {1, 1});
    EXPECT_EQ(host.cursors.back(), c.cursor) << c.mode;
  }
}

TEST_F(ImageViewInputTest, BackspaceTakesTheLastCornerOnlyInTheFaceTool) {
  vVertexChain& picks = scene.port.Picks();
  scene.port.PickAt(scene.At(0.2, 0.2), 0.001, picks);
  scene.port.PickAt(scene.At(0.4, 0.2), 0.001, picks);
  ASSERT_EQ(picks.Count(), 2);
  // Starting from two corners, the other tools leave both, the face tool takes one at a time, and
  // the last press finds an empty chain and leaves it at 0.
  const std::pair<int, int> cases[] = {{kModeSelect, 2}, {kModeLine, 2}, {kModeFace, 1}, {kModeFace, 0}, {kModeFace, 0}};
  for (const auto& [mode, left] : cases) {
    g_toolId = mode;
    input.OnBackspace();
    EXPECT_EQ(picks.Count(), left) << mode;
  }
  // The emptied chain must still take picks, with the new corner as its first.
  scene.port.PickAt(scene.At(0.6, 0.2), 0.001, picks);
  EXPECT_DOUBLE_EQ(picks.First()->x, 0.6);
}

TEST_F(ImageViewInputTest, DoubleClickOpensTheFirstThingFoundElseThePhotoSheet) {
  vFace* face = LineAndFace();

  struct Case {
    double x, y;
    const char* opened;  // empty: the photo's own sheet
  };
  // The first spot is 0.001 off a mark where the line also begins, so the point must win. The
  // second is on the line between the marks, the third inside the triangle and the last clear of
  // everything.
  const Case cases[] = {{0.201, 0.201, "point"}, {0.4, 0.201, "line"}, {0.5, 0.3, "face"}, {0.1, 0.9, ""}};
  for (const Case& c : cases) {
    scene.dialogs.opened.clear();
    // The count grows over the whole loop, so each case compares with its own starting value.
    const int sheets = photoSheets.shown;
    input.OnLButtonDblClk(scene.At(c.x, c.y));
    if (*c.opened) {
      ASSERT_EQ(scene.dialogs.opened.size(), 1u) << c.opened;
      EXPECT_EQ(scene.dialogs.opened[0], c.opened);
      EXPECT_EQ(photoSheets.shown, sheets);
    } else {
      EXPECT_TRUE(scene.dialogs.opened.empty());
      EXPECT_EQ(photoSheets.shown, sheets + 1);
    }
  }
  EXPECT_TRUE(face->IsSelected()) << "the face is selected before its dialog opens";

  // Hidden points are passed over; a calculation takes no double-click.
  g_showPoints = 0;
  scene.dialogs.opened.clear();
  // The same spot opened the point sheet above; with points hidden the search goes on to the line
  // that starts there.
  input.OnLButtonDblClk(scene.At(0.201, 0.201));
  EXPECT_EQ(scene.dialogs.opened, std::vector<std::string>{"line"});
  g_toolId = kModeCalculating;
  scene.dialogs.opened.clear();
  const int sheets = photoSheets.shown;
  // These two spots opened the line sheet and the photo's sheet earlier, so silence now comes from
  // the mode alone.
  input.OnLButtonDblClk(scene.At(0.4, 0.201));
  input.OnLButtonDblClk(scene.At(0.1, 0.9));
  EXPECT_TRUE(scene.dialogs.opened.empty());
  EXPECT_EQ(photoSheets.shown, sheets);
}

TEST_F(ImageViewInputTest, RightClickOpensDialogsOrMenusAndOneClickOneMenu) {
  vFace* face = LineAndFace();
  ToolScene::Mark(scene.photo, 0.9, 0.9);

  // With points hidden, a point under the click opens nothing of its own,
  // whatever the curve switch says.
  g_showPoints = 0;
  g_showCurves = 1;
  input.OnRButtonDown(scene.At(0.9, 0.9));
  EXPECT_TRUE(scene.dialogs.opened.empty());
  EXPECT_EQ(host.menus, std::vector<vViewMenuKind>{vViewMenuKind::kView});
  // The two switches are now swapped, which shows that the point sheet depends on g_showPoints and
  // not on g_showCurves.
  g_showPoints = 1;
  g_showCurves = 0;
  input.OnRButtonDown(scene.At(0.9, 0.9));
  EXPECT_EQ(scene.dialogs.opened, std::vector<std::string>{"point"});

  host.menus.clear();
  input.OnRButtonDown(scene.At(0.5, 0.3));
  EXPECT_EQ(host.menus, std::vector<vViewMenuKind>{vViewMenuKind::kFace});
  EXPECT_TRUE(face->IsSelected());
  // The toolkit's own context-menu request after the click opens nothing
  // more; the keyboard's does.
  input.OnContextMenu(scene.At(0.5, 0.3), false);
  // Still the one face menu: the request was swallowed because the right click had set the flag.
  EXPECT_EQ(host.menus.size(), 1u);
  // A keyboard request carries no usable position, and the flag is already used up; the image
  // popup opens in either case.
  input.OnContextMenu({-1, -1}, true);
  EXPECT_EQ(host.menus.back(), vViewMenuKind::kImagePopup);
}

}  // namespace

}  // namespace image_view_input_test
