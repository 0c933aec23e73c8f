// Dialogs under a real window manager (openbox on the virtual display): a
// window manager that frames windows reports their place as the screen's
// corner for a moment while it does, and a sheet that grew after it was
// shown went there, its title bar above the screen, or grew past the
// screen's bottom. Opened again and again with the main window at several
// places, the same sheet opens over the main window and wholly on the
// screen each time. The fault needs a window manager: the test starts
// openbox (tools/setup.sh installs it).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/project_tree.h"
#include "dialogs/control_id.h"
#include "model/edge.h"
#include "testing/running_program.h"
#include "testing/window_actions.h"
#include "testing/window_manager.h"
#include "ui/main_frame.h"

namespace dialog_placement_gl_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;
using tsy::testing::Settle;
using tsy::testing::SettleUntil;

QMargins FrameMargins(const QWidget& window) {
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// Waits until the window manager has framed the window.
bool WaitUntilFramed(const QWidget& window) {
  return SettleUntil([&window] { return !FrameMargins(window).isNull(); });
}

// Moves the main window and waits until the window manager has put it
// there and Qt has heard it: a sheet opened before then is placed over where
// the main window was. The window manager may answer an earlier request
// (the main window shown normal, no longer maximised) first.
void MoveAndWait(QWidget& window, const QRect& place) {
  window.setGeometry(place);
  const bool moved = SettleUntil([&] {
    return window.geometry() == place && tsy::testing::OnTheDisplay(window.winId()) == place;
  });
  const QRect shown = tsy::testing::OnTheDisplay(window.winId());
  ASSERT_TRUE(moved) << "the main window is at (" << shown.x() << ", " << shown.y() << ") " << shown.width()
                     << " x " << shown.height() << ", not at (" << place.x() << ", " << place.y() << ") "
                     << place.width() << " x " << place.height();
}

// Runs a command and gives the frame of the dialog or sheet it opens once
// it is on the screen and stands still (null when none opened, or when it
// never stood still); then cancels it. The frame is the sheet's window grown by the main
// window's frame: Qt learns a dialog's own frame late at times, while the
// window manager frames every window alike.
QRect OpenAndMeasure(vMainFrame& frame, int command) {
  const QMargins margins = FrameMargins(frame);
  QRect placed;
  QRect last;
  int still = 0;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* sheet = QApplication::activeModalWidget();
    if (!sheet || sheet == &frame || !sheet->isVisible() || !sheet->windowHandle() || !sheet->windowHandle()->isExposed()) return;
    const QRect now = sheet->geometry();
    still = now == last ? still + 1 : 0;
    last = now;
    // A quarter of a second still: the fault moved the sheet within a few
    // hundredths of a second of its showing. A busy machine gets time.
    if (still < 5 && clock.elapsed() < 30000) return;
    if (still >= 5) placed = now.marginsAdded(margins);
    poll.stop();
    if (auto* dialog = qobject_cast<QDialog*>(sheet)) dialog->reject();
  });
  poll.start(50);
  frame.Execute(command);
  poll.stop();
  return placed;
}

class DialogPlacementGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tsy::testing::QtApplication();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    ASSERT_FALSE(openbox.isEmpty()) << "openbox is needed (tools/setup.sh)";
    for (const char* tool : {"xprop", "xwininfo"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed (tools/setup.sh)";
    }
    ASSERT_TRUE(manager.Start()) << "openbox did not start";
  }

  // The sample project in the main window, framed by the window manager,
  // with a line selected in the photos: Edit > Properties opens Line
  // Properties.
  vMainFrame& Start(RunningProgram& program) {
    EXPECT_TRUE(program.started);
    vMainFrame& frame = *program.Frame();
    frame.OnPostOpenTimer();
    frame.showNormal();
    EXPECT_TRUE(WaitUntilFramed(frame)) << "openbox frames no window";
    vDoc& doc = *program.Document();
    EXPECT_FALSE(doc.lines.IsEmpty());
    SelectTreeEntity(doc, doc.lines.First());
    return frame;
  }

  tsy::testing::WindowManager manager;
  ScratchDir dir;
};

TEST_F(DialogPlacementGlTest, TheSameSheetOpensOverTheMainWindowWhollyOnTheScreenEveryTime) {
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  vMainFrame& frame = Start(program);

  const QRect screen = frame.screen()->availableGeometry();
  const QRect places[] = {screen.adjusted(20, 40, -20, -20),
                          QRect(screen.right() - 420, screen.bottom() - 320, 400, 300),
                          QRect(screen.left() + 10, screen.top() + 30, 300, 200)};
  for (const QRect& place : places) {
    ASSERT_NO_FATAL_FAILURE(MoveAndWait(frame, place));
    // The corner came at one showing in a few: enough showings that it
    // could not hide.
    for (int time = 1; time <= 6; ++time) {
      const QRect placed = OpenAndMeasure(frame, kCmdProperties);
      ASSERT_FALSE(placed.isNull()) << time;
      const QRect main = frame.frameGeometry();
      const auto where = [&] {
        return ::testing::Message() << "showing " << time << ": sheet at (" << placed.x() << ", " << placed.y()
                                    << ") " << placed.width() << " x " << placed.height() << ", main window at ("
                                    << main.x() << ", " << main.y() << ") " << main.width() << " x "
                                    << main.height();
      };
      EXPECT_TRUE(screen.contains(placed)) << where();
      EXPECT_TRUE(main.intersects(placed)) << where();
    }
  }
}

TEST_F(DialogPlacementGlTest, EveryKindOfDialogOpensOverASmallMainWindowInTheScreensCorner) {
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  vMainFrame& frame = Start(program);
  const QRect screen = frame.screen()->availableGeometry();
  ASSERT_NO_FATAL_FAILURE(MoveAndWait(frame, QRect(screen.right() - 420, screen.bottom() - 320, 400, 300)));
  // Image Properties and Project Settings (property sheets), Object (a
  // dialog), Verify Points (a wizard), Export (a sheet) and New Project.
  for (int command : {kCmdImageProperties, kCmdSettings, kCmdInsertObject, kCmdVerifyPoints, kCmdExport,
                      kCmdNewProject}) {
    const QRect placed = OpenAndMeasure(frame, command);
    ASSERT_FALSE(placed.isNull()) << command;
    const QRect main = frame.frameGeometry();
    const auto where = [&] {
      return ::testing::Message() << "command " << command << ": sheet at (" << placed.x() << ", " << placed.y()
                                  << ") " << placed.width() << " x " << placed.height() << ", main window at ("
                                  << main.x() << ", " << main.y() << ") " << main.width() << " x " << main.height();
    };
    EXPECT_TRUE(screen.contains(placed)) << where();
    EXPECT_TRUE(main.intersects(placed)) << where();
  }
}

}  // namespace

}  // namespace dialog_placement_gl_test
