// The rule engine before and at its first use in a process: a program of its
// own, so that no other test has started the engine already.
#include <gtest/gtest.h>

#include "solver/rule_engine.h"
#include "solver/rule_file_format.h"
#include "testing/test_support.h"

namespace rule_engine_first_use_test {

namespace {

namespace tt = tsy::testing;

int g_hookCalls = 0;

void Nothing() {}

int CountingHook() {
  ++g_hookCalls;
  return DefineRuleFunction("first-use-nothing", Nothing);
}

TEST(RuleEngineFirstUseTest, EngineStartsOnceAtTheFirstLoad) {
  SetRuleFunctionsHook(CountingHook);
  EXPECT_EQ(RuleEngineState(), kRuleEngineIdle);
  EXPECT_FALSE(AssertFactString("(a 1)"));
  EXPECT_EQ(RunRules(-1), 0);
  EXPECT_TRUE(ClearRuleEngine());
  EXPECT_TRUE(LoadedRuleConstructs().empty());
  // No engine to register with yet.
  EXPECT_FALSE(DefineRuleFunction("early", Nothing));
  EXPECT_EQ(RuleEngineState(), kRuleEngineIdle);
  EXPECT_EQ(g_hookCalls, 0);

  tt::ScratchDir dir;
  const auto path = (dir / "tessary.dat").string();
  tt::WriteFile(path, EncodeRuleFile("(defrule r (a ?x) => (first-use-nothing))", true));
  for (int calculation = 0; calculation < 2; ++calculation) {
    std::string error;
    ASSERT_TRUE(LoadRuleFile(path, &error)) << error;
    EXPECT_EQ(RuleEngineState(), kRuleEngineLoaded);
    EXPECT_TRUE(AssertFactString("(a 1)"));
    EXPECT_EQ(RunRules(-1), 1);
    EXPECT_TRUE(ClearRuleEngine());
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  }
  EXPECT_EQ(g_hookCalls, 1);
}

TEST(RuleEngineFirstUseTest, FailedFirstLoadStillStartsTheEngine) {
  // Runs after the test above in this program when both run; alone it checks
  // that a missing file at the first load leaves a started engine.
  std::string error;
  EXPECT_FALSE(LoadRuleFile("/nonexistent/tessary.dat", &error));
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  EXPECT_FALSE(error.empty());
}

}  // namespace

}  // namespace rule_engine_first_use_test
