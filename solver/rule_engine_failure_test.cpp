// A rule function that fails while the engine runs: the failure reaches the
// caller of the run, and the engine stays usable for the next calculation.

#include "solver/rule_engine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "geometry/numerical_routines.h"
#include "platform/log_stream.h"
#include "solver/rule_file_format.h"
#include "testing/before_each_test_of.h"
#include "testing/test_support.h"

namespace rule_engine_failure_test {

namespace {

namespace tt = tsy::testing;

int g_failures = 0;
int g_notes = 0;
bool g_fail = true;

// Fails as the numerical routines do, while asked to.
void TestFail() {
  ++g_failures;
  if (g_fail) throw vNumericalError("Function value is not a finite number");
}

void TestNote() { ++g_notes; }

std::int32_t TestFailQuery() {
  TestFail();
  return 1;
}

int RegisterTestFunctions() {
  return DefineRuleFunction("test-fail", TestFail) && DefineRuleFunction("test-note", TestNote) &&
         DefineRuleFunction("test-fail-query", TestFailQuery);
}

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(RegisterTestFunctions); });

// Each firing fails first, then notes, then asks for the next firing.
constexpr const char* kRules =
    "(deftemplate go (slot n))\n"
    "(defrule step ?g <- (go (n ?n&:(< ?n 5)))\n"
    "  => (retract ?g) (test-fail) (test-note) (assert (go (n (+ ?n 1)))))\n"
    "(defrule ask ?g <- (go (n 5))\n"
    "  => (retract ?g) (if (= (test-fail-query) 1) then (test-note)))\n";

class RuleEngineFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_hookInstalled);
    g_failures = g_notes = 0;
    g_fail = true;
    RedirectLogStream(log_.rdbuf());
    path_ = (dir_ / "tessary.dat").string();
    tt::WriteFile(path_, EncodeRuleFile(kRules, false));
  }
  void TearDown() override {
    ClearRuleEngine();
    RedirectLogStream(nullptr);
  }

  void Load(int start) {
    std::string error;
    ASSERT_TRUE(LoadRuleFile(path_, &error)) << error << "\n" << log_.str();
    ASSERT_TRUE(AssertFactString("(go (n " + std::to_string(start) + "))"));
  }

  tt::ScratchDir dir_;
  std::string path_;
  std::stringstream log_;
};

TEST_F(RuleEngineFailureTest, FailureEndsTheRunAndReachesTheCaller) {
  for (int start : {0, 5}) {  // an action, then a query
    SCOPED_TRACE(start);
    g_failures = g_notes = 0;
    Load(start);
    EXPECT_THROW(RunRules(-1), vNumericalError);
    // The firing under way calls nothing more, and no further rule fires.
    EXPECT_EQ(g_failures, 1);
    EXPECT_EQ(g_notes, 0);
    // The run stopped there: what is left fires once the cause is gone.
    g_fail = false;
    EXPECT_EQ(RunRules(-1), start == 0 ? 5 : 0);
    EXPECT_EQ(g_notes, start == 0 ? 5 : 0);
    g_fail = true;
    EXPECT_TRUE(ClearRuleEngine()) << log_.str();
  }
}

TEST_F(RuleEngineFailureTest, EngineLoadsAndRunsAgainAfterAFailure) {
  Load(0);
  EXPECT_THROW(RunRules(1), vNumericalError);
  EXPECT_TRUE(ClearRuleEngine()) << log_.str();

  g_fail = false;
  g_failures = g_notes = 0;
  Load(0);
  EXPECT_EQ(RunRules(-1), 6);
  EXPECT_EQ(g_failures, 6);
  EXPECT_EQ(g_notes, 6);
  EXPECT_EQ(log_.str(), "");
}

}  // namespace

}  // namespace rule_engine_failure_test
