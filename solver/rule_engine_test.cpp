#include "solver/rule_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/log_stream.h"
#include "solver/rule_file_format.h"
#include "testing/before_each_test_of.h"
#include "testing/test_support.h"

namespace rule_engine_test {

namespace {

namespace tt = tsy::testing;

// What the test functions saw, in call order.
std::vector<std::pair<std::int64_t, std::int64_t>> g_notes;
std::vector<std::pair<std::int64_t, double>> g_weights;

void TestNote() {
  ASSERT_EQ(RuleArgumentCount(), 2);
  g_notes.emplace_back(RuleArgumentInteger(1), RuleArgumentInteger(2));
}

void TestWeigh() { g_weights.emplace_back(RuleArgumentInteger(1), RuleArgumentDouble(2)); }

std::int32_t TestTwice() { return static_cast<std::int32_t>(2 * RuleArgumentInteger(1)); }

// Asserts a fact while a rule fires, as the program's step functions do.
void TestAssertLine() {
  const auto id = RuleArgumentInteger(1);
  AssertFactString("(test-line (id " + std::to_string(id) + ") (start 1) (end 3))");
}

int RegisterTestFunctions() {
  return DefineRuleFunction("test-note", TestNote) && DefineRuleFunction("test-weigh", TestWeigh) &&
         DefineRuleFunction("test-twice", TestTwice) &&
         DefineRuleFunction("test-assert-line", TestAssertLine);
}

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(RegisterTestFunctions); });

// The engine's clocks for a load's time bound. One that stands still leaves
// each load to the bound a test is about, however long a busy machine takes
// to reach it; one that moves a tenth of a second at each look makes a
// load's seconds a count of the engine's looks.
std::chrono::steady_clock::time_point StillClock() { return {}; }
std::int64_t g_clockLooks = 0;
std::chrono::steady_clock::time_point SteppingClock() {
  return std::chrono::steady_clock::time_point(std::chrono::milliseconds(100 * g_clockLooks++));
}

class RuleEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_hookInstalled);
    g_notes.clear();
    g_weights.clear();
    RedirectLogStream(log_.rdbuf());
    InstallRuleEngineClock(StillClock);
  }
  void TearDown() override {
    ClearRuleEngine();
    InstallRuleEngineClock(nullptr);
    RedirectLogStream(nullptr);
  }

  static std::string RuleText() { return tt::ReadFile(tt::FixturePath("rules/bridge_rules.clp")); }

  std::string WriteRuleFile(const std::string& bytes, const std::string& name = "tessary.dat") {
    const auto path = dir_ / name;
    tt::WriteFile(path, bytes);
    return path.string();
  }

  // Loads the fixture's rules from a plain rule file.
  void LoadBridgeRules() {
    std::string error;
    ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(RuleText(), false)), &error)) << error;
    ASSERT_EQ(RuleEngineState(), kRuleEngineLoaded);
  }

  // A plain rule file of `text` is refused for `reason`, and the engine is
  // left empty and ready for the fixture's rules.
  void ExpectLoadRefused(const std::string& text, const std::string& reason) {
    const std::string path = WriteRuleFile(EncodeRuleFile(text, false));
    std::string error;
    EXPECT_FALSE(LoadRuleFile(path, &error));
    EXPECT_EQ(error, "The rule file " + path + " could not be loaded: " + reason + ".");
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
    EXPECT_TRUE(LoadedRuleConstructs().empty());
    LoadBridgeRules();
  }

  tt::ScratchDir dir_;
  std::stringstream log_;
};

TEST_F(RuleEngineTest, PlainAndScrambledFilesLoadTheSameConstructs) {
  const std::vector<std::string> expected = {
      "deftemplate test-point", "deftemplate test-line", "deftemplate test-ask",
      "deftemplate test-say",   "deftemplate test-spawn", "deffacts test-start",
      "defrule note-point",     "defrule weigh-line",     "defrule ask-twice",
      "defrule say",            "defrule spawn-line"};
  for (const std::string& file : {EncodeRuleFile(RuleText(), false), EncodeRuleFile(RuleText(), true)}) {
    SCOPED_TRACE(file.substr(0, 1));
    std::string error;
    ASSERT_TRUE(LoadRuleFile(WriteRuleFile(file), &error)) << error << log_.str();
    EXPECT_EQ(LoadedRuleConstructs(), expected);
    // The reset asserted the rule base's own facts.
    EXPECT_EQ(RunRules(-1), 1);
    EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 3}}));
    g_notes.clear();
    EXPECT_TRUE(ClearRuleEngine());
    EXPECT_TRUE(LoadedRuleConstructs().empty());
  }
}

TEST_F(RuleEngineTest, RegisteredFunctionFiresOncePerSingleStep) {
  LoadBridgeRules();
  ASSERT_TRUE(AssertFactString("(test-point (id 11) (key 0))"));
  ASSERT_TRUE(AssertFactString("(test-point (id 12))"));
  for (std::size_t step = 1; step <= 3; ++step) {
    EXPECT_EQ(RunRules(1), 1);
    EXPECT_EQ(g_notes.size(), step);
  }
  EXPECT_EQ(RunRules(1), 0);
  EXPECT_EQ(g_notes.size(), 3u);
  EXPECT_EQ(g_notes[0], (std::pair<std::int64_t, std::int64_t>{12, 0}));  // the newest fact first
  EXPECT_EQ(g_notes[1], (std::pair<std::int64_t, std::int64_t>{11, 0}));
  EXPECT_EQ(g_notes[2], (std::pair<std::int64_t, std::int64_t>{7, 3}));
}

TEST_F(RuleEngineTest, FunctionsReadRealArgumentsAndReturnIntegers) {
  LoadBridgeRules();
  RunRules(-1);
  g_notes.clear();
  ASSERT_TRUE(AssertFactString("(test-line (id 40000) (start 1) (end 2.5))"));
  ASSERT_TRUE(AssertFactString("(test-ask 21)"));
  EXPECT_EQ(RunRules(-1), 2);
  EXPECT_EQ(g_weights, (std::vector<std::pair<std::int64_t, double>>{{40000, 0.875}}));
  EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{42, -1}}));
  // Outside a call there are no arguments to read.
  EXPECT_EQ(RuleArgumentCount(), 0);
  EXPECT_EQ(RuleArgumentInteger(1), 0);
}

TEST_F(RuleEngineTest, MissingOrUnreadableFileIsReportedAndDropsTheOldRuleBase) {
  const std::string missing = (dir_ / "missing.dat").string();
  for (const std::string& path : {missing, dir_.Path().string()}) {
    SCOPED_TRACE(path);
    LoadBridgeRules();
    std::string error;
    EXPECT_FALSE(LoadRuleFile(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(log_.str().find(error), std::string::npos);
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
    EXPECT_TRUE(LoadedRuleConstructs().empty());
    EXPECT_FALSE(AssertFactString("(test-point (id 1))"));
    EXPECT_EQ(RunRules(-1), 0);
  }
}

// A pipe in the rule file's place would keep the load waiting for a writer
// for ever. Should the load wait all the same, a writer comes after a while,
// so that the test fails instead of hanging.
TEST_F(RuleEngineTest, APipeIsRefusedWithoutWaiting) {
  const std::string path = (dir_ / "pipe.dat").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  LoadBridgeRules();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  std::string error;
  const bool loaded = LoadRuleFile(path, &error);
  done = true;
  writer.join();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, "Unable to open the rule file " + path +
                       ": it is not a regular file (a device, a pipe or a socket).");
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  EXPECT_TRUE(LoadedRuleConstructs().empty());
}

TEST_F(RuleEngineTest, AFileWithoutRulesIsRefusedAndDropsTheOldRuleBase) {
  const std::string templatesOnly = EncodeRuleFile("(deftemplate lonely (slot a))\n", false);
  for (const std::string& bytes : {std::string(), std::string("1"), std::string("0abc"),
                                   std::string("x") + RuleText(), templatesOnly}) {
    SCOPED_TRACE(bytes.substr(0, 8));
    LoadBridgeRules();
    const std::string path = WriteRuleFile(bytes);
    std::string error;
    EXPECT_FALSE(LoadRuleFile(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
    EXPECT_TRUE(LoadedRuleConstructs().empty());
    EXPECT_FALSE(AssertFactString("(test-point (id 1))"));
  }
}

TEST_F(RuleEngineTest, RuleTextErrorsAreReportedInTheLogNotOnStdout) {
  ::testing::internal::CaptureStdout();
  std::string error;
  const bool loaded = LoadRuleFile(
      WriteRuleFile(EncodeRuleFile("(deftemplate fine (slot a))\n"
                                   "(defrule broken (fine (a ?x)) => (no-such-function ?x))\n",
                                   false)),
      &error);
  const std::string stdoutText = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(error.empty());
  EXPECT_NE(log_.str().find("no-such-function"), std::string::npos) << log_.str();
  EXPECT_EQ(stdoutText, "");
  // Nothing of the broken file stays loaded, and the engine takes the next one.
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  EXPECT_TRUE(LoadedRuleConstructs().empty());
  LoadBridgeRules();
}

// The rules reason over facts; commands, files and text parsed while they
// run are out of their reach.
TEST_F(RuleEngineTest, RulesCannotReachOutsideTheProgram) {
  const auto marker = dir_ / "marker";
  for (const std::string& call : {"(system \"touch " + marker.string() + "\")", std::string("(exit)"),
                                   "(open \"" + marker.string() + "\" out \"w\")",
                                   std::string("(build \"(defrule x (test (or (::))) =>)\")"),
                                   "(constructs-to-c " + marker.string() + " 1)",
                                   "(fetch \"" + marker.string() + "\")", std::string("(read)"),
                                   std::string("(readline)"), std::string("(get-char)")}) {
    SCOPED_TRACE(call);
    std::string error;
    EXPECT_FALSE(LoadRuleFile(
        WriteRuleFile(EncodeRuleFile("(defglobal ?*done* = " + call + ")\n(defrule r (a) => " + call + ")\n", false)),
        &error));
    EXPECT_NE(log_.str().find("Missing function declaration"), std::string::npos) << log_.str();
    EXPECT_FALSE(std::filesystem::exists(marker));
  }
}

// After start-up the engine offers the rules only what a rule base reasons
// with: every function it still has, whichever the engine's version defines,
// is on the allow-list or one of the program's registered functions, and
// those that reach files, the terminal, the process or the engine's own
// constructs are gone.
TEST_F(RuleEngineTest, EngineKeepsOnlyTheFunctionsARuleBaseReasonsWith) {
  LoadBridgeRules();
  const std::vector<std::string> names = RuleEngineFunctions();
  const std::vector<std::string> registered = {"test-note", "test-weigh", "test-twice", "test-assert-line"};
  const auto has = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  for (const std::string& name : names) {
    EXPECT_TRUE(IsRuleBaseEngineFunction(name) ||
                std::find(registered.begin(), registered.end(), name) != registered.end())
        << name;
  }
  for (const std::string& name : registered) EXPECT_TRUE(has(name)) << name;
  for (const char* name : {"+", "<>", "and", "assert", "retract", "modify", "bind", "if", "switch", "nth$",
                           "create$", "max", "float", "floatp", "printout"}) {
    EXPECT_TRUE(has(name)) << name;
  }
  for (const char* name :
       {"constructs-to-c", "fetch", "print-region", "get-region", "toss", "read", "readline", "get-char",
        "read-number", "open", "close", "format", "system", "exit", "batch", "batch*", "dribble-on", "save",
        "bsave", "load", "load*", "bload", "save-facts", "load-facts", "remove", "rename", "eval", "build",
        "str-assert", "assert-string", "string-to-field", "funcall", "undefrule", "clear", "reset", "run",
        "set-locale", "while", "loop-for-count", "foreach", "progn$", "do-for-all-facts",
        // their time grows with the product of their arguments' sizes
        "subsetp", "member$", "delete-member$", "str-index"}) {
    EXPECT_FALSE(has(name)) << name;
  }
}

// A deffunction that calls itself without end, or so often that the load
// would take for ever, stops the load with its reason; calls within the
// bounds work, and the engine loads the next file.
TEST_F(RuleEngineTest, DeffunctionsThatRunAwayStopTheLoad) {
  const std::string rule = "(defrule r (a) => )\n";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"(deffunction r (?n) (r (+ ?n 1)))\n(defglobal ?*r* = (r 1))\n",
       "its deffunctions call each other more than 64 calls deep"},
      {"(deffunction b (?n))\n(deffunction a (?n) (b ?n))\n(deffunction b (?n) (a ?n))\n"
       "(deffacts start (f (a 1)))\n",
       "its deffunctions call each other more than 64 calls deep"},
      {"(deffunction tree (?n) (if (> ?n 0) then (tree (- ?n 1)) (tree (- ?n 1))))\n"
       "(defrule s (initial-fact) (test (tree 30)) => )\n",
       "its deffunctions were called more than 100000 times"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectLoadRefused(c.text + rule, c.reason);
    EXPECT_EQ(RunRules(-1), 1);
  }
  g_notes.clear();
  std::string error;
  EXPECT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(
                               "(deffunction f (?n) (if (> ?n 0) then (+ 1 (f (- ?n 1))) else 0))\n"
                               "(defglobal ?*f* = (f 60))\n(defrule r (a) => (test-note ?*f* 0))\n",
                               false)),
                           &error))
      << error << log_.str();
  ASSERT_TRUE(AssertFactString("(a)"));
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{60, 0}}));
}

// Definitions that each double the value before them would take gigabytes
// at load: a value past its bound, or values that together take too much of
// the engine's memory, stop the load with the reason, the peak stays far
// below, and the engine loads the next file. Values within the bounds load.
TEST_F(RuleEngineTest, ValuesThatGrowWithoutBoundStopTheLoad) {
  // Definitions ?*<name>0* = first, ?*<name>i* = twice with each @ in it
  // standing for the one before, and a rule.
  const auto doubling = [](const std::string& first, const std::string& twice, int count,
                           const std::string& name = "v") {
    const auto global = [&](int i) { return "?*" + name + std::to_string(i) + "*"; };
    std::string text = "(defglobal " + global(0) + " = " + first + ")\n";
    for (int i = 1; i <= count; ++i) {
      std::string call = twice;
      for (std::size_t at; (at = call.find('@')) != std::string::npos;) call.replace(at, 1, global(i - 1));
      text += "(defglobal " + global(i) + " = " + call + ")\n";
    }
    return text + "(defrule " + name + " (a) => )\n";
  };
  const std::string text = "its text values grow past 65536 characters";
  const std::string list = "its lists grow past 10000 fields";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {doubling("\"ab\"", "(str-cat @ @)", 40), text},
      {doubling("ab", "(sym-cat @ @)", 40), text},
      {doubling("\"ab\"", "(str-cat @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @ @)", 40), text},
      {doubling("(create$ a b)", "(create$ @ @)", 40), list},
      {doubling("(create$ a b)", "(insert$ @ 1 @)", 40), list},
      {doubling("(create$ a b)", "(replace$ @ 1 1 @ @)", 40), list},
      // Lists within their bound, kept in facts a deffunction asserts.
      {doubling("(create$ a b)", "(create$ @ @)", 12) +
           "(defglobal ?*n* = 0)\n"
           "(deffunction keep (?d) (if (> ?d 0) then (keep (- ?d 1)) (keep (- ?d 1))\n"
           "  else (bind ?*n* (+ ?*n* 1)) (assert (kept ?*n* ?*v12*))))\n"
           "(defglobal ?*kept* = (keep 12))\n",
       "its values take more than 256 MiB of the rule engine's memory"},
  };
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;  // KiB
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 200));
    ExpectLoadRefused(c.text, c.reason);
  }
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 1024L * 1024) << "KiB";
  std::string error;
  EXPECT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(doubling("\"ab\"", "(str-cat @ @)", 15) +
                                                            doubling("(create$ a b)", "(create$ @ @)", 12, "l"),
                                                        false)),
                           &error))
      << error << log_.str();
}

// Integer division of the smallest integer by -1 traps in the processor and
// would end the program, as would div cutting -1.5 to -1; a real number
// outside the integers has no integer to be cut to. Each stops the load with
// its reason, and the engine loads the next file.
TEST_F(RuleEngineTest, DivisionThatWouldTrapStopsTheLoad) {
  const std::string smallest = "(- -9223372036854775807 1)";
  const std::string overflow = "its integer division overflows (the smallest integer divided by -1)";
  const std::string outside = "its div is given a number outside the range of integers";
  const struct {
    std::string call;
    std::string reason;
  } cases[] = {
      {"(div " + smallest + " -1)", overflow},
      {"(div " + smallest + " 1 -1)", overflow},
      {"(div " + smallest + " -1.5)", overflow},
      {"(mod " + smallest + " -1)", overflow},
      {"(div 1e300 2)", outside},
      {"(div 2 -1e19)", outside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    ExpectLoadRefused("(defglobal ?*x* = " + c.call + ")\n(defrule r (a) => )\n", c.reason);
  }
  // Within a rule's actions the run stops at the call.
  std::string error;
  ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile("(defrule go (a ?n) => (bind ?m (mod ?n -1)) (test-note ?m 0))\n", false)),
                           &error))
      << error;
  ASSERT_TRUE(AssertFactString("(a -9223372036854775808)"));
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_NE(log_.str().find(overflow), std::string::npos) << log_.str();
}

// Within bounds div and mod give the engine's own results: div cuts toward
// zero (real numbers first), mod keeps the dividend's sign and is real when
// either number is; by zero each is an error of the rule text.
TEST_F(RuleEngineTest, DivisionWithinBoundsGivesTheEnginesResults) {
  std::string error;
  ASSERT_TRUE(LoadRuleFile(
      WriteRuleFile(EncodeRuleFile(
          "(defrule go (a) =>\n"
          "  (test-note (div 7 2) (div -7 2)) (test-note (div 7.9 -2) (div 100 3 -2.5))\n"
          "  (test-note (mod 7 3) (mod -7 3)) (test-note (div (- -9223372036854775807 1) 1) (mod -9 -1))\n"
          "  (test-weigh 1 (mod 7.5 2)) (test-weigh 2 (mod -7 2.5)))\n",
          false)),
      &error))
      << error << log_.str();
  ASSERT_TRUE(AssertFactString("(a)"));
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                         {3, -3}, {-3, -16}, {1, -1}, {std::numeric_limits<std::int64_t>::min(), 0}}));
  EXPECT_EQ(g_weights, (std::vector<std::pair<std::int64_t, double>>{{1, 1.5}, {2, -2.0}}));
  for (const char* call : {"(div 5 0)", "(div 5 0.5)", "(mod 5 0)", "(mod 5 0.0)"}) {
    SCOPED_TRACE(call);
    EXPECT_FALSE(LoadRuleFile(
        WriteRuleFile(EncodeRuleFile(std::string("(defglobal ?*x* = ") + call + ")\n(defrule r (a) => )\n", false)),
        &error));
    EXPECT_NE(log_.str().find("Attempt to divide by zero"), std::string::npos) << log_.str();
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  }
}

// The engine makes and deletes its own start-up instance through these
// functions at every reset and clear; a rule base has no instances, and a
// make-instance without a name read through a null pointer. A call is
// refused with its reason, and the engine's resets and clears go on working.
TEST_F(RuleEngineTest, TheEnginesInstanceFunctionsAreRefused) {
  const struct {
    std::string text;
    std::string function;
  } cases[] = {
      {"(defglobal ?*i* = (make-instance of INITIAL-OBJECT))\n", "make-instance"},
      {"(defglobal ?*i* = (make-instance i of INITIAL-OBJECT))\n", "make-instance"},
      {"(deffunction f () (init-slots))\n", "init-slots"},
      {"(defrule s (a) => (delete-instance))\n", "delete-instance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectLoadRefused(c.text + "(defrule r (a) => )\n",
                      "it calls " + c.function + ", which only the rule engine itself may use");
    EXPECT_EQ(RunRules(-1), 1);
    EXPECT_TRUE(ClearRuleEngine());
  }
}

// Facts that rules assert are matched with those before them, and the
// partial matches add up: the engine's memory bound stops the load, the
// reset or the run that asserts them, with the reason.
TEST_F(RuleEngineTest, MatchesThatOutgrowTheMemoryBoundStopTheRules) {
  const std::string memory = "its values take more than 256 MiB of the rule engine's memory";
  // 32,768 facts, each matched with every one before it.
  const std::string pairs = "(defrule pairs (j ?a) (j ?b) => )\n";
  const std::string facts =
      "(defglobal ?*n* = 0)\n"
      "(deffunction many (?d) (if (> ?d 0) then (many (- ?d 1)) (many (- ?d 1))\n"
      "  else (bind ?*n* (+ ?*n* 1)) (assert (j ?*n*))))\n"
      "(defglobal ?*many* = (many 15))\n";
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;  // KiB
  // At load, and at the reset after it (the rule defined after the facts).
  for (const std::string& text : {pairs + facts, facts + pairs}) {
    SCOPED_TRACE(text);
    ExpectLoadRefused(text, memory);
  }
  // A rule that asserts a fact at every firing.
  std::string error;
  ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile("(defrule grow (declare (salience 10)) (j ?n) =>\n"
                                                        "  (assert (j (+ ?n 1))))\n" +
                                                            pairs,
                                                        false)),
                           &error))
      << error;
  ASSERT_TRUE(AssertFactString("(j 0)"));
  // Some 1,100 firings reach the bound; 2,000 without it take a gigabyte.
  EXPECT_LT(RunRules(2000), 2000);
  EXPECT_NE(log_.str().find("The rules stopped: " + memory), std::string::npos);
  EXPECT_TRUE(ClearRuleEngine()) << log_.str();
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 1024L * 1024) << "KiB";
}

// One assert can join a fact with millions of partial matches: twelve
// patterns over four facts make 16 million, gigabytes within the one call.
// The memory bound is checked at every join, so the assert stops there
// (while the rules run, and while they load), the reason given, the peak far
// below; so does a rule of three patterns whose first is the last to match,
// over 3,000 facts of each of the others.
TEST_F(RuleEngineTest, OneAssertThatJoinsPastTheMemoryBoundStops) {
  const std::string memory = "its values take more than 256 MiB of the rule engine's memory";
  const std::string twelve =
      "(defrule twelve (xx ?a0) (xx ?a1) (xx ?a2) (xx ?a3) (xx ?a4) (xx ?a5) (xx ?a6) (xx ?a7) (xx ?a8)\n"
      "  (xx ?a9) (xx ?a10) (xx ?a11) => )\n";
  const std::string feed = "(deffunction feed () (assert (xx 1)) (assert (xx 2)) (assert (xx 3)) (assert (xx 4)))\n";
  const std::string three =
      "(defrule three (a ?x) (b ?y) (c ?z) => )\n"
      "(deffunction many (?d ?n) (if (> ?d 0) then (many (- ?d 1) (* 2 ?n)) (many (- ?d 1) (+ 1 (* 2 ?n)))\n"
      "  else (assert (b ?n)) (assert (c ?n))))\n"
      "(defglobal ?*many* = (many 12 0))\n";
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const long peakBefore = usage.ru_maxrss;  // KiB
  const struct {
    std::string rules;
    std::string fact;  // asserted by the go rule
  } cases[] = {{twelve + feed, "(feed)"}, {three, "(assert (a 1))"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    std::string error;
    ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(c.rules + "(defrule go (go) => " + c.fact +
                                                              " (test-note 1 1))\n",
                                                          false)),
                             &error))
        << error << log_.str();
    ASSERT_TRUE(AssertFactString("(go)"));
    log_.str("");
    EXPECT_EQ(RunRules(-1), 1);
    EXPECT_EQ(RuleRunStopReason(), memory);
    EXPECT_NE(log_.str().find("The rules stopped: " + memory), std::string::npos) << log_.str();
    EXPECT_TRUE(g_notes.empty());
    EXPECT_TRUE(ClearRuleEngine()) << log_.str();
  }
  // The same assert while the rules load.
  ExpectLoadRefused(twelve + feed + "(defglobal ?*fed* = (feed))\n", memory);
  ::getrusage(RUSAGE_SELF, &usage);
  EXPECT_LT(usage.ru_maxrss - peakBefore, 768L * 1024) << "KiB";
}

// Bounded joins match as the engine's own: rules sharing their first
// patterns, negated and nested conditions and tests all fire as before.
TEST_F(RuleEngineTest, BoundedJoinsMatchAsBefore) {
  std::string error;
  ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(
                               "(deffacts f (p 1) (p 2) (p 3) (q 2) (r 3))\n"
                               "(defrule pair (p ?x) (p ?y&:(< ?x ?y)) => (test-note ?x ?y))\n"
                               "(defrule pair-q (p ?x) (p ?y&:(< ?x ?y)) (q ?y) => (test-note (* 10 ?x) ?y))\n"
                               "(defrule lone (p ?x) (not (q ?x)) (not (and (r ?x) (p ?x))) => (test-note 0 ?x))\n"
                               "(defrule some (exists (p ?x) (r ?x)) (test (> 2 1)) => (test-note 100 100))\n",
                               false)),
                           &error))
      << error << log_.str();
  RunRules(-1);
  std::sort(g_notes.begin(), g_notes.end());
  EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                         {0, 1}, {1, 2}, {1, 3}, {2, 3}, {10, 2}, {100, 100}}));
}

// While the rules run, the engine takes its step within a single firing or
// assert, however the rule spends its time (calls of the engine's functions,
// deffunctions or joins); when the step asks it to stop, the firing ends
// there with no reason given, and the engine is clearable.
TEST_F(RuleEngineTest, TheEngineStepIsTakenWithinAFiringAndStopsIt) {
  static int steps;
  static int stopAt;
  InstallRuleEngineStep([]() -> std::int32_t { return ++steps >= stopAt ? 1 : 0; });
  std::string calls;
  for (int i = 0; i < 200; ++i) calls += " (bind ?x (+ ?x 1))";
  const std::string cases[] = {
      "(defrule go (go) => (bind ?x 0)" + calls + " (test-note ?x 0))\n",
      "(deffunction f (?n) (if (> ?n 0) then (f (- ?n 1))))\n(defrule go (go) => (f 60) (test-note 1 0))\n",
      "(defrule pairs (j ?a) (j ?b) (j ?c) => )\n"
      "(defrule go (go) => (assert (j 1)) (assert (j 2)) (assert (j 3)) (assert (j 4)) (assert (j 5))\n"
      "  (test-note 2 0))\n",
  };
  for (const std::string& rules : cases) {
    SCOPED_TRACE(rules);
    for (const int stop : {1000000, 2}) {
      steps = 0;
      stopAt = stop;
      g_notes.clear();
      std::string error;
      ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile(rules, false)), &error)) << error << log_.str();
      ASSERT_TRUE(AssertFactString("(go)"));
      RunRules(-1);
      EXPECT_GE(steps, 2);
      EXPECT_EQ(g_notes.size(), stop == 2 ? 0u : 1u);
      EXPECT_EQ(RuleRunStopReason(), "");
      EXPECT_TRUE(ClearRuleEngine()) << log_.str();
    }
  }
  InstallRuleEngineStep(nullptr);
  LoadBridgeRules();
  EXPECT_EQ(RunRules(-1), 1);
}

// Nothing shows a load or can stop it: one that runs past 5 seconds (here a
// load that would take minutes, within the bound on calls) is stopped at the
// first look at the clock after them, with its reason, and the next file
// loads.
TEST_F(RuleEngineTest, ALoadThatRunsTooLongIsStopped) {
  std::string text = "(defglobal ?*z* = (create$";
  for (int i = 0; i < 200; ++i) text += " Z";
  text += "))\n(defglobal ?*l* = (create$ ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z*";
  text += " ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z* ?*z*))\n";
  text += "(deffunction slow (?d) (if (> ?d 0) then";
  for (int i = 0; i < 8; ++i) text += " (slow (- ?d 1))";
  text += " else";
  for (int i = 0; i < 10; ++i) text += " (length$ (create$ ?*l* ?*l*))";
  text += "))\n(defglobal ?*slow* = (slow 5))\n(defrule r (a) => )\n";
  const std::string reason = "its load takes more than 5 seconds, far longer than a rule base needs";

  // A tenth of a second a look: the load starts at 0 and stops at the 51st.
  InstallRuleEngineClock(SteppingClock);
  g_clockLooks = 0;
  const std::string path = WriteRuleFile(EncodeRuleFile(text, false));
  std::string error;
  EXPECT_FALSE(LoadRuleFile(path, &error));
  EXPECT_EQ(error, "The rule file " + path + " could not be loaded: " + reason + ".");
  EXPECT_EQ(g_clockLooks, 1 + 51);
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  EXPECT_TRUE(LoadedRuleConstructs().empty());

  // On the steady clock the load lasts those 5 seconds, and the processor
  // time it takes shows that it stopped there, however busy the machine.
  InstallRuleEngineClock(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t processorStart = std::clock();
  ExpectLoadRefused(text, reason);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_LT(std::clock() - processorStart, 30 * CLOCKS_PER_SEC);
}

// The same bounds hold while the rules fire: the run stops with the reason
// in the log, and the engine is clearable.
TEST_F(RuleEngineTest, ARuleWhoseDeffunctionRunsAwayStopsTheRun) {
  std::string error;
  ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile("(deffunction r (?n) (r (+ ?n 1)))\n"
                                                        "(defrule go (a) => (r 1) (test-note 1 1))\n",
                                                        false)),
                           &error))
      << error;
  ASSERT_TRUE(AssertFactString("(a)"));
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_NE(log_.str().find("more than 64 calls deep"), std::string::npos) << log_.str();
  EXPECT_EQ(RuleRunStopReason(), "its deffunctions call each other more than 64 calls deep");
  EXPECT_TRUE(ClearRuleEngine()) << log_.str();
  LoadBridgeRules();
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_EQ(RuleRunStopReason(), "");
}

TEST_F(RuleEngineTest, RulePrintoutGoesToTheLog) {
  LoadBridgeRules();
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(AssertFactString("(test-say hello)"));
  RunRules(-1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(log_.str().find("said hello\n"), std::string::npos) << log_.str();
  // Whichever of the engine's output names a rule prints to.
  std::string error;
  ASSERT_TRUE(LoadRuleFile(WriteRuleFile(EncodeRuleFile("(defrule p (to ?n) => (printout ?n \"to \" ?n crlf))\n", false)),
                           &error))
      << error;
  ::testing::internal::CaptureStdout();
  for (const char* name : {"wclips", "stdout", "wdisplay"}) ASSERT_TRUE(AssertFactString(std::string("(to ") + name + ")"));
  RunRules(-1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  for (const char* name : {"wclips", "stdout", "wdisplay"}) {
    EXPECT_NE(log_.str().find(std::string("to ") + name + "\n"), std::string::npos) << log_.str();
  }
}

TEST_F(RuleEngineTest, WhatTheRulesPrintWhileLoadingIsBounded) {
  // 32,767 calls within the call bounds, each printing a thousand characters.
  const std::string spill =
      "(deffunction spill (?n) (printout t \"" + std::string(1000, 'x') +
      "\" crlf) (if (> ?n 0) then (spill (- ?n 1)) (spill (- ?n 1))) TRUE)\n"
      "(defglobal ?*spilt* = (spill 14))\n";
  std::string error;
  LoadRuleFile(WriteRuleFile(EncodeRuleFile(spill, false)), &error);
  EXPECT_LT(log_.str().size(), std::size_t{1} << 21);
  EXPECT_NE(log_.str().find("the rest is left out"), std::string::npos);
  // The next load writes to the log again.
  LoadBridgeRules();
  ASSERT_TRUE(AssertFactString("(test-say again)"));
  RunRules(-1);
  EXPECT_NE(log_.str().find("said again\n"), std::string::npos);
}

TEST_F(RuleEngineTest, RefusedFactsLeaveTheEngineClearable) {
  LoadBridgeRules();
  const char* refused[] = {
      "(test-point (colour 1))",      // a slot the template lacks
      "(test-point (id 7) (key 3))",  // already there from the rule base's facts
      "(test-point (id 1)",           // unbalanced
      "(test-point (id 1) (id 2))",   // a slot twice
      "",
  };
  for (const char* text : refused) EXPECT_FALSE(AssertFactString(text)) << text;
  EXPECT_TRUE(AssertFactString("(test-point (id 1))"));
  EXPECT_EQ(RunRules(-1), 2);
  EXPECT_TRUE(ClearRuleEngine());
  EXPECT_TRUE(LoadedRuleConstructs().empty());
  LoadBridgeRules();
  EXPECT_EQ(LoadedRuleConstructs().size(), 11u);
}

TEST_F(RuleEngineTest, FactsAssertedWhileARuleFiresLeaveTheEngineClearable) {
  LoadBridgeRules();
  ASSERT_TRUE(AssertFactString("(test-spawn 5)"));
  EXPECT_EQ(RunRules(-1), 3);  // the deffacts point, the spawn, the spawned line
  EXPECT_EQ(g_weights, (std::vector<std::pair<std::int64_t, double>>{{5, 1.0}}));
  EXPECT_TRUE(ClearRuleEngine());
  LoadBridgeRules();
}

TEST_F(RuleEngineTest, NextLoadRetractsTheFactsOfAnUnfinishedCalculation) {
  LoadBridgeRules();
  ASSERT_TRUE(AssertFactString("(test-point (id 1))"));
  LoadBridgeRules();  // no clear in between
  EXPECT_EQ(RunRules(-1), 1);
  EXPECT_EQ(g_notes, (std::vector<std::pair<std::int64_t, std::int64_t>>{{7, 3}}));
}

TEST_F(RuleEngineTest, NoFactsWithoutARuleBase) {
  LoadBridgeRules();
  ASSERT_TRUE(ClearRuleEngine());
  EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
  EXPECT_FALSE(AssertFactString("(test-point (id 1))"));
  EXPECT_FALSE(AssertFactString("(anything 1 2)"));
  LoadBridgeRules();
  EXPECT_EQ(RunRules(-1), 1);
}

}  // namespace

}  // namespace rule_engine_test
