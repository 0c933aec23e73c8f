#include "geometry/ray_meeting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/surface.h"

namespace ray_meeting_test {

namespace {

// Owns the rays of one test and lists them in order.
class Rays {
 public:
  Rays& Add(const v3DPoint& origin, const v3DVector& direction) {
    rays_.emplace_back(std::make_unique<vLine3d>(origin, direction));
    list_.AddTail(rays_.back().get());
    return *this;
  }
  const vLinkedList<vLine3d>& List() const { return list_; }
  vLine3d* At(size_t k) const { return rays_[k].get(); }

 private:
  std::vector<std::unique_ptr<vLine3d>> rays_;
  vLinkedList<vLine3d> list_;
};

void ExpectXYZ(const v3DPoint& p, double x, double y, double z, double tol) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_NEAR(p.z, z, tol);
}

// The point nearest to all lines in the least-squares sense, solved in closed
// form: sum (I - d dT)(x - o) = 0 with unit d, by Cramer's rule.
v3DPoint LeastSquaresMeeting(const Rays& rays) {
  double m[3][3] = {}, r[3] = {};
  for (const vLine3d* ray : rays.List()) {
    const v3DUnitVector d = MakeUnitVector(ray->direction);
    const double dv[3] = {d.x, d.y, d.z}, o[3] = {ray->origin.x, ray->origin.y, ray->origin.z};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double a = (i == j ? 1.0 : 0.0) - dv[i] * dv[j];
        m[i][j] += a;
        r[i] += a * o[j];
      }
    }
  }
  auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  double x[3];
  for (int k = 0; k < 3; ++k) {
    double mk[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) mk[i][j] = j == k ? r[i] : m[i][j];
    x[k] = det(mk) / d;
  }
  return v3DPoint(x[0], x[1], x[2]);
}

TEST(RayPointObjectiveTest, SumsSquaredDistancesWhateverTheDirectionLength) {
  Rays rays;
  rays.Add(v3DPoint(0, 0, 0), v3DVector(2, 0, 0)).Add(v3DPoint(0, 0, 0), v3DVector(0, 1, 0));
  rays.Add(v3DPoint(0, 0, 0), v3DVector(0, 0, 0.5));
  vRayPointObjective objective(rays.List());
  EXPECT_EQ(objective.Dof(), 3);
  EXPECT_EQ(objective.HasGradient(), 0);
  const double x[3] = {1, 2, 3};
  EXPECT_NEAR(objective.Evaluate(x), 13 + 10 + 5, 1e-12);
}

TEST(BestPerpendicularLineTest, PairsAndLimits) {
  Rays one;
  one.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0));
  EXPECT_EQ(BestPerpendicularLine(one.List(), 0.999, 0), nullptr);

  Rays square;
  square.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0)).Add(v3DPoint(0, 0, 1), v3DVector(0, 1, 0));
  const auto mid = BestPerpendicularLine(square.List(), 0.999, 0);
  ASSERT_NE(mid, nullptr);
  ExpectXYZ(*mid, 0, 0, 0.5, 1e-12);

  // |cos| = 0.9995 between the two directions.
  const double c = 0.9995, s = std::sqrt(1 - c * c);
  Rays narrow;
  narrow.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0)).Add(v3DPoint(0, -1, 0), v3DVector(c, s, 0));
  EXPECT_EQ(BestPerpendicularLine(narrow.List(), 0.999, 0), nullptr);
  EXPECT_NE(BestPerpendicularLine(narrow.List(), 0.9999, 0), nullptr);
}

TEST(BestPerpendicularLineTest, TakesTheMostPerpendicularPartner) {
  // The second ray is nearly parallel to the first and misses the meeting
  // point; the pair with the third ray meets exactly at (5, 0, 0).
  Rays rays;
  rays.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0));
  rays.Add(v3DPoint(0, 1, 0), v3DVector(1, 0.01, 0));
  rays.Add(v3DPoint(5, -3, 0), v3DVector(0, 1, 0));
  // With only the pair, no refinement: the exact meeting point.
  Rays pair;
  pair.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0)).Add(v3DPoint(5, -3, 0), v3DVector(0, 1, 0));
  ExpectXYZ(*BestPerpendicularLine(pair.List(), 0.999, 1), 5, 0, 0, 1e-12);
  // With all three the refinement moves it towards the stray ray.
  const auto refined = BestPerpendicularLine(rays.List(), 0.999, 1);
  ASSERT_NE(refined, nullptr);
  const v3DPoint expected = LeastSquaresMeeting(rays);
  ExpectXYZ(*refined, expected.x, expected.y, expected.z, 2e-3);
}

TEST(BestPerpendicularLineTest, ForwardOnlyRefusesAMeetingBehind) {
  Rays rays;
  rays.Add(v3DPoint(0, 0, 0), v3DVector(1, 0, 0)).Add(v3DPoint(-2, 3, 0), v3DVector(0, 1, 0));
  EXPECT_EQ(BestPerpendicularLine(rays.List(), 0.999, 1), nullptr);
  const auto behind = BestPerpendicularLine(rays.List(), 0.999, 0);
  ASSERT_NE(behind, nullptr);
  ExpectXYZ(*behind, -2, 0, 0, 1e-12);
}

TEST(BestPerpendicularLineTest, RaysThroughOnePoint) {
  const v3DPoint target(1.5, -2.0, 4.0);
  Rays rays;
  for (const v3DPoint& from : {v3DPoint(0, 0, 0), v3DPoint(5, 1, 0), v3DPoint(-3, 2, 1), v3DPoint(2, -6, 2)}) {
    rays.Add(from, MakeUnitVector(target.Minus(from)));
  }
  const auto point = BestPerpendicularLine(rays.List(), 0.999, 1);
  ASSERT_NE(point, nullptr);
  ExpectXYZ(*point, target.x, target.y, target.z, 1e-4);
}

// Rays from cameras around a known point, each turned by a small random
// angle: the meeting point is the least-squares one, close to the truth.
TEST(BestPerpendicularLineTest, RecoversAPointFromNoisyRays) {
  const v3DPoint target(2.0, 1.0, 10.0);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.002);
  Rays rays;
  for (int k = 0; k < 8; ++k) {
    const double angle = k * 0.6;
    const v3DPoint camera(8 * std::cos(angle), 8 * std::sin(angle), 3.0 + k * 0.5);
    const v3DUnitVector towards = MakeUnitVector(target.Minus(camera));
    rays.Add(camera, v3DVector(towards.x + noise(random), towards.y + noise(random), towards.z + noise(random)));
  }
  const auto point = BestPerpendicularLine(rays.List(), 0.998, 1);
  ASSERT_NE(point, nullptr);
  const v3DPoint expected = LeastSquaresMeeting(rays);
  EXPECT_LT(point->DistanceTo(expected), 5e-3);
  EXPECT_LT(point->DistanceTo(target), 0.05);
}

TEST(MeanPlaneIntersectionTest, MeanOfForwardCrossings) {
  vPlane plane;
  plane.SetFromPointAndNormal(v3DPoint(0, 0, 3), v3DUnitVector(0, 0, 1));

  Rays away;
  away.Add(v3DPoint(0, 0, 0), v3DVector(0, 0, -1)).Add(v3DPoint(1, 1, 5), v3DVector(0, 1, 1));
  away.Add(v3DPoint(1, 1, 1), v3DVector(1, 0, 0));  // along the plane
  EXPECT_EQ(MeanPlaneIntersection(away.List(), plane), nullptr);

  Rays one;
  one.Add(v3DPoint(1, 2, 0), v3DVector(0, 0, 1));
  ExpectXYZ(*MeanPlaneIntersection(one.List(), plane), 1, 2, 3, 1e-12);

  Rays mixed;
  mixed.Add(v3DPoint(1, 2, 0), v3DVector(0, 0, 1));
  mixed.Add(v3DPoint(0, 0, 0), v3DVector(0, 0, -1));  // behind its origin: left out
  mixed.Add(v3DPoint(3, 0, 1), v3DVector(1, 1, 2));   // crosses at (4, 1, 3)
  mixed.Add(v3DPoint(0, 0, 3), v3DVector(0, 1, 1));   // at its origin: left out
  ExpectXYZ(*MeanPlaneIntersection(mixed.List(), plane), 2.5, 1.5, 3, 1e-12);
}

TEST(FindPointNearTest, FirstEntryWithinTheTolerance) {
  Rays rays;
  rays.Add(v3DPoint(5, 0, 0), v3DVector(1, 0, 0));
  rays.Add(v3DPoint(0.005, 0, 0), v3DVector(0, 1, 0));
  rays.Add(v3DPoint(0, 0.002, 0), v3DVector(0, 0, 1));
  const vLine3d item(v3DPoint(0, 0, 0), v3DVector(1, 1, 1));
  EXPECT_EQ(FindPointNear(rays.List(), item, 0.01), rays.At(1));
  EXPECT_EQ(FindPointNear(rays.List(), item, 0.003), rays.At(2));
  EXPECT_EQ(FindPointNear(rays.List(), item, 0.002), nullptr);  // strictly below
  EXPECT_EQ(FindPointNear(vLinkedList<vLine3d>(), item, 1.0), nullptr);
}

}  // namespace

}  // namespace ray_meeting_test
