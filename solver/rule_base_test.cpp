// The shipped rule base (data/tessary.dat) against the engine bridge: it loads
// cleanly, its templates take every fact text the program writes, and with
// stand-in rule functions small scenes fire the expected chains and stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/log_stream.h"
#include "solver/rule_engine.h"
#include "solver/rule_file_format.h"
#include "testing/before_each_test_of.h"
#include "testing/test_support.h"

namespace rule_base_test {

namespace {

namespace tt = tsy::testing;

// ---------------------------------------------------------------------------
// Stand-in rule functions: every name the program registers, recording each
// call and answering from a per-test table.

struct RuleFunctionName {
  const char* name;
  bool returnsInteger;
};

constexpr RuleFunctionName kRuleFunctions[] = {
    {"v150", false}, {"v144", false}, {"v145", false}, {"v151", false}, {"v152", false},
    {"v153", false}, {"v154", false}, {"v155", false}, {"v156", false}, {"v157", false},
    {"v158", false}, {"v159", false}, {"v160", false}, {"v161", false}, {"v162", false},
    {"v163", false}, {"v164", false}, {"v165", false}, {"v166", false}, {"v168", false},
    {"v169", false}, {"v171", false}, {"v172", false}, {"v173", false}, {"v174", false},
    {"v175", false}, {"v176", false}, {"v178", false}, {"v181", false}, {"v182", false},
    {"v183", false}, {"v184", false}, {"v188", false}, {"v189", false}, {"v190", false},
    {"v191", false}, {"v192", false}, {"v193", false}, {"v194", false}, {"v195", false},
    {"v196", false}, {"v197", false}, {"v198", false}, {"v199", false}, {"v200", false},
    {"v201", true},  {"v202", true},  {"v203", true},  {"v204", false}, {"v205", false},
    {"v206", false}, {"v207", false}, {"v208", false}, {"v209", false}, {"v210", false},
    {"v212", false}, {"v221", true},  {"v222", true},  {"v224", false}, {"v225", true},
    {"v231", false}, {"v241", true},  {"v242", true},  {"v243", true},  {"v244", false},
    {"v245", false}, {"v251", false}, {"v252", false}, {"v253", false}, {"v254", false},
    {"v258", false}, {"v259", false}, {"v260", false}, {"v261", false}, {"v262", false},
    {"v263", false}, {"v264", false}, {"v265", false}, {"v266", false},
};
constexpr std::size_t kRuleFunctionCount = sizeof(kRuleFunctions) / sizeof(kRuleFunctions[0]);
static_assert(kRuleFunctionCount == 79);

struct Call {
  std::string name;
  std::vector<std::int64_t> args;
  double real = 0.0;  // v176's ratio
};

bool operator==(const Call& a, const Call& b) { return a.name == b.name && a.args == b.args; }
bool operator<(const Call& a, const Call& b) {
  return a.name != b.name ? a.name < b.name : a.args < b.args;
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << "(" << call.name;
  for (const std::int64_t arg : call.args) out << " " << arg;
  return out << ")";
}

using Behaviour = std::function<std::int32_t(const Call&)>;

std::vector<Call> g_calls;
std::map<std::string, Behaviour> g_behaviour;
// Facts that a stand-in function writes, as the program's functions write
// changed-point and status facts; the harness asserts them once the firing
// that called the function has ended.
std::vector<std::string> g_written;

void Write(const std::string& fact) { g_written.push_back(fact); }

// What the real functions answer when a step works: v201 found a focal
// length, v202/v203/v222/v225 solved the photo, v241 has nothing pending,
// v242 set up no request, v243 located nothing.
std::int32_t DefaultAnswer(const std::string& name) {
  if (name == "v203") return 2;
  if (name == "v241") return 4;
  if (name == "v242" || name == "v243") return 0;
  return 1;
}

std::int32_t Record(const char* name) {
  Call call{name, {}, 0.0};
  const int count = RuleArgumentCount();
  for (int i = 1; i <= count; ++i) call.args.push_back(RuleArgumentInteger(i));
  if (call.name == "v176" && count > 0) call.real = RuleArgumentDouble(1);
  g_calls.push_back(call);
  const auto found = g_behaviour.find(call.name);
  return found == g_behaviour.end() ? DefaultAnswer(call.name) : found->second(call);
}

template <std::size_t N>
std::int32_t StandInQuery() {
  return Record(kRuleFunctions[N].name);
}

template <std::size_t N>
void StandInAction() {
  Record(kRuleFunctions[N].name);
}

template <std::size_t N>
bool RegisterStandIn() {
  if constexpr (kRuleFunctions[N].returnsInteger) {
    return DefineRuleFunction(kRuleFunctions[N].name, &StandInQuery<N>);
  } else {
    return DefineRuleFunction(kRuleFunctions[N].name, &StandInAction<N>);
  }
}

template <std::size_t... N>
int RegisterStandIns(std::index_sequence<N...>) {
  bool registered = true;
  ((registered = registered && RegisterStandIn<N>()), ...);
  return registered ? 1 : 0;
}

int RegisterAllStandIns() { return RegisterStandIns(std::make_index_sequence<kRuleFunctionCount>()); }

const bool g_hookInstalled = tsy::testing::BeforeEachTestOf(__FILE__, [] { SetRuleFunctionsHook(RegisterAllStandIns); });

// ---------------------------------------------------------------------------
// Fact texts, formatted exactly as the program's fact writers print them.

#define TSY_FACT(...)                                              \
  [&] {                                                            \
    char buffer[1024];                                             \
    const int n = std::snprintf(buffer, sizeof buffer, __VA_ARGS__); \
    return std::string(buffer, static_cast<std::size_t>(n));       \
  }()

std::string StartFact() { return TSY_FACT("(v0 (v1 0) (v2 0) (v3 0))"); }

std::string ObjectFrameFact(long object, long parent, int moving, int second, long key, int sameX,
                            int sameY, int sameZ, int flag) {
  return TSY_FACT(
      "(v42 (v5 %ld) (v43 %ld) (v44 %hd) (v45 %hd) (v46 %ld) (v47 %hd) (v48 %hd) (v49 %hd) (v50 "
      "0) (v51 0) (v52 0) (v53 %hd))",
      object, parent, moving, second, key, sameX, sameY, sameZ, flag);
}

std::string GridFact(long grid, int plane, int columnGiven, int rowGiven, int square) {
  return TSY_FACT(
      "(v135 (v5 %ld) (v43 %ld) (v44 %hd) (v46 0) (v116 %d)  (v62 0) (v63 0) (v64 0)  (v141 %hd) "
      "(v142 %hd) (v139 %hd))",
      grid, 0L, 0, plane, columnGiven, rowGiven, square);
}

std::string CalibrationGridFact(long grid) { return TSY_FACT("(v133 (v5 %ld) (v143 0))", grid); }

std::string PositionFact(long point, long key = 0, int x = 0, int y = 0, int z = 0, int severalMarks = 1) {
  return TSY_FACT(
      "(v6 (v5 %ld) (v46 %ld) (v62 %hd) (v63 %hd) (v64 %hd) (v61 %hd) (v69 1) (v65 0) (v66 0) "
      "(v67 0) (v68 0))",
      point, key, x, y, z, severalMarks);
}

std::string ObjectPointFact(long point, long object, int lockX, int lockY, int lockZ) {
  return TSY_FACT("(v83 (v6 %ld) (v42 %ld) (v62 %hd) (v63 %hd) (v64 %hd))", point, object, lockX, lockY,
                  lockZ);
}

std::string GridPointFact(long point, long grid, long column, long row) {
  return TSY_FACT("(v136 (v6 %ld) (v135 %ld) (v137 %ld) (v138 %ld))", point, grid, column, row);
}

struct Line {
  long id = 0;
  long first = 0;
  long second = 0;
  int kind = 0;         // 1-3 axis, 4-6 plane
  int sensed = 0;
  int approximate = 0;
  long key = 0;
  int lengthKnown = 0;
  long parallel = 0;
  long equal = 0;
  long proportional = 0;
  long colinear = 0;
  long perpendicular = 0;
  long owner = 1;
};

std::string LineFact(const Line& l) {
  return TSY_FACT(
      "(v89 (v5 %ld) (v42 %ld) (v92 %ld) (v93 %ld)   (v90 %hd) (v101 %hd) (v88 %hd) (v91 %hd)   "
      "(v46 %ld) (v94 %hd) (v100 %hd)   (v95 0) (v99 0)   (v96 %ld) (v97 %ld) (v84 %ld)   (v98 %ld) "
      "(v130 %ld))",
      l.id, l.owner, l.first, l.second, l.kind, l.sensed, l.approximate, 0, l.key, l.lengthKnown, 0,
      l.parallel, l.equal, l.proportional, l.colinear, l.perpendicular);
}

std::string PerpendicularFact(long first, long second) {
  return TSY_FACT("(v130 (v131 %ld) (v132 %ld) (v39 0))", first, second);
}

std::string ParallelFact(long id) { return TSY_FACT("(v105 (v5 %ld) (v53 0) (v107 0))", id); }

std::string ColinearFact(long id, long group) {
  return TSY_FACT("(v109 (v5 %ld) (v105 %ld)  (v62 0) (v63 0) (v64 0))", id, group);
}

std::string ColinearPointFact(long point, long colinear) {
  return TSY_FACT("(v140 (v6 %ld) (v98 %ld))", point, colinear);
}

std::string EqualLengthFact(long id, int known) { return TSY_FACT("(v111 (v5 %ld) (v106 %hd))", id, known); }

std::string ProportionalFact(double ratio, long first, long second) {
  return TSY_FACT("(v112 (v117 %e) (v89 %ld) (v113 %hd))", ratio, first, static_cast<int>(second));
}

std::string PlaneFact(long plane, int kind, int pointSet) {
  return TSY_FACT("(v123 (v5 %ld) (v90 %hd) (v115 %hd) (v53 0))", plane, kind, pointSet);
}

std::string PointOnPlaneFact(long point, long plane) {
  return TSY_FACT("(v120 (v6 %ld) (v124 %ld) (v39 0))", point, plane);
}

std::string LineInPlaneFact(long line, long plane) {
  return TSY_FACT("(v126 (v89 %ld) (v124 %ld))", line, plane);
}

std::string PlaneEstimatedFact(long plane) { return TSY_FACT("(v118 (v5 %ld) (v39 0))", plane); }

struct PhotoStatus {
  int axisStatus[3] = {0, 0, 0};
  int finite[3] = {0, 0, 0};
  int grade[3] = {0, 0, 0};
  int tilt[3] = {0, 0, 0};
  int spread = 0;
  int area = 0;
  int PairMin(int a, int b) const { return std::min(grade[a], grade[b]); }
  int MinGrade() const { return std::min(grade[0], std::min(grade[1], grade[2])); }
};

// Three axes seen well, two of them converging in finite vanishing points.
PhotoStatus AxesSeen(int spread = 0, int area = 0) {
  PhotoStatus s;
  for (int a = 0; a < 3; ++a) {
    s.axisStatus[a] = 2;
    s.grade[a] = a < 2 ? 2 : 1;
    s.finite[a] = a < 2 ? 1 : 0;
  }
  s.spread = spread;
  s.area = area;
  return s;
}

struct Photo {
  long id = 0;
  long station = 0;
  int lensFocal = 1;
  PhotoStatus status;
};

std::string PhotoFact(const Photo& p) {
  const PhotoStatus& s = p.status;
  return TSY_FACT(
      "(v4 (v5 %ld)  (v6 %ld)  (v7 %hd)  (v8 0)  (v9 %hd)  (v10 %hd)  (v11 %hd)  (v12 %hd)  (v13 "
      "%hd)  (v14 %hd)  (v15 %hd)  (v16 %hd)  (v17 %hd)  (v18 %hd)  (v19 %hd)  (v20 %hd)  (v21 %hd) "
      " (v22 %hd)  (v23 %hd)  (v24 %hd)  (v25 %hd) (v29 %hd) (v30 %hd)  (v26 %hd)  (v27 %hd) (v28 "
      "0))",
      p.id, p.station, 0, 1, p.lensFocal, 0, s.axisStatus[0], s.axisStatus[1], s.axisStatus[2],
      s.finite[0], s.finite[1], s.finite[2], s.grade[0], s.grade[1], s.grade[2], s.PairMin(0, 1),
      s.PairMin(1, 2), s.PairMin(2, 0), s.MinGrade(), s.tilt[0], s.tilt[1], s.tilt[2], s.spread,
      s.area);
}

std::string StatusFact(long photo, const PhotoStatus& s) {
  return TSY_FACT(
      "(v38 (v5 %ld) (v39 0)  (v12 %hd)  (v13 %hd)  (v14 %hd)  (v15 %hd)  (v16 %hd)  (v17 %hd)  "
      "(v18 %hd)  (v19 %hd)  (v20 %hd)  (v21 %hd)  (v22 %hd)  (v23 %hd)  (v24 %hd)  (v25 %hd) (v29 "
      "%hd) (v30 %hd)  (v26 %hd) (v27 %hd))",
      photo, s.axisStatus[0], s.axisStatus[1], s.axisStatus[2], s.finite[0], s.finite[1],
      s.finite[2], s.grade[0], s.grade[1], s.grade[2], s.PairMin(0, 1), s.PairMin(1, 2),
      s.PairMin(2, 0), s.MinGrade(), s.tilt[0], s.tilt[1], s.tilt[2], s.spread, s.area);
}

std::string PairFact(long a, long b, int area, int spread) {
  return TSY_FACT("(v32 (v33 %ld)  (v34 %ld) (v35 %hd) (v36 %hd))", a, b, area, spread);
}

std::string FaceFact(long face, long owner, int kind, int local, long plane) {
  return TSY_FACT("(v114 (v5 %ld) (v42 %ld) (v90 %hd) (v91 %hd) (v115 0) (v53 0) (v116 %ld))", face,
                  owner, kind, local, plane);
}

std::string OppositeSidesFact(long a, long b) { return TSY_FACT("(v134 (v131 %ld) (v132 %ld))", a, b); }

std::string BoundaryFact(long face, long line) { return TSY_FACT("(v127 (v114 %ld) (v89 %ld))", face, line); }

std::string ChangedFact(long point) { return TSY_FACT("(v77 (v5 %ld) (v78 2) (v39 0))", point); }

std::string TriangulateFact(long point, long first, long second, long image) {
  return TSY_FACT("(triangulate %ld %ld %ld %ld %ld)", point, first, second, 0L, image);
}

#undef TSY_FACT

// One text of every relation the program writes.
std::vector<std::string> EveryFactKind() {
  Line line;
  line.id = 40000;  // beyond 16 bits in the slots printed in full
  line.first = 1;
  line.second = 2;
  line.kind = 1;
  line.sensed = 1;
  line.lengthKnown = 1;
  return {
      StartFact(),
      ObjectFrameFact(1, 0, 0, 0, 0, 0, 0, 0, 0),
      GridFact(50, 4, 1, 0, 1),
      CalibrationGridFact(60),
      PositionFact(1, 0, 1, 0, 1, 1),
      ObjectPointFact(1, 1, 0, 1, 0),
      GridPointFact(31, 50, 3, 2),
      LineFact(line),
      PerpendicularFact(101, 102),
      ParallelFact(70),
      ColinearFact(81, 70),
      ColinearPointFact(67, 81),
      EqualLengthFact(71, 0),
      ProportionalFact(2.0, 101, 102),
      PlaneFact(91, 4, 0),
      PointOnPlaneFact(61, 91),
      LineInPlaneFact(101, 91),
      PlaneEstimatedFact(92),
      PhotoFact({11, 21, 1, AxesSeen()}),
      StatusFact(11, AxesSeen(2, 1)),
      PairFact(11, 12, 2, 2),
      FaceFact(5, 1, 4, 0, 91),
      OppositeSidesFact(101, 103),
      BoundaryFact(5, 101),
      ChangedFact(3),
      TriangulateFact(3, 101, 102, 11),
  };
}

// ---------------------------------------------------------------------------
// Reading the rule text itself.

std::string RuleFileBytes() { return tt::ReadFile(tt::SourceDir() / "data" / "tessary.dat"); }

// The rule text with comments and quoted strings blanked out.
std::string RuleCode() {
  const std::string bytes = RuleFileBytes();
  std::string code;
  bool comment = false;
  bool quoted = false;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (comment) {
      if (c == '\n') comment = false, code += c;
      continue;
    }
    if (quoted) {
      if (c == '"') quoted = false;
      code += ' ';
      continue;
    }
    if (c == ';') {
      comment = true;
      continue;
    }
    if (c == '"') {
      quoted = true;
      code += ' ';
      continue;
    }
    code += c;
  }
  return code;
}

// Template name -> its slot names in order, read from the rule code.
std::map<std::string, std::vector<std::string>> TemplatesInRuleCode() {
  const std::string code = RuleCode();
  std::map<std::string, std::vector<std::string>> templates;
  const std::regex head(R"(\(deftemplate\s+([^\s()]+))");
  const std::regex slot(R"(\((?:multi)?slot\s+([^\s()]+))");
  for (auto it = std::sregex_iterator(code.begin(), code.end(), head); it != std::sregex_iterator(); ++it) {
    const std::size_t start = static_cast<std::size_t>(it->position(0));
    int depth = 0;
    std::size_t end = start;
    for (; end < code.size(); ++end) {
      if (code[end] == '(') ++depth;
      if (code[end] == ')' && --depth == 0) break;
    }
    const std::string body = code.substr(start, end - start);
    std::vector<std::string>& slotNames = templates[(*it)[1]];
    for (auto s = std::sregex_iterator(body.begin(), body.end(), slot); s != std::sregex_iterator(); ++s) {
      slotNames.push_back((*s)[1]);
    }
  }
  return templates;
}

// The relation and slot names of a fact text written with slots.
std::pair<std::string, std::vector<std::string>> SlotsOfFact(const std::string& fact) {
  const std::regex relation(R"(^\(([^\s()]+))");
  const std::regex slot(R"(\((v[0-9]+) [^()]*\))");
  std::smatch match;
  std::regex_search(fact, match, relation);
  std::vector<std::string> slotNames;
  const std::string rest = fact.substr(match.length(0));
  for (auto s = std::sregex_iterator(rest.begin(), rest.end(), slot); s != std::sregex_iterator(); ++s) {
    slotNames.push_back((*s)[1]);
  }
  return {match[1], slotNames};
}

// ---------------------------------------------------------------------------
// Checks on recorded calls.

std::vector<Call> CallsOf(const std::string& name) {
  std::vector<Call> calls;
  for (const Call& call : g_calls) {
    if (call.name == name) calls.push_back(call);
  }
  return calls;
}

std::multiset<Call> CallSet(std::initializer_list<Call> calls) { return {calls.begin(), calls.end()}; }

std::multiset<Call> CallSetOf(const std::string& name) {
  const auto calls = CallsOf(name);
  return {calls.begin(), calls.end()};
}

// Index of the first and last call of a function, -1 when never called.
long FirstIndex(const std::string& name) {
  for (std::size_t i = 0; i < g_calls.size(); ++i) {
    if (g_calls[i].name == name) return static_cast<long>(i);
  }
  return -1;
}

long LastIndex(const std::string& name) {
  for (std::size_t i = g_calls.size(); i-- > 0;) {
    if (g_calls[i].name == name) return static_cast<long>(i);
  }
  return -1;
}

// v241 as the program answers it: one item located in the first sweep (modes
// 0/1), nothing left for the second (modes 2/3).
std::int32_t StepAnswer(const Call& call) {
  switch (call.args.at(1)) {
    case 0: return 1;
    case 1: return 2;
    default: return 4;
  }
}

// Steps that must never be used: they put a line end on the other one, build
// the world step among the object steps, copy once outside the adjustment, or
// offset an end to the wrong side of a sensed line.
const char* const kNeverUsed[] = {"v168", "v169", "v163", "v144", "v145", "v155", "v156"};

constexpr std::int64_t kRuleLimit = 5000;

class RuleBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_hookInstalled);
    g_calls.clear();
    g_behaviour.clear();
    g_written.clear();
    RedirectLogStream(log_.rdbuf());
    std::string error;
    ASSERT_TRUE(LoadRuleFile((tt::SourceDir() / "data" / "tessary.dat").string(), &error))
        << error << "\n" << log_.str();
  }
  void TearDown() override {
    EXPECT_TRUE(ClearRuleEngine()) << log_.str();
    RedirectLogStream(nullptr);
  }

  void AssertFacts(const std::vector<std::string>& facts) {
    for (const std::string& fact : facts) ASSERT_TRUE(AssertFactString(fact)) << fact << "\n" << log_.str();
  }

  // Fires rules one at a time, as the calculation does, until none is left;
  // fails when they do not stop.
  void RunToEnd() {
    std::int64_t fired = 0;
    while (fired < kRuleLimit && RunRules(1) == 1) {
      ++fired;
      for (const std::string& fact : std::exchange(g_written, {})) AssertFactString(fact);
    }
    EXPECT_LT(fired, kRuleLimit) << "the rules did not stop";
    EXPECT_EQ(RunRules(-1), 0);
    EXPECT_EQ(log_.str(), "") << "the engine reported while the rules ran";
    for (const char* name : kNeverUsed) EXPECT_TRUE(CallsOf(name).empty()) << name << " was called";
  }

  std::stringstream log_;
};

TEST_F(RuleBaseTest, FileIsPlainText) {
  const std::string bytes = RuleFileBytes();
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], kPlainRuleMode);
  EXPECT_TRUE(IsPlainRuleText(bytes));
}

TEST_F(RuleBaseTest, LoadsWithoutEngineMessages) {
  EXPECT_EQ(log_.str(), "");
  EXPECT_EQ(RuleEngineState(), kRuleEngineLoaded);
  // Every rule in the text reached the engine (nothing lost at the end).
  const std::string code = RuleCode();
  std::size_t rules = 0;
  for (std::size_t at = code.find("(defrule"); at != std::string::npos; at = code.find("(defrule", at + 1)) {
    ++rules;
  }
  std::size_t loadedRules = 0;
  for (const std::string& construct : LoadedRuleConstructs()) {
    if (construct.rfind("defrule ", 0) == 0) ++loadedRules;
  }
  EXPECT_GT(rules, 50u);
  EXPECT_EQ(loadedRules, rules);
}

// A rule file of `text` as it stands, with no end mark added: plain or
// scrambled, padded to whole blocks.
std::string RuleFileOf(std::string text, bool scrambled) {
  text.append((kRuleBlockSize - text.size() % kRuleBlockSize) % kRuleBlockSize, ' ');
  if (scrambled) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      text[i] = static_cast<char>(static_cast<std::uint8_t>(byte + kRuleScrambleOffsets[i % kRuleBlockSize]));
    }
  }
  return (scrambled ? kScrambledRuleMode : kPlainRuleMode) + text;
}

TEST_F(RuleBaseTest, ScrambledCopyLoadsTheSameConstructs) {
  const std::vector<std::string> plain = LoadedRuleConstructs();
  tt::ScratchDir dir;
  const auto path = (dir / "tessary.dat").string();
  tt::WriteFile(path, RuleFileOf(RuleFileBytes().substr(1), true));
  std::string error;
  ASSERT_TRUE(LoadRuleFile(path, &error)) << error;
  EXPECT_EQ(LoadedRuleConstructs(), plain);
}

// Cut or mangled copies, plain and scrambled: each is refused before the
// engine parses it (the engine's parser reads through a null pointer on a
// cut "(test (or" and on an empty module name), and none leaves rules behind.
TEST_F(RuleBaseTest, DamagedCopiesAreRefusedAndLeaveNothingLoaded) {
  const std::string text = RuleFileBytes().substr(1);
  // Between two constructs, about a third of the way in.
  std::size_t boundary = 0;
  for (int constructs = 0; constructs < 48; ++constructs) boundary = text.find("\n(def", boundary + 1);
  ASSERT_NE(boundary, std::string::npos);
  std::string moduleName = text;
  const std::size_t testOr = moduleName.find("(test (or ");
  ASSERT_NE(testOr, std::string::npos);
  moduleName.insert(testOr + 10, "(::) ");
  const std::string cutInTestOr = tt::ReadFile(tt::FixturePath("damaged/rule-crash-cut-test-or.dat"));
  ASSERT_EQ(cutInTestOr[0], kPlainRuleMode);

  const std::string texts[] = {text.substr(0, boundary + 1), moduleName, cutInTestOr.substr(1)};
  tt::ScratchDir dir;
  const auto path = (dir / "tessary.dat").string();
  for (const std::string& damaged : texts) {
    for (const bool scrambled : {false, true}) {
      SCOPED_TRACE(damaged.substr(damaged.size() - std::min<std::size_t>(damaged.size(), 60)) +
                   (scrambled ? " (scrambled)" : ""));
      std::string error;
      ASSERT_TRUE(LoadRuleFile((tt::SourceDir() / "data" / "tessary.dat").string(), &error)) << error;
      tt::WriteFile(path, RuleFileOf(damaged, scrambled));
      EXPECT_FALSE(LoadRuleFile(path, &error));
      EXPECT_EQ(error.rfind("The rule file " + path + " is damaged: ", 0), 0u) << error;
      EXPECT_NE(log_.str().find(error), std::string::npos);
      EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
      EXPECT_TRUE(LoadedRuleConstructs().empty());
    }
  }
}

// The shipped rule base with something added that reaches outside the
// program, runs away, traps or crashes in the engine while it loads, and
// files whose values, matches or literals would take gigabytes or minutes:
// each is refused with its reason, and the load writes no file into the
// current folder.
TEST_F(RuleBaseTest, CopiesThatReachOutOrRunAwayAreRefused) {
  struct Case {
    const char* fixture;
    std::string reason;
  };
  const Case cases[] = {
      {"rule-constructs-to-c-writes-files.dat", "could not be loaded: the rule engine found errors in it"},
      {"rule-or-expansion-hang.dat", "is damaged: the rule that starts at line"},
      {"rule-deffunction-recursion-stack-overflow.dat",
       "could not be loaded: its deffunctions call each other more than 64 calls deep"},
      {"rule-str-cat-doubling-memory.dat", "could not be loaded: its text values grow past 65536 characters"},
      {"rule-div-overflow-sigfpe.dat",
       "could not be loaded: its integer division overflows (the smallest integer divided by -1)"},
      {"rule-mod-overflow-sigfpe.dat",
       "could not be loaded: its integer division overflows (the smallest integer divided by -1)"},
      {"rule-div-float-divisor-sigfpe.dat",
       "could not be loaded: its integer division overflows (the smallest integer divided by -1)"},
      {"rule-make-instance-segv.dat",
       "could not be loaded: it calls make-instance, which only the rule engine itself may use"},
      {"rule-or-expansion-rule-named-arrow.dat",
       "is damaged: the rule that starts at line 1358 has (or ...) conditions that expand it into more than 64 "
       "rules"},
      {"rule-join-explosion-reset.dat",
       "is damaged: the rule that starts at line 1359 matches the facts of the deffacts in too many ways"},
      {"rule-string-literal-1mb-slow-load.dat", "is damaged: line 3 holds a string of more than 65536 characters"},
      // subsetp, a second a call, is no longer there
      {"rule-subsetp-load-freezes-for-hours.dat", "could not be loaded: the rule engine found errors in it"},
      {"rule-subsetp-one-firing-freezes-stop-ignored.dat", "could not be loaded: the rule engine found errors in it"},
  };
  tt::ScratchDir cwd;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(cwd.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string error;
    const std::string path = tt::FixturePath(std::string("damaged/") + c.fixture).string();
    EXPECT_FALSE(LoadRuleFile(path, &error));
    EXPECT_EQ(error.rfind("The rule file " + path + " " + c.reason, 0), 0u) << error;
    EXPECT_EQ(RuleEngineState(), kRuleEngineReady);
    EXPECT_TRUE(LoadedRuleConstructs().empty());
    EXPECT_TRUE(std::filesystem::is_empty(cwd.Path()));
  }
  std::filesystem::current_path(before);
  EXPECT_NE(log_.str().find("Missing function declaration for constructs-to-c"), std::string::npos) << log_.str();
  // The engine takes the shipped rule base again after each.
  std::string error;
  EXPECT_TRUE(LoadRuleFile((tt::SourceDir() / "data" / "tessary.dat").string(), &error)) << error;
}

// The constructs a rule text declares (each opens a line), grouped by kind
// in the order the engine lists them.
std::vector<std::string> DeclaredConstructs(const std::string& text) {
  static const char* const kKinds[] = {"deftemplate", "deffacts", "deffunction", "defglobal", "defrule"};
  std::vector<std::string> declared;
  for (const char* kind : kKinds) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const std::string head = std::string("(") + kind + " ";
      if (line.rfind(head, 0) != 0) continue;
      const std::size_t end = line.find_first_of(" \t()", head.size());
      declared.push_back(std::string(kind) + " " + line.substr(head.size(), end - head.size()));
    }
  }
  return declared;
}

// The loaded constructs without the templates the engine made itself for
// ordered facts.
std::vector<std::string> LoadedDeclaredConstructs(const std::vector<std::string>& declared) {
  std::vector<std::string> loaded;
  for (const std::string& construct : LoadedRuleConstructs()) {
    const bool implied = construct.rfind("deftemplate ", 0) == 0 &&
                         std::find(declared.begin(), declared.end(), construct) == declared.end();
    if (!implied) loaded.push_back(construct);
  }
  return loaded;
}

TEST_F(RuleBaseTest, TheShippedFileLoadsEveryConstructItDeclares) {
  const std::vector<std::string> declared = DeclaredConstructs(RuleFileBytes());
  EXPECT_GT(declared.size(), 100u);
  EXPECT_EQ(LoadedDeclaredConstructs(declared), declared);
}

// A person who edits the plain rules need not keep its length to whole
// blocks: an edited copy and one whose trailing blanks an editor trimmed load
// whole (they are copies of an earlier shipped file).
TEST_F(RuleBaseTest, EditedPlainCopiesOfAnyLengthLoad) {
  for (const char* fixture : {"rule-plain-edited-not-block-padded.dat", "rule-plain-trailing-blanks-trimmed.dat"}) {
    SCOPED_TRACE(fixture);
    const std::string path = tt::FixturePath(std::string("damaged/") + fixture).string();
    const std::string text = tt::ReadFile(path);
    ASSERT_NE((text.size() - 1) % kRuleBlockSize, 0u);
    std::string error;
    EXPECT_TRUE(LoadRuleFile(path, &error)) << error;
    const std::vector<std::string> declared = DeclaredConstructs(text);
    EXPECT_GT(declared.size(), 100u);
    EXPECT_EQ(LoadedDeclaredConstructs(declared), declared);
  }
}

TEST_F(RuleBaseTest, NoRuleCallsTheUnusableSteps) {
  const std::string code = RuleCode();
  for (const char* name : kNeverUsed) {
    EXPECT_FALSE(std::regex_search(code, std::regex(std::string(R"(\()") + name + R"([\s)])")))
        << name << " appears in a rule";
  }
}

TEST_F(RuleBaseTest, TemplatesHaveExactlyTheWrittenSlots) {
  const auto templates = TemplatesInRuleCode();
  std::set<std::string> relations;
  for (const std::string& fact : EveryFactKind()) {
    const auto [relation, slotNames] = SlotsOfFact(fact);
    relations.insert(relation);
    if (relation == "triangulate") {
      EXPECT_EQ(templates.count(relation), 0u) << "the triangulation request is an ordered fact";
      continue;
    }
    ASSERT_EQ(templates.count(relation), 1u) << relation;
    EXPECT_EQ(templates.at(relation), slotNames) << relation;
  }
  for (const auto& [name, slotNames] : templates) EXPECT_EQ(relations.count(name), 1u) << name;
}

TEST_F(RuleBaseTest, EveryWrittenFactAsserts) {
  for (const std::string& fact : EveryFactKind()) {
    EXPECT_TRUE(AssertFactString(fact)) << fact;
  }
  EXPECT_EQ(log_.str(), "");
}

TEST_F(RuleBaseTest, EveryFactKindTogetherRunsToAnEndWhateverTheFunctionsAnswer) {
  for (const bool succeed : {true, false}) {
    SCOPED_TRACE(succeed ? "functions succeed" : "functions fail");
    if (!succeed) {
      for (const char* name : {"v201", "v202", "v203", "v221", "v222", "v225", "v242", "v243"}) {
        g_behaviour[name] = [](const Call&) { return 0; };
      }
    }
    g_calls.clear();
    AssertFacts(EveryFactKind());
    RunToEnd();
    EXPECT_FALSE(g_calls.empty());
    // The requests were consumed: the same texts are new facts again.
    EXPECT_TRUE(AssertFactString(StatusFact(11, AxesSeen(2, 1))));
    EXPECT_TRUE(AssertFactString(ChangedFact(3)));
    EXPECT_TRUE(AssertFactString(TriangulateFact(3, 101, 102, 11)));
    std::string error;
    ASSERT_TRUE(LoadRuleFile((tt::SourceDir() / "data" / "tessary.dat").string(), &error)) << error;
  }
}

// A box corner at the datum with sensed X, Y and Z edges of known length, a
// fourth edge along Y without sense or length, and two photos that see the
// axes well.
TEST_F(RuleBaseTest, BoxSceneChainsFromTheDatumToSteppingAndStops) {
  Line x{.id = 101, .first = 1, .second = 2, .kind = 1, .sensed = 1, .lengthKnown = 1};
  Line y{.id = 102, .first = 1, .second = 4, .kind = 2, .sensed = 1, .lengthKnown = 1};
  Line z{.id = 103, .first = 1, .second = 5, .kind = 3, .sensed = 1, .lengthKnown = 1};
  Line far{.id = 104, .first = 2, .second = 3, .kind = 2};
  std::vector<std::string> facts = {StartFact()};
  for (long p : {1, 2, 3, 4, 5, 21, 22}) facts.push_back(PositionFact(p));
  for (const Line& l : {x, y, z, far}) facts.push_back(LineFact(l));
  facts.push_back(PhotoFact({11, 21, 1, AxesSeen()}));
  facts.push_back(PhotoFact({12, 22, 1, AxesSeen()}));
  facts.push_back(PairFact(11, 12, 2, 2));

  // Placing the first length makes located marks appear in both photos, and
  // triangulating point 3 gives it coordinates.
  g_behaviour["v154"] = [](const Call&) {
    Write(StatusFact(11, AxesSeen(2, 1)));
    Write(StatusFact(12, AxesSeen(2, 1)));
    return 0;
  };
  g_behaviour["v245"] = [](const Call& call) {
    Write(ChangedFact(static_cast<long>(call.args.at(0))));
    return 0;
  };
  g_behaviour["v241"] = StepAnswer;
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v150"), (std::vector<Call>{{"v150", {1, 0}}}));
  EXPECT_TRUE(CallsOf("v151").empty());
  EXPECT_EQ(CallSetOf("v154"), CallSet({{"v154", {101, 0, 1}}, {"v154", {102, 0, 2}}, {"v154", {103, 0, 3}}}));
  EXPECT_EQ(CallSetOf("v152"), CallSet({{"v152", {101, 0, 2}}, {"v152", {101, 0, 3}},
                                        {"v152", {102, 0, 1}}, {"v152", {102, 0, 3}},
                                        {"v152", {103, 0, 1}}, {"v152", {103, 0, 2}},
                                        {"v152", {104, 0, 1}}, {"v152", {104, 0, 3}}}));
  EXPECT_TRUE(CallsOf("v153").empty());
  EXPECT_TRUE(CallsOf("v157").empty());
  EXPECT_EQ(CallSetOf("v178"), CallSet({{"v178", {101, 0, 1}}, {"v178", {102, 0, 2}},
                                        {"v178", {103, 0, 3}}, {"v178", {104, 0, 2}}}));
  EXPECT_EQ(CallSetOf("v204"), CallSet({{"v204", {11}}, {"v204", {12}}}));
  EXPECT_EQ(CallSetOf("v222"), CallSet({{"v222", {11}}, {"v222", {12}}}));
  EXPECT_TRUE(CallsOf("v225").empty()) << "the rays placed both stations";
  EXPECT_TRUE(CallsOf("v188").empty());
  // Lengths placed exactly need no length terms.
  EXPECT_TRUE(CallsOf("v251").empty());

  // datum -> copies and length offsets -> orientation -> station -> stepping
  EXPECT_LT(LastIndex("v150"), FirstIndex("v152"));
  EXPECT_LT(LastIndex("v150"), FirstIndex("v154"));
  EXPECT_LT(std::max(LastIndex("v152"), LastIndex("v154")), FirstIndex("v204"));
  EXPECT_LT(LastIndex("v204"), FirstIndex("v222"));
  EXPECT_LT(LastIndex("v222"), FirstIndex("v241"));

  // Each photo stepped through both sweeps to the end.
  for (const long photo : {11L, 12L}) {
    std::vector<std::int64_t> modes;
    for (const Call& call : CallsOf("v241")) {
      if (call.args.at(0) == photo) modes.push_back(call.args.at(1));
    }
    ASSERT_GE(modes.size(), 3u) << photo;
    EXPECT_EQ(std::vector<std::int64_t>(modes.begin(), modes.begin() + 3), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(modes.size() % 3, 0u) << "every sweep runs to its end";
  }
  // Point 3 had two axes from its line: one ray locates it, tried once.
  EXPECT_EQ(CallsOf("v245"), (std::vector<Call>{{"v245", {3, 0}}}));
}

// An XY grid with its row spacing given and square cells, nothing else.
TEST_F(RuleBaseTest, GridSceneDerivesSpacingOriginAndPoints) {
  std::vector<std::string> facts = {StartFact(), GridFact(50, 4, 0, 1, 1)};
  const long points[][3] = {{31, 0, 0}, {32, 3, 0}, {33, 0, 2}, {34, 5, 4}};
  for (const auto& p : points) {
    facts.push_back(PositionFact(p[0]));
    facts.push_back(GridPointFact(p[0], 50, p[1], p[2]));
  }
  facts.push_back(PositionFact(23));
  facts.push_back(PhotoFact({13, 23, 1, AxesSeen()}));
  g_behaviour["v261"] = [](const Call&) {
    Write(StatusFact(13, AxesSeen(2, 2)));
    return 0;
  };
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v150"), (std::vector<Call>{{"v150", {31, 0}}}));
  EXPECT_EQ(CallsOf("v265"), (std::vector<Call>{{"v265", {50, 0}}}));
  for (const char* unused : {"v262", "v263", "v264"}) EXPECT_TRUE(CallsOf(unused).empty()) << unused;
  EXPECT_EQ(CallsOf("v258"), (std::vector<Call>{{"v258", {50, 0, 31}}}));
  EXPECT_EQ(CallsOf("v259"), (std::vector<Call>{{"v259", {50, 0, 31}}}));
  EXPECT_EQ(CallsOf("v260"), (std::vector<Call>{{"v260", {50, 0, 31}}}));
  std::multiset<Call> placed;
  for (const long p : {32, 33, 34}) {
    for (const long axis : {1, 2, 3}) placed.insert({"v261", {50, 0, p, axis}});
  }
  EXPECT_EQ(CallSetOf("v261"), placed);
  EXPECT_LT(LastIndex("v150"), FirstIndex("v265"));
  EXPECT_LT(LastIndex("v265"), std::min({FirstIndex("v258"), FirstIndex("v259"), FirstIndex("v260")}));
  EXPECT_LT(std::max({LastIndex("v258"), LastIndex("v259"), LastIndex("v260")}), FirstIndex("v261"));
  EXPECT_LT(LastIndex("v261"), FirstIndex("v204"));
  EXPECT_EQ(CallsOf("v222"), (std::vector<Call>{{"v222", {13}}}));
  EXPECT_FALSE(CallsOf("v241").empty());
}

// The calibration grid places its targets; no datum is added.
TEST_F(RuleBaseTest, CalibrationGridPlacesItsTargets) {
  std::vector<std::string> facts = {StartFact(), CalibrationGridFact(60)};
  for (const long p : {51, 52, 53, 54}) {
    facts.push_back(PositionFact(p));
    facts.push_back(GridPointFact(p, 60, p - 51, 0));
  }
  facts.push_back(PositionFact(26));
  facts.push_back(PhotoFact({16, 26, 1, AxesSeen()}));
  g_behaviour["v266"] = [](const Call&) {
    Write(StatusFact(16, AxesSeen(2, 2)));
    return 0;
  };
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v266"), (std::vector<Call>{{"v266", {60}}}));
  EXPECT_TRUE(CallsOf("v150").empty());
  EXPECT_TRUE(CallsOf("v151").empty());
  EXPECT_TRUE(CallsOf("v261").empty());
  EXPECT_EQ(CallsOf("v204"), (std::vector<Call>{{"v204", {16}}}));
  EXPECT_EQ(CallsOf("v222"), (std::vector<Call>{{"v222", {16}}}));
  EXPECT_LT(LastIndex("v266"), FirstIndex("v204"));
}

// Marks and one slanted reference distance: nothing orients a first photo, so
// nothing is located and the photos are reported, not guessed.
TEST_F(RuleBaseTest, MarksWithOneSlantedDistanceEndWithThePhotosReported) {
  std::vector<std::string> facts = {StartFact()};
  for (const long p : {41, 42, 24, 25}) facts.push_back(PositionFact(p));
  facts.push_back(LineFact({.id = 141, .first = 41, .second = 42, .lengthKnown = 1}));
  facts.push_back(PhotoFact({14, 24, 1, PhotoStatus{}}));
  facts.push_back(PhotoFact({15, 25, 1, PhotoStatus{}}));
  facts.push_back(PairFact(14, 15, 1, 2));
  AssertFacts(facts);
  RunToEnd();
  EXPECT_EQ(g_calls, (std::vector<Call>{{"v188", {0, 0, 29}}}));
}

// Without a lens a photo needs its focal length from the vanishing points
// first; one that cannot get it is not oriented.
TEST_F(RuleBaseTest, FocalLengthComesBeforeOrientation) {
  std::vector<std::string> facts = {StartFact()};
  for (long p : {1, 2, 21, 22}) facts.push_back(PositionFact(p, 0, p == 1, p == 1, p == 1));
  facts.push_back(LineFact({.id = 101, .first = 1, .second = 2, .kind = 1, .sensed = 1, .lengthKnown = 1}));
  PhotoStatus oneVanishingPoint = AxesSeen(2, 1);
  oneVanishingPoint.finite[1] = 0;
  facts.push_back(PhotoFact({11, 21, 0, AxesSeen(2, 1)}));
  facts.push_back(PhotoFact({12, 22, 0, oneVanishingPoint}));
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v201"), (std::vector<Call>{{"v201", {11}}}));
  EXPECT_EQ(CallsOf("v204"), (std::vector<Call>{{"v204", {11}}}));
  EXPECT_LT(FirstIndex("v201"), FirstIndex("v204"));
  EXPECT_TRUE(CallsOf("v150").empty()) << "point 1 was entered";
  for (const Call& call : g_calls) {
    EXPECT_FALSE(!call.args.empty() && call.args[0] == 12 && call.name != "v241") << call;
  }
}

// Entered points, an equal-length pair, a proportional line, a colinear point
// and an XY plane: lengths and coordinates pass through the constraints.
TEST_F(RuleBaseTest, ConstraintsPassLengthsAndCoordinatesOn) {
  std::vector<std::string> facts = {StartFact()};
  facts.push_back(PositionFact(61, 0, 1, 1, 1));
  facts.push_back(PositionFact(63, 0, 1, 1, 1));
  facts.push_back(PositionFact(65, 0, 1, 1, 1));
  for (const long p : {62, 64, 66, 67, 68}) facts.push_back(PositionFact(p));
  facts.push_back(LineFact({.id = 161, .first = 61, .second = 62, .kind = 1, .sensed = 1, .lengthKnown = 1,
                            .equal = 71, .proportional = 72, .colinear = 81}));
  facts.push_back(LineFact({.id = 162, .first = 63, .second = 64, .kind = 1, .sensed = 1, .equal = 71}));
  facts.push_back(LineFact({.id = 163, .first = 65, .second = 66, .kind = 2, .sensed = 1, .proportional = 72}));
  facts.push_back(EqualLengthFact(71, 0));
  facts.push_back(ProportionalFact(2.0, 161, 163));
  facts.push_back(ParallelFact(81));
  facts.push_back(ColinearFact(81, 81));
  for (const long p : {67, 61, 62}) facts.push_back(ColinearPointFact(p, 81));
  facts.push_back(PlaneFact(91, 4, 0));
  for (const long p : {61, 68}) facts.push_back(PointOnPlaneFact(p, 91));
  AssertFacts(facts);
  RunToEnd();

  EXPECT_TRUE(CallsOf("v150").empty());
  EXPECT_TRUE(CallsOf("v151").empty());
  EXPECT_EQ(CallsOf("v172"), (std::vector<Call>{{"v172", {71, 0, 161}}}));
  EXPECT_EQ(CallsOf("v173"), (std::vector<Call>{{"v173", {71, 0, 162}}}));
  EXPECT_LT(LastIndex("v173"), LastIndex("v154"));
  ASSERT_EQ(CallsOf("v176").size(), 1u);
  EXPECT_EQ(CallsOf("v176")[0].args.at(1), 0);
  EXPECT_EQ(CallsOf("v176")[0].args.at(2), 161);
  EXPECT_EQ(CallsOf("v176")[0].args.at(3), 163);
  EXPECT_DOUBLE_EQ(CallsOf("v176")[0].real, 0.5) << "the second line is half the first";
  EXPECT_EQ(CallSetOf("v154"), CallSet({{"v154", {161, 0, 1}}, {"v154", {162, 0, 1}}, {"v154", {163, 0, 2}}}));

  const auto anchors = CallsOf("v199");
  ASSERT_EQ(anchors.size(), 2u);
  std::set<std::int64_t> anchorAxes;
  for (const Call& call : anchors) {
    EXPECT_EQ(call.args.at(0), 81);
    EXPECT_TRUE(call.args.at(2) == 61 || call.args.at(2) == 62) << call;
    anchorAxes.insert(call.args.at(3));
  }
  EXPECT_EQ(anchorAxes, (std::set<std::int64_t>{2, 3}));
  EXPECT_EQ(CallSetOf("v200"), CallSet({{"v200", {81, 0, 67, 2}}, {"v200", {81, 0, 67, 3}}}));
  EXPECT_EQ(CallsOf("v197"), (std::vector<Call>{{"v197", {91, 0, 61, 3}}}));
  EXPECT_EQ(CallsOf("v198"), (std::vector<Call>{{"v198", {91, 0, 68, 3}}}));
  EXPECT_TRUE(CallsOf("v188").empty()) << "a project without photos reports nothing";
}

// A kindless face whose firm lines run along X and Y lies in an XY plane, so
// its skew lines keep z; a Z line in a face given as XY is reported.
TEST_F(RuleBaseTest, FacePlaneFromItsAxisLinesAndAConflictingLineReported) {
  std::vector<std::string> facts = {StartFact()};
  for (const long p : {1, 2, 3, 4, 5}) facts.push_back(PositionFact(p, 0, p == 1, p == 1, p == 1));
  facts.push_back(LineFact({.id = 101, .first = 1, .second = 2, .kind = 1}));
  facts.push_back(LineFact({.id = 102, .first = 2, .second = 3, .kind = 2}));
  facts.push_back(LineFact({.id = 103, .first = 3, .second = 4}));
  facts.push_back(LineFact({.id = 105, .first = 4, .second = 1}));
  facts.push_back(LineFact({.id = 104, .first = 1, .second = 5, .kind = 3}));
  facts.push_back(FaceFact(5, 1, 0, 0, 0));
  for (const long l : {101, 102, 103, 105}) facts.push_back(BoundaryFact(5, l));
  facts.push_back(FaceFact(6, 1, 4, 0, 0));
  for (const long l : {101, 104}) facts.push_back(BoundaryFact(6, l));
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v190"), (std::vector<Call>{{"v190", {5, 4}}}));
  EXPECT_EQ(CallsOf("v188"), (std::vector<Call>{{"v188", {6, 104, 4}}}));
  // Point 4 takes z from point 1 along the skew closing line.
  EXPECT_EQ(CallSetOf("v153").count({"v153", {105, 0, 3}}), 1u);
  // The Z line keeps x and y, never z.
  for (const char* copy : {"v152", "v153"}) {
    for (const Call& call : CallsOf(copy)) {
      if (call.args.at(0) == 104) {
        EXPECT_NE(call.args.at(2), 3) << call;
      }
    }
  }
}

// A station with entered coordinates: known points orient its first photo,
// the second photo at that station takes its rays; a photo elsewhere that
// sees three known points and no axes is placed by resection.
TEST_F(RuleBaseTest, EnteredStationPartnerAndResection) {
  std::vector<std::string> facts = {StartFact()};
  for (const long p : {1, 2, 3, 21}) facts.push_back(PositionFact(p, 0, 1, 1, 1));
  facts.push_back(PositionFact(23));
  PhotoStatus knownMarks;
  knownMarks.spread = 2;
  knownMarks.area = 1;
  facts.push_back(PhotoFact({11, 21, 1, knownMarks}));
  facts.push_back(PhotoFact({12, 21, 1, PhotoStatus{}}));
  facts.push_back(PhotoFact({13, 23, 1, knownMarks}));
  facts.push_back(PairFact(11, 12, 1, 2));
  facts.push_back(PairFact(11, 13, 1, 2));
  g_behaviour["v203"] = [](const Call& call) { return call.args.at(0) == 11 ? 2 : 0; };
  AssertFacts(facts);
  RunToEnd();

  // Photo 12 may try the known points once before photo 11 is solved; after
  // that its solved partner orients it.
  EXPECT_EQ(CallSetOf("v203").count({"v203", {11}}), 1u);
  EXPECT_LE(CallSetOf("v203").count({"v203", {12}}), 1u);
  EXPECT_EQ(CallsOf("v202"), (std::vector<Call>{{"v202", {12, 11}}}));
  EXPECT_LT(LastIndex("v203"), FirstIndex("v202"));
  EXPECT_EQ(CallsOf("v225"), (std::vector<Call>{{"v225", {13}}}));
  EXPECT_TRUE(CallsOf("v204").empty());
  EXPECT_TRUE(CallsOf("v150").empty());
  std::set<std::int64_t> stepped;
  for (const Call& call : CallsOf("v241")) stepped.insert(call.args.at(0));
  EXPECT_EQ(stepped, (std::set<std::int64_t>{11, 12, 13}));
  EXPECT_TRUE(CallsOf("v188").empty());
}

// Beside a solved photo, a photo left unlocated is reported with its photo:
// it needs two known points, or one when its station is known (entered, or
// shared with the solved photo).
TEST_F(RuleBaseTest, PhotosLeftUnlocatedBesideASolvedOneAreReported) {
  std::vector<std::string> facts = {StartFact()};
  for (const long p : {1, 2, 3, 21, 25}) facts.push_back(PositionFact(p, 0, 1, 1, 1));
  facts.push_back(PositionFact(24));
  PhotoStatus knownMarks;
  knownMarks.spread = 2;
  knownMarks.area = 1;
  facts.push_back(PhotoFact({11, 21, 1, knownMarks}));
  facts.push_back(PhotoFact({12, 21, 1, PhotoStatus{}}));
  facts.push_back(PhotoFact({14, 24, 1, PhotoStatus{}}));
  facts.push_back(PhotoFact({15, 25, 1, PhotoStatus{}}));
  const auto onlyEleven = [](const Call& call) { return call.args.at(0) == 11 ? 2 : 0; };
  for (const char* locator : {"v202", "v203", "v221", "v222", "v225"}) g_behaviour[locator] = onlyEleven;
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallSetOf("v188"),
            CallSet({{"v188", {0, 0, 31, 12}}, {"v188", {0, 0, 30, 14}}, {"v188", {0, 0, 31, 15}}}));
  EXPECT_LT(LastIndex("v241"), FirstIndex("v188")) << "reported once nothing else is left to try";
}

// Located geometry gets its soft terms: a skew known length, perpendicular
// skew and axis lines, the points of an estimated free plane and the
// opposite sides of a rectangle.
TEST_F(RuleBaseTest, SoftTermsOnceTheirGeometryIsLocated) {
  std::vector<std::string> facts = {StartFact()};
  for (const long p : {1, 2, 3, 4, 5, 6}) facts.push_back(PositionFact(p, 0, 1, 1, 1));
  facts.push_back(LineFact({.id = 201, .first = 1, .second = 2, .lengthKnown = 1}));
  facts.push_back(LineFact({.id = 202, .first = 2, .second = 3, .perpendicular = 1}));
  facts.push_back(LineFact({.id = 203, .first = 3, .second = 4, .perpendicular = 1}));
  facts.push_back(LineFact({.id = 204, .first = 4, .second = 5, .kind = 1, .perpendicular = 1}));
  facts.push_back(LineFact({.id = 205, .first = 5, .second = 6, .kind = 2, .perpendicular = 1}));
  facts.push_back(LineFact({.id = 206, .first = 1, .second = 6}));
  facts.push_back(LineFact({.id = 207, .first = 3, .second = 5}));
  facts.push_back(LineFact({.id = 208, .first = 2, .second = 4, .lengthKnown = 1}));
  facts.push_back(LineFact({.id = 209, .first = 6, .second = 2, .perpendicular = 1}));
  facts.push_back(PerpendicularFact(202, 203));
  facts.push_back(PerpendicularFact(204, 202));
  facts.push_back(PerpendicularFact(204, 205));
  facts.push_back(PerpendicularFact(209, 204));
  facts.push_back(OppositeSidesFact(206, 207));
  facts.push_back(OppositeSidesFact(208, 209));
  facts.push_back(PlaneFact(92, 0, 0));
  for (const long p : {1, 2, 3}) facts.push_back(PointOnPlaneFact(p, 92));
  facts.push_back(PlaneEstimatedFact(92));
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallSetOf("v251"),
            CallSet({{"v251", {201, 0}}, {"v251", {207, 0}}, {"v251", {208, 0}}, {"v251", {209, 0}}}));
  EXPECT_EQ(CallSetOf("v159"), CallSet({{"v159", {202, 0}}, {"v159", {203, 0}}, {"v159", {206, 0}},
                                        {"v159", {209, 0}}}));
  EXPECT_EQ(CallSetOf("v160"), CallSet({{"v160", {202, 0}}, {"v160", {203, 0}}, {"v160", {209, 0}}}));
  EXPECT_EQ(CallSetOf("v253"),
            CallSet({{"v253", {202, 203, 0}}, {"v253", {204, 202, 0}}, {"v253", {209, 204, 0}}}));
  EXPECT_EQ(CallSetOf("v252"), CallSet({{"v252", {92, 1, 0}}, {"v252", {92, 2, 0}}, {"v252", {92, 3, 0}}}));
  // A measured side and a given side each pass their length to the side
  // opposite.
  EXPECT_EQ(CallSetOf("v176"), CallSet({{"v176", {1, 0, 206, 207}}, {"v176", {1, 0, 208, 209}}}));
  for (const Call& call : CallsOf("v176")) EXPECT_DOUBLE_EQ(call.real, 1.0);
  // Directions and lengths are derived before the terms that read them.
  EXPECT_LT(LastIndex("v160"), FirstIndex("v253"));
  EXPECT_LT(FirstIndex("v176"), LastIndex("v251"));
}

// A point known in z at the common end of two known lengths whose far ends
// are located: one request per image, the first that locates it ends them.
TEST_F(RuleBaseTest, PointFromTwoLineLengths) {
  std::vector<std::string> facts = {StartFact()};
  facts.push_back(PositionFact(1, 0, 1, 1, 1));
  facts.push_back(PositionFact(2, 0, 1, 1, 1));
  facts.push_back(PositionFact(3, 0, 0, 0, 1));
  facts.push_back(LineFact({.id = 301, .first = 1, .second = 3, .lengthKnown = 1}));
  facts.push_back(LineFact({.id = 302, .first = 3, .second = 2, .lengthKnown = 1}));
  g_behaviour["v242"] = [](const Call&) {
    Write(TriangulateFact(3, 301, 302, 11));
    Write(TriangulateFact(3, 301, 302, 12));
    return 1;
  };
  g_behaviour["v243"] = [](const Call&) { return 1; };
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v242"), (std::vector<Call>{{"v242", {3, 301, 302, 0}}}));
  const auto located = CallsOf("v243");
  ASSERT_EQ(located.size(), 1u);
  EXPECT_EQ(std::vector<std::int64_t>(located[0].args.begin(), located[0].args.begin() + 4),
            (std::vector<std::int64_t>{3, 301, 302, 0}));
  // Both lengths now hold between located points.
  EXPECT_EQ(CallSetOf("v251"), CallSet({{"v251", {301, 0}}, {"v251", {302, 0}}}));
  EXPECT_TRUE(AssertFactString(TriangulateFact(3, 301, 302, 11)));
  EXPECT_TRUE(AssertFactString(TriangulateFact(3, 301, 302, 12)));
}

// Lines of a moving object propagate under their own key; a changed-point
// fact cannot say which of a point's positions changed, so it marks none.
TEST_F(RuleBaseTest, MovingObjectKeysStayApart) {
  std::vector<std::string> facts = {StartFact()};
  facts.push_back(PositionFact(1, 0, 1, 1, 1));
  facts.push_back(PositionFact(1, 5, 1, 1, 1));
  facts.push_back(PositionFact(2, 0));
  facts.push_back(PositionFact(2, 5));
  facts.push_back(PositionFact(3, 0));
  facts.push_back(LineFact({.id = 401, .first = 1, .second = 2, .kind = 1, .sensed = 1, .key = 5, .lengthKnown = 1}));
  facts.push_back(LineFact({.id = 402, .first = 2, .second = 3, .kind = 1}));
  g_behaviour["v154"] = [](const Call&) {
    Write(ChangedFact(2));
    return 0;
  };
  AssertFacts(facts);
  RunToEnd();

  EXPECT_EQ(CallsOf("v154"), (std::vector<Call>{{"v154", {401, 5, 1}}}));
  EXPECT_EQ(CallSetOf("v152"), CallSet({{"v152", {401, 5, 2}}, {"v152", {401, 5, 3}}}));
  EXPECT_TRUE(CallsOf("v153").empty());
  EXPECT_TRUE(CallsOf("v150").empty());
  EXPECT_TRUE(AssertFactString(ChangedFact(2))) << "the changed-point fact was consumed";
}

}  // namespace

}  // namespace rule_base_test
