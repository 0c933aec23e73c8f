/*
 * Checks the film view of a picture curve against values worked out independently. The fixture
 * sets a film map by hand, and Film repeats its arithmetic so that expected values do not come
 * from the code under test. Each test wraps a segment or a fitted Bezier curve and compares
 * points, derivatives, crossings or bounds. The wrapped curve is a local declared before the
 * adapter, which only points to it.
 */
#include "model/film_curve_adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/bezier_curve2d.h"
#include "geometry/line2d.h"
#include "geometry/segment2d.h"
#include "model/photo.h"
#include "model/project.h"

namespace film_curve_adapter_test {

namespace {

// A photo whose film map is known by hand: film = M (image - principal) with
// M = [[36, 2], [-1, 24]] and the principal point at (0.4, 0.55).
class FilmCurveAdapterTest : public testing::Test {
 protected:
  void SetUp() override {
    photo = new vPhoto();
    photo->m00 = 36.0;
    photo->m01 = 2.0;
    photo->m10 = -1.0;
    photo->m11 = 24.0;
    photo->principal = v2DPoint(0.4, 0.55);
  }
  void TearDown() override { delete photo; }

  static v2DPoint Film(double x, double y) {
    // An image point (0.5, 0.55) has the offsets 0.1 and 0 and lands at (3.6, -0.1).
    const double dx = x - 0.4;
    const double dy = y - 0.55;
    return v2DPoint(36.0 * dx + 2.0 * dy, -1.0 * dx + 24.0 * dy);
  }

  vProject project;
  vPhoto* photo = nullptr;
};

TEST_F(FilmCurveAdapterTest, PointsAndStepsAreTheFilmPositionsOfThePictureCurve) {
  v2DSegment segment(v2DPoint(0.1, 0.2), v2DPoint(0.7, 0.9));
  const vFilmCurveAdapter adapter(&segment, photo);
  EXPECT_DOUBLE_EQ(adapter.StartParameter(), segment.StartParameter());
  EXPECT_DOUBLE_EQ(adapter.EndParameter(), segment.EndParameter());
  EXPECT_FALSE(adapter.IsClosed());

  auto stepper = adapter.NewStepper(0.0, segment.StartParameter(), segment.EndParameter());
  // A quarter of the range gives samples at both ends and three between, hence the at least 5
  // below.
  const double step = (segment.EndParameter() - segment.StartParameter()) / 4.0;
  v2DPoint p;
  double t = 0.0;
  int count = 0;
  while (stepper->Next(step, p, t)) {
    const v2DPoint image = segment.PointAt(t);
    const v2DPoint expected = Film(image.x, image.y);
    EXPECT_NEAR(p.x, expected.x, 1e-12);
    EXPECT_NEAR(p.y, expected.y, 1e-12);
    EXPECT_NEAR(adapter.PointAt(t).x, expected.x, 1e-12);
    ++count;
  }
  // Every sample of the picture curve's own walk, and no other.
  auto own = segment.NewStepper(0.0, segment.StartParameter(), segment.EndParameter());
  // The count is compared too, since matching positions alone would not show a walk that stops
  // early.
  int ownCount = 0;
  while (own->Next(step, p, t)) ++ownCount;
  EXPECT_EQ(count, ownCount);
  EXPECT_GE(count, 5);
}

TEST_F(FilmCurveAdapterTest, DerivativesMatchFiniteDifferencesOfTheFilmCurve) {
  vBezierCurve2d curve;
  const std::vector<v2DVector> through = {v2DVector(0.1, 0.2), v2DVector(0.3, 0.7), v2DVector(0.5, 0.4),
                                          v2DVector(0.7, 0.1), v2DVector(0.9, 0.6)};
  curve.Fit(through, 1e-6, false);
  // Without segments the comparisons below would say nothing about derivatives.
  ASSERT_GT(curve.SegmentCount(), 0);
  const vFilmCurveAdapter adapter(&curve, photo);
  const double h = 1e-5;
  for (double t : {0.3, 0.55, 0.8 * curve.EndParameter()}) {
    v2DVector d1;
    v2DVector d2;
    adapter.Derivatives(t, d1, d2);
    const v2DPoint a = adapter.PointAt(t - h);
    const v2DPoint b = adapter.PointAt(t);
    const v2DPoint c = adapter.PointAt(t + h);
    // Central differences stand in for the exact derivatives. The second one divides by h * h,
    // which is 1e-10, so rounding is magnified far more and its tolerance is 1e-2 instead of 1e-5.
    EXPECT_NEAR(d1.x, (c.x - a.x) / (2 * h), 1e-5 * (1 + std::fabs(d1.x))) << t;
    EXPECT_NEAR(d1.y, (c.y - a.y) / (2 * h), 1e-5 * (1 + std::fabs(d1.y))) << t;
    EXPECT_NEAR(d2.x, (c.x - 2 * b.x + a.x) / (h * h), 1e-2 * (1 + std::fabs(d2.x))) << t;
    EXPECT_NEAR(d2.y, (c.y - 2 * b.y + a.y) / (h * h), 1e-2 * (1 + std::fabs(d2.y))) << t;
  }
}

TEST_F(FilmCurveAdapterTest, CrossingsOfAFilmLineComeBackInFilmCoordinates) {
  // The picture line x = 0.5 crosses the segment from (0.1, 0.2) to
  // (0.7, 0.9) at y = 0.2 + 0.7 * (0.4 / 0.6).
  v2DSegment segment(v2DPoint(0.1, 0.2), v2DPoint(0.7, 0.9));
  const vFilmCurveAdapter adapter(&segment, photo);
  // Built from two mapped points with x = 0.5, so its picture is that vertical line up to
  // rounding.
  const v2DLine filmLine(Film(0.5, 0.0), Film(0.5, 1.0));

  vLinkedList<v2DCurvePoint> list;
  // A crossing from before the call shows whether old entries are mapped again or counted.
  list.AddTail(new v2DCurvePoint(v2DPoint(-7.0, -7.0), 0.0));
  const int32_t added =
      adapter.IntersectLine(filmLine, list, 1e-3, segment.StartParameter(), segment.EndParameter());
  ASSERT_EQ(added, 1);
  ASSERT_EQ(list.Count(), 2);
  const v2DCurvePoint* crossing = nullptr;
  for (v2DCurvePoint* p : list) crossing = p;
  // The picture y is about 0.6667, so the film position is about (3.8333, 2.7).
  const v2DPoint expected = Film(0.5, 0.2 + 0.7 * (0.4 / 0.6));
  EXPECT_NEAR(crossing->x, expected.x, 1e-6);
  EXPECT_NEAR(crossing->y, expected.y, 1e-6);
  // The crossing that was already there is left as it was.
  EXPECT_DOUBLE_EQ(list.First()->x, -7.0);
  // The test owns the entries and frees them itself.
  for (v2DCurvePoint* p : list) delete p;
}

TEST_F(FilmCurveAdapterTest, BoundsAreTheFilmCornersAndReversalReachesTheCurve) {
  v2DSegment segment(v2DPoint(0.1, 0.2), v2DPoint(0.7, 0.9));
  vFilmCurveAdapter adapter(&segment, photo);
  const v2DRect wrapped = segment.Bounds();
  const v2DRect bounds = adapter.Bounds();
  const v2DPoint a = Film(wrapped.left, wrapped.top);
  const v2DPoint b = Film(wrapped.right, wrapped.bottom);
  EXPECT_NEAR(bounds.left, std::min(a.x, b.x), 1e-12);
  EXPECT_NEAR(bounds.right, std::max(a.x, b.x), 1e-12);

  const v2DPoint startBefore = segment.PointAt(segment.StartParameter());
  adapter.Reverse();
  // The segment itself must have turned: its end is now the old start.
  const v2DPoint endAfter = segment.PointAt(segment.EndParameter());
  EXPECT_NEAR(endAfter.x, startBefore.x, 1e-12);
  EXPECT_NEAR(endAfter.y, startBefore.y, 1e-12);
}

}  // namespace

}  // namespace film_curve_adapter_test
