// The whole-model adjustment's gradient in each minimiser pass of Calculate
// 3D, checked by central differences in the blocks' scaled parameters on a
// realistic start: a box among scattered points seen by a ring of photos,
// marks half a pixel off and no focal lengths entered, so the rule phase
// leaves every block well away from its minimum. The passes are built as
// the driver builds them: after the rules (the stations moving in their
// cameras' frames and turning the cameras with them), with the photos'
// interior values freed, and again with the stations held. The calibration
// sheet's passes of a lens calibration bring the calibration grid's block
// and the lens's focal length and radial terms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/lens.h"
#include "model/photo.h"
#include "model/problem.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/camera_variables.h"
#include "solver/fact_writers.h"
#include "solver/grid_variables.h"
#include "solver/model_adjustment.h"
#include "solver/point_variables.h"
#include "solver/rule_engine.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"
#include "testing/adjustment_gradient_check.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_gradient_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

std::string RuleBasePath() { return (SourceDir() / "data" / "tessary.dat").string(); }

constexpr int kPhotos = 5;

SyntheticScene BoxAmongPoints() {
  SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  const auto corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  scene.ScatterPoints(40, 1050, {-300, -220, 0}, {300, 220, 200}, 10.0);
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), kPhotos,
                                 model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  return scene;
}

// Central differences of the objective at x for every parameter, against
// the analytic gradient. The step follows each parameter's size (a
// rotation's is its scale, as its offsets start at 0), so that quaternion
// entries scaled to the model's size and scaled picture fractions are
// stepped alike; it is no smaller because the whole objective's rounding,
// divided by the step, would swamp the entries of single points.
GradientCheck CheckGradient(vModelAdjustment& adjustment, int32_t n) {
  std::vector<double> x(static_cast<std::size_t>(n) + vAdjustObjective::kSpareEntries, 0.0);
  adjustment.PackStart(x.data(), static_cast<int32_t>(x.size()) + 1);
  std::vector<double> size(x.size(), 1.0);
  for (int32_t k = 0; k < n; ++k) size[k] = std::max(1.0, std::fabs(x[k]));
  for (const auto& block : adjustment.Variables()) {
    if (!dynamic_cast<const vPhotoOrientationVariable*>(block.get())) continue;
    for (int32_t k = 0; k < block->Size(); ++k) size[block->FirstIndex() + k] = block->ParameterScale(k);
  }
  std::vector<double> steps(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) steps[k] = 1e-5 * size[k];
  const GradientCheck check = CheckGradientAt(adjustment, x, n, steps);
  adjustment.Evaluate(x.data());
  return check;
}

class CalculateGradientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.pictureFolder = dir_.Path();
    options_.focalLengthKnown = false;
    options_.marks.noisePixels = 0.5;
    options_.marks.seed = 7;
  }

  ScratchDir dir_;
  SceneProjectOptions options_;
};

// The blocks of the given kind among the adjustment's.
template <class Block>
int CountBlocks(const vModelAdjustment& adjustment) {
  int count = 0;
  for (const auto& block : adjustment.Variables()) count += dynamic_cast<const Block*>(block.get()) ? 1 : 0;
  return count;
}

// The point blocks that move in a camera's frame.
int CountFramedBlocks(const vModelAdjustment& adjustment) {
  int count = 0;
  for (const auto& block : adjustment.Variables()) {
    const auto* point = dynamic_cast<const vPointVariable*>(block.get());
    count += point && point->HasFrame() ? 1 : 0;
  }
  return count;
}

TEST_F(CalculateGradientTest, EveryPassAgreesWithDifferencesFromANoisyStart) {
  const SyntheticScene scene = BoxAmongPoints();
  SceneProject built(scene, options_);
  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;

  const double scale = ModelScale();
  g_rotationScale = 10.0 * scale;
  {
    vModelAdjustment adjustment(scale);
    g_stationsFixed = 0;
    g_firstPass = 1;
    adjustment.ResetSolution();
    AssertAllFacts();
    while (RunRules(1) > 0) {
    }
    adjustment.BuildAfterRules();
    int32_t solved = 0;
    for (vPhoto* photo : built.photos) solved += photo && photo->IsSolved() ? 1 : 0;
    ASSERT_EQ(solved, kPhotos);
    std::vector<double> x(2000, 0.0);

    // Pass 1: orientations, stations and the chosen points; each station
    // moves in its camera's frame and the camera turns with it.
    const int32_t n1 = adjustment.PackStart(x.data(), 2000);
    ASSERT_GT(n1, 4 * kPhotos);
    EXPECT_EQ(CountFramedBlocks(adjustment), kPhotos);
    const GradientCheck first = CheckGradient(adjustment, n1);
    EXPECT_GT(first.largest, 0.0);
    EXPECT_LT(first.worst, 1e-3) << "pass 1, parameter " << first.worstIndex;

    // Pass 2: principal point and film scale of every photo besides.
    adjustment.BuildPhotoLensVariables();
    const int32_t n2 = adjustment.PackStart(x.data(), 1000);
    ASSERT_EQ(n2, n1 + 4 * kPhotos);
    EXPECT_EQ(CountBlocks<vPhotoLensVariable>(adjustment), kPhotos);
    EXPECT_EQ(CountFramedBlocks(adjustment), 0);
    const GradientCheck second = CheckGradient(adjustment, n2);
    EXPECT_LT(second.worst, 1e-3) << "pass 2, parameter " << second.worstIndex;

    // Pass 3: the stations and their turns held, the points free.
    RetriangulateUnadjusted();
    g_stationsFixed = 1;
    g_firstPass = 0;
    adjustment.DeleteVariables();
    adjustment.BuildVariables();
    const int32_t n3 = adjustment.PackStart(x.data(), 2000);
    ASSERT_GT(n3, 0);
    EXPECT_LT(n3, n1 - 4 * kPhotos);
    const GradientCheck third = CheckGradient(adjustment, n3);
    EXPECT_GT(third.largest, 0.0);
    EXPECT_LT(third.worst, 1e-3) << "pass 3, parameter " << third.worstIndex;
  }
  ClearRuleEngine();
  DeleteProblems(g_ruleProblems);
}

// A lens calibration on the printed sheet (type 2): the first pass carries
// the calibration grid's spacings, target shifts and turns; the second the
// photos' interior values and the lens's focal length and radial terms.
TEST_F(CalculateGradientTest, LensCalibrationPassesAgreeWithDifferencesFromANoisyStart) {
  SyntheticScene scene;
  scene.AddCalibrationGrid();
  SceneCamera model;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()),
                                 50.0, 30.0));
  options_.focalLengthKnown = true;
  SceneProject built(scene, options_);
  vLens* lens = built.photos[0]->GetLens();
  ASSERT_NE(lens, nullptr);
  vCalcProgress sink;
  std::string error;
  ASSERT_TRUE(LoadRuleBase(RuleBasePath(), &error)) << error;

  const double scale = ModelScale();
  g_rotationScale = 100.0 * 10.0 * scale;
  {
    vModelAdjustment adjustment(scale);
    g_stationsFixed = 0;
    g_firstPass = 1;
    adjustment.ResetSolution();
    AssertAllFacts();
    while (RunRules(1) > 0) {
    }
    adjustment.BuildAfterRules();
    std::vector<double> x(2000, 0.0);

    const int32_t n1 = adjustment.PackStart(x.data(), 2000);
    ASSERT_GT(n1, 0);
    ASSERT_EQ(CountBlocks<vCalibrationGridVariable>(adjustment), 1);
    const GradientCheck first = CheckGradient(adjustment, n1);
    EXPECT_GT(first.largest, 0.0);
    EXPECT_LT(first.worst, 1e-3) << "pass 1, parameter " << first.worstIndex;

    adjustment.BuildPhotoLensVariables();
    adjustment.BuildLensPhotoVariables(lens);
    adjustment.BuildLensVariables(lens);
    const int32_t n2 = adjustment.PackStart(x.data(), 1000);
    ASSERT_EQ(n2, n1 + 4 * 4 + 3);
    ASSERT_EQ(CountBlocks<vLensVariable>(adjustment), 1);
    const GradientCheck second = CheckGradient(adjustment, n2);
    EXPECT_LT(second.worst, 1e-3) << "pass 2, parameter " << second.worstIndex;
  }
  ClearRuleEngine();
  DeleteProblems(g_ruleProblems);
}

}  // namespace

}  // namespace calculate_gradient_test
