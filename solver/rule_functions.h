#pragma once
// The functions the rule base calls while it fires: each adds a solver step
// or a term to the running adjustment, fixes a coordinate, orients or places a
// camera, locates a point or raises a problem. They are registered with the
// rule engine under their rule-level names (v144 to v266).

#include <cstdint>
#include <string>
#include <vector>

// The calculation's progress step, called with a phase kind before the work
// of most functions; its abort result is not looked at here, since the rule
// loop polls the abort flag itself. Nothing is called while none is
// installed.
using vRuleProgressStep = int32_t (*)(int32_t kind);
void InstallRuleProgressStep(vRuleProgressStep step);

// Registers every rule function with the engine, in a fixed order; 0 at the
// first registration the engine refuses, else 1.
int RegisterRuleFunctions();
// Makes RegisterRuleFunctions the engine's host hook, so that the functions
// exist as soon as the engine starts.
void InstallRuleFunctions();

// Has every photo recompute its coverage classes, so that a photo whose codes
// changed re-asserts its status fact; returns 0.
int32_t NotifyAllStations();

// Calls the rule function of that name with the given arguments, as a rule
// would (integers are truncated; v176 reads its first argument as a real).
// Returns the function's result (0 for functions with none); -1 for a name
// that is not a rule function. Used by the tests and by tools that replay a
// rule trace.
int32_t CallRuleFunction(const std::string& name, const std::vector<double>& arguments);

// The rule-level names in registration order, and whether each returns an
// integer to the rule.
struct vRuleFunctionInfo {
  const char* name;
  bool returnsInteger;
};
std::vector<vRuleFunctionInfo> RuleFunctionNames();
