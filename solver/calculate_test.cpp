#include "solver/calculate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/numerical_routines.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"
#include "solver/adjust_objective.h"
#include "solver/circle_adjustment.h"
#include "solver/rule_engine.h"
#include "solver/rule_file_format.h"
#include "solver/calc_progress.h"
#include "solver/rule_functions.h"
#include "solver/solver_state.h"
#include "testing/before_each_test_of.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace calculate_test {

namespace {

// Before the engine first starts, so that the rule base finds its functions.
const bool g_functionsInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { InstallRuleFunctions(); });

void LoadShippedRuleBase() {
  ASSERT_TRUE(g_functionsInstalled);
  std::string error;
  ASSERT_TRUE(LoadRuleBase((tsy::testing::SourceDir() / "data" / "tessary.dat").string(), &error))
      << error;
}

class CalculateTest : public ::testing::Test {
 protected:
  void TearDown() override { g_twoPassOption = 1; }
  vProject project_;
};

TEST_F(CalculateTest, ModelWithoutKnownCoordinatesHasScaleTen) {
  new vPoint();
  EXPECT_EQ(ModelScale(), 10.0);
}

TEST_F(CalculateTest, ScaleSumsTheExtentsOfEnteredAxes) {
  const double xs[] = {1.0, 5.0};
  for (double x : xs) {
    vPointPosition* position = (new vPoint())->GetPosition(0);
    position->entered.x = x;
    position->enteredX = 1;
    position->entered.y = 100.0;  // not entered: left out
  }
  vPointPosition* z = (new vPoint())->GetPosition(0);
  z->entered.z = -2.0;  // a single value has no extent
  z->enteredZ = 1;
  EXPECT_EQ(ModelScale(), 4.0);
}

TEST_F(CalculateTest, TheCirclesShareOfTheObjectiveDoesNotDependOnTheModelUnits) {
  // A mark's error is an angle and its weight grows with the model's size;
  // a circle's error is a squared distance, so its weight falls against the
  // marks' with the square of the size, from the factor at ten units.
  vPointPosition* from = (new vPoint())->GetPosition(0);
  from->enteredX = 1;
  vPointPosition* to = (new vPoint())->GetPosition(0);
  to->enteredX = 1;
  const double factor = g_solverConstants.circleWeightFactor;
  vCalcProgress sink;
  LoadShippedRuleBase();
  for (double size : {10.0, 200.0, 10000.0}) {
    SCOPED_TRACE(size);
    to->entered.x = size;
    LoadShippedRuleBase();
    EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
    EXPECT_DOUBLE_EQ(g_solverWeights.mark,
                     size * g_solverConstants.markWeightFactor + g_solverConstants.markWeightAddend);
    EXPECT_DOUBLE_EQ(g_solverWeights.circle * size * size / g_solverWeights.mark, factor * 100.0);
  }
}

TEST_F(CalculateTest, FirstPassWordFollowsTheOptionOnEveryRun) {
  vCalcProgress sink;
  g_firstPass = 1;  // as an earlier run stopped early would leave it
  g_twoPassOption = 0;
  LoadShippedRuleBase();
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  EXPECT_EQ(g_firstPass, 0);
}

TEST_F(CalculateTest, StopBeforeTheRunStillEndsCleanly) {
  vCalcProgress sink;
  RequestCalcAbort();
  LoadShippedRuleBase();
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  EXPECT_EQ(CurrentAdjustment(), nullptr);
  EXPECT_EQ(CalcAbortFlag(), 1);
}

}  // namespace

namespace {

TEST(RuleBaseLoading, AMissingRuleFileIsReportedNotRunAsIfAllWereWell) {
  std::string error;
  EXPECT_FALSE(LoadRuleBase("/nonexistent/folder/rules.clp", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

// ---------------------------------------------------------------------------
// A whole calculation on a measured box: what it tells the progress sink,
// Stop while it runs, problems and passes, a failure of the numerical
// routines and a rule base that cannot be read.

namespace {

using namespace tsy::testing;

// Records what the calculation shows: each percentage with the phase shown
// when it was sent.
class RecordingSink : public vCalcProgress {
 public:
  void ShowStartErrors(double average, double maximum) override {
    startErrors.push_back({average, maximum});
  }
  void SetPhase(int32_t phase) override {
    phases.push_back(phase);
    phase_ = phase;
    if (phase == stopOnPhase) RequestCalcAbort();
  }
  void SetPercent(double percent) override { percents.push_back({phase_, percent}); }

  // The percentages sent in the rule phase and in the minimisation.
  std::vector<double> PercentsIn(int32_t phase) const {
    std::vector<double> in;
    for (const auto& [shown, percent] : percents) {
      if (shown == phase) in.push_back(percent);
    }
    return in;
  }

  std::vector<int32_t> phases;
  std::vector<std::pair<int32_t, double>> percents;
  std::vector<std::pair<double, double>> startErrors;
  int32_t stopOnPhase = 0;  // Stop is pressed when this phase is shown

 private:
  int32_t phase_ = 0;
};

// The message pump of these tests: it can press Stop, or stand for a
// routine that fails, once the first photo has been located by the rules.
enum class PumpAction { kNothing, kStop, kNumericalFailure };
PumpAction g_pumpAction = PumpAction::kNothing;
const std::vector<vPhoto*>* g_pumpPhotos = nullptr;

int16_t TestPump() {
  if (g_pumpAction == PumpAction::kNothing || !g_pumpPhotos) return 1;
  const bool located = std::any_of(g_pumpPhotos->begin(), g_pumpPhotos->end(),
                                   [](const vPhoto* photo) { return photo->IsSolved() != 0; });
  if (!located) return 1;
  if (g_pumpAction == PumpAction::kStop) RequestCalcAbort();
  if (g_pumpAction == PumpAction::kNumericalFailure) {
    g_pumpAction = PumpAction::kNothing;
    throw vNumericalError("Function value is not a finite number");
  }
  return 1;
}

// Records what the calculation asks of the circles.
class CircleLog : public vCircleAdjustment {
 public:
  void BuildVariables(vAdjustObjective&) override { builds.push_back(g_stationsFixed); }
  double SumErrors(double, int16_t, int16_t, int16_t) override { return 0.0; }
  void RefitUnadjusted() override {}
  std::vector<int16_t> builds;  // the stations-fixed word at each build
};

// Everything a calculation writes into the model that a failed one must
// put back.
struct ModelState {
  struct Position {
    double x, y, z;
    int32_t states[3];
    bool operator==(const Position&) const = default;
  };
  struct Photo {
    double matrix[9];
    int16_t oriented;
    double film[4];
    double principal[2];
    double focal;
    int32_t focalState;
    bool operator==(const Photo&) const = default;
  };
  struct Record {
    double length;
    double direction[3];
    int32_t lengthState;
    bool operator==(const Record&) const = default;
  };
  std::vector<Position> positions;
  std::vector<Photo> photos;
  std::vector<Record> records;
  std::vector<int32_t> faceKinds;

  static ModelState Take() {
    ModelState state;
    for (vPoint* point : *g_points) {
      for (const vPointPosition* p : point->positions) {
        const vAxisStateCoord& c = p->coordinate;
        state.positions.push_back({c.x, c.y, c.z, {c.stateX, c.stateY, c.stateZ}});
      }
    }
    for (vPhoto* photo : *g_photos) {
      Photo taken{};
      photo->GetMatrix(taken.matrix);
      taken.oriented = photo->orientationKnown;
      taken.film[0] = photo->m00;
      taken.film[1] = photo->m01;
      taken.film[2] = photo->m10;
      taken.film[3] = photo->m11;
      taken.principal[0] = photo->principal.x;
      taken.principal[1] = photo->principal.y;
      taken.focal = photo->focalLength;
      taken.focalState = photo->focalState;
      state.photos.push_back(taken);
    }
    for (vEdge* line : *g_lines) {
      for (const vEdgePosition* r : line->records) {
        state.records.push_back(
            {r->length, {r->direction.x, r->direction.y, r->direction.z}, r->lengthState});
      }
    }
    for (const vFace* face : *g_faces) state.faceKinds.push_back(face->globalPlaneKind);
    return state;
  }
};

class CalculateBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_functionsInstalled);
    g_ruleStepLimit = -1;
    g_iterationLimit = -1;
    constants_ = g_solverConstants;
    InstallMessagePump(&TestPump);
    RedirectLogStream(&log_);
  }
  void TearDown() override {
    RedirectLogStream(nullptr);
    InstallMessagePump(nullptr);
    InstallCircleAdjustment(nullptr);
    g_pumpAction = PumpAction::kNothing;
    g_pumpPhotos = nullptr;
    g_solverConstants = constants_;
    g_twoPassOption = 1;
    g_ruleStepLimit = -1;
    g_iterationLimit = -1;
    DeleteProblems(g_ruleProblems);
  }

  // A box with axis-kind edges and one given length, seen by four cameras;
  // with placeTruth, as an earlier calculation would have left it.
  void Build(bool placeTruth = false, double noisePixels = 0.0) {
    const int box = scene_.AddBox({0, 0, 50}, {200, 120, 100});
    const auto& corners = scene_.boxes[static_cast<std::size_t>(box)].corners;
    scene_.AddDistance(corners[0], corners[1]);
    SceneCamera model;
    scene_.AddCameras(
        CamerasAround(model, scene_.Centre(), 4, model.DistanceToFrame(scene_.Radius()), 30.0, 20.0));
    SceneProjectOptions options;
    options.pictureFolder = dir_.Path();
    options.placeTruth = placeTruth;
    options.marks.noisePixels = noisePixels;
    built_ = std::make_unique<SceneProject>(scene_, options);
    g_pumpPhotos = &built_->photos;
  }

  // Loads the rule base and runs Calculate 3D with the sink showing it.
  bool Run(vCalcProgress& sink) {
    (void)sink;
    LoadShippedRuleBase();
    return SolveModel(0, nullptr, 0, 0, 1);
  }

  int32_t LocatedPhotos() {
    int32_t positions = 0, photos = 0, unlocatedPositions = 0, unlocatedPhotos = 0;
    built_->Project().CountLocated(positions, photos, unlocatedPositions, unlocatedPhotos);
    return photos;
  }

  std::stringbuf log_;
  ScratchDir dir_;
  SyntheticScene scene_;
  std::unique_ptr<SceneProject> built_;
  vSolverConstants constants_;
};

TEST_F(CalculateBoxTest, PhasesAndPercentagesOfAFirstAndARepeatedCalculation) {
  Build(false, 0.5);  // noisy marks, so that the minimiser has work
  RecordingSink first;
  ASSERT_TRUE(Run(first));
  ASSERT_EQ(LocatedPhotos(), 4);
  const int32_t ruleSteps = CountedRuleSteps();
  const int32_t iterations = CountedIterations();
  // The project keeps the counts as they stood before the third pass.
  EXPECT_EQ(g_lastRuleSteps, ruleSteps);
  const int32_t savedIterations = g_lastIterations;
  EXPECT_GT(savedIterations, 1);
  EXPECT_LE(savedIterations, iterations);

  // The rule phase first, the minimisation after it. The phase is sent again
  // whenever the kind of step changes: besides the facts and the starting
  // residuals, the station and point functions take their own steps.
  ASSERT_FALSE(first.phases.empty());
  EXPECT_EQ(first.phases.front(), kRulePhase);
  EXPECT_EQ(first.phases.back(), kMinimisePhase);
  const auto firstMinimise = std::find(first.phases.begin(), first.phases.end(), kMinimisePhase);
  EXPECT_EQ(std::count(firstMinimise, first.phases.end(), kMinimisePhase), 1);
  EXPECT_GE(std::count(first.phases.begin(), firstMinimise, kRulePhase), 4);
  ASSERT_EQ(first.startErrors.size(), 1u);
  EXPECT_EQ(first.startErrors[0].first, g_startAverageError);
  EXPECT_EQ(first.startErrors[0].second, g_startMaximumError);

  // Without limits: the located share up to 30 in the rule phase; from 30,
  // never falling, up to 99 while the objective improves.
  const std::vector<double> rulePercents = first.PercentsIn(kRulePhase);
  ASSERT_EQ(rulePercents.size(), static_cast<std::size_t>(ruleSteps));
  for (double percent : rulePercents) EXPECT_LE(percent, 30.0);
  EXPECT_GT(*std::max_element(rulePercents.begin(), rulePercents.end()), 0.0);
  const std::vector<double> minimisePercents = first.PercentsIn(kMinimisePhase);
  ASSERT_EQ(minimisePercents.size(), static_cast<std::size_t>(iterations));
  EXPECT_TRUE(std::is_sorted(minimisePercents.begin(), minimisePercents.end()));
  EXPECT_GE(minimisePercents.front(), 30.0);
  EXPECT_LE(minimisePercents.back(), 99.0);

  // The same project again: its counts are the limits, so the percentages
  // are the shares of the work done last time, in whole numbers.
  RecordingSink again;
  ASSERT_TRUE(Run(again));
  EXPECT_EQ(g_ruleStepLimit, ruleSteps);
  EXPECT_EQ(g_iterationLimit, savedIterations);
  const std::vector<double> ruleShares = again.PercentsIn(kRulePhase);
  for (std::size_t k = 0; k < ruleShares.size(); ++k) {
    const int32_t step = static_cast<int32_t>(k) + 1;
    EXPECT_EQ(ruleShares[k], std::min(30, 30 * step / ruleSteps)) << "rule step " << step;
  }
  const std::vector<double> iterationShares = again.PercentsIn(kMinimisePhase);
  for (std::size_t k = 0; k < iterationShares.size(); ++k) {
    const int32_t iteration = static_cast<int32_t>(k) + 1;
    EXPECT_EQ(iterationShares[k], std::min(99, 70 * iteration / savedIterations + 30))
        << "iteration " << iteration;
  }
}

TEST_F(CalculateBoxTest, StopWhileTheRulesFireEndsTheRunCleanly) {
  Build();
  {
    RecordingSink full;
    ASSERT_TRUE(Run(full));
  }
  const int32_t fullRuleSteps = CountedRuleSteps();

  // Stop is pressed at the first pump after a photo is located.
  g_pumpAction = PumpAction::kStop;
  RecordingSink stopped;
  EXPECT_TRUE(Run(stopped));
  EXPECT_EQ(CalcAbortFlag(), 1);
  EXPECT_LT(CountedRuleSteps(), fullRuleSteps);
  EXPECT_LT(LocatedPhotos(), 4);
  // Each pass that still runs ends after its first iteration.
  EXPECT_LE(CountedIterations(), 3);
  EXPECT_EQ(CurrentAdjustment(), nullptr);
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);

  // The next calculation starts afresh and finishes.
  g_pumpAction = PumpAction::kNothing;
  RecordingSink next;
  ASSERT_TRUE(Run(next));
  EXPECT_EQ(CalcAbortFlag(), 0);
  EXPECT_EQ(LocatedPhotos(), 4);
}

TEST_F(CalculateBoxTest, StopWhileMinimisingLeavesEachPassOneIteration) {
  Build(false, 0.5);
  // Stop is pressed as the minimisation's phase is first shown, after its
  // first iteration: the rules have located every photo by then.
  RecordingSink sink;
  sink.stopOnPhase = kMinimisePhase;
  ASSERT_TRUE(Run(sink));
  EXPECT_EQ(CalcAbortFlag(), 1);
  EXPECT_EQ(LocatedPhotos(), 4);
  EXPECT_LE(CountedIterations(), 3);
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
}

TEST_F(CalculateBoxTest, OnlyTheProblemsOfThisCalculationAreKept) {
  Build();
  g_ruleProblems.AddTail(new vProblem(29, nullptr, nullptr));  // left by an earlier run
  RecordingSink sink;
  ASSERT_TRUE(Run(sink));
  EXPECT_TRUE(g_ruleProblems.IsEmpty());
}

TEST_F(CalculateBoxTest, WithoutTheTwoPassOptionTheCirclesAreInTheFirstPass) {
  // A two-pass run that ends before its passes (nothing to adjust) leaves
  // the first-pass word set; the next run must not inherit it.
  {
    vProject empty;
    RecordingSink sink;
    ASSERT_TRUE(Run(sink));
    ASSERT_EQ(g_firstPass, 1);
  }
  Build();
  CircleLog circles;
  InstallCircleAdjustment(&circles);
  g_twoPassOption = 0;
  RecordingSink sink;
  ASSERT_TRUE(Run(sink));
  // Built with the rest of the first pass, stations free, and never again.
  EXPECT_EQ(circles.builds, std::vector<int16_t>({0}));
  EXPECT_EQ(g_firstPass, 0);
}

struct FailureCase {
  const char* name;
  PumpAction pump;
  double markWeightFactor;  // 0: the constant as it is
};

TEST_F(CalculateBoxTest, ANumericalFailureLeavesTheProjectAsItWas) {
  const FailureCase cases[] = {
      // A routine of the rule phase fails inside a rule function.
      {"while the rules fire", PumpAction::kNumericalFailure, 0.0},
      // A constants file whose mark weight is as large as a number can be:
      // the weighted errors overflow, and the minimiser's first value is not
      // a finite number.
      {"in the minimiser", PumpAction::kNothing, std::numeric_limits<double>::max()},
  };
  Build(true);
  // The box's bottom with no plane kind: the rules give it the XY plane of
  // its edges.
  const auto& corners = scene_.boxes[0].corners;
  const auto point = [&](int corner) { return built_->points[static_cast<std::size_t>(corners[corner])]; };
  vFace* bottom = new vFace(1, 1, 1, point(0), point(1), point(3), point(2), built_->Project().currentObject);
  ASSERT_EQ(bottom->globalPlaneKind, 0);
  const ModelState before = ModelState::Take();
  ASSERT_EQ(LocatedPhotos(), 4);
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    log_.str("");
    g_pumpAction = c.pump;
    if (c.markWeightFactor > 0.0) g_solverConstants.markWeightFactor = c.markWeightFactor;
    {
      RecordingSink sink;
      EXPECT_FALSE(Run(sink));
    }
    g_solverConstants = constants_;
    EXPECT_NE(log_.str().find("Calculate 3D abandoned: "), std::string::npos) << log_.str();
    const ModelState after = ModelState::Take();
    EXPECT_TRUE(after.positions == before.positions);
    EXPECT_TRUE(after.photos == before.photos);
    EXPECT_TRUE(after.records == before.records);
    EXPECT_EQ(after.faceKinds, before.faceKinds);
    EXPECT_EQ(LocatedPhotos(), 4);
    EXPECT_EQ(CurrentAdjustment(), nullptr);
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  }
  // Nothing of the engine was left in use: the next calculation runs, and
  // it does give the face its kind.
  RecordingSink sink;
  ASSERT_TRUE(Run(sink));
  EXPECT_EQ(LocatedPhotos(), 4);
  EXPECT_EQ(bottom->globalPlaneKind, 4);
}

TEST_F(CalculateBoxTest, ARuleBaseThatCannotBeReadOrHasNoRulesStopsTheCalculationWithItsReason) {
  Build();
  const std::string folder = dir_.Path().string();
  const std::string missing = (dir_ / "missing.dat").string();
  const std::string rejected = (dir_ / "rejected.dat").string();
  WriteFile(rejected, EncodeRuleFile("(deftemplate fine (slot a))\n"
                                     "(defrule broken (fine (a ?x)) => (no-such-function ?x))\n",
                                     false));
  const std::string noRules = (dir_ / "no-rules.dat").string();
  WriteFile(noRules, EncodeRuleFile("(deftemplate fine (slot a))\n", false));
  // Found empty in the field: it used to load as a rule base without rules.
  const std::string empty = FixturePath("damaged/empty-tessary.dat").string();
  for (const std::string& path : {missing, folder, rejected, noRules, empty}) {
    SCOPED_TRACE(path);
    log_.str("");
    std::string error;
    EXPECT_FALSE(LoadRuleBase(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(log_.str().find("Calculate 3D cannot run without its rule base: " + error),
              std::string::npos)
        << log_.str();
    // A caller that runs anyway is refused rather than shown an empty model
    // as a finished calculation.
    RecordingSink sink;
    EXPECT_FALSE(SolveModel(0, nullptr, 0, 0, 1));
    EXPECT_NE(log_.str().find("Calculate 3D cannot run without its rule base.\n"), std::string::npos);
    EXPECT_EQ(LocatedPhotos(), 0);
    EXPECT_TRUE(sink.phases.empty());
  }
}

// Stop, pressed a while after the calculation started: by then the shipped
// rules on the box have done their work, and a rule that never ends fires
// on, well short of the bound on firings.
class LateStopSink : public RecordingSink {
 public:
  void SetPercent(double percent) override {
    RecordingSink::SetPercent(percent);
    if (std::chrono::steady_clock::now() - started_ >= std::chrono::milliseconds(50)) RequestCalcAbort();
  }

 private:
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// The shipped rule base with a rule that retracts and asserts a counter
// for ever, and one that asserts a new counter for ever (keeping every
// one); neither calls a program function.
const char* const kRunawayRuleBases[] = {"damaged/rule-run-loop-forever.dat",
                                         "damaged/rule-run-grow-forever.dat"};

TEST_F(CalculateBoxTest, RulesThatRunAwayAreStoppedWithTheirReason) {
  const std::string endless =
      "its rules fired more than 200000 times, far more than any project needs: a rule may be asserting and "
      "retracting facts without end";
  const std::string recursive = (dir_ / "recursive.dat").string();
  WriteFile(recursive, EncodeRuleFile("(deffunction r (?n) (r (+ ?n 1)))\n"
                                      "(deffacts start (go))\n"
                                      "(defrule dive (go) => (r 1))\n",
                                      false));
  const std::pair<std::string, std::string> cases[] = {
      {FixturePath(kRunawayRuleBases[0]).string(), endless},
      {FixturePath(kRunawayRuleBases[1]).string(), endless},
      // One assert that would join a rule of twelve patterns gigabytes of
      // ways stops at the memory bound.
      {FixturePath("damaged/rule-one-assert-12-patterns-grows-past-bound-oom.dat").string(),
       "its values take more than 256 MiB of the rule engine's memory"},
      // The engine's own bounds stop a firing; the calculation goes no further.
      {recursive, "its deffunctions call each other more than 64 calls deep"},
  };
  Build(true);
  const ModelState before = ModelState::Take();
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path);
    log_.str("");
    std::string error;
    ASSERT_TRUE(LoadRuleBase(path, &error)) << error;
    {
      RecordingSink sink;
      EXPECT_FALSE(SolveModel(0, nullptr, 0, 0, 1, &error));
    }
    EXPECT_EQ(error, reason);
    EXPECT_NE(log_.str().find("Calculate 3D abandoned: the rules were stopped: " + reason + ".\n"),
              std::string::npos)
        << log_.str();
    // Abandoned: the model is as it was, and the engine can be loaded again.
    const ModelState after = ModelState::Take();
    EXPECT_TRUE(after.positions == before.positions);
    EXPECT_TRUE(after.photos == before.photos);
    EXPECT_EQ(CurrentAdjustment(), nullptr);
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  }
  RecordingSink sink;
  EXPECT_TRUE(Run(sink));
  EXPECT_EQ(LocatedPhotos(), 4);
}

TEST_F(CalculateBoxTest, StopEndsRulesThatFireWithoutEnd) {
  Build();
  std::string error;
  ASSERT_TRUE(LoadRuleBase(FixturePath(kRunawayRuleBases[0]).string(), &error)) << error;
  LateStopSink sink;
  // Ended as Stop ends a calculation, not abandoned at the bound.
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1, &error));
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(CalcAbortFlag(), 1);
  EXPECT_EQ(log_.str().find("abandoned"), std::string::npos) << log_.str();
  EXPECT_LE(CountedIterations(), 3);
  EXPECT_EQ(CurrentAdjustment(), nullptr);
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
}

}  // namespace

}  // namespace calculate_test
