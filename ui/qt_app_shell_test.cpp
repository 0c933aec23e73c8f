#include "ui/qt_app_shell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/app.h"
#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/profile.h"
#include "app/edit_mode.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/lens_wizard_flow.h"
#include "dialogs/lens_wizard_sheet.h"
#include "dialogs/qt_person.h"
#include "model/lens.h"
#include "model/photo.h"
#include "solver/calc_progress.h"
#include "solver/rule_file_format.h"
#include "ui/main_frame.h"
#include "testing/document_stand_ins.h"
#include "testing/running_program.h"
#include "testing/window_actions.h"

namespace qt_app_shell_test {

namespace {

using tsy::testing::RunningProgram;

TEST(QtAppShellTest, StartsWithTheSplashAndANewProject) {
  RunningProgram program;
  ASSERT_TRUE(program.started);
  EXPECT_NE(program.shell.Splash(), nullptr);
  ASSERT_NE(program.Document(), nullptr);
  EXPECT_EQ(program.Frame()->ProjectWindows().size(), 1u);
  EXPECT_TRUE(program.Frame()->isVisible());
}

TEST(QtAppShellTest, AKeyPressElsewhereRemovesTheSplashAtOnce) {
  RunningProgram program;
  ASSERT_NE(program.shell.Splash(), nullptr);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(program.Frame(), &key);
  EXPECT_EQ(program.shell.Splash(), nullptr);
}

// A key's action, as the window's shortcuts reach it.
void PressKey(vMainFrame& frame, const QKeySequence& keys) {
  for (QAction* action : frame.actions()) {
    if (action->shortcut() != keys) continue;
    QShortcutEvent shortcut(keys, 0);
    QApplication::sendEvent(action, &shortcut);
    return;
  }
  ADD_FAILURE() << "no action has the key " << keys.toString().toStdString();
}

// N and Z light their tool buttons as soon as the events they queued have
// run, not at the next periodic idle pass.
TEST(QtAppShellTest, AToolKeyLightsItsButtonAtOnce) {
  tsy::testing::ScratchDir dir;
  RunningProgram program(tsy::testing::SaveBoxProject(dir.Path()));
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  QApplication::processEvents();
  frame.UpdateToolbars();
  struct Case {
    const char* key;
    int command;
  };
  for (const Case c : {Case{"N", kCmdPan}, Case{"Z", kCmdZoom}}) {
    SCOPED_TRACE(c.key);
    QAction* button = frame.ToolbarAction(c.command);
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isChecked());
    PressKey(frame, QKeySequence(QString::fromLatin1(c.key)));
    QApplication::processEvents();
    EXPECT_TRUE(button->isChecked());
    program.app->Router().Execute(kCmdSelect);
    frame.UpdateToolbars();
  }
}

TEST(QtAppShellTest, ThePumpStopsOnceTheProgramWasAskedToQuit) {
  RunningProgram program;
  EXPECT_TRUE(program.app->PumpPendingMessages());
  program.app->RequestQuit();
  EXPECT_FALSE(program.shell.PumpMessages());
  EXPECT_FALSE(program.app->PumpPendingMessages());
}

TEST(QtAppShellTest, ClosingTheProjectLeavesTheShortMenus) {
  RunningProgram program;
  ASSERT_TRUE(program.app->CloseOpenProject());
  EXPECT_EQ(program.Document(), nullptr);
  EXPECT_TRUE(program.Frame()->ProjectWindows().empty());
  EXPECT_EQ(program.Frame()->menuBar()->actions().size(), 3);
}

// A damaged project named on the command line: its error is shown and the
// program stays, its window up without a project, as after a File > Open
// that failed (it once quit after the message).
TEST(QtAppShellTest, ADamagedProjectOnTheCommandLineLeavesTheWindowWithoutAProject) {
  tsy::testing::ScratchDir dir;
  const auto damaged = dir / "damaged.tsy";
  std::filesystem::copy_file(tsy::testing::FixturePath("damaged/uaf-circle-failed-load.tsy"), damaged);
  RunningProgram program(damaged.string());
  ASSERT_TRUE(program.started);
  ASSERT_EQ(program.person.MessageTexts().size(), 1u);
  EXPECT_EQ(program.Document(), nullptr);
  EXPECT_TRUE(program.Frame()->ProjectWindows().empty());
  EXPECT_TRUE(program.Frame()->isVisible());
  EXPECT_EQ(program.Frame()->menuBar()->actions().size(), 3);
  // File > New makes the first project from there.
  program.app->Router().Execute(kCmdFileNew);
  EXPECT_NE(program.Document(), nullptr);
}

// The 3D Solid and 3D Wireframe choices are the person's: a new or opened
// project keeps them, and exit writes them to the settings file (they were
// once reset by every project and saved as they were at start).
TEST(QtAppShellTest, The3DSwitchesOutliveProjectsAndAreWrittenAtExit) {
  tsy::testing::ScratchDir dir;
  const std::string project = tsy::testing::SaveBoxProject(dir.Path());
  RunningProgram program;
  ASSERT_TRUE(program.started);
  ASSERT_EQ(g_show3DSolid, 1);
  ASSERT_EQ(g_show3DWire, 1);
  vMainFrame& frame = *program.Frame();
  ASSERT_TRUE(frame.Execute(kCmd3DSolid));
  EXPECT_EQ(g_show3DSolid, 0);
  program.app->Router().Execute(kCmdFileNew);
  EXPECT_EQ(g_show3DSolid, 0);
  ASSERT_TRUE(program.app->OpenDocumentFile(project));
  EXPECT_EQ(g_show3DSolid, 0);
  ASSERT_TRUE(frame.Execute(kCmd3DWireframe));
  ASSERT_TRUE(frame.Execute(kCmd3DSolid));
  ASSERT_TRUE(frame.Execute(kCmd3DSolid));
  EXPECT_EQ(g_show3DWire, 0);

  program.app->ExitInstance();
  const std::string ini = tsy::testing::ReadFile(program.program / "tessary.ini");
  EXPECT_NE(ini.find("[3D%20Window]\nshow%20solid=0\nshow%20wire=0\n"), std::string::npos) << ini;
  const vProfile profile((program.program / "tessary.ini").string());
  EXPECT_EQ(profile.GetInt("3D Window", "show solid", 1), 0);
  EXPECT_EQ(profile.GetInt("3D Window", "show wire", 1), 0);
}

TEST(QtAppShellTest, CameraLensOpensTheNewLensWizardInEditMode13) {
  RunningProgram program;
  const int lenses = g_lenses.Count();
  program.app->Router().Execute(kCmdCameraLens);
  ASSERT_NE(g_lensWizardSheet, nullptr);
  EXPECT_TRUE(g_lensWizardSheet->isVisible());
  EXPECT_FALSE(g_lensWizardSheet->State().IsCalibration());
  EXPECT_EQ(g_lensWizardSheet->GetCurrentPageId(), kPageCameraType);
  EXPECT_EQ(g_toolId, kModeLensWizard);
  EXPECT_EQ(g_lenses.Count(), lenses + 1);
  g_lensWizardSheet->CancelWizard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(g_lensWizardSheet, nullptr);
  EXPECT_EQ(g_lenses.Count(), lenses);
  EXPECT_EQ(g_toolId, 0);
}

// Counts what the Calculate 3D window paints.
class DialogPaints : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint && g_calcDialog) {
      auto* widget = qobject_cast<QWidget*>(target);
      if (widget && widget->window() == g_calcDialog) ++paints;
    }
    return false;
  }
  int paints = 0;
};

// The main thread's processor time. The calculation, its window and Stop
// share that thread, so the time from one of their moments to another is the
// work the program did in between, however busy the machine is around it.
struct MainThreadClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<MainThreadClock>;
  static constexpr bool is_steady = true;
  static time_point now() {
    timespec spent{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
  }
};

// Runs Calculate 3D on the program's box project with the given rule file
// and, once the shipped rules have located every photo and only the rule
// under test fires, presses Stop a few frames' work later, as soon as the
// window has taken two of its timer's ticks and painted. What the window did
// meanwhile and when the calculation ended are returned.
struct StopRun {
  using Clock = MainThreadClock;
  Clock::time_point lateRuleFiring{};
  Clock::time_point stopped{};
  Clock::time_point ended{};
  int ticks = 0;
  int paints = 0;
};

StopRun PressStopWhileTheLateRuleFires(RunningProgram& program) {
  using Clock = StopRun::Clock;
  vDoc& doc = *program.Document();
  const auto allLocated = [&doc] {
    for (vPhoto* photo : doc.photos) {
      if (!photo->IsSolved()) return false;
    }
    return true;
  };
  StopRun run;
  DialogPaints painted;
  qApp->installEventFilter(&painted);
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (run.stopped != Clock::time_point{} || !g_calcDialog || !allLocated()) return;
    if (run.lateRuleFiring == Clock::time_point{}) {
      run.lateRuleFiring = Clock::now();
      painted.paints = 0;
      return;
    }
    ++run.ticks;
    const auto firing = Clock::now() - run.lateRuleFiring;
    if (firing < std::chrono::milliseconds(60)) return;
    // A window that has not painted ten seconds' work later never will:
    // Stop goes all the same, so that the checks fail instead of the rules
    // firing on.
    const bool alive = run.ticks >= 2 && painted.paints > 0;
    if (!alive && firing < std::chrono::seconds(10)) return;
    run.paints = painted.paints;
    run.stopped = Clock::now();
    FindControl<QPushButton>(g_calcDialog, kIdCancel)->click();
  });
  timer.start();
  EXPECT_TRUE(program.Frame()->Execute(kCmdCalculate3D));
  run.ended = Clock::now();
  timer.stop();
  qApp->removeEventFilter(&painted);
  return run;
}

// Stop ended the calculation within a second of work, while the window went
// on painting and taking its timer's ticks; no bound's message was shown;
// the dialog's Stop became OK, which closes it.
void ExpectStoppedWithinASecond(RunningProgram& program, const StopRun& run) {
  ASSERT_NE(run.stopped, StopRun::Clock::time_point{}) << "Stop was never pressed";
  EXPECT_LT(run.ended - run.stopped, std::chrono::seconds(1));
  EXPECT_GE(run.ticks, 2);
  EXPECT_GT(run.paints, 0);
  // Ended by Stop, not abandoned at a bound with its message.
  EXPECT_EQ(CalcAbortFlag(), 1);
  EXPECT_TRUE(program.person.MessageTexts().empty());
  ASSERT_TRUE(vCalculateDialog::IsOpen());
  FindControl<QPushButton>(g_calcDialog, kIdCancel)->click();  // OK now
  tsy::testing::Settle();
  EXPECT_FALSE(vCalculateDialog::IsOpen());
}

// The rule base with a rule that retracts and asserts a counter for ever
// and calls no program function: while it fires, the window still paints
// and takes input, and Stop ends the calculation within a second.
TEST(QtAppShellTest, StopEndsACalculationWhoseRulesFireWithoutEnd) {
  tsy::testing::ScratchDir dir;
  RunningProgram program(tsy::testing::SaveBoxProject(dir.Path()));
  ASSERT_TRUE(program.started);
  std::filesystem::copy_file(tsy::testing::FixturePath("damaged/rule-run-loop-forever.dat"),
                             program.program / "tessary.dat",
                             std::filesystem::copy_options::overwrite_existing);
  const StopRun run = PressStopWhileTheLateRuleFires(program);
  ExpectStoppedWithinASecond(program, run);
}

// The shipped rule base with a rule, fired last, whose one firing works for
// half a minute inside the engine (lists copied in deffunctions, within every
// bound): the window still paints while it fires, and Stop ends the
// calculation within a second.
TEST(QtAppShellTest, StopEndsACalculationWithinOneLongFiring) {
  tsy::testing::ScratchDir dir;
  RunningProgram program(tsy::testing::SaveBoxProject(dir.Path()));
  ASSERT_TRUE(program.started);
  std::string rules = tsy::testing::ReadFile(tsy::testing::SourceDir() / "data" / "tessary.dat");
  const std::size_t mark = rules.rfind(kRuleFileEndMark);
  ASSERT_NE(mark, std::string::npos);
  std::string slow = "(defglobal ?*z* = (create$";
  for (int i = 0; i < 200; ++i) slow += " Z";
  slow += "))\n(defglobal ?*l* = (create$";
  for (int i = 0; i < 24; ++i) slow += " ?*z*";
  slow += "))\n(deffunction slow (?d) (if (> ?d 0) then";
  for (int i = 0; i < 8; ++i) slow += " (slow (- ?d 1))";
  slow += " else";
  for (int i = 0; i < 10; ++i) slow += " (length$ (create$ ?*l* ?*l*))";
  slow += "))\n(deffacts slow-start (slow-once))\n"
          "(defrule slow-once (declare (salience -1000)) ?f <- (slow-once) => (retract ?f) (slow 5))\n";
  rules.insert(mark, slow);
  tsy::testing::WriteFile(program.program / "tessary.dat", rules);
  const StopRun run = PressStopWhileTheLateRuleFires(program);
  // Pressed while the firing ran, not after its half minute of work.
  EXPECT_LT(run.ended - run.lateRuleFiring, std::chrono::seconds(3));
  ExpectStoppedWithinASecond(program, run);
}

// A project of 200 materials whose names all clean to one opens with the
// warning that lists them; on the screen that warning fits, its OK button
// on it (it was once 5728 pixels tall).
TEST(QtAppShellTest, TheWarningOfTwoHundredNumberedNamesFitsOnTheScreen) {
  tsy::testing::ScratchDir dir;
  const auto project = dir / "bricks.tsy";
  std::filesystem::copy_file(
      tsy::testing::FixturePath("damaged/names-clean-alike-200-materials-warning-taller-than-screen.tsy"), project);
  RunningProgram program(project.string());
  ASSERT_TRUE(program.started);
  ASSERT_NE(program.Document(), nullptr);
  ASSERT_EQ(program.person.Messages().size(), 1u);
  const vMessageRequest& warning = program.person.Messages()[0];
  EXPECT_EQ(std::count(warning.detail.begin(), warning.detail.end(), '\n'), 199);

  const auto box = MakeMessageBox(warning, program.Frame());
  box->show();
  QApplication::processEvents();
  const QRect screen = box->screen()->availableGeometry();
  EXPECT_LE(box->frameGeometry().height(), screen.height());
  const QAbstractButton* ok = box->button(QMessageBox::Ok);
  ASSERT_NE(ok, nullptr);
  EXPECT_LE(ok->mapTo(box.get(), QPoint(0, ok->height())).y(), box->height());
}

}  // namespace

}  // namespace qt_app_shell_test
