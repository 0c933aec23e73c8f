#pragma once
// The bridge to the embedded rule engine: one engine for the whole process,
// started by the first calculation, through which the solver loads the rule
// base from the rule file, asserts the model as facts, fires the rules one at
// a time and lets the rules call the program's registered functions.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Engine states: not started yet, started with no rule base, rule base loaded
// and reset.
inline constexpr std::uint16_t kRuleEngineIdle = 0;
inline constexpr std::uint16_t kRuleEngineReady = 1;
inline constexpr std::uint16_t kRuleEngineLoaded = 2;

std::uint16_t RuleEngineState();

// Starts the engine when needed, then reads the rule base from the rule file
// through the engine's "rulefile" input and resets the engine (which retracts
// every fact). Returns false, with the reason (naming the file) in `error` and
// in the log, when the file cannot be opened or read, is empty, starts with no
// known mode character, defines no rules, the engine rejects its text, its
// deffunctions run away while it loads (too deep or too many calls), its
// values, facts and their matches outgrow the engine's memory bound, it
// divides past the integers, it calls the engine's own instance functions or
// the load runs for more than 5 seconds;
// the engine is then left without a rule base, so no stale rules can run and
// Calculate 3D does not run.
bool LoadRuleFile(const std::string& path, std::string* error = nullptr);

// Removes every construct and fact from the engine at the end of a
// calculation. False (and a note in the log) when the engine refused.
bool ClearRuleEngine();

// Asserts one fact given as text while a rule base is loaded; true when the
// engine took it as a new fact. Texts the templates reject, duplicates and
// facts asserted with no rule base loaded (a later load would retract them
// anyway) are dropped.
bool AssertFactString(const std::string& text);

// Fires at most `limit` rules (a negative limit: until the agenda is empty);
// returns how many fired. An exception that a rule function raised ends the
// run after the firing under way and is raised again here, with the engine
// left clearable. Deffunctions that call each other too deep or too often
// stop the rules, with the reason in the log.
std::int64_t RunRules(std::int64_t limit);
// Why the engine stopped the last RunRules before its agenda was empty (a
// bound of the engine, worded as "its deffunctions ..."); empty when it did
// not, or once the engine was cleared.
std::string RuleRunStopReason();

// The step the engine takes while it works outside a load: every few calls
// of its functions or deffunctions and joins of its matches, so even within
// one rule firing or one assert. Returns nonzero when the engine is to stop
// (Stop was pressed): the evaluation under way ends, as does the run, with
// no reason given. None while null; a load takes none, and is stopped with
// its reason once it has run for 5 seconds.
using vRuleEngineStep = std::int32_t (*)();
void InstallRuleEngineStep(vRuleEngineStep step);

// The clock on which a load's 5 seconds are measured; the steady clock while
// null. A test of another bound installs one that stands still, so that on a
// busy machine the time bound cannot stop the load first.
using vRuleEngineClock = std::chrono::steady_clock::time_point (*)();
void InstallRuleEngineClock(vRuleEngineClock clock);

// The loaded constructs as "<kind> <name>" lines, for checks and the log.
std::vector<std::string> LoadedRuleConstructs();

// Whether `name` is one of the engine's own functions that a rule base
// reasons with (arithmetic, comparison, logic, text and list values, facts,
// bindings and branches); the engine keeps only these and the program's
// registered functions. Loops are left out, so that a load ends.
bool IsRuleBaseEngineFunction(std::string_view name);
// Every function the engine offers the rules; empty before it starts.
std::vector<std::string> RuleEngineFunctions();

// Host functions that the rules call. Registration happens in the host hook,
// which the engine runs once when it starts; the rules of a rule base may only
// call functions registered by then.
using vRuleAction = void (*)();
using vRuleQuery = std::int32_t (*)();
// Both register `name` as the rule-level name; a query returns an integer to
// the rule. True when the engine accepted the name.
bool DefineRuleFunction(const std::string& name, vRuleAction action);
bool DefineRuleFunction(const std::string& name, vRuleQuery query);

// The host hook: registers the program's rule functions and returns 0 when a
// registration failed. Installed before the first calculation; installing
// another one ends the engine with its rule base and functions, and the next
// load starts it anew with the new hook's functions.
using vRuleFunctionsHook = int (*)();
void SetRuleFunctionsHook(vRuleFunctionsHook hook);

// The arguments of the rule function being called, counted from 1; 0 outside
// a call.
int RuleArgumentCount();
std::int64_t RuleArgumentInteger(int position);
double RuleArgumentDouble(int position);
