#include "app/print_layout.h"

#include <gtest/gtest.h>

#include "app/image_view_geometry.h"
#include "testing/photo_view_scene.h"

namespace print_layout_test {

namespace {

TEST(PrintLayout, ThePictureFillsThePageInsideTheMarginKeepingItsShape) {
  // A letter sheet's printable area at 100 dots an inch: the margin is
  // 10 mm = 39 dots.
  const vPrintPage letter{800, 1050, 100.0};
  const vPrintPage landscape{1050, 800, 100.0};
  const struct {
    int32_t width, height;
    vPrintPage page;
    bool keepAspect;
    vIntRect expected;
  } cases[] = {
      // Wide pictures take the whole width and sit at the top.
      {400, 300, letter, true, {39, 39, 761, 581}},
      {600, 400, letter, true, {39, 39, 761, 520}},
      // A square centred across a landscape sheet.
      {256, 256, landscape, true, {164, 39, 886, 761}},
      // A tall picture is as high as the area and centred across.
      {100, 400, letter, true, {278, 39, 521, 1011}},
      // Stretched, it covers the whole area inside the margin.
      {400, 300, letter, false, {39, 39, 761, 1011}},
      // A page of a few dots keeps half of itself for the picture.
      {10, 10, vPrintPage{40, 40, 600.0}, true, {10, 10, 30, 30}},
      // Nothing to place, or nowhere to place it.
      {0, 300, letter, true, {0, 0, 0, 0}},
      {400, 300, vPrintPage{0, 1050, 100.0}, true, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const vIntRect r = FitOnPage(c.width, c.height, c.page, c.keepAspect);
    EXPECT_EQ(r.left, c.expected.left) << c.width << " x " << c.height;
    EXPECT_EQ(r.top, c.expected.top) << c.width << " x " << c.height;
    EXPECT_EQ(r.right, c.expected.right) << c.width << " x " << c.height;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.width << " x " << c.height;
  }
}

TEST(PrintLayout, ThePhotoViewPrintsWhereThePictureCoversTheWindow) {
  tsy::testing::PhotoViewScene scene;  // 600 x 400 pixels
  vImageViewGeometry geometry;
  EXPECT_EQ(PrintedWindowArea(geometry).right, 0);  // no picture

  geometry.SetPicture(scene.photo);
  geometry.SetClientSize(400, 300);
  // The whole picture is wider than the window in shape: the shown
  // rectangle is 1.125 high, from -0.0625 to 1.0625 with the picture in the
  // middle, so the picture covers window rows 17 to 283.
  geometry.ZoomAll();
  geometry.Refit();
  const vIntRect all = PrintedWindowArea(geometry);
  EXPECT_EQ(all.left, 0);
  EXPECT_EQ(all.right, 400);
  EXPECT_NEAR(all.top, 17, 1);
  EXPECT_NEAR(all.bottom, 283, 1);

  // Zoomed into the picture, the whole window is picture.
  geometry.ZoomToRect({0.25, 0.25}, {0.5, 0.5});
  geometry.Refit();
  const vIntRect part = PrintedWindowArea(geometry);
  EXPECT_EQ(part.left, 0);
  EXPECT_EQ(part.top, 0);
  EXPECT_EQ(part.right, 400);
  EXPECT_EQ(part.bottom, 300);
}

TEST(PrintLayout, TheWindowAreaMapsOntoItsPageRectangle) {
  const vPrintTransform t = TransformOnPage({0, 17, 400, 283}, {39, 39, 761, 519});
  EXPECT_DOUBLE_EQ(t.scaleX, 722.0 / 400.0);
  EXPECT_DOUBLE_EQ(t.scaleY, 480.0 / 266.0);
  EXPECT_DOUBLE_EQ(t.offsetX + t.scaleX * 0, 39.0);
  EXPECT_DOUBLE_EQ(t.offsetY + t.scaleY * 17, 39.0);
  EXPECT_DOUBLE_EQ(t.offsetX + t.scaleX * 400, 761.0);
  EXPECT_DOUBLE_EQ(t.offsetY + t.scaleY * 283, 519.0);
}

}  // namespace

}  // namespace print_layout_test
