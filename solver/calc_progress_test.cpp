#include "solver/calc_progress.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"

namespace calc_progress_test {

namespace {

// Records what the calculation shows; can press Stop after a given number of
// percentages.
class RecordingSink : public vCalcProgress {
 public:
  void ShowStartErrors(double average, double maximum) override {
    startErrors = {average, maximum};
  }
  void ShowFinalErrors(double average, double maximum) override {
    finalErrors = {average, maximum};
  }
  void ShowCounts(int32_t lp, int32_t lph, int32_t up, int32_t uph) override {
    counts.push_back({lp, lph, up, uph});
  }
  void SetPhase(int32_t phase) override { phases.push_back(phase); }
  void SetPercent(double percent) override {
    percents.push_back(percent);
    if (stopAfter > 0 && static_cast<int>(percents.size()) == stopAfter) RequestCalcAbort();
  }

  std::vector<int32_t> phases;
  std::vector<double> percents;
  std::vector<std::array<int32_t, 4>> counts;
  std::array<double, 2> startErrors{-1, -1};
  std::array<double, 2> finalErrors{-1, -1};
  int stopAfter = 0;
};

class CalcProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ruleStepLimit = -1;
    g_iterationLimit = -1;
    InstallMessagePump(nullptr);
  }
  void TearDown() override {
    g_ruleStepLimit = -1;
    g_iterationLimit = -1;
    InstallMessagePump(nullptr);
  }
  // `located` of `all` points known on all three axes.
  void AddPoints(int located, int all) {
    for (int i = 0; i < all; ++i) {
      vPointPosition* position = (new vPoint())->GetPosition(0);
      if (i < located) {
        position->coordinate.stateX = position->coordinate.stateY =
            position->coordinate.stateZ = kAxisComputed;
      }
    }
  }
  vProject project_;
};

TEST_F(CalcProgressTest, WithoutASinkNothingIsSentAndTheStepsAnswerOne) {
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  EXPECT_EQ(CalcProgressStep(4), 1);
  EXPECT_EQ(OptimiserProgress(1.0), 1);
  ReportStartErrors(1.0, 2.0);  // must not crash
}

TEST_F(CalcProgressTest, CreatingASinkStartsANewCalculation) {
  {
    RecordingSink first;
    for (int i = 0; i < 5; ++i) CalcProgressStep(6);
    RequestCalcAbort();
    EXPECT_EQ(CountedRuleSteps(), 5);
    EXPECT_EQ(CalcProgressStep(6), 1);
  }
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  // The flag stays set until the next sink exists.
  EXPECT_EQ(CalcAbortFlag(), 1);
  RecordingSink second;
  EXPECT_EQ(CurrentCalcProgress(), &second);
  EXPECT_EQ(CalcAbortFlag(), 0);
  EXPECT_EQ(CountedRuleSteps(), 0);
  EXPECT_EQ(CountedIterations(), 0);
  EXPECT_EQ(CurrentPercent(), 0.0);
}

TEST_F(CalcProgressTest, WithoutLimitTheTenthRuleStepSendsCountsAndTheLocatedShare) {
  AddPoints(3, 10);
  RecordingSink sink;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(CalcProgressStep(7), 0);
  EXPECT_TRUE(sink.counts.empty());
  EXPECT_EQ(sink.percents, std::vector<double>(9, 0.0));
  CalcProgressStep(7);
  ASSERT_EQ(sink.counts.size(), 1u);
  EXPECT_EQ(sink.counts[0], (std::array<int32_t, 4>{3, 0, 7, 0}));
  EXPECT_DOUBLE_EQ(sink.percents.back(), 9.0);  // 30 * 3 / 10
  // One phase message: the kind never changed.
  EXPECT_EQ(sink.phases, std::vector<int32_t>{kRulePhase});
  // The count starts over: the next nine steps send no counts.
  for (int i = 0; i < 9; ++i) CalcProgressStep(7);
  EXPECT_EQ(sink.counts.size(), 1u);
}

TEST_F(CalcProgressTest, AnEmptyProjectLeavesThePercentageWhereItWas) {
  RecordingSink sink;
  for (int i = 0; i < 10; ++i) CalcProgressStep(1);
  EXPECT_EQ(sink.counts.size(), 1u);
  EXPECT_EQ(sink.percents.back(), 0.0);
}

TEST_F(CalcProgressTest, RuleStepLimitGivesTheShareOfStepsInIntegersCappedAtThirty) {
  AddPoints(10, 10);  // the located share (30) must not win over the limit
  g_ruleStepLimit = 20;
  RecordingSink sink;
  for (int i = 0; i < 25; ++i) CalcProgressStep(6);
  EXPECT_EQ(sink.percents[6], 10.0);   // 7th step: 210 / 20
  EXPECT_EQ(sink.percents[0], 1.0);    // 30 / 20
  EXPECT_EQ(sink.percents[9], 15.0);   // tenth: counts sent, limit still wins
  EXPECT_EQ(sink.percents[19], 30.0);
  EXPECT_EQ(sink.percents[24], 30.0);  // beyond the limit
}

TEST_F(CalcProgressTest, IterationLimitGivesSeventyShareAboveThirty) {
  g_iterationLimit = 200;
  RecordingSink sink;
  for (int i = 0; i < 100; ++i) OptimiserProgress(5.0);
  EXPECT_EQ(sink.percents.back(), 65.0);
  for (int i = 0; i < 200; ++i) OptimiserProgress(5.0);
  EXPECT_EQ(sink.percents.back(), 99.0);
  EXPECT_EQ(CountedIterations(), 300);
}

TEST_F(CalcProgressTest, WithoutLimitThePercentageIsTheEighthRootOfTheImprovement) {
  RecordingSink sink;
  SetProgressBaseline(256.0);
  OptimiserProgress(255.0);  // improvement 1/256: 30 + 70 / 2 = 65
  EXPECT_NEAR(sink.percents.back(), 65.0, 1e-12);
  OptimiserProgress(240.0);  // improvement 1/16
  EXPECT_NEAR(sink.percents.back(), 30.0 + 70.0 * std::sqrt(0.5), 1e-12);
  const double kept = sink.percents.back();
  OptimiserProgress(250.0);  // worse than the best: unchanged
  EXPECT_EQ(sink.percents.back(), kept);
  OptimiserProgress(240.0);  // equal to the best: unchanged
  EXPECT_EQ(sink.percents.back(), kept);
  OptimiserProgress(1.0);  // 30 + 70 * (255/256)^(1/8) = 99.97, capped
  EXPECT_EQ(sink.percents.back(), 99.0);
}

TEST_F(CalcProgressTest, PhaseIsSentWheneverTheStepKindChanges) {
  RecordingSink sink;
  CalcProgressStep(1);
  CalcProgressStep(1);
  CalcProgressStep(4);
  OptimiserProgress(1.0);
  OptimiserProgress(1.0);
  CalcProgressStep(4);  // after a minimiser iteration the kind differs
  ReportStartErrors(0.5, 2.5);
  EXPECT_EQ(sink.phases, (std::vector<int32_t>{kRulePhase, kRulePhase, kMinimisePhase,
                                              kRulePhase, kRulePhase}));
  EXPECT_EQ(sink.startErrors, (std::array<double, 2>{0.5, 2.5}));
  EXPECT_EQ(CountedRuleSteps(), 5);  // the starting residuals are a step too
  ReportErrorSummary(0.1, 0.3);
  EXPECT_EQ(sink.finalErrors, (std::array<double, 2>{0.1, 0.3}));
}

TEST_F(CalcProgressTest, StopDuringAPumpIsTheStepsAnswer) {
  RecordingSink sink;
  sink.stopAfter = 3;
  EXPECT_EQ(CalcProgressStep(6), 0);
  EXPECT_EQ(CalcProgressStep(6), 0);
  EXPECT_EQ(CalcProgressStep(6), 1);
  EXPECT_EQ(OptimiserProgress(1.0), 1);
}

int16_t g_pumpAnswer = 1;
int g_pumpCalls = 0;
int16_t FakePump() {
  ++g_pumpCalls;
  return g_pumpAnswer;
}

TEST_F(CalcProgressTest, TheQuitMessageStopsTheCalculation) {
  InstallMessagePump(&FakePump);
  g_pumpCalls = 0;
  g_pumpAnswer = 1;
  RecordingSink sink;
  EXPECT_EQ(CalcProgressStep(6), 0);
  EXPECT_EQ(OptimiserProgress(1.0), 0);
  EXPECT_EQ(g_pumpCalls, 2);
  g_pumpAnswer = 0;
  EXPECT_EQ(OptimiserProgress(1.0), 1);
  EXPECT_EQ(CalcAbortFlag(), 1);
}

TEST_F(CalcProgressTest, RulesWithoutStepsOfTheirOwnStepAndPumpOnceAFrame) {
  InstallMessagePump(&FakePump);
  g_pumpCalls = 0;
  g_pumpAnswer = 1;
  RecordingSink sink;
  // Rules that fire far faster than a frame: the window gets a pump now and
  // then, not one for each rule.
  constexpr int kRules = 1000;
  for (int i = 0; i < kRules; ++i) EXPECT_EQ(RuleFiringStep(), 0);
  EXPECT_LT(g_pumpCalls, kRules / 10);
  // A frame after the last pump, the next rule takes a rule-phase step.
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  const int pumps = g_pumpCalls;
  const std::size_t percents = sink.percents.size();
  EXPECT_EQ(RuleFiringStep(), 0);
  EXPECT_EQ(g_pumpCalls, pumps + 1);
  EXPECT_EQ(sink.percents.size(), percents + 1);
  EXPECT_EQ(sink.phases.back(), kRulePhase);
  // Stop pressed during that pump is the answer.
  sink.stopAfter = static_cast<int>(sink.percents.size()) + 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(RuleFiringStep(), 1);
  EXPECT_EQ(RuleFiringStep(), 1);
}

TEST_F(CalcProgressTest, UpdateCountsLeavesStationsOut) {
  AddPoints(2, 3);
  RecordingSink sink;
  sink.UpdateCounts();
  ASSERT_EQ(sink.counts.size(), 1u);
  EXPECT_EQ(sink.counts[0], (std::array<int32_t, 4>{2, 0, 1, 0}));
}

}  // namespace

}  // namespace calc_progress_test
