/*
 * Checks that the rectangle's double edges and integer window agree after each kind of change, and
 * that the archive form carries the doubles alone. ExpectEdges compares the doubles with a
 * tolerance of a few rounding steps, ExpectWindow the integers exactly. The last test covers the
 * cell grid, which is passed to the same helpers as a rectangle.
 */
#include "geometry/rect2d.h"

#include <gtest/gtest.h>

#include "geometry/cell_grid2d.h"
#include "platform/archive.h"

namespace rect2d_test {

namespace {

void ExpectWindow(const v2DRect& r, int l, int t, int rt, int b) {
  EXPECT_EQ(r.window.left, l);
  EXPECT_EQ(r.window.top, t);
  EXPECT_EQ(r.window.right, rt);
  EXPECT_EQ(r.window.bottom, b);
}

void ExpectEdges(const v2DRect& r, double l, double t, double rt, double b) {
  EXPECT_DOUBLE_EQ(r.left, l);
  EXPECT_DOUBLE_EQ(r.top, t);
  EXPECT_DOUBLE_EQ(r.right, rt);
  EXPECT_DOUBLE_EQ(r.bottom, b);
}

TEST(Rect2d, ConstructionAndIntegerRectangle) {
  const v2DRect unit;
  ExpectEdges(unit, 0, 0, 1, 1);
  ExpectWindow(unit, 0, 0, 1, 1);

  // -0.5 becomes 0 in the window, where rounding down would give -1.
  const v2DRect r(-0.5, -0.5, 2.7, 3.9);
  ExpectWindow(r, 0, 0, 2, 3);

  // Four doubles are stored as given; two corners are put in order.
  const v2DRect backwards(5, 6, 1, 2);
  EXPECT_EQ(backwards.Width(), -4.0);
  EXPECT_EQ(backwards.Height(), -4.0);
  const v2DRect corners(v2DPoint(5, 6), v2DPoint(1, 2));
  ExpectEdges(corners, 1, 2, 5, 6);
  ExpectWindow(corners, 1, 2, 5, 6);
  // Edges beyond the 32-bit range are held at its limits instead of wrapping.
  ExpectWindow(v2DRect(-3.9, -1e12, 1e12, 0.0), -3, INT32_MIN, INT32_MAX, 0);
}

TEST(Rect2d, Operations) {
  v2DRect r(1, 2, 5, 4);
  EXPECT_EQ(r.Center().x, 3.0);
  EXPECT_EQ(r.Center().y, 3.0);
  EXPECT_EQ(r.TopLeft().y, 2.0);
  EXPECT_EQ(r.BottomRight().x, 5.0);

  // The size 4 by 2 is kept, so the edges lie 2 and 1 either side of (10.5, 0).
  r.CenterOn(v2DPoint(10.5, 0));
  ExpectEdges(r, 8.5, -1, 12.5, 1);
  ExpectWindow(r, 8, -1, 12, 1);

  r.Set(0, 0, 1, 1);
  r.Extend(v2DPoint(2.5, -1));
  ExpectEdges(r, 0, -1, 2.5, 1);
  r.Extend(v2DPoint(1, 0));  // inside: no change
  ExpectEdges(r, 0, -1, 2.5, 1);

  r.Set(0, 0, 4, 2);
  r.ScaleAboutCenter(0.5, 2.0);
  ExpectEdges(r, 1, -1, 3, 3);
  // Doubling about the centre (2, 1) takes the half sizes from 1 and 2 to 2 and 4.
  r.Scale(2.0);
  ExpectEdges(r, 0, -3, 4, 5);
  r.Inflate(0.25);
  ExpectEdges(r, -0.25, -3.25, 4.25, 5.25);
  ExpectWindow(r, 0, -3, 4, 5);
}

TEST(Rect2d, ContainsIsStrict) {
  const v2DRect r(0, 0, 2, 1);
  struct Case {
    double x, y;
    bool inside;
  };
  // The points on each of the four edges count as outside, while one only 1e-9 in from a corner
  // counts as inside.
  const Case cases[] = {{1, 0.5, true}, {0, 0.5, false}, {2, 0.5, false}, {1, 0, false},
                        {1, 1, false},  {1e-9, 1e-9, true}, {-1, 0.5, false}, {1, 1.5, false}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(v2DPoint(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(Rect2d, ArchiveFormLeavesIntegerRectangle) {
  vArchive out;
  StoreRect(out, v2DRect(-0.5, 0.25, 7.75, 9.5));
  ASSERT_EQ(out.Bytes().size(), 32u);
  vArchive in(out.Bytes());
  // Starts from edges unlike the stored ones, so a window refreshed by loading would show.
  v2DRect r(100, 200, 300, 400);
  LoadRect(in, r);
  ExpectEdges(r, -0.5, 0.25, 7.75, 9.5);
  ExpectWindow(r, 100, 200, 300, 400);
  r.Inflate(0.0);  // the next change refreshes it
  ExpectWindow(r, 0, 0, 7, 9);

  // One byte short of the 32, so the first three doubles are complete and the fourth cannot be
  // read.
  vArchive cut(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().begin() + 31));
  EXPECT_THROW(LoadRect(cut, r), vArchiveError);
}

TEST(CellGrid2d, CellIndexAndSizes) {
  v2DCellGrid grid;
  grid.Set(10, 20, 14, 23);
  grid.SetDivisions(4, 3);
  EXPECT_DOUBLE_EQ(grid.cellWidth, 1.0);
  EXPECT_DOUBLE_EQ(grid.cellHeight, 1.0);
  struct Case {
    double x, y;
    int index;
  };
  // The index is row times columns plus column: (13.99, 22.99) is in row 2, column 3, so 2 * 4 + 3
  // = 11. One row above the grid gives -4.
  const Case cases[] = {
      {10.5, 20.5, 0}, {13.9, 20.1, 3}, {10.1, 21.5, 4}, {13.99, 22.99, 11},
      {9.5, 20.5, 0},   // truncation toward zero: just left is still column 0
      {8.5, 20.5, -1},  // farther left: negative, not clamped
      {10.5, 19.0, -4},
      {15.5, 20.5, 5},  // right of the grid runs into the next row's numbers
  };
  for (const Case& c : cases) EXPECT_EQ(grid.CellIndex(v2DPoint(c.x, c.y)), c.index) << c.x << "," << c.y;

  // The left and top edges stay put, so the right edge is 10 + 8 = 18, and the four columns become
  // 2 wide.
  grid.SetWidth(8.0);
  grid.SetHeight(6.0);
  EXPECT_DOUBLE_EQ(grid.right, 18.0);
  EXPECT_DOUBLE_EQ(grid.bottom, 26.0);
  EXPECT_DOUBLE_EQ(grid.cellWidth, 2.0);
  EXPECT_DOUBLE_EQ(grid.cellHeight, 2.0);
  ExpectWindow(grid, 10, 20, 14, 23);  // these two leave the integer rectangle
  EXPECT_EQ(grid.CellIndex(v2DPoint(17.5, 25.5)), 11);

  // One zero count rejects the whole call: the rows stay 3 although 5 alone would be usable.
  grid.SetDivisions(0, 5);  // no cells of no size
  EXPECT_EQ(grid.columns, 4);
  EXPECT_EQ(grid.rows, 3);
}

}  // namespace

}  // namespace rect2d_test
