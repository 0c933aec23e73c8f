/*
 * Checks the arc-length table against curves whose lengths are known in closed form. The look-ups
 * build a stale table themselves, so several tests start with a look-up, while others call Build
 * first to choose the sampled curve. Every look-up takes a curve, but a table that is not stale
 * answers from its stored entries alone.
 */
#include "model/trace_arc_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/curve2d.h"
#include "geometry/segment2d.h"

namespace trace_arc_table_test {

namespace {

// A straight image curve on which the parameter runs unevenly: the point at t
// lies t*t of the way from (0.1, 0.2) along the unit direction (0.6, 0.8), so
// the length up to t is exactly scale * t^2 and the table's answers are known
// without sampling.
class vSquaredLine : public vCurve2d {
 public:
  vSquaredLine(double scale, double t0, double t1) : vCurve2d(0), scale_(scale), t0_(t0), t1_(t1) {}
  void PointAt(double t, v2DPoint& out) const override {
    const double s = scale_ * t * t;
    out = v2DPoint(0.1 + 0.6 * s, 0.2 + 0.8 * s);
  }
  void Derivatives(double t, v2DVector& d1, v2DVector& d2) const override {
    d1 = v2DVector(1.2 * scale_ * t, 1.6 * scale_ * t);
    d2 = v2DVector(1.2 * scale_, 1.6 * scale_);
  }
  void Reverse() override {}
  double StartParameter() const override { return t0_; }
  double EndParameter() const override { return t1_; }
  std::unique_ptr<vCurveIterator> NewStepper(double, double start, double end) const override {
    return std::make_unique<vCurveStepper>(this, start, end);
  }
  bool IsClosed() const override { return false; }
  v2DRect Bounds() const override { return v2DRect(); }

 private:
  // The length from t = 0 to t = 1; zero collapses the curve to a single point.
  double scale_;
  double t0_;
  double t1_;
};

// Linear interpolation between entries 0.06 apart in parameter misses t^2 by
// at most 0.06^2 / 4.
constexpr double kInterpolation = 1e-3;

TEST(TraceArcTable, LengthFractionFollowsTheArcLengthNotTheParameter) {
  vSquaredLine curve(0.5, 0.0, 1.0);
  vTraceArcTable table;
  EXPECT_TRUE(table.IsStale());
  for (double t : {0.1, 0.25, 0.5, 0.7, 0.93}) {
    // The scale cancels in the fraction: at t = 0.5 the length is 0.125 of 0.5, which is 0.25.
    EXPECT_NEAR(table.LengthFraction(curve, t), t * t, kInterpolation) << t;
  }
  EXPECT_FALSE(table.IsStale());
  // The samples advance along one straight line, so their distances add up to the true length
  // whatever the step, and only rounding remains.
  EXPECT_NEAR(table.TotalLength(), 0.5, 1e-12);
}

TEST(TraceArcTable, ParamAtFractionInvertsTheLength) {
  vSquaredLine curve(0.5, 0.0, 1.0);
  vTraceArcTable table;
  for (double f : {0.05, 0.2, 0.5, 0.81, 0.99}) {
    const double t = table.ParamAtFraction(curve, f);
    EXPECT_NEAR(t * t, f, kInterpolation) << f;
    // Both look-ups interpolate on the same chords, so the round trip returns f even where t * t
    // is slightly off.
    EXPECT_NEAR(table.LengthFraction(curve, t), f, kInterpolation) << f;
  }
}

TEST(TraceArcTable, EndsAndFractionsOutsideTheCurve) {
  vSquaredLine curve(0.5, 0.2, 0.9);
  vTraceArcTable table;
  struct Case {
    double f;
    double t;
  };
  // Fractions at or beyond an end return the stored end parameter without interpolating, which
  // allows an exact comparison.
  for (const Case& c : {Case{0.0, 0.2}, Case{-0.5, 0.2}, Case{1.0, 0.9}, Case{1.7, 0.9}}) {
    EXPECT_DOUBLE_EQ(table.ParamAtFraction(curve, c.f), c.t) << c.f;
  }
  EXPECT_DOUBLE_EQ(table.LengthFraction(curve, 0.2), 0.0);
  EXPECT_DOUBLE_EQ(table.LengthFraction(curve, 0.1), 0.0);
  EXPECT_DOUBLE_EQ(table.LengthFraction(curve, 0.9), 1.0);
  EXPECT_DOUBLE_EQ(table.LengthFraction(curve, 2.0), 1.0);
  EXPECT_NEAR(table.TotalLength(), 0.5 * (0.81 - 0.04), 1e-12);
}

TEST(TraceArcTable, KeepsEveryTwelfthOfTwoHundredSteps) {
  const v2DSegment segment(v2DPoint(0.0, 0.0), v2DPoint(0.3, 0.4));
  vTraceArcTable table;
  table.Build(segment);
  // The start, sixteen kept samples and the end.
  EXPECT_EQ(table.Count(), 18);
  EXPECT_NEAR(table.TotalLength(), 0.5, 1e-9);
  // The parameter range is read from the segment, so the test assumes only that length grows
  // evenly with the parameter.
  const double mid = segment.StartParameter() + 0.5 * (segment.EndParameter() - segment.StartParameter());
  EXPECT_NEAR(table.ParamAtFraction(segment, 0.5), mid, 1e-9);
}

TEST(TraceArcTable, KeepsItsFirstSamplingUntilMarkedStale) {
  vSquaredLine first(0.5, 0.0, 1.0);
  vSquaredLine longer(2.0, 0.0, 1.0);
  vTraceArcTable table;
  table.Build(first);
  // Both curves give 0.25 here because the scale cancels, so only the total length shows which one
  // was sampled.
  EXPECT_NEAR(table.LengthFraction(longer, 0.5), 0.25, kInterpolation);
  EXPECT_NEAR(table.TotalLength(), 0.5, 1e-12);
  table.MarkStale();
  table.LengthFraction(longer, 0.5);
  EXPECT_NEAR(table.TotalLength(), 2.0, 1e-12);
}

TEST(TraceArcTable, CurveOfNoLengthGivesItsStart) {
  vSquaredLine point(0.0, 0.0, 1.0);
  vTraceArcTable table;
  EXPECT_DOUBLE_EQ(table.ParamAtFraction(point, 0.5), 0.0);
  // With 0.5 inside the parameter range, the end checks do not apply, and dividing by the zero
  // total would give NaN.
  const double f = table.LengthFraction(point, 0.5);
  EXPECT_TRUE(std::isfinite(f));
  EXPECT_DOUBLE_EQ(f, 0.0);
}

}  // namespace

}  // namespace trace_arc_table_test
