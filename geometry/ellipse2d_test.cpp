/*
 * Checks the ellipse against independent ground truth. Fit tests sample points from an ellipse
 * with known radii and tilt, hand them to the fit, and measure the result through its axes, since
 * the fit may return the same curve with the axes exchanged or reversed. Other tests set the
 * public fields directly and then call one operation, or seed fields with odd values first to show
 * which ones an operation leaves alone. The record test feeds the bytes it stored back in whole,
 * as an older version, and cut short.
 */
#include "geometry/ellipse2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/line2d.h"
#include "platform/archive.h"

namespace ellipse2d_test {

namespace {

// Full precision pi, unlike kFullTurn, which is about 1e-7 short of two pi; checks that mix the
// two need a looser tolerance.
constexpr double kPi = std::numbers::pi;

// The ground truth: an ellipse given by centre, radii and the tilt of its r1 axis in degrees.
struct KnownEllipse {
  double cx, cy, r1, r2, angleDegrees;

  // s is the ellipse parameter, not the polar angle of the point: the point is built on untilted
  // axes, then turned by the tilt and moved to the centre.
  v2DPoint At(double s) const {
    const double a = angleDegrees * kPi / 180.0;
    const double u = r1 * std::cos(s);
    const double v = r2 * std::sin(s);
    return v2DPoint(cx + u * std::cos(a) - v * std::sin(a), cy + u * std::sin(a) + v * std::cos(a));
  }
};

// How far q is from lying on the ellipse: | [axis1 axis2]^-1 (q - centre) | - 1.
double ConicResidual(const vEllipse2d& e, const v2DPoint& q) {
  // Solves q - centre = c * axis1 + s * axis2 by Cramer's rule. On the curve c and s are a cosine
  // and sine, so their hypot is 1. The axes must not be parallel, or det is 0. The result is
  // relative to the ellipse's size, so one tolerance serves radii of 0.05 and of 40.
  const double det = e.axis1.x * e.axis2.y - e.axis2.x * e.axis1.y;
  const double dx = q.x - e.centre.x;
  const double dy = q.y - e.centre.y;
  const double c = (dx * e.axis2.y - e.axis2.x * dy) / det;
  const double s = (e.axis1.x * dy - dx * e.axis1.y) / det;
  return std::hypot(c, s) - 1.0;
}

TEST(Ellipse2d, DefaultIsWholeUnitCircle) {
  const vEllipse2d e;
  EXPECT_EQ(e.Kind(), v2DObject::kEllipse);
  EXPECT_TRUE(e.IsClosed());
  EXPECT_EQ(e.StartParameter(), 0.0);
  // Written out instead of using kFullTurn, so that a change to the constant fails here.
  EXPECT_EQ(e.EndParameter(), 6.2831852);
  EXPECT_NEAR(e.PointAt(kPi / 2).y, 1.0, 1e-15);
  // Parameters past the full turn come round once.
  EXPECT_NEAR(e.PointAt(6.2831852 + 0.5).x, std::cos(0.5), 1e-15);
  EXPECT_NEAR(e.Curvature(1.0), 1.0, 1e-12);
  EXPECT_NEAR(e.TangentAt(0.0).y, 1.0, 1e-15);
}

TEST(Ellipse2d, FitRecoversKnownEllipses) {
  const KnownEllipse cases[] = {
      {0.5, 0.5, 0.3, 0.1, 0.0},   {0.4, 0.6, 0.3, 0.1, 45.0},  // 45 degrees: equal A and C
      {0.2, 0.3, 0.05, 0.2, -45.0}, {0.7, 0.2, 0.25, 0.15, 30.0},
      {0.5, 0.5, 0.2, 0.2, 0.0},   {100, 200, 40, 25, 120.0},
  };
  for (const KnownEllipse& k : cases) {
    SCOPED_TRACE(testing::Message() << "r " << k.r1 << "/" << k.r2 << " at " << k.angleDegrees);
    vEllipse2d e;
    // An arbitrary value that only a non-circular fit may overwrite.
    e.rotation = 0.125;
    // No two parameters lie half a turn apart: opposite points give the same squared terms and
    // would make the system singular.
    const v2DPoint pts[3] = {k.At(0.3), k.At(2.0), k.At(4.1)};
    ASSERT_TRUE(e.FitFromPoints(pts, v2DPoint(k.cx, k.cy), true, 0.001));
    const double scale = std::max(k.r1, k.r2);
    // Compared as smaller and larger because axis1 may be either principal axis: the sign of the
    // determinant, which depends on the order of the points, shifts the fitted angle by a quarter
    // turn.
    EXPECT_NEAR(std::min(e.radius1, e.radius2), std::min(k.r1, k.r2), 1e-9 * scale);
    EXPECT_NEAR(std::max(e.radius1, e.radius2), std::max(k.r1, k.r2), 1e-9 * scale);
    for (double s = 0.0; s < 6.28; s += 0.5) EXPECT_NEAR(ConicResidual(e, k.At(s)), 0.0, 1e-9) << s;
    EXPECT_NEAR(Dot(e.axis1, e.axis2), 0.0, 1e-9 * scale * scale);
    if (k.r1 != k.r2) {
      // axis1 lies along one of the true axes, and rotation is its angle.
      const double a = k.angleDegrees * kPi / 180.0;
      // Cross vanishes when axis1 is parallel to the true r1 axis and Dot when it is
      // perpendicular, so one of the two must be near 0.
      const double along = std::fabs(Cross(e.axis1, v2DVector(std::cos(a), std::sin(a))));
      const double across = std::fabs(Dot(e.axis1, v2DVector(std::cos(a), std::sin(a))));
      EXPECT_NEAR(std::min(along, across), 0.0, 1e-9 * scale);
      // The tangent of rotation equals y / x of axis1, written as products so that a vertical axis
      // needs no division.
      EXPECT_NEAR(std::sin(e.rotation) * e.axis1.x, std::cos(e.rotation) * e.axis1.y, 1e-9 * scale);
    } else {
      EXPECT_EQ(e.rotation, 0.125);  // a circle keeps the rotation it had
    }
    EXPECT_EQ(e.startAngle, 0.0);
    EXPECT_EQ(e.endAngle, 6.2831852);
    EXPECT_TRUE(e.IsClosed());
  }
}

// Each set makes the 3x3 system singular in its own way. Offsets (0.2, 0.1) and (-0.2, -0.1) give
// equal rows up to rounding, a point at the centre gives a row of zeros, and a repeated point
// gives the same row twice.
TEST(Ellipse2d, DegenerateFitIsRefused) {
  const v2DPoint centre(0.5, 0.5);
  const v2DPoint mirrored[3] = {{0.7, 0.6}, {0.3, 0.4}, {0.5, 0.8}};  // two points opposite through the centre
  const v2DPoint atCentre[3] = {{0.5, 0.5}, {0.7, 0.6}, {0.5, 0.8}};
  const v2DPoint same[3] = {{0.7, 0.6}, {0.7, 0.6}, {0.5, 0.8}};
  for (const auto* pts : {mirrored, atCentre, same}) {
    vEllipse2d e;
    // The call asks for a closed ellipse, so a flag still 0 afterwards shows that nothing was
    // written before the refusal.
    e.closed = 0;
    EXPECT_FALSE(e.FitFromPoints(pts, centre, true, 0.01));
    EXPECT_EQ(e.centre.x, 0.0);
    EXPECT_EQ(e.radius1, 1.0);
    EXPECT_EQ(e.axis2.y, 1.0);
    EXPECT_EQ(e.closed, 0);
  }
}

TEST(Ellipse2d, ArcRunsFromFirstThroughSecondToThird) {
  const KnownEllipse k{0.5, 0.5, 0.3, 0.15, 45.0};
  struct Case {
    double s0, s1, s2;
  };
  const Case cases[] = {
      {0.5, 1.2, 2.0}, {2.0, 1.2, 0.5},  // both senses
      {5.8, 0.3, 1.0}, {1.0, 0.3, 5.8},  // across parameter 0
      {1.0, 3.0, 5.0}, {5.0, 3.0, 1.0},  // more than half round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s0 << " " << c.s1 << " " << c.s2);
    const v2DPoint pts[3] = {k.At(c.s0), k.At(c.s1), k.At(c.s2)};
    vEllipse2d e;
    ASSERT_TRUE(e.FitFromPoints(pts, v2DPoint(k.cx, k.cy), false, 0.001));
    EXPECT_FALSE(e.IsClosed());
    EXPECT_LT(e.startAngle, e.endAngle);
    // A point moves at most the long radius times the change of parameter, so this is the farthest
    // it can travel in one sampling step.
    const double tol = 0.001 * 0.3;
    EXPECT_LT(e.PointAt(e.startAngle).DistanceTo(pts[0]), tol);
    EXPECT_LT(e.PointAt(e.endAngle).DistanceTo(pts[2]), tol);
    // The arc passes the middle point and spans the same angle as the
    // true arc from first to third through the second.
    EXPECT_LT(e.SampledDistance(pts[1]), 0.02 * 0.3);
    // The fitted parameter differs from s only by quarter turns and direction, so spans can be
    // compared. When s1 is not between s0 and s2 the arc goes through parameter 0: for 5.8, 0.3,
    // 1.0 the difference 4.8 becomes 6.283 - 4.8 = 1.483.
    double span = std::fabs(c.s2 - c.s0);
    const bool throughZero = (c.s1 > std::max(c.s0, c.s2)) || (c.s1 < std::min(c.s0, c.s2));
    if (throughZero) span = 2 * kPi - span;
    EXPECT_NEAR(e.endAngle - e.startAngle, span, 0.01);
  }
}

// On the unfitted axes the points sit at about 0, 4.71 and 4.07, so the third comes before the
// second and axis1 is negated. The curve is then (-cos t, sin t), and the arc runs from about
// 3.142 to 5.356. Its middle is the point at polar angle -1.107, half of the clockwise sweep of
// 2.214.
TEST(Ellipse2d, ClockwiseArcNegatesFirstAxis) {
  const v2DPoint pts[3] = {{1, 0}, {0, -1}, {-0.6, -0.8}};  // unit circle, parameter decreasing
  vEllipse2d e;
  ASSERT_TRUE(e.FitFromPoints(pts, v2DPoint(0, 0), false, 0.001));
  EXPECT_NEAR(e.axis1.x, -1.0, 1e-12);
  EXPECT_NEAR(e.axis2.y, 1.0, 1e-12);
  EXPECT_LT(e.startAngle, e.endAngle);
  const v2DPoint middle = e.PointAt((e.startAngle + e.endAngle) / 2);
  EXPECT_NEAR(middle.x, std::cos(-1.1071487), 2e-3);
  EXPECT_NEAR(middle.y, std::sin(-1.1071487), 2e-3);
}

TEST(Ellipse2d, SetFromAxisEndsPassesThroughBothEnds) {
  struct Case {
    v2DPoint a, b;
    double ratio, offset, radius1, radius2;
  };
  // Half of AB is 1, the offset 0.5 and the ratio held at 0.01, which gives sqrt(10001), about
  // 100.005.
  const double big = 1.0 * std::sqrt(1.0 + 4.0 * 0.25 / 0.0001);
  // In the third case the centre lies 2 off the middle of an AB of length 4, so both ends are
  // sqrt(4 + 4) away. A ratio of exactly 0 is held at -0.01, not 0.01, and a negative ratio makes
  // radius2 negative.
  const Case cases[] = {
      {{0.2, 0.5}, {0.8, 0.5}, 1.0, 0.0, 0.3, 0.3},    // the circle on AB as diameter
      {{0.5, 0.1}, {0.5, 0.7}, 0.5, 0.0, 0.3, 0.15},
      {{0, 0}, {4, 0}, 1.0, 0.5, 2.0 * std::sqrt(2.0), 2.0 * std::sqrt(2.0)},
      {{0, 0}, {2, 0}, 0.005, 0.5, big, 0.01 * big},   // small ratios are held at 0.01
      {{0, 0}, {2, 0}, 0.0, 0.5, big, -0.01 * big},
      {{0, 0}, {2, 0}, -2.0, 0.25, std::sqrt(1.0 + 0.0625), -2.0 * std::sqrt(1.0 + 0.0625)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " offset " << c.offset);
    vEllipse2d e;
    // Neither value is a default, so the checks at the end show that the angle range and the flag
    // survive.
    e.startAngle = 1.0;
    e.closed = 0;
    e.SetFromAxisEnds(c.a, c.b, c.ratio, c.offset);
    EXPECT_NEAR(e.radius1, c.radius1, 1e-9);
    EXPECT_NEAR(e.radius2, c.radius2, 1e-9);
    EXPECT_NEAR(ConicResidual(e, c.a), 0.0, 1e-9);
    EXPECT_NEAR(ConicResidual(e, c.b), 0.0, 1e-9);
    EXPECT_EQ(e.startAngle, 1.0);
    EXPECT_EQ(e.closed, 0);
  }
}

TEST(Ellipse2d, ReverseRunsTheOtherWay) {
  vEllipse2d e;
  e.centre = v2DPoint(0.5, 0.4);
  e.axis1 = v2DVector(0.2, 0.1);
  e.axis2 = v2DVector(-0.05, 0.1);
  e.startAngle = 1.0;
  e.endAngle = 2.5;
  const vEllipse2d before = e;
  e.Reverse();
  EXPECT_NEAR(e.startAngle, 6.2831852 - 2.5, 1e-15);
  EXPECT_NEAR(e.endAngle, 6.2831852 - 1.0, 1e-15);
  // Negating axis2 cancels the sign change of the sine at 2 pi - t, so the reversed curve passes
  // the same point there.
  for (double t = 1.0; t <= 2.5; t += 0.25) {
    EXPECT_NEAR(e.PointAt(2 * kPi - t).DistanceTo(before.PointAt(t)), 0.0, 1e-12) << t;
  }
  // Looser than the loop above because Reverse mirrors with kFullTurn, which is slightly less than
  // the 2 * kPi used there.
  EXPECT_NEAR(e.PointAt(e.startAngle).DistanceTo(before.PointAt(before.endAngle)), 0.0, 1e-6);
}

TEST(Ellipse2d, BoundsHoldUnitSquareAndCorners) {
  vEllipse2d e;
  e.centre = v2DPoint(3, 4);
  e.axis1 = v2DVector(1, 0);
  e.axis2 = v2DVector(0, 0.5);
  // The corners are (4, 4.5) and (2, 3.5). Only the first reaches outside the unit square the
  // rectangle starts from, so left and top stay 0.
  const v2DRect r = e.Bounds();
  EXPECT_EQ(r.left, 0.0);
  EXPECT_EQ(r.top, 0.0);
  EXPECT_EQ(r.right, 4.0);
  EXPECT_EQ(r.bottom, 4.5);
}

TEST(Ellipse2d, IntersectLineFindsCrossingsAndNearMisses) {
  vEllipse2d circle;  // unit circle
  vLinkedList<v2DCurvePoint> list;
  const v2DLine chord(v2DPoint(-2, 0.5), v2DPoint(2, 0.5));
  EXPECT_EQ(circle.IntersectLine(chord, list, 0.01, 0.0, 6.2831852), 2);
  std::vector<double> xs;
  for (const v2DCurvePoint* p : list) {
    // Two secant steps between samples 0.1 apart: close, not exact.
    EXPECT_NEAR(p->y, 0.5, 2e-3);
    EXPECT_NEAR(circle.PointAt(p->t).DistanceTo(*p), 0.0, 1e-12);
    xs.push_back(p->x);
  }
  ASSERT_EQ(xs.size(), 2u);
  // Crossings are expected in order of rising parameter: pi / 6 on the right comes before 5 pi / 6
  // on the left.
  EXPECT_NEAR(xs[0], std::sqrt(0.75), 2e-3);
  EXPECT_NEAR(xs[1], -std::sqrt(0.75), 2e-3);
  list.DeleteAll();

  // The line passes 0.002 above the top of the circle: within a tolerance of 0.01 it counts as one
  // hit, within 0.001 as none.
  const v2DLine grazing(v2DPoint(-2, 1.002), v2DPoint(2, 1.002));
  EXPECT_EQ(circle.IntersectLine(grazing, list, 0.01, 0.0, 6.2831852), 1);
  EXPECT_LT(list.First()->DistanceTo(v2DPoint(0, 1)), 0.1);
  list.DeleteAll();
  EXPECT_EQ(circle.IntersectLine(grazing, list, 0.001, 0.0, 6.2831852), 0);
}

TEST(Ellipse2d, TessellationCounts) {
  vEllipse2d e;
  e.axis1 = v2DVector(0.2, 0.0);
  e.axis2 = v2DVector(0.0, 0.1);
  e.centre = v2DPoint(0.5, 0.5);
  {
    // The short way round through 0, with the count of the requested span.
    vLinkedList<v2DHandlePoint> list;
    e.Tessellate(0.5, 6.0, 0.0, 0.0, list);
    // 44 steps of 0.125 cover the requested span of 5.5, although the way through 0 is only about
    // 0.78 long.
    EXPECT_EQ(list.Count(), 45);
    for (const v2DHandlePoint* p : list) {
      EXPECT_TRUE(p->t <= 0.5 + 1e-12 || p->t >= 6.0 - 1e-9) << p->t;
      EXPECT_NEAR(e.PointAt(p->t).DistanceTo(*p), 0.0, 1e-15);
    }
    list.DeleteAll();
  }
  {
    // An open arc is walked as asked.
    vEllipse2d arc = e;
    arc.closed = 0;
    vLinkedList<v2DHandlePoint> list;
    arc.Tessellate(0.5, 6.0, 0.0, 0.0, list);
    EXPECT_EQ(list.Count(), 45);
    EXPECT_NEAR(list.Head()->next->item->t, 0.5 + 5.5 / 44, 1e-12);
    list.DeleteAll();
  }
  {
    // At the finest level the bend between steps is above the sine
    // tolerance, so every point stays; at the coarsest level points go, the
    // ends stay, and the polyline keeps close to the curve.
    vLinkedList<v2DHandlePoint> fine;
    e.Tessellate(0.0, 3.0, 0.005, 0.05, fine);
    // 3.0 / 0.125 = 24 steps, hence 25 points when none is dropped.
    EXPECT_EQ(fine.Count(), 25);
    fine.DeleteAll();
    vLinkedList<v2DHandlePoint> list;
    e.Tessellate(0.0, 3.0, 0.045, 0.45, list);
    EXPECT_LT(list.Count(), 25);
    EXPECT_GT(list.Count(), 2);
    EXPECT_EQ(list.First()->t, 0.0);
    EXPECT_NEAR(list.Tail()->item->t, 3.0, 1e-12);
    std::vector<v2DPoint> poly;
    for (const v2DHandlePoint* p : list) poly.push_back(*p);
    double worst = 0.0;
    for (double t = 0.0; t <= 3.0; t += 0.01) {
      const v2DPoint q = e.PointAt(t);
      double nearest = 1e9;
      for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
        const v2DVector d = FromPoints(poly[i + 1], poly[i]);
        // Clamping keeps the foot of the perpendicular between the two ends, so this is the
        // distance to the segment and not to its endless line.
        const double s = std::clamp(Dot(FromPoints(q, poly[i]), d) / d.LengthSquared(), 0.0, 1.0);
        nearest = std::min(nearest, q.DistanceTo(poly[i].Plus(Scaled(s, d))));
      }
      worst = std::max(worst, nearest);
    }
    EXPECT_LT(worst, 0.045);
    list.DeleteAll();
  }
}

TEST(Ellipse2d, ArchiveRecordRoundTrips) {
  vEllipse2d e;
  e.centre = v2DPoint(0.25, 0.75);
  e.axis1 = v2DVector(0.1, 0.2);
  e.axis2 = v2DVector(-0.3, 0.05);
  e.radius1 = 0.5;
  e.radius2 = 0.125;
  e.rotation = 1.0;
  e.startAngle = 0.5;
  e.endAngle = 2.0;
  e.closed = 0;
  vArchive out;
  e.Serialize(out);
  // The version word, six doubles for centre and axes, four for radii and angles, and the closed
  // word: 84 bytes.
  ASSERT_EQ(out.Bytes().size(), 2u + 6 * 8 + 4 * 8 + 2);
  EXPECT_EQ(out.Bytes()[0], 1);
  vArchive in(out.Bytes());
  vEllipse2d back;
  back.Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.centre.y, 0.75);
  EXPECT_EQ(back.axis1.y, 0.2);
  EXPECT_EQ(back.axis2.x, -0.3);
  EXPECT_EQ(back.radius2, 0.125);
  EXPECT_EQ(back.startAngle, 0.5);
  EXPECT_EQ(back.endAngle, 2.0);
  EXPECT_EQ(back.closed, 0);
  EXPECT_EQ(back.rotation, 0.0);  // not part of the record

  // Version 0 has no closed word: the field keeps its value.
  std::vector<uint8_t> old(out.Bytes().begin(), out.Bytes().end() - 2);
  // With the last word cut off and the version set to 0, closed keeps the default 1 of the new
  // object, not the 0 that was stored.
  old[0] = 0;
  vArchive oldIn(old);
  vEllipse2d fromOld;
  fromOld.Serialize(oldIn);
  EXPECT_TRUE(oldIn.AtEnd());
  EXPECT_EQ(fromOld.closed, 1);
  EXPECT_EQ(fromOld.endAngle, 2.0);

  // 40 bytes end 6 bytes into axis2, after centre and axis1 have been read in full, so a load that
  // assigned fields as it went would change the centre.
  vArchive cut(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().begin() + 40));
  vEllipse2d untouched;
  EXPECT_THROW(untouched.Serialize(cut), vArchiveError);
  EXPECT_EQ(untouched.centre.x, 0.0);
}

}  // namespace

}  // namespace ellipse2d_test
