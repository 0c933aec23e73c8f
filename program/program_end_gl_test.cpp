// The program's end as a person meets it: the program started under a
// virtual display with a window manager (openbox), ended with File > Exit,
// the main window's close button or the window manager's close key, and
// judged by what the display shows and whether the process ends. A close
// asked for while a question of the end is up once ended the program
// without its answer, or took every window away and left the process
// running for ever; the Filter window once stayed alone on the screen with
// the process behind it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/leak_check.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace program_end_gl_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::LockHeldByAnotherProcess;

// Far longer than any step takes: only a window that never comes, or a
// program that never ends, runs into it.
constexpr int kLimitMs = 20000;
// How long a close that must change nothing is given to show that it did.
constexpr int kAfterCloseMs = 2000;

// The lens the project's open adds to the library, which the end saves.
constexpr char kAddedLens[] = "Canon EF 50mm f/1.8 Zz";

QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(kLimitMs);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool XDo(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

bool PressKeys(const QStringList& keys) { return XDo(QStringList{"key", "--delay", "300"} + keys); }

bool WaitUntil(const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < kLimitMs) QThread::msleep(100);
  return condition();
}

bool Viewable(const QString& window) {
  return Output(QStringLiteral("xwininfo"), {"-id", window}).contains(QStringLiteral("Map State: IsViewable"));
}

std::vector<int> Numbers(const QString& text) {
  std::vector<int> numbers;
  QString digits;
  for (const QChar c : text + QLatin1Char(' ')) {
    if (c.isDigit()) {
      digits += c;
    } else if (!digits.isEmpty()) {
      numbers.push_back(digits.toInt());
      digits.clear();
    }
  }
  return numbers;
}

// The number after `label` in xwininfo's answer.
int WindowInfo(const QString& answer, const QString& label) {
  const qsizetype at = answer.indexOf(label);
  return at < 0 ? -1 : answer.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The close button at the right end of openbox's title bar over the window.
bool ClickCloseButton(const QString& window) {
  // Where the window's inside stands on the screen (xdotool's geometry
  // counts the frame twice).
  const QString info = Output(QStringLiteral("xwininfo"), {"-id", window});
  const int left = WindowInfo(info, QStringLiteral("Absolute upper-left X:"));
  const int top = WindowInfo(info, QStringLiteral("Absolute upper-left Y:"));
  const int width = WindowInfo(info, QStringLiteral("Width:"));
  // Left, right, top and bottom of the frame around it.
  const std::vector<int> extents =
      Numbers(Output(QStringLiteral("xprop"), {"-id", window, "_NET_FRAME_EXTENTS"}).section(QLatin1Char('='), 1));
  if (left < 0 || top < 0 || width <= 0 || extents.size() != 4 || extents[2] < 8) return false;
  const int x = left + width + extents[1] - 10;
  const int y = top - extents[2] / 2;
  return XDo({"mousemove", QString::number(x), QString::number(y), "click", "1"});
}

class ProgramEnd : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  void SetUp() override {
    for (const char* tool : {"openbox", "xdotool", "xprop", "xwininfo"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed (tools/setup.sh)";
    }
    tsy::testing::CopySampleProject(dir);
    fs::copy_file(tsy::testing::FixturePath("damaged/library-lock-busy-project-adding-lens-Zz.tsy"),
                  dir / "zz.tsy");
    // Folders of its own: nothing of the person's is read or written.
    for (const char* folder : {"config", "data/Tessary", "cache", "runtime"}) fs::create_directories(dir / folder);
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((dir / "data").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((dir / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((dir / "runtime").string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // Under the sanitizers the program's own leak check at its end, which
    // its exit code reports, leaves out what the drivers and D-Bus keep.
    tsy::testing::WriteFile(dir / "foreign-leaks.supp", tsy::testing::kForeignLeaks);
    environment.insert("LSAN_OPTIONS",
                       "suppressions=" + QString::fromStdString((dir / "foreign-leaks.supp").string()));
    windowManager.setProcessEnvironment(environment);
    windowManager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(windowManager.waitForStarted(5000));
    // The manager takes the display over before the program's window maps.
    QThread::msleep(1000);
  }

  void TearDown() override {
    for (QProcess* process : {program.get(), &windowManager}) {
      if (!process) continue;
      process->kill();
      process->waitForFinished(5000);
    }
  }

  // Starts the program on the project and waits for its main window.
  void Start(const char* project) {
    for (const char* library : {"lens.dat", "material.dat"}) {
      fs::copy_file(tsy::testing::SourceDir() / "data" / library, dir / "data/Tessary" / library,
                    fs::copy_options::overwrite_existing);
    }
    program = std::make_unique<QProcess>();
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(QString::fromUtf8(TSY_PROGRAM_FILE), {QString::fromStdString((dir / project).string())});
    ASSERT_TRUE(program->waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([this] { return !Shown(QStringLiteral("^Tessary - ")).empty(); }))
        << "the main window did not come up";
    mainWindow = Shown(QStringLiteral("^Tessary - ")).front();
    // The splash window (3 s from the start) has gone and the checks a
    // second after the open are done.
    QThread::msleep(3000);
    met = Shown();
  }

  // The program's windows on the screen now whose title matches `name`.
  std::vector<QString> Shown(const QString& name = QStringLiteral(".")) const {
    std::vector<QString> windows;
    if (!program || program->state() != QProcess::Running) return windows;
    const QString found = Output(QStringLiteral("xdotool"), {"search", "--all", "--onlyvisible", "--pid",
                                                             QString::number(program->processId()), "--name", name});
    for (const QString& line : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) windows.push_back(line.trimmed());
    return windows;
  }

  // Waits for a window other than the main window and those already met
  // (each question of the end is a window of its own); empty when none came.
  QString WaitForNewWindow(const QString& name = QStringLiteral(".")) {
    QString found;
    WaitUntil([&] {
      for (const QString& window : Shown(name)) {
        if (window != mainWindow && std::find(met.begin(), met.end(), window) == met.end()) found = window;
      }
      return !found.isEmpty();
    });
    if (!found.isEmpty()) met.push_back(found);
    return found;
  }

  // The main window's close button, clicked while `question` is up: the
  // question and the main window stay, and the program runs on.
  void ExpectCloseWaits(const QString& question) {
    ASSERT_TRUE(ClickCloseButton(mainWindow));
    QThread::msleep(kAfterCloseMs);
    ASSERT_EQ(program->state(), QProcess::Running) << "the program ended with a question of its end unanswered";
    EXPECT_TRUE(Viewable(mainWindow)) << "the main window went with a question of the end up";
    EXPECT_TRUE(Viewable(question)) << "the question went unanswered";
  }

  void ExpectEnded() {
    ASSERT_TRUE(program->waitForFinished(kLimitMs)) << "the program did not end; windows shown: " << Shown().size();
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
  }

  bool LensSaved() const {
    return tsy::testing::ReadFile(dir / "data/Tessary/lens.dat").find(kAddedLens) != std::string::npos;
  }

  std::string LockFile() const { return (dir / "data/Tessary/lens.dat.lock").string(); }

  tsy::testing::ScratchDir dir;
  QProcessEnvironment environment;
  QProcess windowManager;
  std::unique_ptr<QProcess> program;
  QString mainWindow;
  std::vector<QString> met;
};

// File > Exit on a project whose open added a lens: the click on the main
// window's close button comes while the question about the lens library is
// up, with no other program saving it.
TEST_F(ProgramEnd, ACloseWhileTheLensQuestionIsUpWaitsForItsAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start("zz.tsy"));
  ASSERT_TRUE(PressKeys({"alt+f", "x"}));
  const QString question = WaitForNewWindow();
  ASSERT_FALSE(question.isEmpty()) << "no question about the lens library";
  ASSERT_NO_FATAL_FAILURE(ExpectCloseWaits(question));
  ASSERT_TRUE(PressKeys({"y"}));
  ExpectEnded();
  EXPECT_TRUE(LensSaved());
}

// The same while another program saves lens.dat: the click comes while the
// wait window is up, or after Stop Waiting while the message that the save
// stopped is up, or while the question that the lens is still not saved is
// up. Each time the program goes on to the next step as it is answered, and
// once the other program is done the lens is saved and the program ends.
enum class When { kWaiting, kStoppedMessage, kStillNotSaved };

class ProgramEndAfterALockedSave : public ProgramEnd, public ::testing::WithParamInterface<When> {};

TEST_P(ProgramEndAfterALockedSave, ACloseWhileTheSaveWaitsOrAsksAgainWaitsForTheAnswer) {
  const When when = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start("zz.tsy"));
  auto other = std::make_unique<LockHeldByAnotherProcess>(LockFile());
  ASSERT_TRUE(other->Holding());
  ASSERT_TRUE(PressKeys({"alt+f", "x"}));
  ASSERT_FALSE(WaitForNewWindow().isEmpty()) << "no question about the lens library";
  ASSERT_TRUE(PressKeys({"y"}));
  const QString waiting = WaitForNewWindow(QStringLiteral("^Waiting for lens.dat"));
  ASSERT_FALSE(waiting.isEmpty()) << "no wait window";
  if (when == When::kWaiting) {
    ASSERT_NO_FATAL_FAILURE(ExpectCloseWaits(waiting));
    other.reset();
    ExpectEnded();
    EXPECT_TRUE(LensSaved());
    return;
  }
  ASSERT_TRUE(XDo({"windowactivate", "--sync", waiting}));
  ASSERT_TRUE(PressKeys({"Return"}));  // Stop Waiting
  const QString stopped = WaitForNewWindow(QStringLiteral("^Tessary$"));
  ASSERT_FALSE(stopped.isEmpty()) << "no message that the save stopped";
  if (when == When::kStoppedMessage) {
    ASSERT_NO_FATAL_FAILURE(ExpectCloseWaits(stopped));
  }
  ASSERT_TRUE(PressKeys({"Return"}));
  const QString again = WaitForNewWindow(QStringLiteral("^Tessary$"));
  ASSERT_FALSE(again.isEmpty()) << "no question that the lens is still not saved";
  if (when == When::kStillNotSaved) {
    ASSERT_NO_FATAL_FAILURE(ExpectCloseWaits(again));
  }
  other.reset();
  ASSERT_TRUE(PressKeys({"y"}));
  ExpectEnded();
  EXPECT_TRUE(LensSaved());
}

std::string StepName(const ::testing::TestParamInfo<When>& info) {
  const char* const names[] = {"Waiting", "StoppedMessage", "StillNotSaved"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Steps, ProgramEndAfterALockedSave,
                         ::testing::Values(When::kWaiting, When::kStoppedMessage, When::kStillNotSaved), StepName);

// The program ends with its main window however it is closed, with the
// Filter window (which floats apart from the main window) open, and a
// second project window, a tool bar dragged off its row or the Pick Material
// Color window beside it.
enum class Way { kExit, kCloseButton, kCloseKey };
enum class Beside { kNothing, kSecondProjectWindow, kFloatingToolBar, kPickMaterialColor };

struct EndCase {
  Way way;
  Beside beside;
};

class ProgramEndWithTheFilterWindow : public ProgramEnd, public ::testing::WithParamInterface<EndCase> {};

// Drags the Point bar, which the point tool shows at the second row's end,
// by its handle over the photo.
void FloatThePointBar() {
  ASSERT_TRUE(PressKeys({"p"}));
  QThread::msleep(500);
  // The handle stands left of the bar's first button, beside the two lists.
  const int x = 274;
  const int y = 84;
  ASSERT_TRUE(XDo({"mousemove", QString::number(x), QString::number(y), "mousedown", "1"}));
  QThread::msleep(300);
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(XDo({"mousemove", QString::number(x + step * 40), QString::number(y + step * 40)}));
    QThread::msleep(50);
  }
  ASSERT_TRUE(XDo({"mouseup", "1"}));
}

TEST_P(ProgramEndWithTheFilterWindow, EndsTheProcessWithNoWindowLeft) {
  const EndCase c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start("house.tsy"));
  if (c.beside == Beside::kSecondProjectWindow) {
    ASSERT_TRUE(PressKeys({"alt+w", "n"}));  // Window > New Window
    QThread::msleep(1000);
  }
  if (c.beside == Beside::kPickMaterialColor) {
    // A face of the larger box in the photo, selected, then Draw > Pick Color.
    ASSERT_TRUE(XDo({"mousemove", "450", "600", "click", "1"}));
    QThread::msleep(500);
    ASSERT_TRUE(PressKeys({"alt+d", "Up", "Up", "Return"}));
    ASSERT_FALSE(WaitForNewWindow(QStringLiteral("^Pick Material Color$")).isEmpty())
        << "the Pick Material Color window did not come up";
    ASSERT_TRUE(XDo({"windowactivate", "--sync", mainWindow}));
  }
  if (c.beside == Beside::kFloatingToolBar) {
    ASSERT_NO_FATAL_FAILURE(FloatThePointBar());
    ASSERT_FALSE(WaitForNewWindow(QStringLiteral("^Point$")).isEmpty()) << "the Point bar did not float";
  }
  // View > Filter..., counted up from the menu's first item.
  ASSERT_TRUE(PressKeys({"alt+v", "Up", "Up", "Up", "Return"}));
  ASSERT_FALSE(WaitForNewWindow(QStringLiteral("^Filter$")).isEmpty()) << "the Filter window did not come up";
  switch (c.way) {
    case Way::kExit:
      ASSERT_TRUE(XDo({"windowactivate", "--sync", mainWindow}));
      ASSERT_TRUE(PressKeys({"alt+f", "x"}));
      break;
    case Way::kCloseButton:
      ASSERT_TRUE(ClickCloseButton(mainWindow));
      break;
    case Way::kCloseKey:
      ASSERT_TRUE(XDo({"windowactivate", "--sync", mainWindow}));
      ASSERT_TRUE(PressKeys({"alt+F4"}));
      break;
  }
  ExpectEnded();
}

std::string WayName(const ::testing::TestParamInfo<EndCase>& info) {
  const char* const ways[] = {"Exit", "CloseButton", "CloseKey"};
  const char* const beside[] = {"", "AndASecondProjectWindow", "AndAFloatingToolBar", "AndPickMaterialColor"};
  return std::string(ways[static_cast<int>(info.param.way)]) + beside[static_cast<int>(info.param.beside)];
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramEndWithTheFilterWindow,
                         ::testing::Values(EndCase{Way::kExit, Beside::kNothing},
                                           EndCase{Way::kExit, Beside::kPickMaterialColor},
                                           EndCase{Way::kCloseButton, Beside::kFloatingToolBar},
                                           EndCase{Way::kCloseKey, Beside::kSecondProjectWindow}),
                         WayName);

}  // namespace

}  // namespace program_end_gl_test
