/*
 * Exercises the box through its public corners: each test builds a box, changes it and compares
 * corners, extent and centre with hand-worked numbers. The empty box has its corners swapped far
 * out, and several tests pin what follows from that, such as a union with it becoming huge. A
 * counting subclass watches the change hook.
 */
#include "geometry/bounding_box.h"

#include <gtest/gtest.h>

namespace bounding_box_test {

namespace {

void ExpectPoint(const v3DPoint& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
}

TEST(BoundingBox, NewBoxIsEmpty) {
  const vBoundingBox box;
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.Extent(), 0.0);
  // The empty corners mirror each other, so their middle is the origin. Extent needs its own empty
  // check, or it would return -6e7 here.
  ExpectPoint(box.Center(), 0, 0, 0);
  ExpectPoint(box.min, 1e7, 1e7, 1e7);
  ExpectPoint(box.max, -1e7, -1e7, -1e7);
}

TEST(BoundingBox, IncludingPoints) {
  struct Case {
    std::vector<v3DPoint> points;
    v3DPoint min, max;
    double extent;
    v3DPoint center;
  };
  // In the third case the sides are 2, 10 and 4, which sum to 16; a single point has extent 0.
  const Case cases[] = {
      {{{1, 2, 3}}, {1, 2, 3}, {1, 2, 3}, 0, {1, 2, 3}},
      {{{0, 0, 0}, {1, 2, 3}}, {0, 0, 0}, {1, 2, 3}, 6, {0.5, 1, 1.5}},
      {{{1, -5, 2}, {-1, 5, 0}, {0, 0, 4}}, {-1, -5, 0}, {1, 5, 4}, 16, {0, 0, 2}},
      // Corners are taken per axis, not from one point.
      {{{3, -1, 0}, {-3, 1, 0}}, {-3, -1, 0}, {3, 1, 0}, 8, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points.size());
    vBoundingBox box;
    for (const v3DPoint& p : c.points) box.Include(p);
    EXPECT_FALSE(box.IsEmpty());
    ExpectPoint(box.min, c.min.x, c.min.y, c.min.z);
    ExpectPoint(box.max, c.max.x, c.max.y, c.max.z);
    EXPECT_DOUBLE_EQ(box.Extent(), c.extent);
    ExpectPoint(box.Center(), c.center.x, c.center.y, c.center.z);
  }
}

TEST(BoundingBox, EmptinessIsJudgedOnXAlone) {
  vBoundingBox box;
  // y and z are inverted, yet the box counts as non-empty until min.x passes max.x.
  box.min = v3DPoint(0, 5, 5);
  box.max = v3DPoint(1, 0, 0);
  EXPECT_FALSE(box.IsEmpty());
  box.min.x = 2;
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.Extent(), 0.0);
}

TEST(BoundingBox, UnionWithAnEmptyBoxSpansTheEmptyCorners) {
  vBoundingBox box;
  box.Include(v3DPoint(1, 2, 3));
  const vBoundingBox u = box.Union(vBoundingBox());
  // The empty box's low corner at 1e7 raises the maximum and its high corner at -1e7 lowers the
  // minimum.
  ExpectPoint(u.min, -1e7, -1e7, -1e7);
  ExpectPoint(u.max, 1e7, 1e7, 1e7);
  // This box is left as it was.
  ExpectPoint(box.min, 1, 2, 3);
  ExpectPoint(box.max, 1, 2, 3);
}

TEST(BoundingBox, UnionOfTwoBoxes) {
  vBoundingBox a;
  a.Include(v3DPoint(0, 0, 0));
  a.Include(v3DPoint(1, 1, 1));
  vBoundingBox b;
  b.Include(v3DPoint(-2, 0.5, 3));
  const vBoundingBox u = a.Union(b);
  ExpectPoint(u.min, -2, 0, 0);
  ExpectPoint(u.max, 1, 1, 3);
  EXPECT_DOUBLE_EQ(u.Extent(), 3 + 1 + 3);

  vBoundingBox self = a;
  // Including a box in itself must change nothing.
  self.IncludeBox(self);
  ExpectPoint(self.min, 0, 0, 0);
  ExpectPoint(self.max, 1, 1, 1);
}

TEST(BoundingBox, ResetEmptiesTheBox) {
  vBoundingBox box;
  box.Include(v3DPoint(4, 4, 4));
  box.Reset();
  EXPECT_TRUE(box.IsEmpty());
  ExpectPoint(box.min, 1e7, 1e7, 1e7);
}

// A box that counts its change notifications.
class CountingBox : public vBoundingBox {
 public:
  void Changed() override { ++changes; }
  int changes = 0;
};

TEST(BoundingBox, EveryChangeOfTheCornersIsNotified) {
  // The base constructor's Reset reaches the base version of Changed, as the derived part does not
  // exist yet, so counting starts at 0.
  CountingBox box;
  box.Include(v3DPoint(1, 1, 1));
  EXPECT_EQ(box.changes, 1);
  box.IncludeBox(vBoundingBox());
  EXPECT_EQ(box.changes, 3);  // the other box's two corners, one at a time
  box.Reset();
  EXPECT_EQ(box.changes, 4);
}

}  // namespace

}  // namespace bounding_box_test
