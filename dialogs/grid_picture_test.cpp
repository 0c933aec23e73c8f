#include "dialogs/grid_picture.h"

#include <gtest/gtest.h>

#include "testing/qt_application.h"

namespace {

// An 8 by 5 lattice in a 208 x 140 picture without captions: a margin of 4
// and cells of 25 by 26 pixels.
TEST(GridPictureTest, AClickPicksTheNearestLatticePointWithinTheLattice) {
  tsy::testing::QtApplication();
  vGridPicture picture;
  picture.showCaptions = false;
  picture.resize(208, 140);
  struct Case {
    QPoint at;
    QPoint lattice;
  };
  const Case cases[] = {
      {{4, 4}, {0, 0}},      {{16, 16}, {0, 0}},   {{17, 18}, {1, 1}},
      {{104, 82}, {4, 3}},   {{-30, 60}, {0, 2}},  {{500, 500}, {8, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(picture.LatticePointAt(c.at), c.lattice) << c.at.x() << "," << c.at.y();
  EXPECT_EQ(picture.WindowPointOf(4, 3), QPoint(104, 82));
}

}  // namespace
