// The rule functions called as a rule would call them, on small hand-built
// projects: the datum and line-end writes, a line step through the running
// adjustment, camera and station functions against a known camera, point
// stepping and triangulation, terms and face problems, and the registration
// table.

#include "solver/rule_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/axis_state_coord.h"
#include "model/edge.h"
#include "model/entity_lists.h"
#include "model/face.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_position.h"
#include "model/problem.h"
#include "model/station.h"
#include "solver/adjustment_test_rig.h"
#include "solver/model_adjustment.h"
#include "solver/solver_state.h"

namespace {

using tsy::testing::AdjustmentRig;

std::vector<int32_t> g_progressKinds;
int32_t RecordProgress(int32_t kind) {
  g_progressKinds.push_back(kind);
  return 0;
}

int32_t Call(const std::string& name, const std::vector<double>& arguments) {
  return CallRuleFunction(name, arguments);
}

class RuleFunctionTest : public ::testing::Test {
 protected:
  RuleFunctionTest() {
    g_progressKinds.clear();
    InstallRuleProgressStep(&RecordProgress);
  }
  ~RuleFunctionTest() override {
    InstallRuleProgressStep(nullptr);
    DeleteProblems(g_ruleProblems);
    g_calibratedLens = nullptr;
  }

  // A plain point with no positions yet.
  vPoint* NewPoint() { return new vPoint(g_pointIdCounter + 1); }

  // A skew line between two new points whose key-0 positions are placed.
  vEdge* NewLine(const v3DPoint& a, int32_t stateA, const v3DPoint& b, int32_t stateB) {
    vPoint* first = NewPoint();
    vPoint* second = NewPoint();
    first->GetPosition(0)->SetCoord(a.x, a.y, a.z, stateA);
    second->GetPosition(0)->SetCoord(b.x, b.y, b.z, stateB);
    return new vEdge(kKindAxisX, kKindNone, first, second, rig.project.currentObject, 2, 0);
  }

  AdjustmentRig rig;
};

// ---------------------------------------------------------------------------
// Registration

TEST(RuleFunctionTableTest, NamesOrderAndResultKinds) {
  const std::vector<vRuleFunctionInfo> names = RuleFunctionNames();
  ASSERT_EQ(names.size(), 79u);
  EXPECT_STREQ(names.front().name, "v150");
  EXPECT_STREQ(names[1].name, "v144");
  EXPECT_STREQ(names[3].name, "v151");
  EXPECT_STREQ(names.back().name, "v266");
  const std::set<std::string> integers = {"v201", "v202", "v203", "v221", "v222",
                                          "v225", "v241", "v242", "v243"};
  std::set<std::string> seen;
  for (const vRuleFunctionInfo& info : names) {
    EXPECT_TRUE(seen.insert(info.name).second) << info.name << " twice";
    EXPECT_EQ(info.returnsInteger, integers.count(info.name) == 1) << info.name;
  }
  EXPECT_EQ(CallRuleFunction("v999", {}), -1);
}

// ---------------------------------------------------------------------------
// Datum and line ends

TEST_F(RuleFunctionTest, OriginPointCreatesThePositionAndZeroesIt) {
  vPoint* point = NewPoint();
  ASSERT_EQ(point->FindPosition(3), nullptr);
  Call("v150", {double(point->Id()), 3});
  vPointPosition* position = point->FindPosition(3);
  ASSERT_NE(position, nullptr);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(position->coordinate.Value(axis), 0.0);
    EXPECT_EQ(position->coordinate.State(axis), kAxisDerivedEntered);
  }
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({8}));
}

TEST_F(RuleFunctionTest, OriginAxisSetsOnlyThatAxisAndIgnoresOtherNumbers) {
  vPoint* point = NewPoint();
  point->GetPosition(0)->SetCoord(4.0, 5.0, 6.0, kAxisComputed);
  vPointPosition* position = point->FindPosition(0);

  Call("v151", {double(point->Id()), 0, 4});
  EXPECT_EQ(position->coordinate.x, 4.0);
  EXPECT_EQ(position->coordinate.y, 5.0);
  EXPECT_EQ(position->coordinate.z, 6.0);
  EXPECT_EQ(position->coordinate.stateY, kAxisComputed);

  Call("v151", {double(point->Id()), 0, 2});
  EXPECT_EQ(position->coordinate.x, 4.0);
  EXPECT_EQ(position->coordinate.y, 0.0);
  EXPECT_EQ(position->coordinate.z, 6.0);
  EXPECT_EQ(position->coordinate.stateX, kAxisComputed);
  EXPECT_EQ(position->coordinate.stateY, kAxisDerivedEntered);
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({8, 8}));
}

TEST_F(RuleFunctionTest, LineEndCopiesCreateTheMissingPosition) {
  vEdge* line = NewLine({1.0, 2.0, 3.0}, kAxisComputed, {7.0, 8.0, 9.0}, kAxisComputed);
  // Key 2: the first end gets a position to copy from, the second has none.
  line->pointA->GetPosition(2)->SetCoord(-1.0, -2.0, -3.0, kAxisDerivedEntered);
  ASSERT_EQ(line->pointB->FindPosition(2), nullptr);

  Call("v144", {double(line->Id()), 2, 3});
  vPointPosition* second = line->pointB->FindPosition(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->coordinate.z, -3.0);
  EXPECT_EQ(second->coordinate.stateZ, kAxisComputed);
  EXPECT_EQ(second->coordinate.stateX, kAxisNotSet);

  // Backwards on key 0: the first end takes the second's X.
  Call("v145", {double(line->Id()), 0, 1});
  EXPECT_EQ(line->pointA->FindPosition(0)->coordinate.x, 7.0);
  EXPECT_EQ(line->pointA->FindPosition(0)->coordinate.y, 2.0);
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({7, 7}));
}

TEST_F(RuleFunctionTest, LineStepsJoinTheRunningAdjustmentAndApplyAtOnce) {
  vEdge* line = NewLine({1.0, 2.0, 3.0}, kAxisComputed, {0.0, 0.0, 0.0}, kAxisNotSet);
  line->sense = 1;
  vEdgePosition* record = line->FindPosition(0);
  record->length = 4.0;
  record->lengthState = vEdgePosition::kLengthKnown;
  vPointPosition* end = line->pointB->FindPosition(0);

  // Without a running adjustment no step is made.
  Call("v154", {double(line->Id()), 0, 1});
  EXPECT_EQ(end->coordinate.x, 0.0);

  {
    vModelAdjustment adjustment(10.0);
    Call("v152", {double(line->Id()), 0, 2});  // the end's Y from the start
    Call("v154", {double(line->Id()), 0, 1});  // the end's X: start + length
    EXPECT_EQ(adjustment.Steps().size(), 2u);
    EXPECT_DOUBLE_EQ(end->coordinate.y, 2.0);
    EXPECT_DOUBLE_EQ(end->coordinate.x, 5.0);
    EXPECT_TRUE(IsAxisStateKnown(end->coordinate.stateX, 0));
  }
  EXPECT_EQ(g_progressKinds, std::vector<int32_t>({7, 7, 7}));
}

TEST_F(RuleFunctionTest, RecordDirectionIsTheUnitAxis) {
  vEdge* line = NewLine({0.0, 0.0, 0.0}, kAxisComputed, {1.0, 1.0, 1.0}, kAxisComputed);
  Call("v178", {double(line->Id()), 0, 3});
  const vEdgePosition* record = line->FindPosition(0);
  EXPECT_EQ(record->direction.x, 0.0);
  EXPECT_EQ(record->direction.y, 0.0);
  EXPECT_EQ(record->direction.z, 1.0);
  EXPECT_TRUE(g_progressKinds.empty());
}

}  // namespace
