// Where the circles come into a calculation: left out of the first passes of
// a two-pass run and freed in the third with the stations held, and fitted
// again after each round of passes when the adjustment did not carry them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/problem.h"
#include "solver/adjust_objective.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/circle_adjustment.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace calculate_circles_test {

namespace {

using namespace tsy::testing;

const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

// Records, in order, what the calculation asks of the circles.
class CircleLog : public vCircleAdjustment {
 public:
  void BuildVariables(vAdjustObjective& adjustment) override {
    (void)adjustment;
    events.push_back(g_stationsFixed ? "build with stations fixed" : "build");
  }
  double SumErrors(double, int16_t, int16_t, int16_t) override { return 0.0; }
  void RefitUnadjusted() override { events.push_back("refit"); }

  std::vector<std::string> events;
};

class CalculateCirclesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallCircleAdjustment(&circles); }
  void TearDown() override {
    InstallCircleAdjustment(nullptr);
    g_twoPassOption = 1;
  }

  // A measured box seen by four cameras, so that every pass has work.
  void Run() {
    ASSERT_TRUE(g_functionsInstalled);
    SyntheticScene scene;
    const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
    const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
    scene.AddDistance(corners[0], corners[1]);
    SceneCamera model;
    scene.AddCameras(
        CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    SceneProject built(scene, options);
    ASSERT_TRUE(CalculateWithShippedRules());
  }

  CircleLog circles;
};

TEST_F(CalculateCirclesTest, TwoPassRunFreesTheCirclesOnlyInTheThirdPass) {
  Run();
  const std::vector<std::string> expected = {"refit", "build with stations fixed", "refit"};
  EXPECT_EQ(circles.events, expected);
}

TEST_F(CalculateCirclesTest, OnePassRunFreesTheCirclesFromTheStart) {
  g_twoPassOption = 0;
  Run();
  const std::vector<std::string> expected = {"build", "refit"};
  EXPECT_EQ(circles.events, expected);
}

}  // namespace

}  // namespace calculate_circles_test
