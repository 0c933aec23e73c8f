/*
 * Checks both closest-approach functions on lines whose answers can be worked out by hand, and on
 * parallel lines. Outputs start at a sentinel, so the tests can tell a written result from one
 * left alone. One further test uses no tabulated answers and instead checks the geometric
 * conditions that a closest pair must meet.
 */
#include "geometry/closest_approach.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shape3d.h"

namespace closest_approach_test {

namespace {

// No case yields this value, so exact equality with it afterwards shows that an output was not
// written.
constexpr double kUntouched = 12345.0;

TEST(LineLineClosestApproach, KnownAnswers) {
  struct Case {
    const char* name;
    v3DPoint p1;
    v3DVector d1;
    v3DPoint p2;
    v3DVector d2;
    double distance, t1, t2;
  };
  // h² + h² = 1, so (h, h, 0) and (h, -h, 0) are unit vectors at right angles and their parameters
  // are true distances.
  const double h = std::sqrt(0.5);
  // In the first case w = (0, 1, 1) and n = d1 × d2 = (0, -1, 0). Then (w × d2) · n = 0 gives t1 =
  // 0, and (w × d1) · n = -1 gives t2 = -1, a point behind the second line's origin.
  const Case cases[] = {
      {"skew axes", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, 1, 0, -1},
      {"meeting lines", {1, 1, 0}, {1, 0, 0}, {3, 0, 0}, {0, 1, 0}, 0, 2, 1},
      // Closest at x = 5 on the first and at s = -0.5 on the second:
      // |(3 + s, -2 + s)| is least there, 2.5·√2.
      {"skew diagonal", {0, 0, 0}, {1, 0, 0}, {5, 3, -2}, {0, 1, 1}, 2.5 * std::sqrt(2.0), 5, -0.5},
      // Parameters are in the directions' own lengths.
      {"long directions", {0, 0, 0}, {2, 0, 0}, {5, 3, -2}, {0, 4, 4}, 2.5 * std::sqrt(2.0), 2.5,
       -0.125},
      {"unit diagonals", {0, 0, 1}, {h, h, 0}, {0, 0, -1}, {h, -h, 0}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = kUntouched, t2 = kUntouched;
    const double d = LineLineClosestApproach(c.p1, c.d1, c.p2, c.d2, t1, t2);
    EXPECT_NEAR(d, c.distance, 1e-12);
    EXPECT_NEAR(t1, c.t1, 1e-12);
    EXPECT_NEAR(t2, c.t2, 1e-12);
  }
}

TEST(LineLineClosestApproach, ParallelLinesLeaveTheOutputs) {
  struct Case {
    const char* name;
    v3DVector d1, d2;
  };
  // With unit directions the limit on |d1 × d2|² = sin² of the angle is 1e-11.
  const double tiny = 1e-6;  // sin² = 1e-12: parallel
  // A zero direction makes the cross product zero as well, so it takes the same early return as
  // truly parallel lines.
  const Case cases[] = {
      {"same direction, other length", {1, 0, 0}, {2, 0, 0}},
      {"opposite", {0, 1, 0}, {0, -3, 0}},
      {"zero direction", {0, 0, 0}, {1, 0, 0}},
      {"within the limit", {1, 0, 0}, {std::cos(tiny), std::sin(tiny), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t1 = kUntouched, t2 = kUntouched;
    // The two origins are one unit apart, so the lines are distinct; -1 is a marker here, not a
    // distance. It is returned as a literal, which is why exact comparison works.
    EXPECT_EQ(LineLineClosestApproach({0, 0, 0}, c.d1, {0, 1, 0}, c.d2, t1, t2), -1.0);
    EXPECT_EQ(t1, kUntouched);
    EXPECT_EQ(t2, kUntouched);
  }
  // Ten times the angle is beyond the limit (sin² = 1e-10).
  double t1 = kUntouched, t2 = kUntouched;
  // Both lines cross the z axis at their own origins, so the closest points are those origins: the
  // distance is 1 and t1 is written as 0.
  EXPECT_GT(LineLineClosestApproach({0, 0, 0}, {1, 0, 0}, {0, 0, 1},
                                    {std::cos(1e-5), std::sin(1e-5), 0}, t1, t2),
            0.0);
  EXPECT_NE(t1, kUntouched);
}

// The shortest join of two skew lines is perpendicular to both, so this holds for any valid input.
// The directions here are neither unit vectors nor at right angles to each other, which keeps
// special cases from hiding an error.
TEST(LineLineClosestApproach, ClosestPointsJoinAtRightAngles) {
  const v3DPoint p1(1, -2, 0.5), p2(-3, 4, 2);
  const v3DVector d1(0.3, 1.1, -0.7), d2(2, -0.5, 1.5);
  double t1 = 0, t2 = 0;
  const double d = LineLineClosestApproach(p1, d1, p2, d2, t1, t2);
  const v3DPoint q1 = p1.Plus(v3DVector::Scaled(t1, d1));
  const v3DPoint q2 = p2.Plus(v3DVector::Scaled(t2, d2));
  const v3DVector join = q2.Minus(q1);
  EXPECT_NEAR(v3DVector::Dot(join, d1), 0, 1e-12);
  EXPECT_NEAR(v3DVector::Dot(join, d2), 0, 1e-12);
  EXPECT_NEAR(join.Length(), d, 1e-12);
  // Compared with the distance written as |w · n| / |n|.
  const v3DVector n = v3DVector::Cross(d1, d2);
  // This form needs neither t1 nor t2: it projects the vector between the origins onto the common
  // normal, giving an independent check on the distance.
  EXPECT_NEAR(d, std::fabs(v3DVector::Dot(p2.Minus(p1), n)) / n.Length(), 1e-12);
}

TEST(ClosestApproachOfLines, DistanceParametersAndMidpoint) {
  struct Case {
    const char* name;
    v3DPoint o1;
    v3DVector d1;
    v3DPoint o2;
    v3DVector d2;
    double distance, t1, t2;
    v3DPoint midpoint;
  };
  // In the last case the closest points are (5, 0, 0) and (5, 2.5, -2.5), hence the midpoint (5,
  // 1.25, -1.25). Where the lines meet, the midpoint is the meeting point itself.
  const Case cases[] = {
      {"skew axes", {0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 0, 1}, 1, 0, -1, {0, 0.5, 0}},
      {"meeting lines", {1, 1, 0}, {1, 0, 0}, {3, 0, 0}, {0, 1, 0}, 0, 2, 1, {3, 1, 0}},
      // The line keeps its direction as given, so t is in that length.
      {"long direction", {0, 0, 0}, {2, 0, 0}, {5, 3, -2}, {0, 1, 1}, 2.5 * std::sqrt(2.0), 2.5,
       -0.5, {5, 1.25, -1.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const vLine3d a(c.o1, c.d1), b(c.o2, c.d2);
    v3DPoint mid(kUntouched, kUntouched, kUntouched);
    double t1 = kUntouched, t2 = kUntouched;
    EXPECT_NEAR(ClosestApproachOfLines(a, b, mid, t1, t2), c.distance, 1e-12);
    EXPECT_NEAR(t1, c.t1, 1e-12);
    EXPECT_NEAR(t2, c.t2, 1e-12);
    EXPECT_NEAR(mid.x, c.midpoint.x, 1e-12);
    EXPECT_NEAR(mid.y, c.midpoint.y, 1e-12);
    EXPECT_NEAR(mid.z, c.midpoint.z, 1e-12);
  }
}

// Parallel lines have no single closest pair, so the midpoint must stay as it was along with the
// parameters.
TEST(ClosestApproachOfLines, ParallelLinesLeaveTheOutputs) {
  const vLine3d a(v3DPoint(0, 0, 0), v3DVector(1, 0, 0));
  const vLine3d b(v3DPoint(0, 1, 0), v3DVector(2, 0, 0));
  v3DPoint mid(kUntouched, kUntouched, kUntouched);
  double t1 = kUntouched, t2 = kUntouched;
  EXPECT_EQ(ClosestApproachOfLines(a, b, mid, t1, t2), -1.0);
  EXPECT_EQ(t1, kUntouched);
  EXPECT_EQ(t2, kUntouched);
  EXPECT_EQ(mid.x, kUntouched);
  EXPECT_EQ(mid.y, kUntouched);
  EXPECT_EQ(mid.z, kUntouched);
}

}  // namespace

}  // namespace closest_approach_test
