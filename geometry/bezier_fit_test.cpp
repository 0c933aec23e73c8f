/*
 * Checks curve fitting from outside, through vBezierCurve2d: a test hands over points and an
 * error, then measures the control points or the curve that results. ExpectChain comes first after
 * most fits, because the later distance and segment checks assume a well-formed chain whose end
 * parameter is its segment count. DistanceToCurve then compares lengths, so tests use the square
 * root of the error they passed in. The inputs run from known cubics and a closed ellipse to
 * empty, repeated and self-crossing points.
 */
#include "geometry/bezier_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/bezier_curve2d.h"

namespace bezier_fit_test {

namespace {

// Uses the Bernstein weights directly, whereas the fitter evaluates by repeated interpolation, so
// the expected points do not depend on the code under test.
v2DVector Cubic(const v2DVector b[4], double u) {
  const double v = 1.0 - u;
  const double w[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
  v2DVector p;
  for (int i = 0; i < 4; ++i) p = p.Plus(Scaled(w[i], b[i]));
  return p;
}

// Smallest distance from p to a dense sampling of the curve.
double DistanceToCurve(const vBezierCurve2d& curve, const v2DVector& p) {
  // Sampling grows with the curve: 4000 steps for each segment, so three segments get 12000. The
  // sampled minimum can only overstate the true distance, which errs towards failing a test.
  const double end = curve.EndParameter();
  const int samples = static_cast<int>(4000 * end);
  double best = 1e300;
  for (int i = 0; i <= samples; ++i) {
    const v2DPoint q = curve.PointAt(end * i / samples);
    best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
  }
  return best;
}

// A chain of k segments shares its joints and so has 3k + 1 points: three segments give 10 points
// and an end parameter of 3. The size is asserted first because n is unsigned and n - 1 would wrap
// for an empty curve.
void ExpectChain(const vBezierCurve2d& curve) {
  const auto n = curve.ControlPoints().size();
  ASSERT_GE(n, 4u);
  EXPECT_EQ((n - 1) % 3, 0u);
  EXPECT_EQ(curve.EndParameter(), static_cast<double>((n - 1) / 3));
  for (const v2DVector& p : curve.ControlPoints()) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

// The chord is (0.6, 0.3), so each third adds (0.2, 0.1): the inner points land at (0.3, 0.3) and
// (0.5, 0.4).
TEST(BezierFit, TwoPointsGiveThirdsAlongTheChord) {
  const std::vector<v2DVector> d = {{0.1, 0.2}, {0.7, 0.5}};
  vBezierCurve2d curve;
  curve.Fit(d, 2e-5, false);
  ASSERT_EQ(curve.ControlPoints().size(), 4u);
  const auto& c = curve.ControlPoints();
  EXPECT_NEAR(c[1].x, 0.3, 1e-15);
  EXPECT_NEAR(c[1].y, 0.3, 1e-15);
  EXPECT_NEAR(c[2].x, 0.5, 1e-15);
  EXPECT_NEAR(c[2].y, 0.4, 1e-15);
  EXPECT_EQ(c[3].x, 0.7);
}

// On a straight line the chord-length parameters equal s, so one evenly spaced cubic meets the
// uneven points up to rounding and no split is needed.
TEST(BezierFit, PointsOnALineGiveOneStraightSegment) {
  std::vector<v2DVector> d;
  for (double s : {0.0, 0.1, 0.35, 0.4, 0.8, 1.0}) d.emplace_back(0.2 + 0.6 * s, 0.1 + 0.3 * s);
  vBezierCurve2d curve;
  curve.Fit(d, 2e-5, false);
  ExpectChain(curve);
  ASSERT_EQ(curve.ControlPoints().size(), 4u);
  for (const v2DVector& p : curve.ControlPoints()) {
    // The cross product with the line's direction is zero for a point on the line, wherever along
    // it the point lies.
    EXPECT_NEAR(Cross(v2DVector(0.6, 0.3), v2DVector(p.x - 0.2, p.y - 0.1)), 0.0, 1e-12);
  }
}

TEST(BezierFit, RefitsSampledKnownCubicsWithinTheError) {
  struct Case {
    std::string name;
    v2DVector b[4];
    double error;  // a squared distance
    int samples;
    int mostSegments;
  };
  // The fitter refines only while the worst squared error lies between error and error squared.
  // With 2e-5 that range is empty, so a miss splits at once; with 4.0 it runs from 4 to 16.
  const Case cases[] = {
      {"arch", {{0.1, 0.8}, {0.3, 0.2}, {0.7, 0.2}, {0.9, 0.8}}, 2e-5, 25, 8},
      {"s curve", {{0.1, 0.1}, {0.9, 0.2}, {0.1, 0.8}, {0.9, 0.9}}, 2e-5, 30, 6},
      // One segment on chord-length parameters misses by 0.00236 (squared),
      // worked out separately: below this error it is a single segment.
      {"loose arch", {{0.1, 0.8}, {0.3, 0.2}, {0.7, 0.2}, {0.9, 0.8}}, 5e-3, 25, 1},
      {"tight s curve", {{0.1, 0.1}, {0.9, 0.2}, {0.1, 0.8}, {0.9, 0.9}}, 1e-7, 40, 20},
      // In pixels an error above 1 lets the Newton refinement run.
      {"pixel arch", {{10, 80}, {30, 20}, {70, 20}, {90, 80}}, 4.0, 25, 3},
      {"pixel s curve", {{10, 10}, {90, 20}, {10, 80}, {90, 90}}, 2.0, 30, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<v2DVector> d;
    // Dividing by samples - 1 puts the last sample at u = 1, so both ends of the cubic are among
    // the points.
    for (int i = 0; i < c.samples; ++i) d.push_back(Cubic(c.b, static_cast<double>(i) / (c.samples - 1)));
    vBezierCurve2d curve;
    curve.Fit(d, c.error, false);
    ExpectChain(curve);
    EXPECT_LE(curve.EndParameter(), c.mostSegments);
    const auto& cp = curve.ControlPoints();
    // Exact equality holds because end points are copied into the segments and never solved for.
    EXPECT_EQ(cp.front().x, d.front().x);
    EXPECT_EQ(cp.back().y, d.back().y);
    for (const v2DVector& p : d) EXPECT_LT(DistanceToCurve(curve, p), std::sqrt(c.error)) << p.x << "," << p.y;
    // The fitted curve follows the original between the samples too.
    for (int i = 0; i <= 200; ++i) {
      // The fit constrains the curve only at the samples, so between them twice the distance is
      // allowed. This catches a bulge that passes the check on the points alone.
      const v2DPoint q = curve.PointAt(curve.EndParameter() * i / 200.0);
      double best = 1e300;
      for (int j = 0; j <= 2000; ++j) {
        const v2DVector o = Cubic(c.b, j / 2000.0);
        best = std::min(best, std::hypot(o.x - q.x, o.y - q.y));
      }
      EXPECT_LT(best, 2.0 * std::sqrt(c.error)) << i;
    }
  }
}

TEST(BezierFit, ClosedFitIsSmoothWhereItCloses) {
  vLinkedList<v2DPoint> points;
  std::vector<std::unique_ptr<v2DPoint>> owned;
  for (int i = 0; i < 12; ++i) {
    const double a = 2 * 3.14159265358979 * i / 12;
    // Each point has its own allocation, so the raw pointers in the list stay valid while the
    // vector grows.
    owned.push_back(std::make_unique<v2DPoint>(0.5 + 0.3 * std::cos(a), 0.5 + 0.2 * std::sin(a)));
    points.AddTail(owned.back().get());
  }
  vBezierCurve2d curve;
  curve.FitThroughPoints(points, 1e-6, true);
  ExpectChain(curve);
  EXPECT_TRUE(curve.IsClosed());
  const auto& c = curve.ControlPoints();
  const std::size_t n = c.size();
  // The list names each of the twelve points once, yet the ends must coincide, so the closing
  // point has to come from the fit.
  EXPECT_NEAR(c.front().x, c.back().x, 1e-15);
  EXPECT_NEAR(c.front().y, c.back().y, 1e-15);
  // Both handles point away from the joint; opposite directions mean the curve passes through it
  // without a corner. Handle lengths may differ.
  const v2DDirection start(c[1].Minus(c[0]));
  const v2DDirection end(c[n - 2].Minus(c[n - 1]));
  EXPECT_NEAR(start.x, -end.x, 1e-12);
  EXPECT_NEAR(start.y, -end.y, 1e-12);
  for (const auto& p : owned) EXPECT_LT(DistanceToCurve(curve, v2DVector(p->x, p->y)), 1e-3);
}

TEST(BezierFit, TooFewPointsLeaveTheCurveEmpty) {
  vBezierCurve2d curve;
  // Two points are enough for a segment. This fit also fills the curve, so the empty results below
  // show that old control points are dropped.
  curve.Fit(std::vector<v2DVector>{{0, 0}, {1, 1}}, 1e-5, false);
  ASSERT_EQ(curve.ControlPoints().size(), 4u);
  vLinkedList<v2DPoint> none;
  curve.FitThroughPoints(none, 1e-5, false);
  EXPECT_TRUE(curve.ControlPoints().empty());
  EXPECT_EQ(curve.EndParameter(), 0.0);
  v2DPoint one(0.5, 0.5);
  vLinkedList<v2DPoint> single;
  single.AddTail(&one);
  curve.FitThroughPoints(single, 1e-5, true);
  EXPECT_TRUE(curve.ControlPoints().empty());
  // The 7s act as a marker: evaluating an empty curve must leave the output as it was.
  v2DPoint untouched(7, 7);
  curve.PointAt(0.5, untouched);
  EXPECT_EQ(untouched.x, 7.0);
}

TEST(BezierFit, AwkwardInputStaysFinite) {
  vBezierCurve2d curve;
  // The same point over and over.
  curve.Fit(std::vector<v2DVector>(5, v2DVector(0.3, 0.3)), 1e-5, false);
  // The chord length is zero here, and dividing by it would give NaN parameters; the fitter takes
  // its thirds path instead.
  ExpectChain(curve);
  // A curve that passes through one of its own points keeps its order.
  const std::vector<v2DVector> loop = {{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.1}, {0.9, 0.9}, {0.5, 0.5}, {0.1, 0.9}};
  curve.Fit(loop, 1e-8, false);
  ExpectChain(curve);
  for (const v2DVector& p : loop) EXPECT_LT(DistanceToCurve(curve, p), 1e-4);
  // If a segment starting at the second visit to (0.5, 0.5) were inserted after the first, the
  // chain would no longer end at the last point.
  EXPECT_NEAR(curve.PointAt(curve.EndParameter()).y, 0.9, 1e-12);
  // More points than one span used to take.
  std::vector<v2DVector> many;
  for (int i = 0; i < 1500; ++i) many.emplace_back(i / 1500.0, 0.5 + 0.2 * std::sin(i / 100.0));
  curve.Fit(many, 1e-6, false);
  ExpectChain(curve);
  for (int i = 0; i < 1500; i += 37) EXPECT_LT(DistanceToCurve(curve, many[i]), 1e-3);
}

}  // namespace

}  // namespace bezier_fit_test
