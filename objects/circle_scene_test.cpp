// Calculate 3D end to end with circles and arcs: a measured box locates the
// photos, the circles are fitted from their traces and freed in the last
// pass, and come out where the scene has them, up to the datum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "objects/circle_classes.h"
#include "objects/circle_test_rig.h"
#include "objects/circle_variables.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/model_adjustment.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"
#include "testing/adjustment_gradient_check.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_alignment.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace circle_scene_test {

namespace {

using namespace tsy::testing;

constexpr double kPi = 3.14159265358979323846;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

// The circles' share of the adjustment, watched: the circle error of every
// value evaluation of the last pass, when the stations are held (the first
// is the pass's start).
class WatchedCircles : public vProjectCircles {
 public:
  double SumErrors(double weight, int16_t gradient, int16_t lensMode,
                   int16_t lensCalibration) override {
    const double sum = vProjectCircles::SumErrors(weight, gradient, lensMode, lensCalibration);
    if (!gradient && g_stationsFixed) lastPass.push_back(sum);
    return sum;
  }
  std::vector<double> lastPass;
};

struct CircleCase {
  std::string name;
  SceneCircle truth;
  std::vector<int> cameras;
  int32_t planeKind;
  double from, to;
};

// A tilted circle beside the box and a tilted arc, in the unit the box is
// made in (MakeScene).
std::vector<CircleCase> TiltedCircleAndArc(double unit) {
  return {
      {"tilted circle beside the box",
       {Vec3{7.5, -2, 3} * unit, Vec3{0.3, -0.5, 0.81}.Normalized(), 1.5 * unit}, {0, 1}, 0, 0, 360},
      {"tilted arc", {Vec3{-7, 1.5, 2} * unit, Vec3{-0.2, 0.3, 0.93}.Normalized(), 1.75 * unit},
       {1, 2, 3}, 0, -30, 190},
  };
}

struct Recovered {
  Vec3 centre;
  Vec3 normal;
  double radius = 0.0;
};

class CircleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_functionsInstalled);
    RegisterCircleClasses();
    InstallCircleAdjustment(&circles);
  }
  void TearDown() override { RegisterCircleClasses(); }

  // The measured box, its size times the unit, seen by four cameras.
  void MakeScene(double unit) {
    const int box = scene.AddBox(Vec3{0, 0, 2.5} * unit, Vec3{10, 6, 5} * unit);
    const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
    scene.AddDistance(corners[0], corners[1]);
    // The cameras frame the box whatever its size, so that the photos look
    // the same in every unit.
    SceneCamera model;
    scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                   30.0, 20.0));
  }

  // Solves the scene with the circles entered and gives them back in the
  // scene's frame.
  // The box's marks carry the noise given (pixels, per picture coordinate).
  std::vector<Recovered> Solve(const std::vector<CircleCase>& cases, double noisePixels = 0.0,
                               uint64_t seed = 1) {
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.marks.noisePixels = noisePixels;
    options.marks.seed = seed;
    SceneProject built(scene, options);
    std::vector<EnteredCircle> entered;
    for (const CircleCase& c : cases) {
      entered.push_back(EnterCircle(built, scene, c.truth, c.cameras, {15.0, 80.0, 140.0, 215.0, 290.0},
                                    c.planeKind, c.from, c.to));
    }
    EXPECT_TRUE(CalculateWithShippedRules());
    finalError = circles.vProjectCircles::SumErrors(g_solverWeights.circle, 0, 0, 0);

    // The datum from the box's corners.
    std::vector<Vec3> from, to;
    for (std::size_t i = 0; i < built.points.size(); ++i) {
      vPoint* point = built.points[i];
      if (!point || point->positions.IsEmpty()) continue;
      const vPointPosition* position = point->positions.First();
      if (!position->IsCoordinateKnown()) continue;
      from.push_back(ToVec(position->coordinate));
      to.push_back(scene.Position(static_cast<int>(i)));
    }
    std::vector<Recovered> recovered;
    if (from.size() < 3) {
      ADD_FAILURE() << "the box was not located";
      return recovered;
    }
    const Similarity datum = AlignSimilarity(from, to);
    for (const EnteredCircle& c : entered) {
      Recovered r;
      EXPECT_EQ(c.circle->IsFitted(0), 1);
      r.centre = datum.Apply(ToVec(c.centre->FindPosition(0)->coordinate));
      r.normal = (datum.rotation * ToVec(c.item->normal)).Normalized();
      r.radius = c.item->radius * datum.scale;
      recovered.push_back(r);
    }
    return recovered;
  }

  SyntheticScene scene;
  WatchedCircles circles;
  double finalError = 0.0;
};

TEST_F(CircleSceneTest, CirclesAndArcsAreRecoveredAndTheLastPassLowersTheirError) {
  MakeScene(1.0);
  const std::vector<CircleCase> cases = {
      {"circle on the box's top, XY plane", {{1, -0.5, 5}, {0, 0, 1}, 2.0}, {0, 1, 2}, 4, 0, 360},
      {"tilted circle beside the box, plane free",
       {{7.5, -2, 3}, Vec3{0.3, -0.5, 0.81}.Normalized(), 1.5}, {0, 1}, 0, 0, 360},
      {"tilted arc, plane free", {{-7, 1.5, 2}, Vec3{-0.2, 0.3, 0.93}.Normalized(), 1.75},
       {1, 2, 3}, 0, -30, 190},
  };
  const std::vector<Recovered> recovered = Solve(cases);
  ASSERT_EQ(recovered.size(), cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    const SceneCircle& truth = cases[k].truth;
    const Recovered& r = recovered[k];
    EXPECT_LT(Distance(r.centre, truth.centre), 0.01 * truth.radius);
    const double angle = std::acos(std::min(1.0, std::fabs(r.normal.Dot(truth.normal))));
    EXPECT_LT(angle, 0.5 * kPi / 180.0) << angle * 180.0 / kPi << " degrees";
    EXPECT_NEAR(r.radius, truth.radius, 0.01 * truth.radius);
  }
  // The last pass starts from the circles as their own fits left them and
  // lowers their error with the points' marks and the stations held.
  ASSERT_FALSE(circles.lastPass.empty());
  EXPECT_LT(finalError, circles.lastPass.front());
}

}  // namespace

namespace {

TEST_F(CircleSceneTest, InALargeModelTheLastPassNeverLeavesTheCirclesWorse) {
  // Twenty times larger, the circles starting from their own fits: whatever
  // the last pass tries, the model keeps the best values it found, not the
  // last ones it tried.
  MakeScene(20.0);
  const std::vector<CircleCase> cases = TiltedCircleAndArc(20.0);
  const std::vector<Recovered> recovered = Solve(cases);
  ASSERT_EQ(recovered.size(), cases.size());
  ASSERT_FALSE(circles.lastPass.empty());
  EXPECT_LE(finalError, circles.lastPass.front());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const double angle = std::acos(std::min(1.0, std::fabs(recovered[k].normal.Dot(cases[k].truth.normal))));
    EXPECT_LT(angle, 2.0 * kPi / 180.0) << cases[k].name;
  }
}

// The lowest value of the adjustment's objective from x on, in double
// precision: quasi-Newton steps (BFGS on the full inverse Hessian, the last
// pass has some seventy parameters) with a backtracking line search, until a
// step gains nothing the doubles can show.
double DoublePrecisionMinimum(vModelAdjustment& adjustment, int32_t n, const double* start) {
  const std::size_t m = static_cast<std::size_t>(n);
  const std::size_t room = m + vAdjustObjective::kSpareEntries;
  std::vector<double> x(start, start + n), g(room, 0.0), next(room, 0.0), gNext(room, 0.0);
  x.resize(room, 0.0);
  std::vector<double> h(m * m, 0.0);
  double f = adjustment.Evaluate(x.data());
  adjustment.Gradient(x.data(), g.data());
  bool started = false;  // h holds curvature, not the identity
  for (int iteration = 0; iteration < 20000; ++iteration) {
    std::vector<double> d(m, 0.0);
    double slope = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = 0; j < m; ++j) d[i] -= (started ? h[i * m + j] : (i == j ? 1.0 : 0.0)) * g[j];
      slope += d[i] * g[i];
    }
    if (!(slope < 0.0)) {  // lost its way: steepest descent again
      started = false;
      for (std::size_t i = 0; i < m; ++i) d[i] = -g[i];
      slope = 0.0;
      for (std::size_t i = 0; i < m; ++i) slope += d[i] * g[i];
    }
    double t = 1.0, fNext = f;
    bool stepped = false;
    for (int halving = 0; halving < 80 && !stepped; ++halving, t *= 0.5) {
      for (std::size_t i = 0; i < m; ++i) next[i] = x[i] + t * d[i];
      fNext = adjustment.Evaluate(next.data());
      stepped = std::isfinite(fNext) && fNext <= f + 1e-4 * t * slope;
    }
    if (!stepped || !(fNext < f)) break;
    adjustment.Gradient(next.data(), gNext.data());
    std::vector<double> s(m), y(m), hy(m, 0.0);
    double sy = 0.0, yy = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      s[i] = next[i] - x[i];
      y[i] = gNext[i] - g[i];
      sy += s[i] * y[i];
      yy += y[i] * y[i];
    }
    x.swap(next);
    g.swap(gNext);
    f = fNext;
    if (!(sy > 0.0)) continue;
    if (!started) {
      std::fill(h.begin(), h.end(), 0.0);
      for (std::size_t i = 0; i < m; ++i) h[i * m + i] = sy / yy;
      started = true;
    }
    double yhy = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = 0; j < m; ++j) hy[i] += h[i * m + j] * y[j];
      yhy += y[i] * hy[i];
    }
    for (std::size_t i = 0; i < m; ++i) {
      for (std::size_t j = 0; j < m; ++j) {
        h[i * m + j] += (sy + yhy) * s[i] * s[j] / (sy * sy) - (hy[i] * s[j] + s[i] * hy[j]) / sy;
      }
    }
  }
  return f;
}

// The last pass's objective where the pass stopped and its minimum.
struct PassEnd {
  double value = 0.0;
  double minimum = 0.0;
};
PassEnd g_lastPassEnd;

void MeasureLastPass(vModelAdjustment& adjustment, int32_t pass, int32_t n, const double* x) {
  if (pass != 3) return;
  std::vector<double> at(x, x + n);
  at.resize(static_cast<std::size_t>(n) + vAdjustObjective::kSpareEntries, 0.0);
  g_lastPassEnd.value = adjustment.Evaluate(at.data());
  g_lastPassEnd.minimum = DoublePrecisionMinimum(adjustment, n, at.data());
}

// How far the marks' noise moves a ray where a circle is: the noise
// over the focal length in pixels, at the depth of the circle's centre, the
// largest over the cameras that trace it.
double RayErrorAtCircle(const SyntheticScene& scene, const CircleCase& c, double noisePixels) {
  double worst = 0.0;
  for (int k : c.cameras) {
    const SceneCamera& camera = scene.cameras[static_cast<std::size_t>(k)];
    const double focalPixels = camera.focalLength / camera.FilmAcross() * camera.pictureWidth;
    worst = std::max(worst, noisePixels * camera.Project(c.truth.centre).depth / focalPixels);
  }
  return worst;
}

TEST_F(CircleSceneTest, CirclesComeOutAlikeInEveryModelUnit) {
  // The same scene, the box and the circles times the unit: a model some ten
  // units across, one of some two hundred, and one of ten thousand (a house
  // in millimetres). The photos and their marks' noise in pixels are the same
  // in every unit, so the circles must come out alike in all of them.
  struct NoiseCase {
    double pixels;
    uint64_t seed;
  };
  const NoiseCase noises[] = {{0.0, 1}, {0.5, 1}, {0.5, 2}};
  for (const NoiseCase& noise : noises) {
    for (double unit : {1.0, 20.0, 1000.0}) {
      SCOPED_TRACE("unit " + std::to_string(unit) + ", noise " + std::to_string(noise.pixels) +
                   " px, seed " + std::to_string(noise.seed));
      scene = SyntheticScene();
      circles.lastPass.clear();
      MakeScene(unit);
      const std::vector<CircleCase> cases = TiltedCircleAndArc(unit);
      g_lastPassEnd = PassEnd();
      SetPassEndObserver(&MeasureLastPass);
      const std::vector<Recovered> recovered = Solve(cases, noise.pixels, noise.seed);
      SetPassEndObserver(nullptr);
      ASSERT_EQ(recovered.size(), cases.size());
      // The last pass, which frees the circles, ends near its own minimum.
      ASSERT_GT(g_lastPassEnd.minimum, 0.0);
      EXPECT_LT(g_lastPassEnd.value, 1.05 * g_lastPassEnd.minimum)
          << "minimum " << g_lastPassEnd.minimum;
      for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        const SceneCircle& truth = cases[k].truth;
        const Recovered& r = recovered[k];
        // On exact marks single precision leaves the circles well within
        // 0.05 degrees, 0.5 percent of the radius and 1 percent of it in the
        // centre. The box's noisy marks move the stations, which the last
        // pass holds, and the datum, and with them the circles: over eight
        // seeds in every unit by up to 0.71 ray errors over the radius in
        // their turn (radians), 0.9 in their radius, and 4.3 ray errors in
        // the centre. The tolerance adds that, with room, to the exact
        // marks'.
        const double ray = RayErrorAtCircle(scene, cases[k], noise.pixels);
        const double angle = std::acos(std::min(1.0, std::fabs(r.normal.Dot(truth.normal))));
        EXPECT_LT(angle, 0.05 * kPi / 180.0 + 1.0 * ray / truth.radius) << angle * 180.0 / kPi << " degrees";
        EXPECT_NEAR(r.radius, truth.radius, 0.005 * truth.radius + 1.5 * ray);
        EXPECT_LT(Distance(r.centre, truth.centre), 0.01 * truth.radius + 6.0 * ray);
      }
    }
  }
}

// The last pass's gradient against central differences in its parameters,
// a little away from where the pass ended so that every entry has a slope:
// the largest relative disagreement, entries a thousand times below the
// largest judged on the largest's scale (their quotients are mostly the
// objective's rounding).
double g_worstGradientError = -1.0;
int32_t g_circleBlocks = 0;
double g_unit = 1.0;

void CheckLastPassGradient(vModelAdjustment& adjustment, int32_t pass, int32_t n, const double* end) {
  if (pass != 3) return;
  g_circleBlocks = 0;
  for (const auto& block : adjustment.Variables()) {
    if (dynamic_cast<const vCircleOrientationVariable*>(block.get()) ||
        dynamic_cast<const vCircleRadiusVariable*>(block.get())) {
      ++g_circleBlocks;
    }
  }
  std::vector<double> x(end, end + n);
  x.resize(static_cast<std::size_t>(n) + vAdjustObjective::kSpareEntries, 0.0);
  for (int32_t k = 0; k < n; ++k) x[static_cast<std::size_t>(k)] += (k % 3 == 0 ? 1e-3 : -1e-3) * g_unit;
  g_worstGradientError = CheckGradientAt(adjustment, x, n, std::vector<double>(x.size(), 1e-5 * g_unit)).worst;
}

TEST_F(CircleSceneTest, TheLastPassGradientAgreesWithDifferencesInEveryUnit) {
  for (double unit : {1.0, 1000.0}) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    scene = SyntheticScene();
    MakeScene(unit);
    const std::vector<CircleCase> cases = TiltedCircleAndArc(unit);
    g_unit = unit;
    g_worstGradientError = -1.0;
    SetPassEndObserver(&CheckLastPassGradient);
    Solve(cases, 0.5, 1);
    SetPassEndObserver(nullptr);
    EXPECT_EQ(g_circleBlocks, 4);  // both circles' normals and radii
    EXPECT_GE(g_worstGradientError, 0.0);
    EXPECT_LT(g_worstGradientError, 1e-3);
  }
}

}  // namespace

}  // namespace circle_scene_test
