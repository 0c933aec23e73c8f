#include "geometry/lattice_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "geometry/vector3d.h"

namespace lattice_walk_test {

namespace {

using Triple = std::array<double, 3>;

std::vector<Triple> Walk(int n) {
  v3DLatticeWalk walk(n);
  std::vector<Triple> points;
  v3DVector out;
  while (v3DVector* p = walk.Next(out)) {
    EXPECT_EQ(p, &out);
    points.push_back({out.x, out.y, out.z});
    if (points.size() > 100000) break;
  }
  return points;
}

// The same order spelled out as nested loops: faces of x, y, z at -n then +n;
// on each face the next axis is the outer loop and the one after the inner.
std::vector<Triple> Expected(int n) {
  std::vector<Triple> points;
  for (int a = 0; a < 3; ++a) {
    for (int sign : {-1, 1}) {
      for (int i = -n; i <= n; ++i) {
        for (int j = -n; j <= n; ++j) {
          Triple p{};
          p[a] = sign * n;
          p[(a + 1) % 3] = i;
          p[(a + 2) % 3] = j;
          points.push_back(p);
        }
      }
    }
  }
  return points;
}

TEST(LatticeWalk, HalfSizeOne) {
  const std::vector<Triple> points = Walk(1);
  ASSERT_EQ(points.size(), 54u);
  const std::vector<Triple> start = {
      {-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {-1, 0, -1}};
  for (std::size_t k = 0; k < start.size(); ++k) EXPECT_EQ(points[k], start[k]);
  EXPECT_EQ(points[8], (Triple{-1, 1, 1}));
  EXPECT_EQ(points[9], (Triple{1, -1, -1}));
  // The y = -1 face: x runs fastest.
  EXPECT_EQ(points[18], (Triple{-1, -1, -1}));
  EXPECT_EQ(points[19], (Triple{0, -1, -1}));
  EXPECT_EQ(points[20], (Triple{1, -1, -1}));
  EXPECT_EQ(points.back(), (Triple{1, 1, 1}));
}

TEST(LatticeWalk, OrderForSeveralSizes) {
  for (int n : {0, 1, 2, 3}) {
    SCOPED_TRACE(n);
    const std::vector<Triple> points = Walk(n);
    EXPECT_EQ(points.size(), static_cast<std::size_t>(6 * (2 * n + 1) * (2 * n + 1)));
    EXPECT_EQ(points, Expected(n));
  }
}

TEST(LatticeWalk, ExhaustedWalkStaysExhausted) {
  for (int n : {0, 2}) {
    v3DLatticeWalk walk(n);
    v3DVector out;
    while (walk.Next(out)) {
    }
    EXPECT_EQ(walk.Next(out), nullptr);
    EXPECT_EQ(walk.Next(out), nullptr);
    walk.Reset(n);
    ASSERT_NE(walk.Next(out), nullptr);
    EXPECT_EQ(out.x, -n);
  }
}

TEST(LatticeWalk, UnitVectorReceivesDirections) {
  v3DLatticeWalk walk(3);
  v3DUnitVector out;
  ASSERT_NE(walk.Next(out), nullptr);
  const double s = 1 / std::sqrt(3.0);
  EXPECT_NEAR(out.x, -s, 1e-15);
  EXPECT_NEAR(out.y, -s, 1e-15);
  EXPECT_NEAR(out.z, -s, 1e-15);
  // The walk's own point is not changed by the normalising.
  ASSERT_NE(walk.Next(out), nullptr);
  const double r = 1 / std::sqrt(9 + 9 + 4.0);
  EXPECT_NEAR(out.z, -2 * r, 1e-15);
}

}  // namespace

}  // namespace lattice_walk_test
