/*
 * Checks the infinite line against hand-computed equations, distances, crossings and bounds. The
 * expected values cover both forms the line keeps: the implicit equation, read through A, B, C and
 * Distance, and the base point with its direction, read through SignedDistance and Projection.
 * Each test builds its own lines, so the tests share no state and can run in any order.
 */
#include "geometry/line2d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/rect2d.h"

namespace line2d_test {

namespace {

TEST(Line2d, NormalisedEquationFromTwoPoints) {
  const double h = std::sqrt(0.5);
  struct Case {
    v2DPoint p, q;
    double a, b, c;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, 0, 1, 0},         // x axis: b >= 0 through the origin
      {{1, 0}, {0, 0}, 0, 1, 0},         // same line either way round
      {{0, 0}, {0, 1}, -1, 0, 0},        // y axis: b = 0, a keeps its sign
      {{0, 2}, {4, 2}, 0, 1, -2},        // y = 2, origin on the negative side
      {{4, 2}, {0, 2}, 0, 1, -2},
      {{0, -3}, {1, -3}, 0, -1, -3},     // y = -3
      {{1, 0}, {0, 1}, h, h, -h},        // x + y = 1
      {{0, 0}, {-1, -1}, -h, h, 0},      // flipped so that b >= 0
  };
  // For x + y = 1 from (1, 0) to (0, 1) the raw equation is (-1, -1, 1); c > 0 flips the sign and
  // scaling by h gives (h, h, -h).
  for (const Case& c : cases) {
    const v2DLine line(c.p, c.q);
    EXPECT_NEAR(line.A(), c.a, 1e-15) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
    EXPECT_NEAR(line.B(), c.b, 1e-15) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
    EXPECT_NEAR(line.C(), c.c, 1e-15) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
  }
  // Each equation is zero on both of its points.
  for (const Case& c : cases) {
    const v2DLine line(c.p, c.q);
    EXPECT_NEAR(line.Distance(c.p), 0.0, 1e-15);
    EXPECT_NEAR(line.Distance(c.q), 0.0, 1e-15);
  }
}

TEST(Line2d, CoincidentPointsGiveHorizontalLine) {
  // The squared gap is 1e-8 + 4e-8 = 5e-8, below the 1e-7 limit, so the line falls back to y = 3.
  const v2DLine line(v2DPoint(2, 3), v2DPoint(2.0001, 3.0002));
  EXPECT_EQ(line.Direction().x, 1.0);
  EXPECT_EQ(line.Direction().y, 0.0);
  EXPECT_NEAR(line.Distance(v2DPoint(50, 3)), 0.0, 1e-12);
  EXPECT_NEAR(line.Distance(v2DPoint(0, 5)), 2.0, 1e-12);

  const v2DLine byVector(v2DPoint(1, 1), v2DVector(0, 2));
  EXPECT_EQ(byVector.Direction().y, 1.0);
  EXPECT_NEAR(byVector.Distance(v2DPoint(4, -9)), 3.0, 1e-12);
}

TEST(Line2d, DistancesAndProjection) {
  const v2DLine line(v2DPoint(1, 1), v2DPoint(4, 5));  // direction (0.6, 0.8)
  struct Case {
    v2DPoint p;
    double signedDistance, projection;
  };
  // The left normal is (-0.8, 0.6). For (8, 7) the offset from the base is (7, 6), giving -5.6 +
  // 3.6 = -2 beside the line and 4.2 + 4.8 = 9 along it.
  const Case cases[] = {
      {{1, 1}, 0, 0},   {{4, 5}, 0, 5},    {{-0.6, 2.2}, 2, 0},  // left of the direction: positive
      {{2.6, -0.2}, -2, 0}, {{8.0, 7.0}, -2, 9},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(line.SignedDistance(c.p), c.signedDistance, 1e-12) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(line.Distance(c.p), std::fabs(c.signedDistance), 1e-12);
    EXPECT_NEAR(line.DistanceSquared(c.p), c.signedDistance * c.signedDistance, 1e-12);
    EXPECT_NEAR(line.Projection(c.p), c.projection, 1e-12);
  }
}

TEST(Line2d, Intersections) {
  const v2DLine diagonal(v2DPoint(0, 0), v2DPoint(1, 1));
  const v2DLine vertical(v2DPoint(3, -1), v2DPoint(3, 7));
  v2DPoint out(-9, -9);
  ASSERT_TRUE(diagonal.Intersect(vertical, out));
  EXPECT_NEAR(out.x, 3.0, 1e-12);
  EXPECT_NEAR(out.y, 3.0, 1e-12);
  auto made = vertical.IntersectNew(diagonal);
  ASSERT_NE(made, nullptr);
  EXPECT_NEAR(made->y, 3.0, 1e-12);

  const v2DLine parallel(v2DPoint(0, 1), v2DPoint(2, 3));
  // Runs the other way along the diagonal, yet normalises to the same equation, so Intersect
  // rejects it by comparing coefficients before it looks at the determinant.
  const v2DLine same(v2DPoint(5, 5), v2DPoint(-2, -2));
  v2DPoint untouched(-9, -9);
  EXPECT_FALSE(diagonal.Intersect(parallel, untouched));
  EXPECT_FALSE(diagonal.Intersect(same, untouched));
  EXPECT_EQ(untouched.x, -9.0);
  EXPECT_EQ(diagonal.IntersectNew(parallel), nullptr);
  EXPECT_EQ(diagonal.IntersectNew(same), nullptr);
}

TEST(Line2d, BoundsCoverEverything) {
  const v2DRect r = v2DLine().Bounds();
  EXPECT_EQ(r.left, -32000.0);
  EXPECT_EQ(r.bottom, 32000.0);
  EXPECT_EQ(r.window.right, 32000);
}

}  // namespace

}  // namespace line2d_test
