/*
 * Checks the port against a photo scene, with recorders in place of its window and frame. A test
 * acts on the port or the photo, then compares what the recorders hold: repaint requests, pump
 * counts and named frame calls. The fixture first gives the port a size and a photo. Tests that
 * convert window positions call PreparePaint before, since it refits the geometry. Display state
 * and the attach balance are shared by the whole process, so the first is reset around each test
 * and the second is compared with a value read at the start.
 */
#include "app/image_view_port.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/display_state.h"
#include "app/update_hints.h"
#include "model/project.h"
#include "testing/photo_view_scene.h"

namespace image_view_port_test {

namespace {

using tsy::testing::PhotoViewScene;

// One repaint request. The rectangle is copied because the port passes the address of a local,
// which is gone once the call returns; for a whole-window request it stays zeroed.
struct Invalidation {
  bool whole;
  vIntRect rect;
  bool erase;
};

class RecordingWindow : public vImageViewWindow {
 public:
  void InvalidateWindow(const vIntRect* rect, bool erase) override {
    invalidations.push_back({rect == nullptr, rect ? *rect : vIntRect{}, erase});
  }
  void PumpPendingMessages() override { ++pumps; }
  void SetTitle(const std::string& text) override { title = text; }
  std::vector<Invalidation> invalidations;
  int pumps = 0;
  std::string title;
};

// Logs frame calls as text in the order they come, so one comparison checks both which calls were
// made and their sequence. The painted flags are kept apart and leave no entry in the log.
// LastPlacedMark keeps its null default, so no guide can arise in these tests.
class RecordingFrame : public vImageViewFrame {
 public:
  void InvalidateOverview() override { calls.push_back("overview"); }
  void SelectFirstStation() override { calls.push_back("first station"); }
  void ShowObject(void*) override { calls.push_back("show object"); }
  void ResetTools() override { calls.push_back("reset tools"); }
  void SetEditMode(int32_t mode) override { calls.push_back("edit mode " + std::to_string(mode)); }
  void ForwardToolHint(vProjectImage*, int32_t hint, void*) override {
    calls.push_back("tool hint " + std::to_string(hint));
  }
  void SetViewPainted(bool painted) override { viewPainted = painted; }
  void SetOverviewPainted(bool painted) override { overviewPainted = painted; }
  bool IsViewPainted() const override { return viewPainted; }
  void ForgetLastPlacedMark() override { calls.push_back("forget mark"); }
  std::vector<std::string> calls;
  bool viewPainted = true;
  bool overviewPainted = true;
};

class ImageViewPortTest : public ::testing::Test {
 protected:
  ImageViewPortTest() : port(window, &frame) {
    ResetDisplayState();
    port.OnSize(400, 300);
    port.SetPhoto(scene.photo);
    // Drops the repaint that SetPhoto caused, so tests count from zero. frame.calls is not
    // cleared, so tests that compare the whole log rely on the setup leaving it empty.
    window.invalidations.clear();
  }
  ~ImageViewPortTest() override { ResetDisplayState(); }

  PhotoViewScene scene;
  RecordingWindow window;
  RecordingFrame frame;
  // Declared last and so destroyed first: its destructor still needs the photo's view list, which
  // lives in the scene.
  vImageViewPort port;
};

TEST_F(ImageViewPortTest, AViewJoinsAndLeavesItsPhotosViewList) {
  const int32_t balance = g_viewAttachBalance;
  EXPECT_EQ(scene.photo->CountViews(), 1);
  EXPECT_EQ(window.title, "vImageView:" + scene.photo->name);
  vPhoto* other = scene.OtherPhoto();
  port.SetPhoto(other);
  EXPECT_EQ(scene.photo->CountViews(), 0);
  EXPECT_EQ(other->CountViews(), 1);
  // Leaving the old photo adds one and joining the new one takes one away, so a switch leaves the
  // balance as it was.
  EXPECT_EQ(g_viewAttachBalance, balance);
  ASSERT_EQ(window.invalidations.size(), 1u);
  EXPECT_TRUE(window.invalidations[0].whole);
  EXPECT_TRUE(window.invalidations[0].erase);

  // The same photo again keeps the zoom and does not erase.
  port.ZoomByFactor(0.5);
  // ZoomByFactor repaints by itself; its entry is removed so that only SetPhoto can add one.
  window.invalidations.clear();
  port.SetPhoto(other);
  EXPECT_DOUBLE_EQ(port.Geometry().Zoom(), 0.3);
  EXPECT_TRUE(window.invalidations.empty());
}

TEST_F(ImageViewPortTest, APhotoThatGoesAwayLeavesTheViewEmpty) {
  const int32_t balance = g_viewAttachBalance;
  port.Picks().AddTail(new vChainVertex(v2DPoint(0.5, 0.5), scene.photo, nullptr, nullptr, 0));
  // The photo's destruction calls ShowNoPicture on the view, which drops the picks and the photo
  // pointer.
  delete scene.photo;
  scene.photo = nullptr;
  EXPECT_EQ(port.Photo(), nullptr);
  EXPECT_TRUE(port.Picks().IsEmpty());
  // The view has detached without joining another photo, so the balance stays one higher.
  EXPECT_EQ(g_viewAttachBalance, balance + 1);
  EXPECT_FALSE(port.PreparePaint());
}

TEST_F(ImageViewPortTest, TheModelRepaintsItsItemsThroughTheView) {
  port.PreparePaint();
  const v2DRect area(0.25, 0.5, 0.5, 0.75);
  scene.photo->InvalidateImageRect(area);
  ASSERT_EQ(window.invalidations.size(), 1u);
  const Invalidation& got = window.invalidations[0];
  EXPECT_FALSE(got.whole);
  EXPECT_FALSE(got.erase);
  const v2DPoint a = port.ImageToWindow(area.TopLeft());
  const v2DPoint b = port.ImageToWindow(area.BottomRight());
  // The corners are expected unswapped, because the top left one maps to the smaller window
  // coordinates here and the port's min and max change nothing.
  EXPECT_EQ(got.rect.left, TruncateToInt32(a.x));
  EXPECT_EQ(got.rect.top, TruncateToInt32(a.y));
  EXPECT_EQ(got.rect.right, TruncateToInt32(b.x));
  EXPECT_EQ(got.rect.bottom, TruncateToInt32(b.y));
}

TEST_F(ImageViewPortTest, PickAtLandsOnTheNearestMarkWithinTheTolerance) {
  port.PreparePaint();
  vPointMark* mark = scene.Mark(0.5, 0.5);
  const v2DPoint w = port.ImageToWindow(v2DPoint(0.5, 0.5));
  // Five window pixels in picture units. Truncation moves a click by less than a pixel: a mark at
  // window x 200.7 is clicked at 203, 2.3 pixels away and inside the tolerance, then at 220, 19.3
  // pixels away and outside it.
  const double tolerance = 5.0 * port.GetImageScale();

  vChainVertex* onMark = port.PickAt(vIntPoint{TruncateToInt32(w.x) + 3, TruncateToInt32(w.y)},
                                     tolerance, port.Picks());
  ASSERT_NE(onMark, nullptr);
  EXPECT_EQ(onMark->mark, mark);
  EXPECT_DOUBLE_EQ(onMark->x, 0.5);  // the mark's own position

  vChainVertex* free = port.PickAt(vIntPoint{TruncateToInt32(w.x) + 20, TruncateToInt32(w.y)},
                                   tolerance, port.Picks());
  EXPECT_EQ(free->mark, nullptr);
  // The click that missed was appended as well.
  EXPECT_EQ(port.Picks().Count(), 2);
  EXPECT_GT(free->x, 0.5);
}

TEST_F(ImageViewPortTest, ScaledDragPointMovesAnEighth) {
  port.PreparePaint();
  port.SetDownPoint(vIntPoint{100, 100});
  const v2DPoint start = port.DownImagePoint();
  // 80 pixels right of the press and 80 above it, so a growing and a shrinking coordinate are both
  // checked.
  const v2DPoint far = port.WindowToImage(vIntPoint{180, 20});
  const v2DPoint fine = port.ScaledDragPoint(vIntPoint{180, 20});
  EXPECT_NEAR(fine.x, start.x + (far.x - start.x) / 8.0, 1e-12);
  EXPECT_NEAR(fine.y, start.y + (far.y - start.y) / 8.0, 1e-12);
}

TEST_F(ImageViewPortTest, HintReactions) {
  port.Picks().AddTail(new vChainVertex(v2DPoint(0.5, 0.5), scene.photo, nullptr, nullptr, 0));
  port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_TRUE(port.Picks().IsEmpty());
  ASSERT_EQ(window.invalidations.size(), 1u);
  // Without picks nothing is repainted, but the tools are reset either way.
  port.OnUpdate(kHintDropPicks, nullptr);
  EXPECT_EQ(window.invalidations.size(), 1u);

  port.OnUpdate(kHintProjectReset, nullptr);
  port.OnUpdate(kHintModelEdited, nullptr);
  port.OnUpdate(kHintSelectionDropped, nullptr);
  port.OnUpdate(kHintStepPhotos, nullptr);
  port.OnUpdate(kHintCalculated, nullptr);
  port.OnUpdate(kHintCameraChanged, nullptr);
  port.OnUpdate(kHintCurveReady, nullptr);
  // The first two entries come from the two kHintDropPicks calls. kHintCalculated leaves no entry,
  // since the port swallows it, while the last two hints are not handled by the port and go on to
  // the tool.
  const std::vector<std::string> expected = {"reset tools", "reset tools", "edit mode 0", "overview",
                                             "forget mark", "show object", "tool hint 901",
                                             "tool hint 905"};
  EXPECT_EQ(frame.calls, expected);

  // The photo file dialog: no input until it closes.
  port.OnUpdate(kHintBeforeFileDialog, nullptr);
  // The busy flag and both painted flags change together, and closing the dialog must restore all
  // three.
  EXPECT_TRUE(port.IsBusy());
  EXPECT_FALSE(frame.viewPainted);
  EXPECT_FALSE(frame.overviewPainted);
  port.OnUpdate(kHintAfterFileDialog, nullptr);
  EXPECT_FALSE(port.IsBusy());
  EXPECT_TRUE(frame.viewPainted);
  EXPECT_TRUE(frame.overviewPainted);
}

TEST_F(ImageViewPortTest, SelectAllAndTheFirstStation) {
  vPointMark* a = scene.Mark(0.2, 0.2);
  vPointMark* b = scene.Mark(0.7, 0.7);
  port.OnUpdate(kHintSelectAll, nullptr);
  EXPECT_EQ(a->selection, kMarkSelected);
  EXPECT_EQ(b->selection, kMarkSelected);

  // A view without a photo asks for the first station when photos arrive.
  RecordingWindow otherWindow;
  RecordingFrame otherFrame;
  vImageViewPort empty(otherWindow, &otherFrame);
  // The request is made only when the project already holds images, which the scene provides.
  empty.OnUpdate(kHintPhotosChanged, nullptr);
  EXPECT_EQ(otherFrame.calls, std::vector<std::string>{"first station"});
  // The same hint is ignored by a view that has a photo. The empty log also shows that selecting
  // all made no frame call.
  port.OnUpdate(kHintPhotosChanged, nullptr);
  EXPECT_TRUE(frame.calls.empty());
}

TEST_F(ImageViewPortTest, ZoomingRepaintsTheViewAndTheOverview) {
  port.ZoomToRect(v2DPoint(0.1, 0.1), v2DPoint(0.3, 0.3));
  // Pumping happens only in AfterZoom, and only if the geometry reports a change, so the count
  // proves that the zoom took effect. CenterOn below must raise it to 2 in the same way.
  EXPECT_EQ(window.pumps, 1);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"overview"});
  ASSERT_EQ(window.invalidations.size(), 1u);
  EXPECT_FALSE(window.invalidations[0].erase);
  port.CenterOn(v2DPoint(0.5, 0.5));
  EXPECT_EQ(window.pumps, 2);
}

TEST_F(ImageViewPortTest, TheFirstPaintEndsTheWaitAndSetsTheFlag) {
  // Puts the frame in the state before a first paint; PreparePaint must then set the flag itself.
  frame.viewPainted = false;
  EXPECT_TRUE(port.PreparePaint());
  EXPECT_TRUE(frame.viewPainted);
  // A window of two pixels draws nothing but its background.
  port.OnSize(2, 300);
  EXPECT_FALSE(port.PreparePaint());
}

TEST_F(ImageViewPortTest, OverlaysToggleLikeInvertedPixels) {
  vViewOverlays& overlays = port.Overlays();
  overlays.DrawXorRect(vIntRect{10, 10, 50, 40});
  overlays.DrawXorLine(vIntPoint{0, 0}, vIntPoint{30, 30});
  ASSERT_EQ(overlays.Items().size(), 2u);
  // Each draw asks for a repaint through the callback that the port's constructor gave the
  // overlays.
  EXPECT_EQ(window.invalidations.size(), 2u);
  // The same rectangle again erases it; the line stays.
  overlays.DrawXorRect(vIntRect{10, 10, 50, 40});
  ASSERT_EQ(overlays.Items().size(), 1u);
  EXPECT_EQ(overlays.Items()[0].kind, vOverlayKind::kLine);
  // Erasing repaints too, and the area reaches 6 pixels beyond the item: a left edge at 10 gives
  // 4.
  EXPECT_EQ(window.invalidations.back().rect.left, 10 - 6);
  overlays.DrawXorEndMarks(vIntPoint{0, 0}, vIntPoint{30, 0});
  // The line has moved up to index 0, so the end marks are at index 1, as one item with two
  // outlines.
  EXPECT_EQ(overlays.Items()[1].Outlines().size(), 2u);
}

}  // namespace

}  // namespace image_view_port_test
