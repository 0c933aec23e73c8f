#include "solver/calculate.h"

#include <gtest/gtest.h>

#include <string>

#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/project.h"
#include "solver/calc_progress.h"
#include "solver/solver_state.h"

namespace {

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

TEST_F(CalculateTest, FirstPassWordFollowsTheOptionOnEveryRun) {
  vCalcProgress sink;
  g_firstPass = 1;  // as an earlier run stopped early would leave it
  g_twoPassOption = 0;
  EXPECT_TRUE(SolveModel(0, nullptr, 0, 0, 1));
  EXPECT_EQ(g_firstPass, 0);
}

TEST_F(CalculateTest, StopBeforeTheRunStillEndsCleanly) {
  vCalcProgress sink;
  RequestCalcAbort();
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
