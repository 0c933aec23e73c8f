#pragma once
// Calculate 3D as the program runs it, for tests that solve a whole project:
// the real rule functions, the shipped rule base, the run's log kept for the
// failure message, and the run's problem records and fact writers taken away
// afterwards.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/problem.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/fact_writers.h"
#include "solver/rule_functions.h"
#include "testing/test_support.h"

namespace tsy::testing {

// Runs Calculate 3D (the plain calculation, optimised) on the current project.
inline ::testing::AssertionResult CalculateWithShippedRules() {
  InstallRuleFunctions();
  vCalcProgress sink;
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  std::string error;
  const bool loaded = LoadRuleBase((SourceDir() / "data" / "tessary.dat").string(), &error);
  const bool solved = loaded && SolveModel(0, nullptr, 0, 0, 1);
  RedirectLogStream(nullptr);
  DeleteProblems(g_ruleProblems);
  // The calculation left the model writing its facts; the next test starts
  // without.
  RemoveFactWriters();
  if (!loaded) return ::testing::AssertionFailure() << "the rule base did not load: " << error;
  if (!solved) return ::testing::AssertionFailure() << log.str().substr(0, 3000);
  return ::testing::AssertionSuccess();
}

}  // namespace tsy::testing
