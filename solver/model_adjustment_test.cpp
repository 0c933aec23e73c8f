// The whole-model adjustment: which blocks it builds from the model, the
// passes' words, the lens focal steps, the prior term's parts, the circles'
// seam, the reset before a calculation and the diagnostic log.

#include "solver/model_adjustment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "model/calibration_grid.h"
#include "model/curve_object.h"
#include "model/grid.h"
#include "platform/log_stream.h"
#include "solver/adjustment_test_rig.h"
#include "solver/camera_variables.h"
#include "solver/circle_adjustment.h"
#include "solver/error_sums.h"
#include "solver/grid_variables.h"
#include "solver/point_variables.h"
#include "solver/prior_term.h"
#include "solver/solver_state.h"
#include "solver/solver_step.h"
#include "testing/curve_stand_ins.h"

namespace model_adjustment_test {

namespace {

using tsy::testing::AdjustmentRig;
using tsy::testing::SolverOnlyConstraint;
using tsy::testing::SolverOnlyPlane;

// A curve that a point can lie on, and nothing more.
class BareCurve : public tsy::testing::StandInCurveObject {};

// Counts the blocks of each kind.
template <class Block>
int CountBlocks(const vAdjustObjective& adjustment) {
  int count = 0;
  for (const auto& block : adjustment.Variables()) {
    if (dynamic_cast<const Block*>(block.get())) ++count;
  }
  return count;
}

// The blocks over one position.
std::vector<std::string> BlocksOf(const vAdjustObjective& adjustment, const vPointPosition* position) {
  std::vector<std::string> kinds;
  for (const auto& block : adjustment.Variables()) {
    if (auto* whole = dynamic_cast<const vPointVariable*>(block.get())) {
      if (whole->Position() == position) kinds.push_back("xyz");
    }
    if (auto* axis = dynamic_cast<const vPointAxisVariable*>(block.get())) {
      if (axis->Position() == position) kinds.push_back(std::string(1, "xyz"[axis->Axis()]));
    }
  }
  return kinds;
}

class ModelAdjustmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedWeights = g_solverWeights;
    solved = rig.AddPhoto(v3DPoint(0, 0, -10), 1, 0, 0, 0, &lens);
    other = rig.AddPhoto(v3DPoint(2, 0, -10), 1, 0, 0.05, 0, &lens);
    unsolved = rig.AddPhoto(v3DPoint(-2, 0, -10), 1, 0, -0.05, 0, &lens);
    unsolved->orientationKnown = 0;
  }
  void TearDown() override {
    g_solverWeights = savedWeights;
    g_firstPass = 0;
    g_stationsFixed = 0;
    InstallCircleAdjustment(nullptr);
  }

  // A located point marked in the two solved photos.
  vPointPosition* MarkedPoint(const v3DPoint& at) {
    vPointPosition* position = rig.AddPoint(at);
    rig.MarkExactly(solved, position);
    rig.MarkExactly(other, position);
    return position;
  }

  void Enter(vPointPosition* position, int axis) {
    if (axis == 0) position->enteredX = 1;
    if (axis == 1) position->enteredY = 1;
    if (axis == 2) position->enteredZ = 1;
  }

  BareCurve curve;  // outlives the project's points
  AdjustmentRig rig;
  vLens lens;
  vPhoto* solved = nullptr;
  vPhoto* other = nullptr;
  vPhoto* unsolved = nullptr;
  vSolverWeights savedWeights;
};

TEST_F(ModelAdjustmentTest, IsTheCurrentAdjustmentWhileItLives) {
  g_lensMode = g_lensCalibration = 1;
  {
    vModelAdjustment adjustment(42.0);
    EXPECT_EQ(CurrentAdjustment(), &adjustment);
    EXPECT_EQ(CurrentObjective(), &adjustment);
    EXPECT_EQ(g_modelScale, 42.0);
    EXPECT_EQ(g_lensMode, 0);
    EXPECT_EQ(g_lensCalibration, 0);
  }
  EXPECT_EQ(CurrentAdjustment(), nullptr);
}

TEST_F(ModelAdjustmentTest, PositionsChooseTheirBlocks) {
  // Fully located: three parameters. x entered: y and z only. Two axes
  // entered and z unknown: referenced but not located, so not chosen.
  vPointPosition* whole = MarkedPoint(v3DPoint(0.1, 0.2, 1));
  vPointPosition* xEntered = MarkedPoint(v3DPoint(0.3, -0.2, 1));
  Enter(xEntered, 0);
  vPointPosition* twoAxes = MarkedPoint(v3DPoint(-0.3, 0.2, 1));
  Enter(twoAxes, 0);
  Enter(twoAxes, 1);
  twoAxes->coordinate.stateZ = kAxisNotSet;
  // A point with no key-0 position at all.
  vPoint* moving = new vPoint(g_pointIdCounter + 1);
  vPointPosition* keyOne = new vPointPosition(moving, 1);
  keyOne->SetCoord(1, 1, 1, kAxisComputed);
  keyOne->chosen = 1;

  vModelAdjustment adjustment(10.0);
  // Referenced points are chosen for themselves, the first one by the
  // photos' choice of spread points.
  adjustment.BuildVariables();
  EXPECT_TRUE(whole->chosen);
  EXPECT_EQ(BlocksOf(adjustment, whole), (std::vector<std::string>{"xyz"}));
  EXPECT_EQ(BlocksOf(adjustment, xEntered), (std::vector<std::string>{"y", "z"}));
  EXPECT_TRUE(xEntered->chosen);
  EXPECT_TRUE(BlocksOf(adjustment, twoAxes).empty());
  EXPECT_FALSE(twoAxes->chosen);
  EXPECT_TRUE(BlocksOf(adjustment, keyOne).empty());

  // Two solved photos turn, and three stations move (the unsolved photo's
  // station is located too).
  EXPECT_EQ(CountBlocks<vPhotoOrientationVariable>(adjustment), 2);
  EXPECT_EQ(BlocksOf(adjustment, solved->station), (std::vector<std::string>{"xyz"}));

  // The parameters run from 0 without gaps, in the order of creation.
  int32_t next = 0;
  for (const auto& block : adjustment.Variables()) {
    EXPECT_EQ(block->FirstIndex(), next);
    next += block->Size();
  }
  EXPECT_EQ(adjustment.ParameterCounter(), next);
}

TEST_F(ModelAdjustmentTest, FixedStationsGetNeitherOrientationNorPositionBlocks) {
  vPointPosition* point = MarkedPoint(v3DPoint(0.1, 0.2, 1));
  point->ChooseForSpread();
  g_stationsFixed = 1;
  vModelAdjustment adjustment(10.0);
  adjustment.BuildVariables();
  EXPECT_EQ(CountBlocks<vPhotoOrientationVariable>(adjustment), 0);
  EXPECT_TRUE(BlocksOf(adjustment, solved->station).empty());
  EXPECT_EQ(BlocksOf(adjustment, point), (std::vector<std::string>{"xyz"}));
}

TEST_F(ModelAdjustmentTest, AFirstPassLeavesPointsOnCurvesToTheCurves) {
  // Referenced by its two entered axes; marked in one photo only, so that
  // the photos' spread choice passes it over.
  vPointPosition* onCurve = rig.AddPoint(v3DPoint(0.1, 0.2, 1));
  rig.MarkExactly(solved, onCurve);
  Enter(onCurve, 0);
  Enter(onCurve, 1);
  onCurve->Point()->curve = &curve;
  for (int16_t firstPass : {1, 0}) {
    onCurve->chosen = 0;
    g_firstPass = firstPass;
    vModelAdjustment adjustment(10.0);
    adjustment.BuildVariables();
    EXPECT_EQ(onCurve->chosen != 0, firstPass == 0);
  }
  onCurve->Point()->curve = nullptr;
}

TEST_F(ModelAdjustmentTest, GridsGetBlocksForTheSpacingsTheSolverMayFit) {
  auto* firstKnown = new vGrid();
  firstKnown->columnSpacingKnown = 1;
  firstKnown->columnSpacingState = kAxisComputed;
  firstKnown->rowSpacingKnown = 0;
  firstKnown->rowSpacingState = kAxisApproximate;
  auto* derived = new vGrid();
  derived->columnSpacingKnown = derived->rowSpacingKnown = 0;
  derived->columnSpacingState = kAxisDerivedComputed;
  derived->rowSpacingState = kAxisApproximate;
  auto* unset = new vGrid();
  unset->columnSpacingKnown = unset->rowSpacingKnown = 0;
  auto* noPlane = new vGrid();
  noPlane->planeKind = 0;
  noPlane->columnSpacingKnown = noPlane->rowSpacingKnown = 0;
  noPlane->columnSpacingState = noPlane->rowSpacingState = kAxisApproximate;
  new vCalibrationGrid();

  vModelAdjustment adjustment(10.0);
  adjustment.BuildVariables();
  // The first grid's second spacing, the derived grid's second spacing, and
  // the calibration sheet.
  EXPECT_EQ(CountBlocks<vGridSpacing2Variable>(adjustment), 2);
  EXPECT_EQ(CountBlocks<vGridSpacing1Variable>(adjustment), 0);
  EXPECT_EQ(CountBlocks<vCalibrationGridVariable>(adjustment), 1);
}

TEST_F(ModelAdjustmentTest, InteriorBlocksEnterLensModeAndDropTheAxisLines) {
  vPointPosition* a = MarkedPoint(v3DPoint(0, 0, 1));
  vPointPosition* b = MarkedPoint(v3DPoint(1, 0, 1));
  a->chosen = b->chosen = 0;
  b->coordinate.stateX = kAxisNotSet;  // an end not located: the line acts
  rig.AddSegment(solved, a->FindMark(solved), b->FindMark(solved), kKindAxisY, 1);
  a->ChooseForSpread();
  other->useInCalculation = 0;

  vModelAdjustment adjustment(10.0);
  adjustment.BuildAfterRules();
  vPriorTerm& prior = dynamic_cast<vPriorTerm&>(*adjustment.Terms().back());
  const double marks = SumMarkErrors(*a, g_solverWeights.mark, 0, 0, 0);
  const double lines = SumLineErrors(*solved, g_solverWeights.axisLine1, g_solverWeights.axisLine2, 0);
  ASSERT_GT(lines, 0.0);
  EXPECT_NEAR(prior.Value(), marks + lines, 1e-12 * (marks + lines));

  adjustment.BuildPhotoLensVariables();
  EXPECT_EQ(g_lensMode, 1);
  // Only the solved photo that is used in the calculation.
  EXPECT_EQ(CountBlocks<vPhotoLensVariable>(adjustment), 1);
  EXPECT_NEAR(prior.Value(), marks, 1e-12 * marks + 1e-300);
}

// Notes the photo's focal length each time it runs.
class FocalProbe : public vSolverStep {
 public:
  FocalProbe(vPhoto* photo, std::vector<double>& seen) : photo_(photo), seen_(seen) {}
  void Apply() override { seen_.push_back(photo_->focalLength); }
  void Backward() override {}
  void Undo() override {}

 private:
  vPhoto* photo_;
  std::vector<double>& seen_;
};

TEST_F(ModelAdjustmentTest, LensFocalStepsRunBeforeEveryRuleStep) {
  std::vector<double> seen;
  vModelAdjustment adjustment(10.0);
  adjustment.AddStep(std::make_unique<FocalProbe>(solved, seen));
  solved->focalLength = 50.0;
  lens.focalLength = 24.0;
  adjustment.BuildLensPhotoVariables(&lens);
  // Not applied when inserted; the solved photos of the lens get a step each.
  EXPECT_EQ(solved->focalLength, 50.0);
  EXPECT_EQ(adjustment.Steps().size(), 3u);
  adjustment.BuildLensVariables(&lens);
  EXPECT_EQ(g_lensCalibration, 1);
  EXPECT_EQ(g_calibratedLens, &lens);
  std::vector<double> x(10, 0.0);
  ASSERT_EQ(adjustment.PackStart(x.data(), 10), 3);
  // The lens block's first parameter: the focal length times its scale.
  x[0] = 30.0 * adjustment.Variables().front()->ParameterScale(0);
  adjustment.Evaluate(x.data());
  EXPECT_DOUBLE_EQ(seen.back(), 30.0);
  EXPECT_DOUBLE_EQ(other->focalLength, 30.0);
  EXPECT_EQ(unsolved->focalLength, 50.0);
}

// Records what the adjustment asks of the circles.
class CircleRecorder : public vCircleAdjustment {
 public:
  void BuildVariables(vAdjustObjective& adjustment) override {
    ++builds;
    counterSeen = adjustment.ParameterCounter();
  }
  double SumErrors(double weight, int16_t gradient, int16_t lensMode, int16_t lensCalibration) override {
    calls.push_back({weight, gradient, lensMode, lensCalibration});
    return 0.5;
  }
  struct Call {
    double weight;
    int16_t gradient, lensMode, lensCalibration;
  };
  int builds = 0;
  int32_t counterSeen = -1;
  std::vector<Call> calls;
};

TEST_F(ModelAdjustmentTest, CirclesComeInThroughTheirSeam) {
  CircleRecorder circles;
  InstallCircleAdjustment(&circles);
  g_solverWeights.circle = 6.0;
  g_firstPass = 1;
  {
    vModelAdjustment adjustment(10.0);
    adjustment.BuildVariables();
    EXPECT_EQ(circles.builds, 0);
  }
  g_firstPass = 0;
  vModelAdjustment adjustment(10.0);
  adjustment.BuildAfterRules();
  EXPECT_EQ(circles.builds, 1);
  // The circles' blocks follow the orientations and precede the points'.
  EXPECT_EQ(circles.counterSeen, 2 * 4);
  adjustment.BuildPhotoLensVariables();
  adjustment.BuildLensVariables(&lens);
  std::vector<double> x(100, 0.0);
  const int32_t n = adjustment.PackStart(x.data(), 100);
  std::vector<double> g(100, 0.0);
  circles.calls.clear();
  EXPECT_NEAR(adjustment.Evaluate(x.data()), 0.5, 1e-9);
  adjustment.Gradient(x.data(), g.data());
  ASSERT_EQ(circles.calls.size(), 2u);
  EXPECT_EQ(circles.calls[0].weight, 6.0);
  EXPECT_EQ(circles.calls[0].gradient + circles.calls[0].lensMode + circles.calls[0].lensCalibration, 0);
  EXPECT_EQ(circles.calls[1].gradient, 1);
  EXPECT_EQ(circles.calls[1].lensMode, 1);
  EXPECT_EQ(circles.calls[1].lensCalibration, 1);
  EXPECT_GT(n, 0);
}

TEST_F(ModelAdjustmentTest, GradientPassStartsFromClearedAccumulators) {
  vPointPosition* point = MarkedPoint(v3DPoint(0.1, 0.2, 1));
  point->ChooseForSpread();
  auto* equal = new SolverOnlyConstraint(5, true);
  auto* plane = new SolverOnlyPlane(6);
  vModelAdjustment adjustment(10.0);
  adjustment.BuildAfterRules();
  std::vector<double> x(100, 0.0);
  const int32_t n = adjustment.PackStart(x.data(), 100);
  x[static_cast<std::size_t>(n - 1)] += 0.05;  // the point off its rays
  std::vector<double> first(100, 0.0), second(100, 0.0);
  adjustment.Gradient(x.data(), first.data());
  // Stale sums everywhere must not reach the next pass.
  lens.focalGradient = lens.k1Gradient = 3.0;
  equal->length.gradient = 3.0;
  plane->plane.normalGradient = v3DVector(3, 3, 3);
  solved->focalGradient = 3.0;
  adjustment.Gradient(x.data(), second.data());
  EXPECT_EQ(first, second);
  EXPECT_EQ(lens.k1Gradient, 0.0);
  EXPECT_EQ(equal->length.gradient, 0.0);
  EXPECT_EQ(plane->plane.normalGradient.x, 0.0);
}

TEST_F(ModelAdjustmentTest, ResetReturnsTheModelToWhatWasEntered) {
  vPointPosition* point = MarkedPoint(v3DPoint(0.1, 0.2, 1));
  point->entered.SetXYZ(5, 6, 7);
  point->enteredZ = 1;
  point->chosen = 1;
  vModelAdjustment adjustment(10.0);
  adjustment.ResetSolution();
  EXPECT_EQ(point->coordinate.z, 7.0);
  EXPECT_EQ(point->coordinate.stateX, kAxisNotSet);
  EXPECT_EQ(point->chosen, 0);
  EXPECT_EQ(solved->orientationKnown, 0);
  EXPECT_FALSE(solved->IsSolved());
}

TEST_F(ModelAdjustmentTest, DumpWritesTheTotalAndItsParts) {
  vPointPosition* point = MarkedPoint(v3DPoint(0.1, 0.2, 1));
  point->ChooseForSpread();
  vModelAdjustment adjustment(10.0);
  adjustment.BuildAfterRules();
  std::vector<double> x(100, 0.0);
  adjustment.PackStart(x.data(), 100);
  const double last = adjustment.Evaluate(x.data());
  std::stringbuf buffer;
  RedirectLogStream(&buffer);
  adjustment.DumpTotal(x.data());
  RedirectLogStream(nullptr);
  const std::string text = buffer.str();
  EXPECT_EQ(text.rfind("obj function total penalty ", 0), 0u) << text;
  EXPECT_NE(text.find("\ncalc function error terms:  colinear "), std::string::npos) << text;
  EXPECT_NE(text.find(" axis 0\n"), std::string::npos) << text;
  EXPECT_EQ(adjustment.LastValue(), last);
}

}  // namespace

}  // namespace model_adjustment_test
