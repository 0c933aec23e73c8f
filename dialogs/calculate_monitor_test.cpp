/*
 * Drives a vCalculateMonitor through scripted calculations and checks what it displays, how it
 * stops a run and what it leaves behind. A test plans actions with At, and RunCalculation then
 * performs the whole run before it returns, firing each action from inside the run at its pump.
 * Problems reach the monitor through the global g_ruleProblems, which has to be filled before the
 * run ends, because the list is gathered only then. The same Cancel call means Stop while the run
 * goes and OK once it is finished; its result tells whether the window closed.
 */
#include "dialogs/calculate_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/document.h"
#include "model/photo.h"
#include "model/problem.h"
#include "solver/calc_progress.h"
#include "testing/document_stand_ins.h"
#include "testing/scripted_calculation.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace calculate_monitor_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::FakeDocumentDialogs;
using tsy::testing::FakeDocumentHost;
using tsy::testing::ReadFile;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedCalculation;
using tsy::testing::ScriptedPerson;
using tsy::testing::WriteFile;

// The edit mode set before a dialog opens. Tests that expect it back show that the monitor
// restores the earlier mode, which holds only while this value differs from kEditModeCalculating.
constexpr int kToolBefore = 3;
const char kNoResidual[] = "Average difference between as input and as calculated: 0.00 %";

class CalculateMonitorTest : public ::testing::Test {
 protected:
  // The mode has to be in place before a test makes its monitor, since the monitor switches the
  // host to kEditModeCalculating as it is constructed.
  CalculateMonitorTest() { host.editMode = kToolBefore; }
  // g_ruleProblems is global and outlives the fixture, so problems left in it would turn up in the
  // next test.
  ~CalculateMonitorTest() override { DeleteProblems(g_ruleProblems); }

  // Plan actions before RunCalculation: that call returns only when the run is over. Pumps count
  // from 1, and each rule step takes one.
  void At(int pump, std::function<void()> action) { calculation.At(pump, std::move(action)); }
  void RunCalculation(int ruleSteps, int iterations) { calculation.Run(ruleSteps, iterations); }
  // The three problems the walk goes through, as the rule functions leave them.
  void RaiseProblems(std::initializer_list<int32_t> kinds) {
    // Added at the tail, so the first kind given is the one shown first. The problems carry no
    // photo.
    for (int32_t kind : kinds) g_ruleProblems.AddTail(new vProblem(kind, nullptr, int32_t{0}));
  }
  // Gives -1 when no problem is shown, so a failed expectation prints a number instead of
  // following a null pointer.
  int32_t ShownKind() const { return monitor->CurrentProblem() ? monitor->CurrentProblem()->kind : -1; }

  ScratchDir dir;
  ScriptedPerson person;
  FakeDocumentHost host;
  FakeDocumentDialogs dialogs;
  vDoc doc;
  ScriptedCalculation calculation;
  // Declared last and so destroyed first: a monitor still open at the end of a test goes while the
  // document, the host and the scripted calculation still exist.
  std::unique_ptr<vCalculateMonitor> monitor;
};

TEST_F(CalculateMonitorTest, ARunShowsItsProgressAndEndsWithTheFinalResidual) {
  monitor = std::make_unique<vCalculateMonitor>();
  EXPECT_EQ(host.editMode, kEditModeCalculating);
  // Being the current sink and watching a run have to agree; at this point the check does not fix
  // which of the two states holds.
  EXPECT_EQ(CurrentCalcProgress() != nullptr, monitor->IsWatchingRun());
  monitor->Start();
  EXPECT_EQ(monitor->Display().phase, "Initializing");

  std::vector<std::string> phases;
  // The handler is set after Start, so "Initializing" is not collected. It runs on changes of the
  // display as a whole, hence the test against the last entry, which keeps one entry per phase.
  monitor->SetChangeHandler([&] {
    if (phases.empty() || phases.back() != monitor->Display().phase) phases.push_back(monitor->Display().phase);
  });
  RunCalculation(12, 5);

  const vCalculateDisplay& shown = monitor->Display();
  // The empty phase at the end belongs to the finished state: the phase text is cleared when the
  // run is over.
  EXPECT_EQ(phases, (std::vector<std::string>{"Calculating.", "Improving accuracy.", ""}));
  EXPECT_EQ(monitor->GetState(), vCalculateMonitor::State::kFinished);
  EXPECT_EQ(shown.percent, "100%");
  EXPECT_EQ(shown.progress, 100);
  EXPECT_EQ(shown.stopCaption, "OK");
  EXPECT_EQ(shown.statusIcon, 249);
  EXPECT_EQ(shown.average, "Average difference between as input and as calculated: 0.45 %");
  EXPECT_FALSE(shown.expanded);  // no problems: the compact window
  EXPECT_EQ(host.editMode, kToolBefore);
  EXPECT_EQ(person.Beeps(), (std::vector<std::pair<int, int>>{{1000, 50}, {1000, 100}}));
  // Its run is over: it is no one's sink any more.
  EXPECT_FALSE(monitor->IsWatchingRun());
  EXPECT_EQ(CurrentCalcProgress(), nullptr);

  // The run is finished, so Cancel acts as OK: it closes the window and returns true.
  EXPECT_TRUE(monitor->Cancel());
  EXPECT_TRUE(monitor->IsClosed());
}

TEST_F(CalculateMonitorTest, TheStartingResidualsShowThirtyPercentAndTheAnimationTurns) {
  monitor = std::make_unique<vCalculateMonitor>();
  std::vector<int32_t> frames;
  std::vector<std::string> percents;
  // Icon and percentage change independently, so each list takes a value only when it differs from
  // the last one kept.
  monitor->SetChangeHandler([&] {
    const vCalculateDisplay& shown = monitor->Display();
    if (frames.empty() || frames.back() != shown.statusIcon) frames.push_back(shown.statusIcon);
    if (percents.empty() || percents.back() != shown.percent) percents.push_back(shown.percent);
  });
  // With two rule steps, pumps 1 and 2 belong to the rules and pump 3 lies between rules and
  // solver. Pump 4 is thus the first iteration, when the starting residuals are already on
  // display.
  At(4, [&] {
    EXPECT_EQ(monitor->GetState(), vCalculateMonitor::State::kStartErrorsShown);
    EXPECT_EQ(monitor->Display().average, "Average difference between as input and as calculated: 1.23 %");
  });
  RunCalculation(2, 8);
  // One pump for each rule step, one between the two parts and one for each iteration: 11 here.
  EXPECT_EQ(calculation.Pumps(), 2 + 1 + 8);
  // The percentage is padded to the width of "100%", hence the leading space.
  EXPECT_NE(std::find(percents.begin(), percents.end(), " 30%"), percents.end());
  // From the first frame 270 through 271..276 and 269 back to 270; the
  // blank one at the end.
  ASSERT_GE(frames.size(), 10u);
  // Nine frames are compared and the blank one follows, which is why at least ten are asserted
  // first; with fewer, begin() + 9 could run past the end.
  EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.begin() + 9),
            (std::vector<int32_t>{270, 271, 272, 273, 274, 275, 276, 269, 270}));
  EXPECT_EQ(frames.back(), 249);
}

TEST_F(CalculateMonitorTest, StopBeforeTheStartingResidualsEndsWithOkAndAHundred) {
  monitor = std::make_unique<vCalculateMonitor>();
  monitor->Start();
  // The checks run inside the second rule step, so they show that the dialog turns to its finished
  // state at once, before the solver has returned.
  At(2, [&] {
    EXPECT_FALSE(monitor->Cancel());  // Stop: the window stays
    EXPECT_EQ(monitor->GetState(), vCalculateMonitor::State::kFinished);
    EXPECT_EQ(monitor->Display().stopCaption, "OK");
    EXPECT_EQ(monitor->Display().percent, "100%");
    // The project's residuals as they stand: nothing is marked.
    EXPECT_EQ(monitor->Display().average, kNoResidual);
    EXPECT_EQ(host.editMode, kToolBefore);
  });
  RunCalculation(10, 10);
  EXPECT_EQ(CountedRuleSteps(), 2);  // the solver stopped at its next step
  // The stop came among the rule steps, so the solver did not reach an iteration.
  EXPECT_EQ(CountedIterations(), 0);
  // Looked at again after the run has unwound: the abandoned calculation has not overwritten the
  // finished display.
  EXPECT_EQ(monitor->Display().percent, "100%");
  EXPECT_FALSE(monitor->Display().expanded);
  EXPECT_FALSE(monitor->IsWatchingRun());
  EXPECT_TRUE(monitor->Cancel());  // OK
  EXPECT_EQ(host.editMode, kToolBefore);
}

// Each row gives a string of moves, N for Next and P for Prior, and the kind shown after the last
// one. The kinds do not follow from counting modulo three once the direction turns: NN shows 32
// and NNP still shows 32, NP shows 30 and NPN still shows 30. Straight walks do go round, as NNN
// returns to 30.
TEST_F(CalculateMonitorTest, ProblemsAreWalkedInARing) {
  // A is shown first; each entry walks from there.
  const std::pair<const char*, int32_t> walks[] = {
      {"", 30},    {"N", 31},   {"NN", 32},   {"NNN", 30}, {"P", 32},
      {"NP", 30},  {"NPN", 30}, {"NNP", 32},  {"PP", 31},  {"NNPP", 31},
      {"NPNN", 31}, {"PN", 30},   {"PNN", 31},
  };
  for (const auto& [walk, expected] : walks) {
    SCOPED_TRACE(walk);
    // Raised afresh for each row, because the end of the loop body empties the list.
    RaiseProblems({30, 31, 32});
    monitor = std::make_unique<vCalculateMonitor>();
    RunCalculation(1, 1);
    ASSERT_EQ(monitor->ProblemCount(), 3);
    EXPECT_TRUE(monitor->Display().expanded);
    EXPECT_TRUE(monitor->Display().walkEnabled);
    for (const char* move = walk; *move; ++move) {
      if (*move == 'N') monitor->Next();
      else monitor->Prior();
    }
    EXPECT_EQ(ShownKind(), expected);
    // The monitor goes before the problems, so no dialog is alive while the list it was built from
    // is deleted.
    monitor.reset();
    DeleteProblems(g_ruleProblems);
  }
}

TEST_F(CalculateMonitorTest, TheShownProblemHasItsWordsIconsAndHelp) {
  RaiseProblems({30, 33});
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  EXPECT_EQ(monitor->Display().message, "Need at least two known points");
  EXPECT_EQ(monitor->Display().icons, (std::array<int32_t, 3>{266, 205, 0}));
  // Help is asked for once on each problem, to show that it follows the walk: kind 30 gives
  // context 8008 and, after Next, kind 33 gives 8011.
  monitor->Help();
  monitor->Next();
  EXPECT_EQ(monitor->Display().message, "Known points are all in a straight line, need another point.");
  monitor->Help();
  ASSERT_EQ(person.HelpRequests().size(), 2u);
  EXPECT_EQ(person.HelpRequests()[0].kind, vHelpRequest::kContext);
  EXPECT_EQ(person.HelpRequests()[0].context, 8008u);
  EXPECT_EQ(person.HelpRequests()[1].context, 8011u);
}

TEST_F(CalculateMonitorTest, OneProblemCannotBeWalkedAndNoneHasTheGeneralHelp) {
  RaiseProblems({31});
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  EXPECT_EQ(monitor->ProblemCount(), 1);
  EXPECT_FALSE(monitor->Display().walkEnabled);
  // With a single problem Next has nowhere to go and leaves kind 31 on display.
  monitor->Next();
  EXPECT_EQ(ShownKind(), 31);
  monitor.reset();
  // Emptied by hand, so that the second monitor finds no problems at all.
  DeleteProblems(g_ruleProblems);

  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  monitor->Next();  // nothing to walk
  monitor->Prior();
  EXPECT_EQ(monitor->CurrentProblem(), nullptr);
  monitor->Help();
  ASSERT_EQ(person.HelpRequests().size(), 1u);
  // With no problem shown, Help falls back to context 101.
  EXPECT_EQ(person.HelpRequests()[0].context, 101u);
}

TEST_F(CalculateMonitorTest, ReportUnlocatedChangesTheFlagAndRebuildsOnlyOnceThereIsAList) {
  RaiseProblems({30, 31});
  monitor = std::make_unique<vCalculateMonitor>();
  // During the run the flag reaches the document at once, but the count stays 0: no list exists
  // yet to be rebuilt.
  At(1, [&] {
    monitor->SetReportUnlocated(true);
    EXPECT_EQ(doc.reportUnlocated, 1);
    EXPECT_EQ(monitor->ProblemCount(), 0);
  });
  RunCalculation(2, 1);
  EXPECT_TRUE(monitor->Display().reportUnlocated);
  // Moves off the first problem on purpose. Only then does finding kind 30 again after the flag
  // changes prove that the list was rebuilt and the walk restarted.
  monitor->Next();
  EXPECT_EQ(ShownKind(), 31);
  monitor->SetReportUnlocated(false);
  EXPECT_EQ(doc.reportUnlocated, 0);
  EXPECT_EQ(ShownKind(), 30);  // the list was made anew
  // A dialog opened later starts from the project's flag.
  doc.reportUnlocated = 1;
  // The new monitor is constructed before the assignment destroys the old one, so both exist for a
  // moment.
  monitor = std::make_unique<vCalculateMonitor>();
  EXPECT_TRUE(monitor->Display().reportUnlocated);
}

TEST_F(CalculateMonitorTest, AProblemWhosePhotoWasDeletedShowsNoPhoto) {
  auto* photo = new vPhoto((dir / "wall.jpg").string(), nullptr, nullptr, 0);
  // A real focal length, so that the 0 mm expected at the end can come only from the photo being
  // gone.
  photo->focalLength = 50.0;
  g_ruleProblems.AddTail(new vProblem(27, photo, 35.7));
  RaiseProblems({30});
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  EXPECT_EQ(monitor->Display().picturePath, (dir / "wall.jpg").string());
  EXPECT_EQ(monitor->Display().photo, photo);
  delete photo;  // the person deletes it while the finished dialog is open
  // Two steps in a list of two go once round and back to kind 27, which makes the monitor build
  // that problem's display again without its photo.
  monitor->Next();
  monitor->Next();
  EXPECT_EQ(ShownKind(), 27);
  EXPECT_EQ(monitor->Display().photo, nullptr);
  EXPECT_EQ(monitor->Display().picturePath, "");
  // The calculated length 35.7 appears as 35: the message drops the fraction and does not round.
  EXPECT_EQ(monitor->Display().message,
            "Lens focal length calculated from coordinate axes (35 mm) conflicts with actual (0 mm).");
}

// ---- The statistics report ----

TEST_F(CalculateMonitorTest, OkWithSwitchTWritesTheReportBesideTheProjectAndFreesTheProblems) {
  host.textReport = true;
  ASSERT_TRUE(doc.OnSaveDocument((dir / "house.tsy").string()));
  // An older report under the same name, to show that the new one replaces it and is not appended.
  WriteFile(dir / "house.txt", "an older report\n");
  RaiseProblems({30, 31});
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  ASSERT_EQ(monitor->ProblemCount(), 2);
  EXPECT_TRUE(monitor->Cancel());
  const std::string report = ReadFile(dir / "house.txt");
  // rfind with position 0 can match only at the start, so this tests how the report begins.
  EXPECT_EQ(report.rfind("LocatedPoints\n", 0), 0u) << report;
  // The report counts two problems although the list is empty afterwards, so it has to be written
  // before Cancel frees them.
  EXPECT_NE(report.find("\nProblems\n2\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("older"), std::string::npos);
  EXPECT_EQ(g_ruleProblems.Count(), 0);
  EXPECT_EQ(monitor->ProblemCount(), 0);
}

// A link of the report's name beside the project (a project folder from
// someone else may hold one, to the person's own file) gives way to the
// report; what it leads to is never emptied or written.
TEST_F(CalculateMonitorTest, TheReportTakesThePlaceOfALinkAndNeverWritesThroughIt) {
  host.textReport = true;
  ASSERT_TRUE(doc.OnSaveDocument((dir / "house.tsy").string()));
  fs::create_directory(dir / "home");
  WriteFile(dir / "home" / ".profile", "the person's own\n");
  // The link sits exactly where the report for house.tsy belongs, and its target holds text that
  // can be compared afterwards.
  fs::create_symlink(dir / "home" / ".profile", dir / "house.txt");
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  EXPECT_TRUE(monitor->Cancel());
  EXPECT_EQ(ReadFile(dir / "home" / ".profile"), "the person's own\n");
  // is_symlink looks at the entry itself and does not follow it, so this shows that an ordinary
  // file now stands there.
  EXPECT_FALSE(fs::is_symlink(dir / "house.txt"));
  EXPECT_EQ(ReadFile(dir / "house.txt").rfind("LocatedPoints\n", 0), 0u);
}

struct ReportCase {
  const char* saveAs;  // empty: never saved
  const char* report;  // empty: none written
};

TEST_F(CalculateMonitorTest, TheReportIsNamedByItsExtensionAndSkippedWithoutAPath) {
  host.textReport = true;
  // The unsaved case has to come first: all cases share one document, which keeps its path once it
  // has been saved. The others show that "house" gains the extension and that "my.house.tsy" loses
  // only its last part.
  const ReportCase cases[] = {{"", ""}, {"house", "house.txt"}, {"my.house.tsy", "my.house.txt"}};
  const fs::path before = fs::current_path();
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.saveAs);
    ScratchDir work;
    // Work in an empty folder, so that a report written without a path would land here and be
    // found.
    fs::current_path(work.Path());
    if (*c.saveAs) {
      ASSERT_TRUE(doc.OnSaveDocument((work / c.saveAs).string()));
    }
    monitor = std::make_unique<vCalculateMonitor>();
    RunCalculation(1, 1);
    EXPECT_TRUE(monitor->Cancel());
    monitor.reset();
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(work.Path())) {
      // The saved project lies in the same folder, so only .txt files are counted.
      if (entry.path().extension() == ".txt") written.push_back(entry.path().filename().string());
    }
    // Leave the scratch folder before work goes out of scope at the end of this pass.
    fs::current_path(before);
    if (*c.report) EXPECT_EQ(written, std::vector<std::string>{c.report});
    else EXPECT_TRUE(written.empty());
  }
}

TEST_F(CalculateMonitorTest, WithoutSwitchTNoReportIsWritten) {
  // The project has a path here, so only the switch can be the reason that no report appears.
  ASSERT_TRUE(doc.OnSaveDocument((dir / "house.tsy").string()));
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  EXPECT_TRUE(monitor->Cancel());
  EXPECT_FALSE(fs::exists(dir / "house.txt"));
}

// ---- The run it watches ----

TEST_F(CalculateMonitorTest, AFinishedDialogLeavesTheNextCalculationAlone) {
  monitor = std::make_unique<vCalculateMonitor>();
  RunCalculation(1, 1);
  // Another calculation starts (the area wizard's page) while the finished
  // dialog is still open.
  vCalcProgress other;
  EXPECT_EQ(CurrentCalcProgress(), &other);
  const auto percentBefore = monitor->Display().percent;
  CalcProgressStep(6);
  EXPECT_EQ(monitor->Display().percent, percentBefore);
  EXPECT_TRUE(monitor->Cancel());  // OK
  // Had OK been treated as Stop, the abort flag would be set and would end the other calculation.
  EXPECT_EQ(CalcAbortFlag(), 0);
  EXPECT_EQ(CurrentCalcProgress(), &other);
}

TEST_F(CalculateMonitorTest, ClosingWhileTheRunGoesStopsItFirst) {
  monitor = std::make_unique<vCalculateMonitor>();
  // Close comes from inside the fourth of ten rule steps, so a count of 4 shows that the run ended
  // right there.
  At(4, [&] { monitor->Close(); });
  RunCalculation(10, 10);
  EXPECT_EQ(CountedRuleSteps(), 4);
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  EXPECT_EQ(host.editMode, kToolBefore);
  EXPECT_TRUE(monitor->IsClosed());
  // The command's final report found no sink: the closed dialog was left alone.
  EXPECT_NE(monitor->GetState(), vCalculateMonitor::State::kFinished);
}

TEST_F(CalculateMonitorTest, ADialogDestroyedDuringTheRunStopsItAndIsNotCalledAgain) {
  monitor = std::make_unique<vCalculateMonitor>();
  // The dialog is destroyed from within the run that reports to it. The remaining steps must find
  // no sink, or they would call a deleted object.
  At(3, [&] { monitor.reset(); });
  RunCalculation(10, 10);
  EXPECT_EQ(CountedRuleSteps(), 3);
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  EXPECT_EQ(host.editMode, kToolBefore);
}

TEST_F(CalculateMonitorTest, OkAfterStopWhileTheSolverStillUnwindsClosesSafely) {
  monitor = std::make_unique<vCalculateMonitor>();
  // Both presses fall in the same pump: the first one finishes the dialog, so the second already
  // counts as OK although the calculation has not returned.
  At(2, [&] {
    EXPECT_FALSE(monitor->Cancel());  // Stop
    EXPECT_TRUE(monitor->Cancel());   // OK before the solver took its next step
  });
  RunCalculation(10, 10);
  EXPECT_EQ(CountedRuleSteps(), 2);
  EXPECT_EQ(CurrentCalcProgress(), nullptr);
  EXPECT_EQ(host.editMode, kToolBefore);
}

}  // namespace

}  // namespace calculate_monitor_test
