#include "model/vanishing_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/solver_constants.h"

namespace vanishing_line_test {

namespace {

struct Seg {
  double x0, y0, x1, y1;
  double weight = 1.0;
};

// Owns the lines of one fit and the list that holds them.
class LineSet {
 public:
  LineSet() = default;
  explicit LineSet(const std::vector<Seg>& segs) {
    for (const Seg& s : segs) Add(s);
  }
  LineSet(const LineSet&) = delete;
  LineSet& operator=(const LineSet&) = delete;

  const vVanishingLine& Add(const Seg& s) {
    owned_.push_back(std::make_unique<vVanishingLine>(v2DPoint(s.x0, s.y0), v2DPoint(s.x1, s.y1), s.weight, 1));
    list_.AddTail(owned_.back().get());
    return *owned_.back();
  }
  const vVanishingLineList& List() const { return list_; }
  const vVanishingLine& operator[](std::size_t i) const { return *owned_[i]; }

 private:
  std::vector<std::unique_ptr<vVanishingLine>> owned_;
  vVanishingLineList list_;
};

// A segment of the given length from `start` towards `target`, turned by
// `turn` radians (counter-clockwise in x-right, y-down picture terms).
Seg Toward(double sx, double sy, double tx, double ty, double length, double turn = 0.0, double weight = 1.0) {
  const double a = std::atan2(ty - sy, tx - sx) + turn;
  return Seg{sx, sy, sx + length * std::cos(a), sy + length * std::sin(a), weight};
}

// A segment of the given length from `start` at `angle` radians from the x axis.
Seg AtAngle(double sx, double sy, double angle, double length, double weight = 1.0) {
  return Seg{sx, sy, sx + length * std::cos(angle), sy + length * std::sin(angle), weight};
}

// The weighted least-squares meeting point of the lines, from the normal
// equations of the distances to each line (normal n, offset c = -n . start).
v2DPoint LeastSquaresPoint(const std::vector<Seg>& segs) {
  double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
  for (const Seg& s : segs) {
    const double len = std::hypot(s.x1 - s.x0, s.y1 - s.y0);
    const double nx = -(s.y1 - s.y0) / len;
    const double ny = (s.x1 - s.x0) / len;
    const double c = -(nx * s.x0 + ny * s.y0);
    a11 += s.weight * nx * nx;
    a12 += s.weight * nx * ny;
    a22 += s.weight * ny * ny;
    b1 -= s.weight * nx * c;
    b2 -= s.weight * ny * c;
  }
  const double det = a11 * a22 - a12 * a12;
  return v2DPoint((b1 * a22 - a12 * b2) / det, (a11 * b2 - a12 * b1) / det);
}

// Sets one solver constant for the length of a test.
class ConstantOverride {
 public:
  ConstantOverride(double vSolverConstants::*field, double value)
      : field_(field), saved_(g_solverConstants.*field) {
    g_solverConstants.*field = value;
  }
  ~ConstantOverride() { g_solverConstants.*field_ = saved_; }
  ConstantOverride(const ConstantOverride&) = delete;
  ConstantOverride& operator=(const ConstantOverride&) = delete;

 private:
  double vSolverConstants::*field_;
  double saved_;
};

// What a fit writes, starting from values no fit would produce.
struct FitOutput {
  v2DPoint point{-7.0, -7.0};
  v2DDirection direction{0.6, 0.8};
  vVanishingLine reference{v2DPoint(-1.0, -1.0), v2DPoint(-2.0, -3.0), 9.0, 42};
  double areaSpread = 99.0;
  double distanceSpread = 99.0;
  int32_t grade = 99;
  int32_t code = -1;

  void Run(const vVanishingLineList& lines) {
    code = FitLineConvergence(lines, point, direction, reference, areaSpread, distanceSpread, grade);
  }
};

bool SameLine(const vVanishingLine& a, const vVanishingLine& b) {
  return a.StartPoint().x == b.StartPoint().x && a.StartPoint().y == b.StartPoint().y &&
         a.EndPoint().x == b.EndPoint().x && a.EndPoint().y == b.EndPoint().y && a.Weight() == b.Weight() &&
         a.Tag() == b.Tag();
}

TEST(VanishingLine, MadeFromTwoPointsKeepsWeightLengthAndTag) {
  const vVanishingLine plain;
  EXPECT_EQ(plain.Weight(), 1.0);
  EXPECT_EQ(plain.Length(), 0.0);
  EXPECT_EQ(plain.Tag(), 1);

  vVanishingLine line(v2DPoint(0.2, 0.7), v2DPoint(0.5, 0.3), 2.5, -1);
  EXPECT_DOUBLE_EQ(line.Length(), 0.5);
  EXPECT_EQ(line.Weight(), 2.5);
  EXPECT_EQ(line.Tag(), -1);
  EXPECT_NEAR(line.LineDirection().x, 0.6, 1e-12);
  EXPECT_NEAR(line.LineDirection().y, -0.8, 1e-12);
  EXPECT_NEAR(line.MidPoint().x, 0.35, 1e-12);
  EXPECT_NEAR(line.MidPoint().y, 0.5, 1e-12);

  // The maker of a line from a photo edge re-weights it by its length.
  line.SetWeight(line.Length() * 20.0);
  const vVanishingLine copy = line;
  EXPECT_DOUBLE_EQ(copy.Weight(), 10.0);
  EXPECT_EQ(copy.Tag(), -1);
  EXPECT_DOUBLE_EQ(copy.Length(), 0.5);
}

struct DirectionCase {
  const char* name;
  std::vector<Seg> lines;
  v2DVector direction;  // expected common direction
  double mean;          // parallelism against the expected direction
  double maximum;
};

TEST(VanishingLine, CommonDirectionAndParallelism) {
  const double r3 = std::sqrt(3.0);
  const std::vector<DirectionCase> cases = {
      {"no lines", {}, {0.0, 0.0}, 0.0, 0.0},
      {"one line has no parallelism", {{0, 0, 0, 0.5}}, {0.0, 1.0}, 0.0, 0.0},
      {"opposite lines cancel", {{0, 0, 1, 0}, {1, 0.5, 0, 0.5}}, {0.0, 0.0}, 0.0, 0.0},
      // 3 * (1, 0) + 1 * (0, 1) normalised; sines against it 1/sqrt(10) and 3/sqrt(10).
      {"weighted sum",
       {{0, 0, 0.4, 0, 3.0}, {0, 0, 0, 0.4, 1.0}},
       {3.0 / std::sqrt(10.0), 1.0 / std::sqrt(10.0)},
       (3.0 / std::sqrt(10.0) + 3.0 / std::sqrt(10.0)) / 4.0,
       3.0 / std::sqrt(10.0)},
      // Lines at +30 and -30 degrees of weight 2 and a level line of weight 1:
      // the sines are 1/2, so the weighted ones are 1, 1 and 0.
      {"symmetric fan",
       {{0, 0, r3 / 2, 0.5, 2.0}, {0, 0, r3 / 2, -0.5, 2.0}, {0, 0, 1, 0, 1.0}},
       {1.0, 0.0},
       2.0 / 5.0,
       1.0},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSet set(c.lines);
    v2DDirection q(0.6, 0.8);
    VanishingLinesIntersection(set.List(), q);
    EXPECT_NEAR(q.x, c.direction.x, 1e-12);
    EXPECT_NEAR(q.y, c.direction.y, 1e-12);
    double maximum = -1.0;
    const double mean =
        VanishingLinesParallelism(set.List(), v2DDirection(c.direction.x, c.direction.y), maximum);
    EXPECT_NEAR(mean, c.mean, 1e-12);
    EXPECT_NEAR(maximum, c.maximum, 1e-12);
  }
}

struct ErrorCase {
  const char* name;
  std::vector<Seg> lines;
  v2DPoint point;
  double error;  // negative: a very large error
};

TEST(VanishingLine, PointErrorIsWeightedMeanTangent) {
  const std::vector<ErrorCase> cases = {
      {"one line", {AtAngle(0, 0, 0.3, 0.5)}, {1.0, 0.0}, 0.0},
      // From (0, 0) towards (1, 0): a line at atan(0.1) sees it at |tan| 0.1,
      // a line at -atan(0.3) at 0.3; weights 1 and 3.
      {"weighted tangents", {AtAngle(0, 0, std::atan(0.1), 0.5, 1.0), AtAngle(0, 0, -std::atan(0.3), 0.5, 3.0)},
       {1.0, 0.0}, (0.1 + 0.9) / 4.0},
      // The point behind the starts counts the same as in front.
      {"point behind the starts", {AtAngle(0.5, 0, std::atan(0.2), 0.4), AtAngle(0.5, 0.1, 0.0, 0.4)},
       {0.0, 0.0}, (0.2 + 0.2) / 2.0},
      {"every start on the point", {{0.3, 0.3, 0.8, 0.3}, {0.3, 0.3, 0.3, 0.9}}, {0.3, 0.3}, 0.0},
      {"every start sees the point square across", {{0.0, 0.0, 0.5, 0.0}, {1.0, 0.5, 1.0, 0.9}}, {0.0, 0.5}, -1.0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSet set(c.lines);
    const double e = VanishingPointError(set.List(), c.point);
    if (c.error < 0.0) {
      EXPECT_GT(e, 1e6);
    } else {
      EXPECT_NEAR(e, c.error, 1e-12);
    }
  }
}

TEST(VanishingLine, ObjectiveSumsWeightedSquaredDistances) {
  // A level line through y = 0.2 (weight 2) and an upright one through x = 0.7 (weight 3).
  const LineSet set({{0.1, 0.2, 0.9, 0.2, 2.0}, {0.7, 0.0, 0.7, 0.5, 3.0}});
  vVanishingPointObjective objective(set.List());
  EXPECT_EQ(objective.Dof(), 2);
  EXPECT_EQ(objective.HasGradient(), 0);
  const double x[2] = {0.4, 0.6};
  EXPECT_NEAR(objective.Evaluate(x), 2.0 * 0.4 * 0.4 + 3.0 * 0.3 * 0.3, 1e-12);
}

// The fit's documented cases, one row each.
struct EdgeCase {
  const char* name = "";
  std::vector<Seg> lines{};
  std::optional<int32_t> code{};
  int32_t grade = 0;
  std::optional<std::pair<double, double>> spreads{};  // area, distance
  std::optional<v2DPoint> point{};
  double pointTolerance = 0.0;
  std::optional<v2DVector> direction{};
  std::optional<double> parallelMaximum{};  // of the lines against the fitted direction
  std::optional<std::size_t> reference{};   // index of the line that becomes the reference
  bool untouched = false;                   // point, direction and reference left as they were
  std::optional<double> fitError{};         // bound on the error at the fitted point
  std::optional<v2DPoint> errorPoint{};     // the error measure at a given point
  double error = 0.0;
};

TEST(VanishingLine, FitEdgeCases) {
  const v2DPoint vp(0.35, -1.2);
  const std::vector<EdgeCase> cases = {
      {.name = "one line",
       .lines = {{0.1, 0.1, 0.6, 0.1}},
       .code = kConvergeTooFewLines,
       .grade = 0,
       .spreads = std::pair{0.0, 0.0},
       .untouched = true},
      {.name = "two segments on one image line",
       .lines = {{0.1, 0.5, 0.3, 0.5}, {0.5, 0.5, 0.9, 0.5}},
       .code = kConvergeTooClose,
       .spreads = std::pair{0.0, 0.0},
       .reference = 1},
      // Distances 0.1 and 0.2 from the first (heaviest of equals) line; areas
      // 0.05 and 0.1: spreads (0.075 + 0.1) / 2 and (0.15 + 0.6) / 4.
      {.name = "three parallel segments",
       .lines = {{0.2, 0.3, 0.7, 0.3}, {0.2, 0.4, 0.7, 0.4}, {0.2, 0.5, 0.7, 0.5}},
       .code = kConvergeParallel,
       .grade = 2,
       .spreads = std::pair{0.0875, 0.1875},
       .direction = v2DVector(1.0, 0.0),
       .parallelMaximum = 0.0,
       .reference = 1},
      // y = x + 0.4 and x + y = 1 cross at (0.3, 0.7); a single-precision
      // refinement would move the point by about 1e-8.
      {.name = "two crossing segments",
       .lines = {{0.0, 0.4, 0.6, 1.0}, {0.9, 0.1, 0.6, 0.4}},
       .code = kConvergePoint,
       .grade = 2,
       .point = v2DPoint(0.3, 0.7),
       .pointTolerance = 1e-12,
       .reference = 1},
      {.name = "four segments through one point",
       .lines = {Toward(0.05, 0.9, vp.x, vp.y, 0.4), Toward(0.3, 0.95, vp.x, vp.y, 0.4),
                 Toward(0.6, 0.85, vp.x, vp.y, 0.3), Toward(0.95, 0.7, vp.x, vp.y, 0.4)},
       .code = kConvergePoint,
       .grade = 2,
       .point = vp,
       .pointTolerance = 1e-5,
       .fitError = 1e-5},
      // The short line is heaviest; the others lie 0.15 and 0.05 from it.
      {.name = "heaviest line too short",
       .lines = {{0.4, 0.5, 0.42, 0.5, 5.0}, {0.1, 0.1, 0.1, 0.6}, {0.9, 0.2, 0.6, 0.9}},
       .code = kConvergeTooShort,
       .grade = 0,
       .reference = 1},
      {.name = "error of a point on every extension",
       .lines = {Toward(0.1, 0.9, vp.x, vp.y, 0.3), Toward(0.5, 0.8, vp.x, vp.y, 0.2),
                 Toward(0.9, 0.9, vp.x, vp.y, 0.5)},
       .errorPoint = vp,
       .error = 0.0},
      // The third start sees (1, 0) square across its line: without it the
      // mean is (1 * 0.1 + 3 * 0.3) / 4; with it, it would be unbounded.
      {.name = "error leaves out a start that sees the point square across",
       .lines = {AtAngle(0, 0, std::atan(0.1), 0.5, 1.0), AtAngle(0, 0, -std::atan(0.3), 0.5, 3.0),
                 {1.0, -0.4, 1.5, -0.4, 100.0}},
       .errorPoint = v2DPoint(1.0, 0.0),
       .error = 0.25},
  };

  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSet set(c.lines);
    FitOutput out;
    const FitOutput before;
    out.Run(set.List());

    if (c.code) {
      EXPECT_EQ(out.code, *c.code);
      EXPECT_EQ(out.grade, c.grade);
    }
    if (c.spreads) {
      EXPECT_NEAR(out.areaSpread, c.spreads->first, 1e-12);
      EXPECT_NEAR(out.distanceSpread, c.spreads->second, 1e-12);
    }
    if (c.point) {
      EXPECT_NEAR(out.point.x, c.point->x, c.pointTolerance);
      EXPECT_NEAR(out.point.y, c.point->y, c.pointTolerance);
    }
    if (c.direction) {
      EXPECT_NEAR(out.direction.x, c.direction->x, 1e-12);
      EXPECT_NEAR(out.direction.y, c.direction->y, 1e-12);
    }
    if (c.parallelMaximum) {
      double maximum = -1.0;
      VanishingLinesParallelism(set.List(), out.direction, maximum);
      EXPECT_NEAR(maximum, *c.parallelMaximum, 1e-12);
    }
    if (c.reference) {
      EXPECT_TRUE(SameLine(out.reference, set[*c.reference]));
    }
    if (c.untouched) {
      EXPECT_EQ(out.point.x, before.point.x);
      EXPECT_EQ(out.point.y, before.point.y);
      EXPECT_EQ(out.direction.x, before.direction.x);
      EXPECT_EQ(out.direction.y, before.direction.y);
      EXPECT_TRUE(SameLine(out.reference, before.reference));
    }
    if (c.fitError) {
      EXPECT_LE(VanishingPointError(set.List(), out.point), *c.fitError);
    }
    if (c.errorPoint) {
      EXPECT_NEAR(VanishingPointError(set.List(), *c.errorPoint), c.error, 1e-12);
    }
  }
}

// How the fit grades lines that converge more or less well.
struct GradeCase {
  const char* name;
  std::vector<Seg> lines;
  int32_t code;
  int32_t grade;
  bool pointWritten;
};

TEST(VanishingLine, FitGradesTheConvergence) {
  const double vpx = 0.5, vpy = -2.0;
  const std::vector<GradeCase> cases = {
      // Each line turned 0.02 to 0.03 rad off the true point: the least-squares
      // point sees them at a mean |tan| of about 0.018.
      {"lines meet roughly",
       {Toward(0.1, 0.9, vpx, vpy, 0.4, 0.03), Toward(0.4, 0.9, vpx, vpy, 0.4, -0.025),
        Toward(0.7, 0.9, vpx, vpy, 0.4, 0.02), Toward(0.95, 0.85, vpx, vpy, 0.4, -0.03)},
       kConvergePoint, 1, true},
      // Turned by 0.003 to 0.005 rad: mean |tan| about 0.003.
      {"lines meet well",
       {Toward(0.1, 0.9, vpx, vpy, 0.4, 0.005), Toward(0.4, 0.9, vpx, vpy, 0.4, -0.004),
        Toward(0.7, 0.9, vpx, vpy, 0.4, 0.003), Toward(0.95, 0.85, vpx, vpy, 0.4, -0.005)},
       kConvergePoint, 2, true},
      // Three sides of a triangle and a stray line: no common point (mean
      // |tan| near 1.9 at the least-squares point) and far from parallel.
      {"lines in every direction",
       {{0.1, 0.1, 0.9, 0.1}, {0.1, 0.2, 0.1, 0.9}, {0.2, 0.9, 0.9, 0.2}, {0.5, 0.3, 0.6, 0.8}},
       kConvergeNoAnswer, 0, true},
      // Nearly level lines tilted +-0.015 rad: they cross nowhere in common
      // (mean |tan| about 0.075 at the least-squares point) but the largest
      // weighted sine against their mean direction is only 0.015.
      {"nearly parallel lines that do not meet",
       {AtAngle(0.25, 0.2, 0.015, 0.5), AtAngle(0.25, 0.5, -0.015, 0.5), AtAngle(0.25, 0.8, 0.015, 0.5),
        AtAngle(0.25, 0.65, -0.015, 0.5)},
       kConvergeParallel, 1, true},
      // Two heavy lines 5e-8 rad apart: their weighted sines pass the parallel
      // test, yet their equations are too alike to cross.
      {"heaviest and reference line do not cross",
       {AtAngle(0.1, 0.2, 0.0, 0.8, 1e5), AtAngle(0.1, 0.6, 5e-8, 0.8, 0.9e5)},
       kConvergeNoAnswer, 0, false},
  };
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSet set(c.lines);
    FitOutput out;
    out.Run(set.List());
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.grade, c.grade);
    EXPECT_EQ(out.point.x != -7.0, c.pointWritten);
  }
}

TEST(VanishingLine, NoisyLinesMeetAtTheirVanishingPoint) {
  // Lines across the picture aimed at a point right of it, their ends moved
  // by uniform noise.
  const v2DPoint vp(1.8, 0.4);
  const double starts[][2] = {{0.05, 0.1}, {0.1, 0.3},  {0.05, 0.55}, {0.1, 0.8},
                              {0.3, 0.05}, {0.35, 0.95}, {0.25, 0.45}, {0.2, 0.65}};
  struct NoiseCase {
    double noise;
    double tolerance;  // from the truth
    int32_t grade;
  };
  const NoiseCase cases[] = {{0.0, 1e-5, 2}, {0.0005, 0.01, 2}, {0.002, 0.04, 2}};
  std::mt19937 random(20240611u);
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE("noise " + std::to_string(c.noise));
    for (int trial = 0; trial < 20; ++trial) {
      auto jitter = [&]() { return c.noise * (2.0 * (random() / 4294967295.0) - 1.0); };
      std::vector<Seg> segs;
      for (const auto& s : starts) {
        Seg seg = Toward(s[0], s[1], vp.x, vp.y, 0.5);
        seg.x0 += jitter();
        seg.y0 += jitter();
        seg.x1 += jitter();
        seg.y1 += jitter();
        segs.push_back(seg);
      }
      const LineSet set(segs);
      FitOutput out;
      out.Run(set.List());
      ASSERT_EQ(out.code, kConvergePoint) << "trial " << trial;
      EXPECT_EQ(out.grade, c.grade) << "trial " << trial;
      EXPECT_NEAR(out.point.x, vp.x, c.tolerance) << "trial " << trial;
      EXPECT_NEAR(out.point.y, vp.y, c.tolerance) << "trial " << trial;
      // The refinement finds the least-squares point, up to its tolerance.
      const v2DPoint best = LeastSquaresPoint(segs);
      EXPECT_NEAR(out.point.x, best.x, 2e-3) << "trial " << trial;
      EXPECT_NEAR(out.point.y, best.y, 2e-3) << "trial " << trial;
    }
  }
}

TEST(VanishingLine, FitReadsItsLimitsFromTheSolverConstants) {
  const LineSet set({{0.2, 0.3, 0.7, 0.3}, {0.2, 0.4, 0.7, 0.4}, {0.2, 0.5, 0.7, 0.5}});
  {
    // Lines of length 0.5 are too short once the length limit is above it.
    ConstantOverride longer(&vSolverConstants::vpLengthLimit1, 0.6);
    FitOutput out;
    out.Run(set.List());
    EXPECT_EQ(out.code, kConvergeTooShort);
  }
  {
    // A distance spread of 0.1875 is too small under a limit of 0.2.
    ConstantOverride wider(&vSolverConstants::vpDistanceLimit1, 0.2);
    FitOutput out;
    out.Run(set.List());
    EXPECT_EQ(out.code, kConvergeTooClose);
  }
  FitOutput out;
  out.Run(set.List());
  EXPECT_EQ(out.code, kConvergeParallel);
}

}  // namespace

}  // namespace vanishing_line_test
