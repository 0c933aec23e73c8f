#pragma once
// The shipped rule base calls host functions that must be registered before
// it loads. Tests that only assert facts into its templates register one
// stand-in, answering 0, under every name the rule file calls.

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "solver/rule_engine.h"
#include "testing/test_support.h"

namespace tsy::testing {

inline std::filesystem::path ShippedRuleBasePath() { return SourceDir() / "data" / "tessary.dat"; }

inline int32_t RuleStandIn() { return 0; }

// A rule-functions hook (SetRuleFunctionsHook): 1 when every name registered.
inline int RegisterRuleStandIns() {
  const std::string code = ReadFile(ShippedRuleBasePath());
  const std::regex call(R"(\((v(1[4-9][0-9]|2[0-6][0-9]))[\s)])");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator();
       ++it) {
    names.insert((*it)[1]);
  }
  for (const std::string& name : names) {
    if (!DefineRuleFunction(name, &RuleStandIn)) return 0;
  }
  return 1;
}

}  // namespace tsy::testing
