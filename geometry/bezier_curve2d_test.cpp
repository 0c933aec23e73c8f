/*
 * Checks the free-form curve, its walker and single segments against results obtained another way:
 * a separate cubic formula, finite differences, roots worked out by hand. Most curves are built by
 * reading a handwritten archive record, which makes the expected numbers exact, so a fault in
 * loading can make tests of other operations fail as well. The shared ten-point curve has three
 * segments and runs from parameter 0 to 3.
 */
#include "geometry/bezier_curve2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/line2d.h"
#include "platform/archive.h"

namespace bezier_curve2d_test {

namespace {

// A curve whose control points are read back from an archive record, so the
// test sets them exactly.
vBezierCurve2d CurveWith(const std::vector<v2DVector>& points) {
  // Writes the version 1 layout that Serialize reads: version, closed word, count, then x and y of
  // each point. The types must match the record's widths, hence the explicit int16_t and int32_t.
  vArchive out;
  out << int16_t{1} << int16_t{0} << static_cast<int32_t>(points.size());
  for (const v2DVector& p : points) out << p.x << p.y;
  vArchive in(out.Bytes());
  vBezierCurve2d curve;
  curve.Serialize(in);
  return curve;
}

// Three segments of a wavy curve.
const std::vector<v2DVector> kThree = {{0.0, 0.0}, {0.1, 0.3}, {0.2, 0.3}, {0.3, 0.0}, {0.4, -0.3},
                                       {0.5, -0.3}, {0.6, 0.0}, {0.7, 0.4}, {0.8, 0.2}, {0.9, 0.1}};

// Reads four control points from q onwards. The local parameter is not held to 0..1, so it also
// serves for values beyond a segment's end.
v2DPoint Bernstein(const v2DVector* q, double u) {
  const double v = 1.0 - u;
  return v2DPoint(v * v * v * q[0].x + 3 * u * v * v * q[1].x + 3 * u * u * v * q[2].x + u * u * u * q[3].x,
                  v * v * v * q[0].y + 3 * u * v * v * q[1].y + 3 * u * u * v * q[2].y + u * u * u * q[3].y);
}

TEST(BezierCurve2d, SegmentsAndParameters) {
  const vBezierCurve2d curve = CurveWith(kThree);
  EXPECT_EQ(curve.Kind(), v2DObject::kFreeFormCurve);
  EXPECT_EQ(curve.StartParameter(), 0.0);
  EXPECT_EQ(curve.EndParameter(), 3.0);
  vBezierSegment2d seg;
  // 2.7 truncates to segment 2, which uses control points 6 to 9, hence x from 0.6 to 0.9.
  ASSERT_TRUE(curve.GetSegment(2.7, seg));
  EXPECT_EQ(seg.offset, 2.0);
  EXPECT_EQ(seg.p0.x, 0.6);
  EXPECT_EQ(seg.p3.x, 0.9);
  for (double t : {0.0, 0.5, 1.0, 1.25, 2.0, 2.99, 3.0}) {
    // At t = 3.0 the index is held to 2, which gives local 1 on the last segment, as GetSegment
    // does.
    const int i = std::min(2, static_cast<int>(t));
    const v2DPoint expected = Bernstein(&kThree[3 * i], t - i);
    EXPECT_NEAR(curve.PointAt(t).DistanceTo(expected), 0.0, 1e-15) << t;
  }

  // On two segments, 2.7 is evaluated on the last one at local 1.7.
  const vBezierCurve2d two = CurveWith({kThree.begin(), kThree.begin() + 7});
  EXPECT_EQ(two.EndParameter(), 2.0);
  ASSERT_TRUE(two.GetSegment(2.7, seg));
  EXPECT_EQ(seg.offset, 1.0);
  EXPECT_NEAR(two.PointAt(2.7).DistanceTo(Bernstein(&kThree[3], 1.7)), 0.0, 1e-15);

  const vBezierCurve2d empty;
  EXPECT_EQ(empty.EndParameter(), 0.0);
  EXPECT_FALSE(empty.GetSegment(0.5, seg));
  EXPECT_EQ(empty.NearestParameter(v2DPoint(1, 1), 0.1), 0.0);
  EXPECT_EQ(empty.SampledDistance(v2DPoint(1, 1)), 999999.0);
}

TEST(BezierCurve2d, DerivativesMatchFiniteDifferences) {
  const vBezierCurve2d curve = CurveWith(kThree);
  const double h = 1e-5;
  // No sample lies at a joint, so t - h and t + h fall in the same segment and the differences
  // never mix two cubics.
  for (double t : {0.1, 0.5, 1.3, 2.6}) {
    v2DVector d1, d2;
    curve.Derivatives(t, d1, d2);
    const v2DPoint a = curve.PointAt(t - h), b = curve.PointAt(t), c = curve.PointAt(t + h);
    EXPECT_NEAR(d1.x, (c.x - a.x) / (2 * h), 1e-7) << t;
    EXPECT_NEAR(d1.y, (c.y - a.y) / (2 * h), 1e-7) << t;
    // The tolerance is wider here because dividing by h * h = 1e-10 magnifies the rounding errors
    // of the points.
    EXPECT_NEAR(d2.x, (c.x - 2 * b.x + a.x) / (h * h), 1e-3) << t;
    EXPECT_NEAR(d2.y, (c.y - 2 * b.y + a.y) / (h * h), 1e-3) << t;
  }
}

TEST(BezierCurve2d, ReverseAndBounds) {
  vBezierCurve2d curve = CurveWith(kThree);
  const vBezierCurve2d before = curve;
  curve.Reverse();
  for (double t = 0.0; t <= 3.0; t += 0.25) {
    EXPECT_NEAR(curve.PointAt(3.0 - t).DistanceTo(before.PointAt(t)), 0.0, 1e-15) << t;
  }
  // The top -0.3 and the bottom 0.4 come from inner control points that the curve does not reach.
  // The box is therefore larger than the curve, and the loop below checks only that the curve
  // stays inside.
  const v2DRect r = curve.Bounds();
  EXPECT_EQ(r.left, 0.0);
  EXPECT_EQ(r.top, -0.3);
  EXPECT_EQ(r.right, 0.9);
  EXPECT_EQ(r.bottom, 0.4);
  for (double t = 0.0; t <= 3.0; t += 0.05) {
    const v2DPoint p = curve.PointAt(t);
    EXPECT_TRUE(p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) << t;
  }

  // With offset 4 the segment covers 4 to 5. Reversing swaps its ends but keeps that range, so 4 +
  // u matches the old 5 - u.
  vBezierSegment2d seg(v2DPoint(2, 3), v2DPoint(4, 5), v2DPoint(6, 1), v2DPoint(8, 2), 4.0);
  const vBezierSegment2d old = seg;
  seg.Reverse();
  EXPECT_EQ(seg.offset, 4.0);
  for (double u = 0.0; u <= 1.0; u += 0.125) {
    EXPECT_NEAR(seg.PointAt(4.0 + u).DistanceTo(old.PointAt(5.0 - u)), 0.0, 1e-12) << u;
  }
  const v2DRect sb = seg.Bounds();
  EXPECT_EQ(sb.left, 0.0);  // the unit square at the origin is always inside
  EXPECT_EQ(sb.top, 0.0);
  EXPECT_EQ(sb.right, 8.0);
  EXPECT_EQ(sb.bottom, 5.0);
}

TEST(CurveWalker2d, FollowsTheCurveFromAnyStart) {
  const vBezierCurve2d curve = CurveWith(kThree);
  struct Case {
    double start, end, step, firstT, lastT;
  };
  // In the last case the samples run 0.5001, 0.7501 and so on to 2.7501; the next would be 3.0001,
  // past the last segment, so the walk ends there although its range goes to 9. Where the range
  // ends on the curve, the last sample is expected at the range's end even if the steps do not
  // divide it evenly.
  const Case cases[] = {
      {0.0, 3.0, 0.1, 0.0, 3.0},     {1.0, 3.0, 0.1, 1.0001, 3.0},  {2.5, 3.0, 0.1, 2.5001, 3.0},
      {2.0, 2.6, 0.05, 2.0001, 2.6}, {0.0, 3.0, 1.5, 0.0, 3.0},     // steps longer than a segment
      {0.5, 9.0, 0.25, 0.5001, 2.7501},  // beyond the curve the walk ends with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " step " << c.step);
    auto walker = curve.NewStepper(0.0, c.start, c.end);
    v2DPoint p;
    double t = -1;
    std::vector<double> ts;
    // The cap keeps a walker that fails to stop from hanging the test.
    while (walker->Next(c.step, p, t) && ts.size() < 1000) {
      EXPECT_NEAR(p.DistanceTo(curve.PointAt(t)), 0.0, 1e-15) << t;
      ts.push_back(t);
    }
    ASSERT_FALSE(ts.empty());
    EXPECT_NEAR(ts.front(), c.firstT, 1e-12);
    EXPECT_NEAR(ts.back(), c.lastT, 1e-9);
  }
  const vBezierCurve2d empty;
  auto walker = empty.NewStepper(0.0, 0.0, 1.0);
  v2DPoint p;
  double t = 0;
  EXPECT_EQ(walker->Next(0.1, p, t), nullptr);
}

TEST(BezierCurve2d, SampledOperationsUseTheWalker) {
  const vBezierCurve2d curve = CurveWith(kThree);
  // The search samples the curve in steps of 0.01, so the answer may be off by about one step.
  EXPECT_NEAR(curve.NearestParameter(curve.PointAt(2.3), 0.01), 2.3, 0.011);
  EXPECT_NEAR(curve.NearestParameter(v2DPoint(0.9, 0.1), 0.01), 3.0, 1e-12);
  EXPECT_LT(curve.SampledDistance(curve.PointAt(1.5)), 1e-12);
  EXPECT_TRUE(curve.InsideRect(v2DRect(-0.1, -0.5, 1.0, 0.5)));
  // The left edge at 0.05 cuts off the curve's start at x = 0.
  EXPECT_FALSE(curve.InsideRect(v2DRect(0.05, -0.5, 1.0, 0.5)));

  // Tessellation: eight steps per segment.
  vLinkedList<v2DHandlePoint> list;
  curve.Tessellate(0.0, 2.0, 0.0, 0.0, list);
  // Two segments of eight steps make 16 steps, and the starting point makes 17.
  EXPECT_EQ(list.Count(), 17);
  for (const v2DHandlePoint* h : list) EXPECT_NEAR(h->DistanceTo(curve.PointAt(h->t)), 0.0, 1e-15);
  list.DeleteAll();
}

TEST(BezierSegment2d, IntersectLineSolvesTheCubic) {
  const v2DLine vertical(v2DPoint(0.35, -1), v2DPoint(0.35, 1));
  vLinkedList<v2DCurvePoint> list;
  // A straight two-point segment: its cubic term along the normal is zero.
  vBezierCurve2d straight;
  straight.Fit(std::vector<v2DVector>{{0.1, 0.2}, {0.7, 0.5}}, 1e-5, false);
  EXPECT_EQ(straight.IntersectLine(vertical, list, 0.01, -1.0, 2.0), 1);
  ASSERT_EQ(list.Count(), 1);
  // The line lies 0.25 along an x extent of 0.6, so t = 0.25 / 0.6 and y = 0.2 + 0.3 * t = 0.325.
  EXPECT_NEAR(list.First()->x, 0.35, 1e-12);
  EXPECT_NEAR(list.First()->y, 0.325, 1e-12);
  EXPECT_NEAR(list.First()->t, 0.25 / 0.6, 1e-12);
  // IntersectLine returns the count of the whole list, so the list must be emptied before each new
  // check.
  list.DeleteAll();

  // An S segment that crosses a line three times.
  const vBezierSegment2d s(v2DPoint(0, 0), v2DPoint(1, 2), v2DPoint(2, -2), v2DPoint(3, 0), 0.0);
  const v2DLine axis(v2DPoint(-1, 0), v2DPoint(4, 0));
  // The height of this segment is 6u(1 - u)(1 - 2u), which is zero at u = 0, 0.5 and 1. The wide
  // window lets both end crossings count.
  EXPECT_EQ(s.IntersectLine(axis, list, 0.0, -1.0, 2.0), 3);
  for (const v2DCurvePoint* p : list) {
    EXPECT_NEAR(p->y, 0.0, 1e-12);
    EXPECT_NEAR(s.PointAt(p->t).DistanceTo(*p), 0.0, 1e-15);
  }
  list.DeleteAll();
  // The end crossings (u = 0 and 1) count only strictly inside the window.
  EXPECT_EQ(s.IntersectLine(axis, list, 0.0, 0.0, 1.0), 1);
  EXPECT_NEAR(list.First()->t, 0.5, 1e-12);
  list.DeleteAll();
  const vBezierSegment2d shifted(s.p0, s.p1, s.p2, s.p3, 4.0);
  EXPECT_EQ(shifted.IntersectLine(axis, list, 0.0, 3.9, 5.1), 3);
  std::vector<double> ts;
  for (const v2DCurvePoint* p : list) ts.push_back(p->t);
  // Sorted so that the check does not depend on the order in which the roots are found.
  std::sort(ts.begin(), ts.end());
  EXPECT_NEAR(ts[0], 4.0, 1e-12);
  EXPECT_NEAR(ts[1], 4.5, 1e-12);
  EXPECT_NEAR(ts[2], 5.0, 1e-12);
  list.DeleteAll();

  // On a curve every segment near the window takes part.
  const vBezierCurve2d curve = CurveWith(kThree);
  const v2DLine level(v2DPoint(-1, 0.1), v2DPoint(2, 0.1));
  // The first segment crosses the level near 0.127 and 0.873, the second stays below it, and the
  // third crosses near 2.1. The third also ends on the level at t = 3, but that lies on the
  // window's edge and does not count.
  EXPECT_EQ(curve.IntersectLine(level, list, 0.0, 0.0, 3.0), 3);
  for (const v2DCurvePoint* p : list) EXPECT_NEAR(curve.PointAt(p->t).y, 0.1, 1e-12);
  list.DeleteAll();
  // The first segment rises through the level and comes down again.
  EXPECT_EQ(curve.IntersectLine(level, list, 0.0, 0.0, 0.9), 2);
  for (const v2DCurvePoint* p : list) EXPECT_LT(p->t, 0.9);
  list.DeleteAll();
}

TEST(BezierCurve2d, ArchiveRecordRoundTrips) {
  vBezierCurve2d curve = CurveWith(kThree);
  curve.closed = 1;
  vArchive out;
  curve.Serialize(out);
  // Version, closed word and count take 8 bytes and the ten points 160, so 168 in all.
  ASSERT_EQ(out.Bytes().size(), 2u + 2 + 4 + 16 * kThree.size());
  vArchive in(out.Bytes());
  vBezierCurve2d back;
  back.Serialize(in);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(back.closed, 1);
  ASSERT_EQ(back.ControlPoints().size(), kThree.size());
  for (std::size_t i = 0; i < kThree.size(); ++i) {
    EXPECT_EQ(back.ControlPoints()[i].x, kThree[i].x);
    EXPECT_EQ(back.ControlPoints()[i].y, kThree[i].y);
  }

  // Version 0 has no closed word; points are added to those already held.
  vArchive old;
  old << int16_t{0} << int32_t{1} << 0.5 << 0.25;
  vArchive oldIn(old.Bytes());
  back.Serialize(oldIn);
  // The closed word is still 1 from the record read before, as a version 0 record leaves it alone.
  EXPECT_EQ(back.closed, 1);
  EXPECT_EQ(back.ControlPoints().size(), kThree.size() + 1);
  EXPECT_EQ(back.ControlPoints().back().y, 0.25);

  // Damaged records: a negative count, a count beyond the data, a cut record.
  for (int32_t count : {-1, 1000000000, 3}) {
    vArchive bad;
    bad << int16_t{1} << int16_t{0} << count << 0.5 << 0.25;
    vArchive badIn(bad.Bytes());
    vBezierCurve2d target;
    EXPECT_THROW(target.Serialize(badIn), vArchiveError) << count;
    EXPECT_TRUE(target.ControlPoints().empty());
  }
}

}  // namespace

}  // namespace bezier_curve2d_test
