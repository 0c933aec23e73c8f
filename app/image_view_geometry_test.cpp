#include "app/image_view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/point.h"
#include "model/point_mark.h"
#include "testing/photo_view_scene.h"

namespace image_view_geometry_test {

namespace {

using tsy::testing::PhotoViewScene;

// One picture pixel of the 600 x 400 test picture, as a tolerance.
constexpr double kPixelX = 1.0 / 600.0;
constexpr double kPixelY = 1.0 / 400.0;

class ImageViewGeometryTest : public ::testing::Test {
 protected:
  ImageViewGeometryTest() {
    geometry.SetPicture(scene.photo);
    geometry.SetClientSize(400, 300);
    geometry.ResetZoom();
    geometry.Refit();
  }
  PhotoViewScene scene;  // aspect ratio 1.5
  vImageViewGeometry geometry;
};

TEST_F(ImageViewGeometryTest, AFreshPhotoShowsTheWindowShapedRectangleAboutTheMiddle) {
  // Width sqrt(400 / 300 x 0.6) and height 1.5 x 0.6 / width before the
  // edges snap down to whole picture pixels.
  const double width = std::sqrt(400.0 / 300.0 * 0.6);
  const double height = 1.5 * 0.6 / width;
  EXPECT_NEAR(width, 0.894, 0.001);
  EXPECT_NEAR(height, 1.006, 0.001);
  const v2DRect& shown = geometry.ShownRect();
  EXPECT_NEAR(shown.Width(), width, 2 * kPixelX);
  EXPECT_NEAR(shown.Height(), height, 2 * kPixelY);
  EXPECT_NEAR(shown.Center().x, 0.5, kPixelX);
  EXPECT_NEAR(shown.Center().y, 0.5, kPixelY);
  // Snapped: every edge on a whole picture pixel.
  EXPECT_NEAR(shown.left * 600.0, std::round(shown.left * 600.0), 1e-9);
  EXPECT_NEAR(shown.bottom * 400.0, std::round(shown.bottom * 400.0), 1e-9);
  EXPECT_DOUBLE_EQ(geometry.Scale(), shown.Width() / 400.0);
}

TEST_F(ImageViewGeometryTest, WindowAndImageTransformsAreInverse) {
  const v2DRect& shown = geometry.ShownRect();
  const v2DPoint corner = geometry.WindowToImage(0, 0);
  EXPECT_DOUBLE_EQ(corner.x, shown.left);
  EXPECT_DOUBLE_EQ(corner.y, shown.top);
  const v2DPoint far = geometry.ImageToWindow(shown.BottomRight());
  EXPECT_NEAR(far.x, 400.0, 1e-9);
  EXPECT_NEAR(far.y, 300.0, 1e-9);
  const v2DPoint p(0.3, 0.7);
  const v2DPoint w = geometry.ImageToWindow(p);
  const v2DPoint back = geometry.WindowToImage(w.x, w.y);
  EXPECT_NEAR(back.x, p.x, 1e-12);
  EXPECT_NEAR(back.y, p.y, 1e-12);
}

TEST_F(ImageViewGeometryTest, ZoomToRectPastTheRightEdgeMovesBackInside) {
  ASSERT_TRUE(geometry.ZoomToRect(v2DPoint(0.8, 0.4), v2DPoint(1.1, 0.6)));
  const v2DRect& r = geometry.RequestedRect();
  // 0.3 wide and 0.2 / 1.5 high in square units: narrower than the window,
  // so the height grows to the window's shape; then it moves left.
  EXPECT_DOUBLE_EQ(r.right, 1.0);
  EXPECT_NEAR(r.Width(), 0.3, 1e-12);
  EXPECT_NEAR(r.Height() / 1.5 * (400.0 / 300.0), r.Width(), 1e-12);
  EXPECT_NEAR(r.Center().y, 0.5, 1e-12);
  EXPECT_NEAR(geometry.Zoom(), r.Width() * r.Height() / 1.5, 1e-12);
  EXPECT_EQ(geometry.ShownRect().left, r.left);
}

TEST_F(ImageViewGeometryTest, ZoomAllFitsThePictureOnItsEdges) {
  ASSERT_TRUE(geometry.ZoomAll());
  const v2DRect& r = geometry.RequestedRect();
  // The picture is wider than the window: the full width shows, and the
  // taller rectangle keeps the picture in the middle, with equal margins
  // above and below.
  EXPECT_DOUBLE_EQ(r.left, 0.0);
  EXPECT_DOUBLE_EQ(r.right, 1.0);
  EXPECT_NEAR(r.Height(), 1.125, 1e-12);
  EXPECT_NEAR(r.top, -0.0625, 1e-12);
  EXPECT_NEAR(r.bottom, 1.0625, 1e-12);
}

// View > All in windows of other shapes than the picture's: the whole 3:2
// picture shows, in the middle, with the window's shape kept.
TEST_F(ImageViewGeometryTest, ZoomAllShowsTheWholePictureCentredInAnyWindow) {
  struct Case {
    int32_t width, height;
  };
  for (const Case c : {Case{1600, 794}, Case{1600, 1000}, Case{1389, 690}, Case{300, 900}, Case{600, 400}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    geometry.SetClientSize(c.width, c.height);
    ASSERT_TRUE(geometry.ZoomAll());
    geometry.Refit();
    const v2DRect& shown = geometry.ShownRect();
    // The whole picture lies in the window, up to the snapping to whole
    // picture pixels.
    EXPECT_LE(shown.left, kPixelX);
    EXPECT_LE(shown.top, kPixelY);
    EXPECT_GE(shown.right, 1.0 - kPixelX);
    EXPECT_GE(shown.bottom, 1.0 - kPixelY);
    // Centred: its middle is the window's middle.
    const v2DPoint middle = geometry.ImageToWindow(v2DPoint(0.5, 0.5));
    EXPECT_NEAR(middle.x, c.width / 2.0, c.width * kPixelX * 2);
    EXPECT_NEAR(middle.y, c.height / 2.0, c.height * kPixelY * 2);
    // Undistorted: a picture pixel is as wide as it is high on the screen.
    const v2DPoint corner = geometry.ImageToWindow(v2DPoint(1.0, 1.0));
    const v2DPoint origin = geometry.ImageToWindow(v2DPoint(0.0, 0.0));
    EXPECT_NEAR((corner.x - origin.x) / (corner.y - origin.y), 1.5, 0.01);
    // And it fills the window one way, up to a picture pixel (2.5 window
    // pixels at most here).
    EXPECT_TRUE(std::abs(corner.x - origin.x - c.width) < 3.0 || std::abs(corner.y - origin.y - c.height) < 3.0);
  }
}

TEST_F(ImageViewGeometryTest, ZoomingToAClickWithoutADragStillShowsSomething) {
  ASSERT_TRUE(geometry.ZoomToRect(v2DPoint(0.4, 0.4), v2DPoint(0.4, 0.4)));
  EXPECT_GT(geometry.Zoom(), 0.0);
  EXPECT_GT(geometry.RequestedRect().Width(), 0.0);
  EXPECT_GT(geometry.RequestedRect().Height(), 0.0);
  EXPECT_NEAR(geometry.RequestedRect().Center().x, 0.4, 1e-12);
}

TEST_F(ImageViewGeometryTest, ZoomInStopsAtTheSmallestZoom) {
  const v2DPoint centre = geometry.ShownRect().Center();
  EXPECT_TRUE(geometry.CanZoomIn());
  ASSERT_TRUE(geometry.ZoomByFactor(0.0101 / 0.6));
  EXPECT_TRUE(geometry.CanZoomIn());  // just above 0.01
  ASSERT_TRUE(geometry.ZoomByFactor(0.5));
  EXPECT_FALSE(geometry.CanZoomIn());
  // Zooming keeps the centre.
  geometry.Refit();
  EXPECT_NEAR(geometry.ShownRect().Center().x, centre.x, 2 * kPixelX);
  EXPECT_NEAR(geometry.ShownRect().Center().y, centre.y, 2 * kPixelY);
  ASSERT_TRUE(geometry.ZoomByFactor(2.0));
  EXPECT_TRUE(geometry.CanZoomIn());
}

TEST_F(ImageViewGeometryTest, ZoomByFactorNeedsAPictureAndAWindow) {
  vImageViewGeometry empty;
  EXPECT_FALSE(empty.ZoomByFactor(0.5));
  EXPECT_FALSE(empty.ZoomAll());
  geometry.SetClientSize(400, 2);
  EXPECT_FALSE(geometry.ZoomByFactor(0.5));
  EXPECT_DOUBLE_EQ(geometry.Zoom(), 0.6);
}

TEST_F(ImageViewGeometryTest, CenterOnMovesTheRequestedRectangle) {
  const double width = geometry.ShownRect().Width();
  geometry.CenterOn(v2DPoint(0.2, 0.9));
  EXPECT_NEAR(geometry.RequestedRect().Center().x, 0.2, 1e-12);
  EXPECT_NEAR(geometry.RequestedRect().Center().y, 0.9, 1e-12);
  geometry.Refit();
  EXPECT_NEAR(geometry.ShownRect().Width(), width, 2 * kPixelX);
  EXPECT_NEAR(geometry.ShownRect().Center().x, 0.2, kPixelX);
}

TEST_F(ImageViewGeometryTest, MergeCandidatesZoomToTheNearestPoints) {
  vPointMark* near1 = scene.Mark(0.30, 0.30);
  vPointMark* near2 = scene.Mark(0.34, 0.32);
  vPointMark* far = scene.Mark(0.80, 0.80);
  vPointMark* shared = scene.Mark(0.10, 0.90);
  near1->Point()->mergeSeparation = 0.01;
  near2->Point()->mergeSeparation = 0.04;
  far->Point()->mergeSeparation = 0.08;
  shared->Point()->mergeSeparation = -1.0;  // already in the first mark's photo

  ASSERT_TRUE(geometry.ZoomToMergeCandidates(*scene.photo, scene.OtherPhoto(), 1));
  const v2DRect& r = geometry.RequestedRect();
  EXPECT_NEAR(r.Center().x, 0.32, 1e-9);
  EXPECT_NEAR(r.Center().y, 0.31, 1e-9);
  // At least 0.2 across, widened to the window's shape.
  EXPECT_NEAR(r.Width(), 0.2, 1e-9);
  EXPECT_FALSE(r.Contains(far->GetPosition(1)));

  // Without near ones, all candidates; without any, the whole picture.
  near1->Point()->mergeSeparation = 0.07;
  near2->Point()->mergeSeparation = 0.07;
  ASSERT_TRUE(geometry.ZoomToMergeCandidates(*scene.photo, scene.OtherPhoto(), 1));
  EXPECT_TRUE(geometry.RequestedRect().Contains(far->GetPosition(1)));
  EXPECT_TRUE(geometry.RequestedRect().Contains(near1->GetPosition(1)));
  for (vPointMark* m : {near1, near2, far}) m->Point()->mergeSeparation = 0.5;
  ASSERT_TRUE(geometry.ZoomToMergeCandidates(*scene.photo, scene.OtherPhoto(), 1));
  EXPECT_DOUBLE_EQ(geometry.RequestedRect().right, 1.0);
  EXPECT_DOUBLE_EQ(geometry.RequestedRect().left, 0.0);

  // In the first mark's own photo nothing changes.
  EXPECT_FALSE(geometry.ZoomToMergeCandidates(*scene.photo, scene.photo, 1));
}

}  // namespace

}  // namespace image_view_geometry_test
