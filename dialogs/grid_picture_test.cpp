/*
 * Checks the picture's geometry and stepping without showing it. The first test turns window
 * positions into lattice points and one point back again; the second steps from chosen points at
 * the edges and inside. No grid is attached, so the limits come from the picture's own row and
 * column counts.
 */
#include "dialogs/grid_picture.h"

#include <gtest/gtest.h>

#include "testing/qt_application.h"

namespace grid_picture_test {

namespace {

// An 8 by 5 lattice in a 208 x 140 picture without captions: a margin of 4
// and cells of 25 by 26 pixels.
TEST(GridPictureTest, AClickPicksTheNearestLatticePointWithinTheLattice) {
  // Qt needs its application object before the first widget is constructed.
  tsy::testing::QtApplication();
  vGridPicture picture;
  picture.showCaptions = false;
  picture.resize(208, 140);
  struct Case {
    QPoint at;
    QPoint lattice;
  };
  // The second and third cases lie either side of the halfway point: x 16 is 12 pixels in, (24 +
  // 25) / 50 = 0, and x 17 is 13 in, (26 + 25) / 50 = 1.
  const Case cases[] = {
      {{4, 4}, {0, 0}},      {{16, 16}, {0, 0}},   {{17, 18}, {1, 1}},
      {{104, 82}, {4, 3}},   {{-30, 60}, {0, 2}},  {{500, 500}, {8, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(picture.LatticePointAt(c.at), c.lattice) << c.at.x() << "," << c.at.y();
  EXPECT_EQ(picture.WindowPointOf(4, 3), QPoint(104, 82));
}

TEST(GridPictureTest, SteppingStaysInTheLatticeAndAdvanceWraps) {
  tsy::testing::QtApplication();
  vGridPicture picture;  // 8 columns, 5 rows: lattice points 0..8 by 0..5
  using Step = void (vGridPicture::*)();
  struct Case {
    QPoint from;
    Step step;
    QPoint to;
  };
  const Case cases[] = {
      {{3, 2}, &vGridPicture::Advance, {4, 2}},     {{8, 2}, &vGridPicture::Advance, {0, 3}},
      {{8, 5}, &vGridPicture::Advance, {0, 0}},     {{3, 0}, &vGridPicture::RowUp, {3, 0}},
      {{3, 2}, &vGridPicture::RowUp, {3, 1}},       {{3, 5}, &vGridPicture::RowDown, {3, 5}},
      {{3, 4}, &vGridPicture::RowDown, {3, 5}},     {{0, 2}, &vGridPicture::ColumnLeft, {0, 2}},
      {{8, 2}, &vGridPicture::ColumnRight, {8, 2}}, {{7, 2}, &vGridPicture::ColumnRight, {8, 2}},
  };
  for (const Case& c : cases) {
    picture.pickedColumn = c.from.x();
    picture.pickedRow = c.from.y();
    (picture.*c.step)();
    EXPECT_EQ(QPoint(picture.pickedColumn, picture.pickedRow), c.to) << c.from.x() << "," << c.from.y();
  }
}

}  // namespace

}  // namespace grid_picture_test
