/*
 * Checks a 2D segment against values worked out by hand: its geometry, its sampling through
 * steppers, its crossings with lines, its tessellation and its DXF text. Several tests share one
 * constant horizontal segment on which parameter t lies at x = 10 * (1 - t), so an expected
 * parameter can be read off a coordinate. Walk drives a stepper to its end and ExpectParameters
 * compares what it gave. The DXF test first compares the text exactly and then, where Python has
 * ezdxf, has that reader parse the same text.
 */
#include "geometry/segment2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/text_stream.h"
#include "testing/test_support.h"

namespace segment2d_test {

namespace {

// Collects the parameters a stepper gives until Next returns null. The cap of 100 makes a stepper
// that never ends fail on the count instead of hanging the test.
std::vector<double> Walk(vCurveIterator& it, double step) {
  std::vector<double> ts;
  v2DPoint p;
  double t = 0.0;
  while (it.Next(step, p, t) && ts.size() < 100) ts.push_back(t);
  return ts;
}

// The sizes are asserted first because want is indexed by got's range. A failed ASSERT leaves only
// this helper, so the caller's loop goes on with its next case.
void ExpectParameters(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

const v2DSegment kSegment(v2DPoint(0, 0), v2DPoint(10, 0));

TEST(Segment2d, ParameterRunsFromEndToStart) {
  // 0.25 * 0 + 0.75 * 10 = 7.5: a quarter of the way back from the end.
  const v2DPoint p = kSegment.PointAt(0.25);
  EXPECT_DOUBLE_EQ(p.x, 7.5);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
  EXPECT_EQ(kSegment.PointAt(0.0).x, 10.0);
  EXPECT_EQ(kSegment.PointAt(1.0).x, 0.0);
  EXPECT_EQ(kSegment.TangentAt(0.3).x, 1.0);  // from start to end
  EXPECT_EQ(kSegment.TangentAt(0.3).y, 0.0);
  EXPECT_EQ(kSegment.Curvature(0.5), 0.0);
  EXPECT_EQ(kSegment.Direction().x, 1.0);
  EXPECT_DOUBLE_EQ(kSegment.Length(), 10.0);
  EXPECT_FALSE(kSegment.IsClosed());
}

TEST(Segment2d, DistanceToAddsOvershoot) {
  struct Case {
    double x, y, distance;
  };
  // The measure is a sum, not the Euclidean distance: (-3, 4) is 4 off the line and 3 before the
  // start, giving 7 where the straight distance to the start is 5. Points whose foot lies within
  // the segment, such as (5, -2), get the line distance alone, without a sign.
  const Case cases[] = {{-3, 4, 7}, {13, -4, 7}, {5, 2, 2}, {5, -2, 2}, {0, 0, 0}, {10, 0, 0}, {-1, 0, 1}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(kSegment.DistanceTo(v2DPoint(c.x, c.y)), c.distance) << c.x << "," << c.y;
}

TEST(Segment2d, ShortSegmentHasHorizontalDirection) {
  // The ends are 1e-6 apart, below the 1e-5 limit, so the true vertical direction gives way to (1,
  // 0).
  const v2DSegment tiny(v2DPoint(1, 1), v2DPoint(1, 1.000001));
  EXPECT_EQ(tiny.Direction().x, 1.0);
  EXPECT_EQ(tiny.Direction().y, 0.0);
  // The difference (3, 4) has length 5, hence (0.6, 0.8).
  const v2DSegment slanted(v2DPoint(1, 1), v2DPoint(4, 5));
  EXPECT_DOUBLE_EQ(slanted.Direction().x, 0.6);
  EXPECT_DOUBLE_EQ(slanted.Direction().y, 0.8);
}

TEST(Segment2d, MovingEndsAndReverse) {
  v2DSegment s(v2DPoint(0, 0), v2DPoint(3, 4));
  // Moving either end must refresh the stored length and the direction: (0, 0) to (0, 2) points up
  // with length 2, then (0, 5) to (0, 2) points down with length 3.
  s.SetEnd(v2DPoint(0, 2));
  EXPECT_DOUBLE_EQ(s.Length(), 2.0);
  EXPECT_EQ(s.Direction().y, 1.0);
  s.SetStart(v2DPoint(0, 5));
  EXPECT_DOUBLE_EQ(s.Length(), 3.0);
  EXPECT_EQ(s.Direction().y, -1.0);
  s.Reverse();
  EXPECT_EQ(s.StartPoint().y, 2.0);
  EXPECT_EQ(s.EndPoint().y, 5.0);
  EXPECT_NEAR(s.Distance(v2DPoint(7, 3)), 7.0, 1e-12);  // the line part follows

  int holder = 0;
  // Only the address of holder is compared; the copy must carry the same owner pointer as the
  // original.
  s.SetOwner(&holder);
  const v2DSegment copy(s);
  EXPECT_EQ(copy.Owner(), &holder);
  EXPECT_EQ(copy.Kind(), v2DObject::kSegment);
  EXPECT_EQ(copy.EndPoint().y, 5.0);
}

TEST(Segment2d, BoundsAreGrownByTwo) {
  // The ends are given with their coordinates out of order, so the box has to sort them: x 1 to 5
  // and y -1 to 3, then 2 more on each side.
  const v2DRect r = v2DSegment(v2DPoint(5, -1), v2DPoint(1, 3)).Bounds();
  EXPECT_EQ(r.left, -1.0);
  EXPECT_EQ(r.top, -3.0);
  EXPECT_EQ(r.right, 7.0);
  EXPECT_EQ(r.bottom, 5.0);
}

TEST(CurveSteppers, WalkTheWholeRangeClampedToTheEnd) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool segmentStepper;
    double start, end, step;
    std::vector<double> expected;
  };
  // A step that lands exactly on the end gives the end twice, as in 0, 0.5, 1.0, 1.0, and an empty
  // range gives its one parameter twice. A range whose start is past its end, or whose end is NaN,
  // gives nothing.
  const std::vector<Case> cases = {
      {false, 0, 1, 0.4, {0, 0.4, 0.8, 1.0}},
      {false, 0, 1, 0.5, {0, 0.5, 1.0, 1.0}},
      {false, 0.25, 0.25, 0.1, {0.25, 0.25}},
      {false, 1, 0, 0.1, {}},
      // The segment stepper samples both ends of the segment too.
      {true, 0, 1, 0.3, {0, 0.3, 0.6, 0.9, 1.0}},
      {true, 0, 1, 0.5, {0, 0.5, 1.0, 1.0}},
      {true, 0.2, 0.5, 1.0, {0.2, 0.5}},
      // A step that cannot advance lands on the end once and stops.
      {false, 0, 1, 0.0, {0, 1}},
      {true, 0, 1, -0.1, {0, 1}},
      {false, 0, nan, 0.1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.segmentStepper ? "segment " : "curve ") << c.start << ".." << c.end
                                    << " step " << c.step);
    if (c.segmentStepper) {
      v2DSegmentStepper it(&kSegment, c.start, c.end);
      ExpectParameters(Walk(it, c.step), c.expected);
    } else {
      vCurveStepper it(&kSegment, c.start, c.end);
      ExpectParameters(Walk(it, c.step), c.expected);
    }
  }
  // The segment's own stepper is the segment stepper, and its points are the
  // segment's points.
  auto it = kSegment.NewStepper(0.0, 0.0, 1.0);
  // The first sample is at parameter 0, which is the end point of the segment, so x is 10 and not
  // 0.
  v2DPoint p;
  double t = -1;
  ASSERT_TRUE(it->Next(0.3, p, t));
  EXPECT_EQ(p.x, 10.0);
}

TEST(Segment2d, SamplingOperationsReachBothEnds) {
  EXPECT_EQ(kSegment.NearestParameter(v2DPoint(0, 0), 0.1), 1.0);
  EXPECT_EQ(kSegment.NearestParameter(v2DPoint(10, 0), 0.1), 0.0);
  EXPECT_EQ(kSegment.NearestParameter(v2DPoint(-5, 3), 0.1), 1.0);
  // The answer is one of the samples, not the exact foot: with step 0.1 they lie at whole x
  // values, and the one nearest to 3.1 is x = 3, at t = 0.7 rather than 0.69.
  EXPECT_NEAR(kSegment.NearestParameter(v2DPoint(3.1, 1), 0.1), 0.7, 1e-12);
  EXPECT_NEAR(kSegment.SampledDistance(v2DPoint(0, 1)), 1.0, 1e-12);
  // The distance to the nearest sample, the start point, is the plain 3-4-5 one, unlike
  // DistanceTo, which gives 7 for the same point.
  EXPECT_NEAR(kSegment.SampledDistance(v2DPoint(-3, 4)), 5.0, 1e-12);
  EXPECT_TRUE(kSegment.InsideRect(v2DRect(-0.5, -1, 10.5, 1)));
  EXPECT_FALSE(kSegment.InsideRect(v2DRect(0.5, -1, 10.5, 1)));  // the start end is outside
  EXPECT_FALSE(kSegment.InsideRect(v2DRect(-0.5, -1, 9.5, 1)));   // and so is the far end
}

TEST(Segment2d, IntersectLine) {
  vLinkedList<v2DCurvePoint> list;
  const v2DLine vertical(v2DPoint(2.5, -1), v2DPoint(2.5, 1));
  // The crossing at x = 2.5 is a quarter of the way from the start, so its parameter is 0.75.
  EXPECT_EQ(kSegment.IntersectLine(vertical, list, 0.01, 0.0, 1.0), 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_NEAR(list.First()->x, 2.5, 1e-12);
  EXPECT_NEAR(list.First()->y, 0.0, 1e-12);
  EXPECT_NEAR(list.First()->t, 0.75, 1e-12);
  // The list must be empty here, since a near point is added only to a list without entries.
  list.DeleteAll();

  // A line that misses but comes within the tolerance gives one near point.
  const v2DLine above(v2DPoint(0, 0.05), v2DPoint(10, 0.05));
  EXPECT_EQ(kSegment.IntersectLine(above, list, 0.1, 0.0, 1.0), 1);
  EXPECT_NEAR(list.First()->DistanceTo(v2DPoint(10, 0)), 0.0, 1e-12);
  // ... and none when the list already holds entries.
  EXPECT_EQ(kSegment.IntersectLine(above, list, 0.1, 0.0, 1.0), 1);
  EXPECT_EQ(kSegment.IntersectLine(above, list, 0.01, 0.0, 1.0), 1);
  list.DeleteAll();
  EXPECT_EQ(kSegment.IntersectLine(above, list, 0.01, 0.0, 1.0), 0);
  // Outside the parameter window there is no crossing.
  EXPECT_EQ(kSegment.IntersectLine(vertical, list, 0.01, 0.0, 0.5), 0);
}

TEST(Segment2d, TessellationCounts) {
  struct Case {
    double t0, t1, distanceTol, sineTol;
    int points;
  };
  // From 0.1 to 0.3, 8 steps per unit would be only 1.6 steps, so the minimum of three applies and
  // gives 4 points. With nonzero tolerances the collinear points between the ends are dropped.
  const Case cases[] = {
      {0, 1, 0.0, 0.0, 9},      // 8 steps per unit, nothing dropped
      {0.1, 0.3, 0.0, 0.0, 4},  // at least three steps
      {1, 0, 0.0, 0.0, 9},      // backwards
      {0, 1, 0.005, 0.05, 2},   // a straight line keeps only its ends
      {0.2, 0.9, 0.005, 0.05, 2},
  };
  for (const Case& c : cases) {
    vLinkedList<v2DHandlePoint> list;
    kSegment.Tessellate(c.t0, c.t1, c.distanceTol, c.sineTol, list);
    EXPECT_EQ(list.Count(), c.points) << c.t0 << ".." << c.t1;
    // Stops before First and Tail are dereferenced on a list too short to have both ends.
    ASSERT_GT(list.Count(), 1);
    EXPECT_EQ(list.First()->curve, &kSegment);
    EXPECT_NEAR(list.First()->t, c.t0, 1e-12);
    EXPECT_NEAR(list.Tail()->item->t, c.t1, 1e-12);
    EXPECT_NEAR(list.Tail()->item->x, kSegment.PointAt(c.t1).x, 1e-12);
    list.DeleteAll();
  }
}

TEST(Segment2d, DxfLine) {
  std::ostringstream text;
  vDxfStream dxf(text.rdbuf());
  const v2DSegment s(v2DPoint(0.5, 0.25), v2DPoint(1, -2));
  // Export takes a std::ostream, so this checks that the DXF stream is recognised behind the base
  // reference.
  s.Export(dxf);
  EXPECT_EQ(text.str(), "  0\nLINE\n     8\n0\n 10\n0.5\n 20\n0.25\n 11\n1\n 21\n-2\n");
  std::ostringstream plain;
  s.Export(plain);
  EXPECT_EQ(plain.str(), "error -- subclass did not provide an export method\n");

  using namespace tsy::testing;
  // The skip comes after the exact text checks, so those run without Python too.
  if (!HasPythonModule("ezdxf")) GTEST_SKIP() << "python3 ezdxf is not available";
  ScratchDir dir;
  WriteFile(dir / "line.dxf", WrapDxfEntities(text.str()));
  const CommandResult read = ReadDxfEntities(dir / "line.dxf");
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output, "LINE\n");
}

}  // namespace

}  // namespace segment2d_test
