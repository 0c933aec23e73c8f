#include "solver/rule_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/log_stream.h"
#include "solver/rule_file_reader.h"
#include "solver/rule_text_check.h"

// The engine's header declares plain C functions without saying so.
extern "C" {
#include <clips/clips.h>
}

namespace {

constexpr const char* kRuleFileName = "rulefile";
constexpr int kRuleFilePriority = 50;
// Above the engine's own terminal router, so nothing it says reaches stdout.
constexpr const char* kLogRouterName = "tsylog";
constexpr int kLogRouterPriority = 40;

// The engine's own functions that a rule base reasons with: arithmetic,
// comparison, logic, type tests, values of text and lists, facts, and the
// bindings and branches of an action. Every other function the engine has
// is removed when it starts, whatever engine version it is, so a function a
// later version adds is gone by default: those that touch files, the
// terminal or standard input, run commands or end the process, parse text as
// code, change the engine's own constructs, agenda or settings, and the
// loops, with which a rule file could keep its load running for ever.
// printout stays: every name it can reach is the log. implode$ and
// replace-member$ are gone too: their results can be as large as the product
// of their arguments' sizes, which no bound after the call can stop. So are
// the searches whose time grows with the product of their arguments' sizes
// (subsetp, member$, delete-member$ and str-index: two lists of 10,000
// fields take subsetp a second in one call, and nothing can stop a call
// halfway); the rule base uses none of them.
constexpr std::string_view kRuleBaseFunctions[] = {
    // logic and comparison
    "and", "or", "not", "eq", "neq", "=", "<>", "!=", ">", ">=", "<", "<=",
    // types
    "numberp", "integerp", "floatp", "symbolp", "stringp", "lexemep", "wordp", "multifieldp",
    "sequencep", "evenp", "oddp",
    // arithmetic
    "+", "-", "*", "/", "div", "mod", "abs", "min", "max", "float", "integer", "round", "**", "sqrt",
    "exp", "log", "log10", "pi", "sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan",
    "asec", "acsc", "acot", "sinh", "cosh", "tanh", "sech", "csch", "coth", "asinh", "acosh",
    "atanh", "asech", "acsch", "acoth", "deg-rad", "rad-deg", "deg-grad", "grad-deg",
    // text
    "str-cat", "sym-cat", "str-length", "str-compare", "sub-string", "upcase", "lowcase",
    // lists
    "create$", "nth$", "length$", "first$", "rest$", "subseq$", "delete$", "replace$", "insert$",
    "expand$",
    // facts
    "assert", "retract", "modify", "duplicate", "fact-index", "fact-existp", "fact-relation",
    "fact-slot-value", "fact-slot-names",
    // actions
    "bind", "if", "switch", "progn", "return", "printout",
    // the engine's own start-up instance: every reset and clear makes or
    // deletes it through these, which it looks up by name; the rules may
    // not call them (kEngineOwnFunctions)
    "make-instance", "init-slots", "delete-instance"};

// The functions the engine keeps for its own start-up instance. A rule base
// has no instances, and a make-instance without a name reads through a null
// pointer (the function that would name the instance is gone): a call in the
// rule text is refused where the engine parses it.
constexpr std::string_view kEngineOwnFunctions[] = {"make-instance", "init-slots", "delete-instance"};

// Far deeper than the rule base's functions call each other; a deffunction
// that calls itself without end would otherwise overflow the stack.
constexpr int kDeepestDeffunctionCalls = 64;
// Bounds the time one load, one assert or one run of the rules can take:
// the rule base makes a handful of such calls.
constexpr std::int64_t kMostDeffunctionCalls = 100000;

// The engine functions whose value can be larger than their arguments; a
// file of definitions that each double the one before would otherwise take
// gigabytes at load. Each is bounded on its value and on the engine's memory
// as a whole. A call has at most as many arguments as the rule text check
// lets a list hold, so a call of values within bounds makes a value of a
// bounded size before the bound looks at it.
// The functions that add facts are bounded on the engine's memory the same
// way: each new fact is matched with the facts before it, and the partial
// matches add up from call to call.
constexpr std::string_view kGrowingFunctions[] = {"str-cat", "sym-cat", "create$", "insert$", "replace$",
                                                  "assert", "duplicate", "modify"};
// Far above what the rule base makes: three-field lists and no text values.
constexpr std::size_t kLongestText = 64 * 1024;
constexpr long kMostFields = 10000;
// The engine takes under 2 MiB with the rule base loaded, and a few more
// with a project's facts.
constexpr long kMostEngineMemory = 256L * 1024 * 1024;

struct RuleFunction {
  std::string name;
  vRuleAction action = nullptr;
  vRuleQuery query = nullptr;
};

void* g_engine = nullptr;
std::uint16_t g_state = kRuleEngineIdle;
vRuleFileReader g_ruleFile;
vRuleFunctionsHook g_hook = nullptr;
// A deque keeps each entry in place: the engine holds a pointer to it and to
// its name.
std::deque<RuleFunction> g_functions;
int g_callDepth = 0;  // > 0 while a rule function runs
// What a rule function raised while the engine ran. An exception must not
// unwind through the engine: it would leave the firing rule in use, and the
// engine could be neither cleared nor loaded again. It is kept here and
// raised again once the engine has returned.
std::exception_ptr g_failure;
// The engine's own way into a deffunction, and the calls made through it
// since the program last called into the engine.
intBool (*g_callDeffunction)(void*, void*, DATA_OBJECT*) = nullptr;
int g_deffunctionDepth = 0;
std::int64_t g_deffunctionCalls = 0;
// Why a call was refused (empty while none was): the engine then stops
// what it evaluates.
std::string g_runaway;
// What one load, assert or run of the rules has written to the log. Far
// more than the rule base's own messages: a rule file that prints in every
// call it may make would otherwise write gigabytes.
constexpr std::size_t kMostLogText = std::size_t{1} << 20;
std::size_t g_loggedText = 0;

using Clock = std::chrono::steady_clock;

// No dialog shows a load, and nothing can stop it: the shipped rule base
// loads in a few hundredths of a second.
constexpr Clock::duration kLongestLoad = std::chrono::seconds(5);
constexpr int kLongestLoadSeconds = 5;
// The engine's units of work (calls of its functions and deffunctions,
// joins of a partial match with another, constructs read) between two looks
// at the clock: each takes well under a millisecond within the bounds on
// text and lists.
constexpr unsigned kWorkBetweenLooks = 16;
vRuleEngineStep g_engineStep = nullptr;
vRuleEngineClock g_clock = nullptr;
bool g_loading = false;
Clock::time_point g_loadStart;
unsigned g_work = 0;
// The engine step asked the engine to stop (the person pressed Stop).
bool g_stepStopped = false;

Clock::time_point Now() { return g_clock != nullptr ? g_clock() : Clock::now(); }

// A growing function's own code, called from its bounded stand-in.
struct GrowingFunction {
  void (*call)(void*, DATA_OBJECT*);
};
std::deque<GrowingFunction> g_growingFunctions;

// --- the "rulefile" router: the rule text, whatever logical name is asked ---

int RuleFileQuery(void*, const char* logicalName) {
  return std::strcmp(logicalName, kRuleFileName) == 0 ? 1 : 0;
}

int RuleFileGetc(void*, const char*) { return g_ruleFile.Getc(); }

int RuleFileUngetc(void*, int character, const char*) { return g_ruleFile.Ungetc(character); }

int RuleFileExit(void*, int) { return 1; }

// --- the log router: the engine's messages go to the solver log ---

int LogQuery(void*, const char* logicalName) {
  static constexpr const char* kNames[] = {"stdout", "t", "wclips", "wdisplay", "wdialog", "werror",
                                           "wwarning", "wtrace", "wprompt"};
  for (const char* name : kNames) {
    if (std::strcmp(logicalName, name) == 0) return 1;
  }
  return 0;
}

int LogPrint(void*, const char*, const char* text) {
  if (g_loggedText >= kMostLogText) return 1;
  std::ostream& log = GetLogStream();
  g_loggedText += std::strlen(text);
  if (g_loggedText >= kMostLogText) {
    log << "\n(The rules wrote more than " << (kMostLogText >> 20) << " MiB: the rest is left out.)\n" << std::flush;
    return 1;
  }
  log << text;
  if (std::strchr(text, '\n') != nullptr) log.flush();
  return 1;
}

// --- the engine calls every host function through one of these ---

struct CallScope {
  CallScope() { ++g_callDepth; }
  ~CallScope() { --g_callDepth; }
};

// Keeps the failure and stops the engine after the firing under way; the
// rest of that firing calls no further host function.
void KeepFailure(void* engine) {
  g_failure = std::current_exception();
  EnvHalt(engine);
}

void CallAction(void* engine) {
  const auto* function = static_cast<const RuleFunction*>(GetEnvironmentFunctionContext(engine));
  if (g_failure) return;
  CallScope scope;
  try {
    function->action();
  } catch (...) {
    KeepFailure(engine);
  }
}

int CallQuery(void* engine) {
  const auto* function = static_cast<const RuleFunction*>(GetEnvironmentFunctionContext(engine));
  if (g_failure) return 0;
  CallScope scope;
  try {
    return function->query();
  } catch (...) {
    KeepFailure(engine);
    return 0;
  }
}

// --- deffunction calls, within bounds ---

void StartCallBudget() {
  g_deffunctionDepth = 0;
  g_deffunctionCalls = 0;
  g_loggedText = 0;
  g_runaway.clear();
  g_stepStopped = false;
}

// Notes why the rules stop (the first reason holds) and halts the engine:
// the rest of the load or the run is skipped.
void NoteRunaway(void* engine, std::string reason) {
  if (g_runaway.empty()) {
    g_runaway = std::move(reason);
    EnvPrintRouter(engine, WERROR, ("The rules stopped: " + g_runaway + ".\n").c_str());
  }
  SetHaltExecution(engine, TRUE);
}

// As NoteRunaway, and the evaluation under way ends, the call giving FALSE.
void StopRunaway(void* engine, std::string reason, DATA_OBJECT* result) {
  NoteRunaway(engine, std::move(reason));
  SetEvaluationError(engine, TRUE);
  SetpType(result, SYMBOL);
  SetpValue(result, EnvFalseSymbol(engine));
}

// --- the time the engine's work takes ---

// Counts one unit of the engine's work and, every few, looks at the clock:
// a load that takes too long stops, and while the rules run the engine step
// is taken, which keeps the window alive and may ask the engine to stop.
// No single call of the engine is unbounded: its functions take time linear
// in their arguments, which the bounds on text and lists keep small, and
// every join is a unit of work. False once the engine is to stop.
bool WorkGoesOn(void* engine) {
  if (!g_runaway.empty() || g_stepStopped) return false;
  if (++g_work % kWorkBetweenLooks != 0) return true;
  if (g_loading) {
    if (Now() - g_loadStart > kLongestLoad) {
      NoteRunaway(engine, "its load takes more than " + std::to_string(kLongestLoadSeconds) +
                              " seconds, far longer than a rule base needs");
      return false;
    }
  } else if (g_engineStep != nullptr && g_engineStep() != 0) {
    g_stepStopped = true;
    SetHaltExecution(engine, TRUE);
    return false;
  }
  return true;
}

// The engine calls this after every construct it reads and between rule
// firings.
void PeriodicWork(void* engine) { WorkGoesOn(engine); }

std::string EngineMemoryRunaway(void* engine) {
  if (EnvMemUsed(engine) <= kMostEngineMemory) return {};
  return "its values take more than " + std::to_string(kMostEngineMemory / (1024 * 1024)) +
         " MiB of the rule engine's memory";
}

intBool CallDeffunctionWithinBounds(void* engine, void* deffunction, DATA_OBJECT* result) {
  if (!WorkGoesOn(engine) && g_runaway.empty()) {
    // Stopped by the person: the evaluation ends without a reason.
    SetEvaluationError(engine, TRUE);
    SetpType(result, SYMBOL);
    SetpValue(result, EnvFalseSymbol(engine));
    return FALSE;
  }
  std::string reason = g_runaway;
  if (reason.empty() && g_deffunctionDepth >= kDeepestDeffunctionCalls) {
    reason = "its deffunctions call each other more than " + std::to_string(kDeepestDeffunctionCalls) +
             " calls deep";
  }
  if (reason.empty() && g_deffunctionCalls >= kMostDeffunctionCalls) {
    reason = "its deffunctions were called more than " + std::to_string(kMostDeffunctionCalls) + " times";
  }
  // Facts and values a deffunction keeps add up over its calls.
  if (reason.empty()) reason = EngineMemoryRunaway(engine);
  if (!reason.empty()) {
    StopRunaway(engine, std::move(reason), result);
    return FALSE;
  }
  ++g_deffunctionCalls;
  ++g_deffunctionDepth;
  const intBool called = g_callDeffunction(engine, deffunction, result);
  --g_deffunctionDepth;
  return called;
}

// Why the value a growing function made is out of bounds; empty while it
// is not.
std::string GrownValueRunaway(void* engine, const DATA_OBJECT& value) {
  const int type = GetType(value);
  if ((type == STRING || type == SYMBOL) && std::strlen(DOToString(value)) > kLongestText) {
    return "its text values grow past " + std::to_string(kLongestText) + " characters";
  }
  if (type == MULTIFIELD && GetDOLength(value) > kMostFields) {
    return "its lists grow past " + std::to_string(kMostFields) + " fields";
  }
  return EngineMemoryRunaway(engine);
}

// Stands in for every growing function: the engine's context names which.
void CallGrowingFunctionWithinBounds(void* engine, DATA_OBJECT* result) {
  const auto* function = static_cast<const GrowingFunction*>(GetEnvironmentFunctionContext(engine));
  std::string reason = g_runaway.empty() ? EngineMemoryRunaway(engine) : g_runaway;
  if (reason.empty()) {
    function->call(engine, result);
    reason = GrownValueRunaway(engine, *result);
  }
  if (!reason.empty()) StopRunaway(engine, std::move(reason), result);
}

// --- integer division, without the processor's trap ---

// The processor ends the program on the smallest integer divided by -1,
// which the engine's div and mod do not check, and div cuts a real number
// to an integer whatever its size. These take their place, with the same
// results, and stop the rules where the engine's would trap or overflow.

void StopArithmetic(void* engine, std::string reason) {
  DATA_OBJECT ignored;
  StopRunaway(engine, std::move(reason), &ignored);
}

constexpr const char* kDivisionOverflow = "its integer division overflows (the smallest integer divided by -1)";

// The argument at `position` as div takes it: an integer, or a real number
// cut to one. False when it is no number (the engine has said so) or the
// rules were stopped.
bool DivArgument(void* engine, int position, long long* value) {
  DATA_OBJECT argument;
  if (EnvArgTypeCheck(engine, "div", position, INTEGER_OR_FLOAT, &argument) == FALSE) return false;
  if (GetType(argument) == INTEGER) {
    *value = DOToLong(argument);
    return true;
  }
  const double cut = std::trunc(DOToDouble(argument));
  if (!(cut >= -0x1p63 && cut < 0x1p63)) {
    StopArithmetic(engine, "its div is given a number outside the range of integers");
    return false;
  }
  *value = static_cast<long long>(cut);
  return true;
}

long long DivWithinBounds(void* engine) {
  const int count = EnvRtnArgCount(engine);
  long long total = 1;
  if (count < 1 || !DivArgument(engine, 1, &total)) return total;
  for (int position = 2; position <= count; ++position) {
    long long divisor = 1;
    if (!DivArgument(engine, position, &divisor)) return total;
    if (divisor == 0) {
      DivideByZeroErrorMessage(engine, "div");
      SetHaltExecution(engine, TRUE);
      SetEvaluationError(engine, TRUE);
      return 1;
    }
    if (total == LLONG_MIN && divisor == -1) {
      StopArithmetic(engine, kDivisionOverflow);
      return 0;
    }
    total /= divisor;
  }
  return total;
}

void ModWithinBounds(void* engine, DATA_OBJECT* result) {
  SetpType(result, INTEGER);
  SetpValue(result, EnvAddLong(engine, 0));
  DATA_OBJECT first;
  DATA_OBJECT second;
  if (EnvArgCountCheck(engine, "mod", EXACTLY, 2) == -1 ||
      EnvArgTypeCheck(engine, "mod", 1, INTEGER_OR_FLOAT, &first) == FALSE ||
      EnvArgTypeCheck(engine, "mod", 2, INTEGER_OR_FLOAT, &second) == FALSE) {
    return;
  }
  if (GetType(second) == INTEGER ? DOToLong(second) == 0 : DOToDouble(second) == 0.0) {
    DivideByZeroErrorMessage(engine, "mod");
    SetEvaluationError(engine, TRUE);
    return;
  }
  if (GetType(first) == FLOAT || GetType(second) == FLOAT) {
    const double a = GetType(first) == FLOAT ? DOToDouble(first) : static_cast<double>(DOToLong(first));
    const double b = GetType(second) == FLOAT ? DOToDouble(second) : static_cast<double>(DOToLong(second));
    SetpType(result, FLOAT);
    SetpValue(result, EnvAddDouble(engine, a - std::trunc(a / b) * b));
    return;
  }
  const long long a = DOToLong(first);
  const long long b = DOToLong(second);
  if (a == LLONG_MIN && b == -1) {
    StopArithmetic(engine, kDivisionOverflow);
    return;
  }
  SetpValue(result, EnvAddLong(engine, a - (a / b) * b));
}

// Puts `standIn` in place of the engine function `name`, keeping how the
// engine calls it (its kind of value, `kind`). False when the engine has no
// such function or calls it another way.
template <typename StandIn>
bool ReplaceEngineFunction(void* engine, const char* name, char kind, StandIn standIn) {
  FunctionDefinition* f = FindFunction(engine, name);
  if (f == nullptr || f->returnValueType != kind || !f->environmentAware) return false;
  using Untyped = void (*)();
  f->functionPointer = reinterpret_cast<int (*)(void)>(reinterpret_cast<Untyped>(standIn));
  return true;
}

// --- the engine's own functions, out of the rules' reach ---

expr* RefuseEngineOwnCall(void* engine, expr* call, const char*) {
  const auto* f = static_cast<const FunctionDefinition*>(call->value);
  const std::string reason =
      std::string("it calls ") + ValueToString(f->callFunctionName) + ", which only the rule engine itself may use";
  EnvPrintRouter(engine, WERROR, ("The rules cannot be loaded: " + reason + ".\n").c_str());
  if (g_runaway.empty()) g_runaway = reason;
  ReturnExpression(engine, call);
  return nullptr;
}

void KeepEngineOwnFunctions(void* engine) {
  for (std::string_view name : kEngineOwnFunctions) {
    FunctionDefinition* f = FindFunction(engine, std::string(name).c_str());
    if (f != nullptr) f->parser = RefuseEngineOwnCall;
  }
  if (!ReplaceEngineFunction(engine, "div", 'g', DivWithinBounds) ||
      !ReplaceEngineFunction(engine, "mod", 'n', ModWithinBounds)) {
    // A version whose div or mod is called otherwise would trap as before.
    UndefineFunction(engine, "div");
    UndefineFunction(engine, "mod");
  }
}

void BoundDeffunctionCalls(void* engine) {
  entityRecord* deffunctions = EvaluationData(engine)->PrimitivesArray[PCALL];
  g_callDeffunction = deffunctions->evaluateFunction;
  deffunctions->evaluateFunction = CallDeffunctionWithinBounds;
}

// Puts the bounded stand-in in place of each growing function the engine
// kept. They all give their value in a data object; a version that changes
// that keeps its own function, and the test of the bounds fails.
void BoundGrowingFunctions(void* engine) {
  for (std::string_view name : kGrowingFunctions) {
    FunctionDefinition* f = FindFunction(engine, std::string(name).c_str());
    const bool givesDataObject =
        f != nullptr && std::string_view("jkmnu").find(f->returnValueType) != std::string_view::npos;
    if (!givesDataObject || !f->environmentAware) continue;
    // The engine keeps every function as int (*)(void) and calls it by its
    // kind; void (*)() is the cast the compiler takes as deliberate.
    using Untyped = void (*)();
    g_growingFunctions.push_back(
        {reinterpret_cast<void (*)(void*, DATA_OBJECT*)>(reinterpret_cast<Untyped>(f->functionPointer))});
    f->functionPointer = reinterpret_cast<int (*)(void)>(reinterpret_cast<Untyped>(CallGrowingFunctionWithinBounds));
    f->context = &g_growingFunctions.back();
  }
}

// --- every engine function, watched ---

// An engine function's own code (or its bounded stand-in) and the context
// it is called with, called from the watcher that stands in for it.
struct WatchedFunction {
  int (*call)(void);
  void* context;
};
std::deque<WatchedFunction> g_watchedFunctions;
using Untyped = void (*)();

// Stands in for an engine function whose value is of type Value (a data
// object when Value is DATA_OBJECT): one unit of work, then the function.
// Once the engine is to stop, the call gives a neutral value and ends the
// evaluation.
template <typename Value>
Value CallWatched(void* engine) {
  const auto* f = static_cast<const WatchedFunction*>(GetEnvironmentFunctionContext(engine));
  if (!WorkGoesOn(engine)) {
    SetEvaluationError(engine, TRUE);
    if constexpr (std::is_pointer_v<Value>) {
      return static_cast<Value>(EnvFalseSymbol(engine));
    } else if constexpr (!std::is_void_v<Value>) {
      return Value{};
    } else {
      return;
    }
  }
  SetEnvironmentFunctionContext(engine, f->context);
  return reinterpret_cast<Value (*)(void*)>(reinterpret_cast<Untyped>(f->call))(engine);
}

void CallWatchedData(void* engine, DATA_OBJECT* result) {
  const auto* f = static_cast<const WatchedFunction*>(GetEnvironmentFunctionContext(engine));
  if (!WorkGoesOn(engine)) {
    SetEvaluationError(engine, TRUE);
    SetpType(result, SYMBOL);
    SetpValue(result, EnvFalseSymbol(engine));
    return;
  }
  SetEnvironmentFunctionContext(engine, f->context);
  reinterpret_cast<void (*)(void*, DATA_OBJECT*)>(reinterpret_cast<Untyped>(f->call))(engine, result);
}

// The watcher for an engine function of kind `kind` (the engine's letter
// for its type of value); null for a kind no function a rule base keeps
// has.
Untyped WatcherOfKind(char kind) {
  switch (kind) {
    case 'v': return reinterpret_cast<Untyped>(&CallWatched<void>);
    case 'b':
    case 'i': return reinterpret_cast<Untyped>(&CallWatched<int>);
    case 'g': return reinterpret_cast<Untyped>(&CallWatched<long long>);
    case 'l': return reinterpret_cast<Untyped>(&CallWatched<long>);
    case 'f': return reinterpret_cast<Untyped>(&CallWatched<float>);
    case 'd': return reinterpret_cast<Untyped>(&CallWatched<double>);
    case 'c': return reinterpret_cast<Untyped>(&CallWatched<char>);
    case 's':
    case 'w': return reinterpret_cast<Untyped>(&CallWatched<SYMBOL_HN*>);
    case 'j':
    case 'k':
    case 'm':
    case 'n':
    case 'u': return reinterpret_cast<Untyped>(&CallWatchedData);
    default: return nullptr;
  }
}

// Puts a watcher in place of every function the engine kept, its bounded
// stand-ins included, so that no evaluation runs long unseen; a function
// that cannot be watched is removed, as a function off the allow-list.
void WatchEngineFunctions(void* engine) {
  std::vector<std::string> unwatched;
  for (FunctionDefinition* f = GetFunctionList(engine); f != nullptr; f = f->next) {
    const Untyped watcher = WatcherOfKind(f->returnValueType);
    if (watcher == nullptr || !f->environmentAware) {
      unwatched.emplace_back(ValueToString(f->callFunctionName));
      continue;
    }
    g_watchedFunctions.push_back({f->functionPointer, f->context});
    f->functionPointer = reinterpret_cast<int (*)(void)>(watcher);
    f->context = &g_watchedFunctions.back();
  }
  for (const std::string& name : unwatched) UndefineFunction(engine, name.c_str());
}

// --- joins, within bounds ---

// The engine joins each new fact with the partial matches of the patterns
// before it in a rule, and with nothing to stop it halfway: one fact can
// complete millions of partial matches in a rule of many patterns. Every
// join but a rule's first (which passes each fact on once) is given this
// test first, so that each join is a unit of work and the engine's memory
// bound is checked at every join: once it is reached, or the engine is to
// stop, no join succeeds, and the call ends within a pass over the
// memories it has.
constexpr const char* kJoinTestName = "(join-within-bounds)";
FunctionDefinition* g_joinTest = nullptr;

int JoinWithinBounds(void* engine) {
  if (!WorkGoesOn(engine)) return FALSE;
  if (std::string reason = EngineMemoryRunaway(engine); !reason.empty()) {
    NoteRunaway(engine, std::move(reason));
    return FALSE;
  }
  return TRUE;
}

bool IsJoinTest(const expr* e) { return e != nullptr && e->type == FCALL && e->value == g_joinTest; }

bool JoinIsBounded(const joinNode* join) {
  const expr* test = join->networkTest;
  return IsJoinTest(test) ||
         (test != nullptr && test->type == FCALL && test->value == ExpressionData(g_engine)->PTR_AND &&
          IsJoinTest(test->argList));
}

// The join's test becomes (and (join-within-bounds) <its own test>), kept
// in the engine's table of join tests as its own was; the engine removes
// it from there when it deletes the rule.
void BoundJoin(void* engine, joinNode* join) {
  expr* bounded = GenConstant(engine, FCALL, g_joinTest);
  if (join->networkTest != nullptr) {
    expr* both = GenConstant(engine, FCALL, ExpressionData(engine)->PTR_AND);
    both->argList = bounded;
    bounded->nextArg = CopyExpression(engine, join->networkTest);
    bounded = both;
  }
  expr* kept = AddHashedExpression(engine, bounded);
  ReturnExpression(engine, bounded);
  RemoveHashedExpression(engine, join->networkTest);
  join->networkTest = kept;
}

// Bounds every join of the rule's conditions, nested groups included;
// joins shared with a rule bounded before are left as they are.
void BoundJoins(void* engine, joinNode* join) {
  for (; join != nullptr && !join->firstJoin; join = join->lastLevel) {
    if (!JoinIsBounded(join)) BoundJoin(engine, join);
    if (join->joinFromTheRight) BoundJoins(engine, static_cast<joinNode*>(join->rightSideEntryStructure));
  }
  if (join != nullptr && join->joinFromTheRight) {
    BoundJoins(engine, static_cast<joinNode*>(join->rightSideEntryStructure));
  }
}

void BoundRuleJoins(void* engine, defrule* rule) {
  // An (or ...) rule is one rule for each way of choosing, each with its
  // own joins.
  for (; rule != nullptr; rule = rule->disjunct) BoundJoins(engine, rule->lastJoin);
}

// The engine's own parser of a defrule, called from the one below.
int (*g_parseDefrule)(void*, const char*) = nullptr;

// A rule is joined with the facts as soon as it is defined, so its joins
// are bounded before the next construct: the rule just defined is the last
// of its module's.
int ParseDefruleWithinBounds(void* engine, const char* readSource) {
  const int failed = g_parseDefrule(engine, readSource);
  if (defruleModule* rules = GetDefruleModuleItem(engine, nullptr); rules != nullptr) {
    BoundRuleJoins(engine, reinterpret_cast<defrule*>(rules->header.lastItem));
  }
  return failed;
}

// Every rule's joins, after a load: whatever the parser left unbounded.
void BoundAllJoins(void* engine) {
  for (void* rule = EnvGetNextDefrule(engine, nullptr); rule != nullptr; rule = EnvGetNextDefrule(engine, rule)) {
    BoundRuleJoins(engine, static_cast<defrule*>(rule));
  }
}

// Defines the join test and has every rule's joins bounded as it is
// parsed. False when the engine refused either.
bool BoundRuleJoinsAsParsed(void* engine) {
  if (EnvDefineFunction2(engine, kJoinTestName, 'b', PTIEF JoinWithinBounds, "JoinWithinBounds", "00") == 0) {
    return false;
  }
  g_joinTest = FindFunction(engine, kJoinTestName);
  construct* rules = FindConstruct(engine, "defrule");
  if (g_joinTest == nullptr || rules == nullptr || rules->parseFunction == nullptr) return false;
  g_parseDefrule = rules->parseFunction;
  rules->parseFunction = ParseDefruleWithinBounds;
  return true;
}

// Removes every engine function that is not on the allow-list.
void KeepOnlyRuleBaseFunctions(void* engine) {
  std::vector<std::string> outside;
  for (FunctionDefinition* f = GetFunctionList(engine); f != nullptr; f = f->next) {
    const char* name = ValueToString(f->callFunctionName);
    if (!IsRuleBaseEngineFunction(name)) outside.emplace_back(name);
  }
  for (const std::string& name : outside) UndefineFunction(engine, name.c_str());
}

bool DefineFunction(RuleFunction function) {
  if (g_engine == nullptr) return false;
  RuleFunction& entry = g_functions.emplace_back(std::move(function));
  const bool isQuery = entry.query != nullptr;
  const int defined = EnvDefineFunction2WithContext(
      g_engine, entry.name.c_str(), isQuery ? 'i' : 'v',
      isQuery ? PTIEF CallQuery : PTIEF CallAction, entry.name.c_str(), nullptr, &entry);
  return defined != 0;
}

bool StartEngine(std::string* error) {
  g_engine = CreateEnvironment();
  if (g_engine == nullptr) {
    if (error) *error = "The rule engine could not be started.";
    GetLogStream() << "The rule engine could not be started." << std::endl;
    return false;
  }
  EnvAddRouter(g_engine, kLogRouterName, kLogRouterPriority, LogQuery, LogPrint, nullptr, nullptr,
               nullptr);
  // A rule base only reasons over the facts; the program's own functions
  // come after this.
  KeepOnlyRuleBaseFunctions(g_engine);
  // A rule is matched with the facts there are when it is defined, with
  // nothing to stop the matching halfway; the reset that ends every load
  // retracts those facts anyway, and asserts again only through functions
  // that check the engine's memory, and the deffacts, which the text check
  // bounds.
  EnvSetIncrementalReset(g_engine, FALSE);
  BoundDeffunctionCalls(g_engine);
  BoundGrowingFunctions(g_engine);
  KeepEngineOwnFunctions(g_engine);
  WatchEngineFunctions(g_engine);
  EnvAddPeriodicFunction(g_engine, "work-within-bounds", PeriodicWork, 0);
  if (!BoundRuleJoinsAsParsed(g_engine)) {
    // Rules whose matches nothing bounds must not load.
    DestroyEnvironment(g_engine);
    g_engine = nullptr;
    if (error) *error = "The rule engine could not be started.";
    GetLogStream() << "The rule engine could not bound its joins, and was not started." << std::endl;
    return false;
  }
  if (g_hook != nullptr && g_hook() == 0) {
    GetLogStream() << "A rule function could not be registered with the rule engine." << std::endl;
  }
  EnvAddRouter(g_engine, kRuleFileName, kRuleFilePriority, RuleFileQuery, nullptr, RuleFileGetc,
               RuleFileUngetc, RuleFileExit);
  g_state = kRuleEngineReady;
  return true;
}

// Loads every construct readable from the logical name, then resets, which
// retracts all facts and asserts the rule base's initial ones. False when the
// engine found errors in the text.
bool ResetRuleEngine(const char* logicalName) {
  g_loading = true;
  g_loadStart = Now();
  const int loaded = LoadConstructsFromLogicalName(g_engine, logicalName);
  BoundAllJoins(g_engine);
  // What the engine builds as it parses and resets (rules, their partial
  // matches, facts) is bounded too.
  if (g_runaway.empty()) g_runaway = EngineMemoryRunaway(g_engine);
  if (g_runaway.empty()) EnvReset(g_engine);
  if (g_runaway.empty()) g_runaway = EngineMemoryRunaway(g_engine);
  g_loading = false;
  return loaded != 0;
}

// The rule text as the engine would read it: up to the end of the file (or
// a byte that reads as the end), unscrambled.
std::string ReadRuleText() {
  std::string text;
  for (int c = g_ruleFile.Getc(); c != -1; c = g_ruleFile.Getc()) text.push_back(static_cast<char>(c));
  return text;
}

bool IsKnownRuleMode(char mode) { return mode == kPlainRuleMode || mode == kScrambledRuleMode; }

bool Fail(std::string* error, const std::string& message) {
  GetLogStream() << message << std::endl;
  if (error) *error = message;
  // Whatever was loaded before (or half of this file) must not drive a
  // calculation.
  if (g_state == kRuleEngineLoaded) ClearRuleEngine();
  return false;
}

}  // namespace

std::uint16_t RuleEngineState() { return g_state; }

bool IsRuleBaseEngineFunction(std::string_view name) {
  // Names in parentheses are the engine's inner helpers, which its parser
  // puts into the code it builds; no rule text can name them.
  if (name.starts_with('(')) return true;
  return std::find(std::begin(kRuleBaseFunctions), std::end(kRuleBaseFunctions), name) !=
         std::end(kRuleBaseFunctions);
}

std::vector<std::string> RuleEngineFunctions() {
  std::vector<std::string> names;
  if (g_engine == nullptr) return names;
  for (FunctionDefinition* f = GetFunctionList(g_engine); f != nullptr; f = f->next) {
    names.emplace_back(ValueToString(f->callFunctionName));
  }
  return names;
}

bool LoadRuleFile(const std::string& path, std::string* error) {
  if (g_state == kRuleEngineIdle && !StartEngine(error)) return false;
  // A calculation that stopped early leaves its rule base and facts behind;
  // the engine refuses to redefine templates that facts still use.
  if (g_state == kRuleEngineLoaded) ClearRuleEngine();
  if (!g_ruleFile.Open(path)) {
    g_ruleFile.Close();
    return Fail(error, "Unable to open the rule file " + path + ": " + g_ruleFile.Failure() + ".");
  }
  // An empty or foreign file would load as a rule base without rules, and
  // Calculate 3D would then report success having located nothing.
  if (!IsKnownRuleMode(g_ruleFile.Mode())) {
    const bool empty = g_ruleFile.Mode() == static_cast<char>(std::char_traits<char>::eof());
    g_ruleFile.Close();
    return Fail(error, "The rule file " + path +
                           (empty ? " is empty." : " is not a rule file: its first character is no known mode."));
  }
  // The engine's parser is given only whole text: a construct cut short can
  // make it read through a null pointer, and a file cut between constructs
  // would load as a part of the rule base.
  const std::string text = ReadRuleText();
  g_ruleFile.Close();
  if (const std::string problem = RuleTextProblem(text); !problem.empty()) {
    return Fail(error, "The rule file " + path + " is damaged: " + problem + ".");
  }
  g_ruleFile.OpenText(text);
  StartCallBudget();
  const bool loaded = ResetRuleEngine(kRuleFileName);
  g_ruleFile.Close();
  g_state = kRuleEngineLoaded;
  if (!g_runaway.empty()) {
    return Fail(error, "The rule file " + path + " could not be loaded: " + g_runaway + ".");
  }
  if (!loaded) {
    return Fail(error, "The rule file " + path +
                           " could not be loaded: the rule engine found errors in it (see the log).");
  }
  if (EnvGetNextDefrule(g_engine, nullptr) == nullptr) {
    return Fail(error, "The rule file " + path + " defines no rules.");
  }
  return true;
}

bool ClearRuleEngine() {
  if (g_engine == nullptr) return true;
  // Rules that ran away stopped the engine, which then refuses to clear.
  if (g_callDepth == 0) {
    SetHaltExecution(g_engine, FALSE);
    SetEvaluationError(g_engine, FALSE);
  }
  // The clear makes the engine's own starting constructs through the
  // watched functions, which a stopped load or run would refuse.
  if (g_callDepth == 0) StartCallBudget();
  const bool ready = ClearReady(g_engine) != 0;
  EnvClear(g_engine);
  // The engine keeps what it freed for reuse, and counts it as used: the
  // next load starts from what the engine itself needs.
  EnvReleaseMem(g_engine, -1);
  g_state = kRuleEngineReady;
  if (!ready) GetLogStream() << "The rule engine could not be cleared." << std::endl;
  return ready;
}

bool AssertFactString(const std::string& text) {
  if (g_state != kRuleEngineLoaded) return false;
  // The engine counts the fact it parses as a construct under construction and
  // uncounts it only when the text was accepted outside a rule's action: a
  // rejected text, or any fact that a rule function asserts, leaves the count
  // raised, and every later clear would fail. A syntax error also leaves the
  // error and halt flags raised, and no rule would fire. So the count is
  // always put back, and the flags too when the text is rejected.
  const int dangling = ConstructData(g_engine)->DanglingConstructs;
  const int evaluationError = GetEvaluationError(g_engine);
  const int haltExecution = GetHaltExecution(g_engine);
  // The rules' tests run as the fact enters; a fact a rule function asserts
  // counts within the firing's calls.
  if (g_callDepth == 0) StartCallBudget();
  void* fact = EnvAssertString(g_engine, text.c_str());
  ConstructData(g_engine)->DanglingConstructs = dangling;
  if (fact == nullptr) {
    SetEvaluationError(g_engine, evaluationError);
    SetHaltExecution(g_engine, haltExecution);
    return false;
  }
  return true;
}

std::int64_t RunRules(std::int64_t limit) {
  if (g_state != kRuleEngineLoaded) return 0;
  StartCallBudget();
  const std::int64_t fired = EnvRun(g_engine, limit);
  if (g_failure) std::rethrow_exception(std::exchange(g_failure, nullptr));
  return fired;
}

std::string RuleRunStopReason() { return g_runaway; }

void InstallRuleEngineStep(vRuleEngineStep step) { g_engineStep = step; }

void InstallRuleEngineClock(vRuleEngineClock clock) { g_clock = clock; }

std::vector<std::string> LoadedRuleConstructs() {
  std::vector<std::string> constructs;
  if (g_engine == nullptr) return constructs;
  // The engine defines the initial-fact template and facts for itself.
  const auto add = [&](const char* kind, const char* name) {
    if (std::string_view(name) != "initial-fact") constructs.push_back(std::string(kind) + " " + name);
  };
  for (void* c = EnvGetNextDeftemplate(g_engine, nullptr); c; c = EnvGetNextDeftemplate(g_engine, c))
    add("deftemplate", EnvGetDeftemplateName(g_engine, c));
  for (void* c = EnvGetNextDeffacts(g_engine, nullptr); c; c = EnvGetNextDeffacts(g_engine, c))
    add("deffacts", EnvGetDeffactsName(g_engine, c));
  for (void* c = EnvGetNextDeffunction(g_engine, nullptr); c; c = EnvGetNextDeffunction(g_engine, c))
    add("deffunction", EnvGetDeffunctionName(g_engine, c));
  for (void* c = EnvGetNextDefglobal(g_engine, nullptr); c; c = EnvGetNextDefglobal(g_engine, c))
    add("defglobal", EnvGetDefglobalName(g_engine, c));
  for (void* c = EnvGetNextDefrule(g_engine, nullptr); c; c = EnvGetNextDefrule(g_engine, c))
    add("defrule", EnvGetDefruleName(g_engine, c));
  return constructs;
}

bool DefineRuleFunction(const std::string& name, vRuleAction action) {
  if (action == nullptr) return false;
  return DefineFunction({name, action, nullptr});
}

bool DefineRuleFunction(const std::string& name, vRuleQuery query) {
  if (query == nullptr) return false;
  return DefineFunction({name, nullptr, query});
}

void SetRuleFunctionsHook(vRuleFunctionsHook hook) {
  // The rules can call only what the hook registered as the engine started:
  // another hook's functions need an engine of their own, which the next load
  // starts. Never under a rule function, which runs inside the engine.
  if (hook != g_hook && g_engine != nullptr && g_callDepth == 0) {
    DestroyEnvironment(g_engine);
    g_engine = nullptr;
    g_state = kRuleEngineIdle;
    g_functions.clear();
    g_growingFunctions.clear();
    g_watchedFunctions.clear();
  }
  g_hook = hook;
}

int RuleArgumentCount() {
  if (g_callDepth == 0) return 0;
  return EnvRtnArgCount(g_engine);
}

std::int64_t RuleArgumentInteger(int position) {
  if (g_callDepth == 0) return 0;
  return EnvRtnLong(g_engine, position);
}

double RuleArgumentDouble(int position) {
  if (g_callDepth == 0) return 0.0;
  return EnvRtnDouble(g_engine, position);
}
