/*
 * Exercises the overview's layout, mouse gestures and combo box with no window on screen. The
 * fixture joins a real view port, document and photo to small substitutes for the window and
 * frame. Gestures go in through Press, Move and Release, and their effect is read back from the
 * port's shown rectangle. Combo box choices are checked on the photo's bindings and the document's
 * modified flag. Tests that need cameras or lenses add them to the global library lists and take
 * them out again.
 */
#include "app/overview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/image_view_port.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/photo.h"
#include "testing/document_stand_ins.h"
#include "testing/photo_view_scene.h"
#include "testing/test_support.h"

namespace overview_test {

namespace {

using tsy::testing::FakeDocumentHost;
using tsy::testing::PaintViewPicture;
using tsy::testing::ScratchDir;

// Drops the port's repaint requests, as there is nothing to paint.
class NoWindow final : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect*, bool) override {}
};

// Its flag can be switched off by a test to close the gate that Press checks.
class PaintedFrame final : public vImageViewFrame {
 public:
  bool PanesPainted() const override { return painted; }
  bool painted = true;
};

// An open project with one 600 x 400 photo shown in a 600 x 400 view.
class OverviewTest : public ::testing::Test {
 protected:
  OverviewTest() : port(window, &frame), overview(&port, &frame) {
    host.dataFolder = dir.Path().string() + "/";
    doc = std::make_unique<vDoc>();
    PaintViewPicture(600, 400).save(QString::fromStdString((dir / "one.png").string()));
    photo = new vPhoto((dir / "one.png").string(), nullptr, nullptr, 0);
    port.OnSize(600, 400);
    port.SetPhoto(photo);
    overview.SetPhoto(photo);
    // Cleared last, so that a set flag in a test comes from the test's own actions and not from
    // this setup.
    doc->SetModifiedFlag(false);
  }
  ~OverviewTest() override {
    // The port lets go of the photo before the document is destroyed.
    port.SetPhoto(nullptr);
    doc.reset();
  }

  // The centre in fractions of the photo, so 0.5 is its middle whatever the zoom.
  v2DPoint ShownCentre() const {
    const v2DRect& r = port.Geometry().ShownRect();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  ScratchDir dir;
  FakeDocumentHost host;
  std::unique_ptr<vDoc> doc;
  vPhoto* photo = nullptr;
  // Members are built in this order and destroyed in reverse: the port needs the window and frame,
  // and the overview is handed the port, so those must come first.
  NoWindow window;
  PaintedFrame frame;
  vImageViewPort port;
  vOverview overview;
};

TEST_F(OverviewTest, TheLayoutValuesComeFromTheTextTable) {
  std::vector<std::string> log;
  const vOverviewMetrics m = ReadOverviewMetrics(&log);
  EXPECT_EQ(m.comboWidth, 180);
  EXPECT_EQ(m.comboTop, 18);
  // The fallback is 200, so 400 proves that the table was read. The other two values equal their
  // fallbacks, and for them the empty log is the proof.
  EXPECT_EQ(m.comboDropHeight, 400);
  EXPECT_TRUE(log.empty());
}

TEST_F(OverviewTest, TheComboBoxAndIconShowByTheRoomRightOfTheThumbnail) {
  // An 80-pixel-high pane: the 3:2 thumbnail is 120 wide, the free part
  // starts at 121.
  struct Case {
    int freeWidth;
    bool withPhoto;
    bool combo, icon;
  };
  // Widths come in pairs on either side of each limit: 215 and 214 for both parts, 181 and 180 for
  // the combo box, 35 and 34 for the icon.
  const Case cases[] = {{215, true, true, true},   {214, true, true, false}, {181, true, true, false},
                        {180, true, false, true},  {35, true, false, true},  {34, true, false, false},
                        {181, false, true, false}, {180, false, false, false}};
  // The struct's own defaults, so the widths below do not depend on the text table.
  const vOverviewMetrics m;
  for (const Case& c : cases) {
    const int width = c.withPhoto ? 121 + c.freeWidth : c.freeWidth;
    const vOverviewLayout layout = vOverview::LayoutFor(width, 80, c.withPhoto ? photo : nullptr, m);
    EXPECT_EQ(layout.free.right - layout.free.left, c.freeWidth);
    EXPECT_EQ(layout.comboShown, c.combo) << c.freeWidth << " " << c.withPhoto;
    EXPECT_EQ(layout.iconShown, c.icon) << c.freeWidth << " " << c.withPhoto;
    if (c.withPhoto) {
      EXPECT_EQ(layout.thumb.right, 120);
    }
  }
  const vOverviewLayout wide = vOverview::LayoutFor(600, 80, photo, m);
  // 600 - 180 puts the combo box at 420, and the icon starts 36 pixels before it.
  EXPECT_EQ(wide.combo.left, 420);
  EXPECT_EQ(wide.combo.top, 18);
  EXPECT_EQ(wide.icon.left, 384);
}

TEST_F(OverviewTest, ADragZoomsToTheDraggedPartAndAClickCentresThere) {
  const vIntRect client{0, 0, 120, 200};  // taller than the 120 x 80 thumbnail
  ASSERT_TRUE(overview.Press({0, 0}, client));
  overview.Move({60, 40}, client);
  // Checked before Release, which empties the band.
  EXPECT_EQ(overview.Band().right, 60);
  EXPECT_TRUE(overview.Release({60, 40}, client));
  // The drag covers 0 to 0.5 of the photo both ways, hence a centre at 0.25.
  EXPECT_NEAR(ShownCentre().x, 0.25, 0.02);
  EXPECT_NEAR(ShownCentre().y, 0.25, 0.02);

  // A click, within five pixels' travel, centres the view there.
  ASSERT_TRUE(overview.Press({90, 20}, client));
  // The travel is 2 + 2 = 4, within kClickSlop, and the view centres on the point of release
  // rather than of the press.
  EXPECT_TRUE(overview.Release({92, 22}, client));
  EXPECT_NEAR(ShownCentre().x, 92 / 120.0, 0.02);
  EXPECT_NEAR(ShownCentre().y, 22 / 80.0, 0.02);

  // A band dragged below the thumbnail zooms with its y clamped to 1.
  port.ZoomAll();
  ASSERT_TRUE(overview.Press({60, 40}, client));
  // Works without a Move, since Release uses only the stored press and its own point. Here y runs
  // from 0.5 to the capped 1, so the centre is 0.75.
  EXPECT_TRUE(overview.Release({119, 190}, client));
  EXPECT_LE(port.Geometry().ShownRect().bottom, 1.0 + 1e-9);
  EXPECT_NEAR(ShownCentre().y, 0.75, 0.02);

  // Nothing starts outside the thumbnail or before both panes painted.
  EXPECT_FALSE(overview.Press({60, 150}, client));
  frame.painted = false;
  // The same point began a band above; only the painted flag differs now.
  EXPECT_FALSE(overview.Press({60, 40}, client));
  // The refused presses left no band to release.
  EXPECT_FALSE(overview.Release({60, 40}, client));
}

TEST_F(OverviewTest, TheCameraLensComboBindsAndUnbinds) {
  auto* body = new vCamera();
  body->name = "Test body";
  g_cameras.AddTail(body);
  auto* lens = new vLens();
  lens->name = "Test lens 50";
  // The lens names its camera, and binding the lens is expected to bind that camera too.
  lens->cameraName = "Test body";
  g_lenses.AddTail(lens);

  const std::vector<vLensComboEntry> entries = vOverview::LensEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, vLensComboEntry::kNone);
  EXPECT_EQ(overview.SelectedEntry(entries), 0);

  overview.ChooseEntry({"Test lens 50", vLensComboEntry::kLens});
  EXPECT_EQ(photo->GetLens(), lens);
  EXPECT_EQ(photo->GetCamera(), body) << "the lens brings its camera";
  // Both are bound now, and the lens takes precedence in the selection.
  EXPECT_EQ(entries[overview.SelectedEntry(entries)].name, "Test lens 50");
  EXPECT_TRUE(doc->IsModified());

  doc->SetModifiedFlag(false);
  // Choosing a camera drops the lens, so the selection falls back to the camera's name.
  overview.ChooseEntry({"Test body", vLensComboEntry::kCamera});
  EXPECT_EQ(photo->GetLens(), nullptr);
  EXPECT_EQ(photo->GetCamera(), body);
  EXPECT_EQ(entries[overview.SelectedEntry(entries)].name, "Test body");

  // Cleared again so that the last check sees the flag set by unbinding alone.
  doc->SetModifiedFlag(false);
  overview.ChooseEntry(entries[0]);
  EXPECT_EQ(photo->GetLens(), nullptr);
  EXPECT_EQ(photo->GetCamera(), nullptr);
  EXPECT_TRUE(doc->IsModified());

  // Taken out of the global lists before deletion, so that these hold no dangling pointers for
  // later tests.
  g_lenses.Remove(lens);
  g_cameras.Remove(body);
  delete lens;
  delete body;
}

TEST_F(OverviewTest, ACameraAndALensOfOneNameAreListedOnceAsTheCamera) {
  auto* body = new vCamera();
  body->name = "Film body";
  g_cameras.AddTail(body);
  auto* lens = new vLens();
  lens->name = "Film body";
  lens->cameraName = "Film body";
  g_lenses.AddTail(lens);

  const std::vector<vLensComboEntry> entries = vOverview::LensEntries();
  const auto named = std::count_if(entries.begin(), entries.end(),
                                   [](const vLensComboEntry& entry) { return entry.name == "Film body"; });
  EXPECT_EQ(named, 1);
  const auto at = std::find_if(entries.begin(), entries.end(),
                               [](const vLensComboEntry& entry) { return entry.name == "Film body"; });
  // Stops here if nothing was found, because the next line dereferences the iterator.
  ASSERT_NE(at, entries.end());
  // Cameras are listed before lenses, so the shared name is already taken when the lens comes up.
  EXPECT_EQ(at->kind, vLensComboEntry::kCamera);

  g_lenses.Remove(lens);
  g_cameras.Remove(body);
  delete lens;
  delete body;
}

}  // namespace

}  // namespace overview_test
