// The windows that float over the main window (the Grid Point window, a
// tool bar dragged off its row, a modeless dialog) under a real window
// manager (openbox on the virtual display), once the 3D preview has been
// opened. Its OpenGL drawing once made Qt make the main window anew for the
// window system: the floating windows stayed tied to the old one, so that
// the window manager no longer kept them above the main window and a click
// on the main window hid them behind it, and the window manager forgot that
// the main window was maximised; later the main window went black for more
// than a second while it was made anew, and the floating windows were shown
// again over it. What the window manager holds is read from the display
// itself (xprop): each floating window is kept above the main window
// (transient for it), and stays above it and shown when the main window is
// clicked or raised, after the project tree and with a second project
// window. What the screen shows as the preview opens is grabbed by a
// process of its own (ImageMagick's import), so that a grab is taken
// whatever the program is busy with.

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <xcb/xproto.h>

#include "app/command_ids.h"
#include "app/toolbar_layout.h"
#include "dialogs/filter_dialog.h"
#include "testing/running_program.h"
#include "testing/window_actions.h"
#include "testing/window_manager.h"
#include "ui/3d_view_widget.h"
#include "ui/main_frame.h"
#include "ui/preview_window.h"
#include "ui/project_tree_widget.h"
#include "ui/project_window_widget.h"

namespace floating_windows_gl_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;
using tsy::testing::Settle;
using tsy::testing::SettleUntil;

// How long the window manager gets to answer.
constexpr int kManagerLimitMs = tsy::testing::kWindowLimitMs;

QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(kManagerLimitMs);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool XDo(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

// The window ids after "window id # " in xprop's answer.
std::vector<WId> WindowIds(const QString& answer) {
  std::vector<WId> ids;
  const qsizetype at = answer.indexOf(QLatin1Char('#'));
  if (at < 0) return ids;
  for (const QString& word : answer.mid(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const WId id = word.trimmed().toULongLong(&ok, 16);
    if (ok) ids.push_back(id);
  }
  return ids;
}

// The managed windows, lowest first, as the window manager stacks them.
std::vector<WId> Stacking() {
  return WindowIds(Output(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

WId TransientFor(WId window) {
  const std::vector<WId> ids =
      WindowIds(Output(QStringLiteral("xprop"), {"-id", QString::number(window), "WM_TRANSIENT_FOR"}));
  return ids.empty() ? 0 : ids.front();
}

bool Viewable(WId window) {
  return Output(QStringLiteral("xwininfo"), {"-id", QString::number(window)})
      .contains(QStringLiteral("Map State: IsViewable"));
}

bool Maximised(WId window) {
  return Output(QStringLiteral("xprop"), {"-id", QString::number(window), "_NET_WM_STATE"})
      .contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Where the window stands in the stacking, -1 when it is not managed.
int Level(const std::vector<WId>& stacking, WId window) {
  const auto at = std::find(stacking.begin(), stacking.end(), window);
  return at == stacking.end() ? -1 : static_cast<int>(at - stacking.begin());
}

struct Floating {
  const char* name;
  QWidget* window;
};

// Whether the window manager manages the window and shows it.
bool Managed(WId window) { return Level(Stacking(), window) >= 0 && Viewable(window); }

// Whether every floating window is a window of its own that the window
// manager manages and shows.
bool AllManaged(const std::vector<Floating>& floating) {
  return std::all_of(floating.begin(), floating.end(),
                     [](const Floating& f) { return f.window->isWindow() && Managed(f.window->winId()); });
}

class FloatingWindowsGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tsy::testing::QtApplication();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    for (const char* tool : {"openbox", "xdotool", "xprop", "xwininfo", "import"}) {
      ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
          << tool << " is needed (tools/setup.sh)";
    }
    ASSERT_TRUE(manager.Start()) << "openbox did not start";
  }

  // Waits until the main window has been raised over every window the
  // window manager does not keep above it, then checks that each floating
  // window is kept above it and is still shown.
  void ExpectAboveMainWindow(vMainFrame& frame, const std::vector<Floating>& floating, const char* after) {
    const WId main = frame.winId();
    const auto raised = [main] {
      const std::vector<WId> stacking = Stacking();
      const int mainLevel = Level(stacking, main);
      if (mainLevel < 0) return false;
      for (std::size_t i = mainLevel + 1; i < stacking.size(); ++i) {
        if (TransientFor(stacking[i]) != main) return false;
      }
      return true;
    };
    ASSERT_TRUE(SettleUntil(raised)) << "after " << after << ": the main window was not raised";
    const std::vector<WId> stacking = Stacking();
    for (const Floating& window : floating) {
      ASSERT_TRUE(window.window->isWindow()) << window.name;
      const WId id = window.window->winId();
      EXPECT_EQ(TransientFor(id), main) << "after " << after << ": the " << window.name
                                        << " is not kept above the main window";
      EXPECT_GT(Level(stacking, id), Level(stacking, main))
          << "after " << after << ": the " << window.name << " is behind the main window";
      EXPECT_TRUE(Viewable(id)) << "after " << after << ": the " << window.name << " is not shown";
    }
  }

  // A click on the main window's status bar, as a person brings the window
  // to the front, and a raise through the window manager.
  void ClickAndRaiseMainWindow(vMainFrame& frame, const std::vector<Floating>& floating, const char* after) {
    const QPoint bar = frame.statusBar()->mapToGlobal(frame.statusBar()->rect().center());
    ASSERT_TRUE(XDo({"mousemove", QString::number(bar.x()), QString::number(bar.y()), "click", "1"}));
    ExpectAboveMainWindow(frame, floating, after);
    ASSERT_TRUE(XDo({"windowraise", QString::number(frame.winId())}));
    ExpectAboveMainWindow(frame, floating, after);
  }

  tsy::testing::WindowManager manager;
  ScratchDir dir;
};

// Drags the tool bar by its handle over the main window's photo area, as
// a person makes it float.
void DragOffItsRow(QToolBar& bar, const vMainFrame& frame) {
  // The handle stands inside the bar's margin.
  const int extent = bar.style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &bar);
  const QPoint handle =
      bar.mapToGlobal(QPoint(bar.layout()->contentsMargins().left() + extent / 2, bar.height() / 2));
  const QRect area = frame.MdiArea().rect();
  const QPoint over = frame.MdiArea().mapToGlobal(QPoint(area.width() * 3 / 4, area.height() / 4));
  const auto to = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
  ASSERT_TRUE(XDo(QStringList{"mousemove"} + to(handle) + QStringList{"mousedown", "1"}));
  Settle(200);
  for (int step = 1; step <= 10; ++step) {
    ASSERT_TRUE(XDo(QStringList{"mousemove"} + to(handle + (over - handle) * step / 10)));
    Settle(50);
  }
  ASSERT_TRUE(XDo({"mouseup", "1"}));
}

// The Filter dialog outlives the program a test started (one program a
// process in the real world): it is closed while that program still runs,
// so that the next test opens one of its own.
struct FilterDialogClosedAtTheEnd {
  FilterDialogClosedAtTheEnd() = default;
  FilterDialogClosedAtTheEnd(const FilterDialogClosedAtTheEnd&) = delete;
  FilterDialogClosedAtTheEnd& operator=(const FilterDialogClosedAtTheEnd&) = delete;
  ~FilterDialogClosedAtTheEnd() {
    vFilterDialog::CloseOpen();
    Settle();
  }
};

QWidget* FilterDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<vFilterDialog*>(window) && window->isVisible()) return window;
  }
  return nullptr;
}

TEST_F(FloatingWindowsGlTest, StayAboveTheMainWindowAfterThe3DPreviewWasOpened) {
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  const FilterDialogClosedAtTheEnd closeFilter;
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  frame.OnPostOpenTimer();
  // Maximised as the program keeps it, before anything floats over it.
  ASSERT_TRUE(SettleUntil([&] {
    return Managed(frame.winId()) && Maximised(frame.winId()) && tsy::testing::PlacedAsQtHasIt(frame);
  })) << "openbox manages no maximised main window";

  // Floating before the preview opens: the Draw bar and the View Filter
  // dialog.
  QToolBar& drawBar = *frame.Toolbar(vToolbarId::kDraw);
  DragOffItsRow(drawBar, frame);
  ASSERT_TRUE(SettleUntil([&] { return drawBar.isFloating(); })) << "the Draw bar did not come off its row";
  ASSERT_TRUE(frame.Execute(kCmdFilter));
  QWidget* filter = FilterDialog();
  ASSERT_NE(filter, nullptr);

  // The program keeps its main window maximised.
  ASSERT_TRUE(Maximised(frame.winId()));
  ASSERT_TRUE(frame.Execute(kCmd3DPreview));
  vPreviewWindow* preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  // Once the preview draws, the main window has been made anew; the window
  // manager manages it once it shows again.
  ASSERT_TRUE(SettleUntil([&] { return preview->Widget().isValid() && Managed(frame.winId()); }))
      << "the main window did not show again with the 3D preview";
  EXPECT_TRUE(SettleUntil([&] { return Maximised(frame.winId()); }))
      << "the window manager forgot that the main window was maximised";

  // Then a grid (Insert > Grid) and grid point mode: the Grid Point window.
  ASSERT_TRUE(tsy::testing::WithModal([&] { frame.Execute(kCmdInsertGrid); }, tsy::testing::PressOk));
  // The point tools work in the photo view.
  auto* photoWindow = qobject_cast<QMdiSubWindow*>(frame.ProjectWindows().front()->parentWidget());
  frame.MdiArea().setActiveSubWindow(photoWindow);
  ASSERT_TRUE(frame.Execute(kCmdPoint));
  ASSERT_TRUE(frame.Execute(kCmdGridPoint));
  ASSERT_TRUE(frame.GridBar()->isVisible());

  const std::vector<Floating> floating = {
      {"Grid Point window", frame.GridBar()}, {"floating Draw bar", &drawBar}, {"Filter dialog", filter}};
  ASSERT_TRUE(SettleUntil([&] { return AllManaged(floating); })) << "a floating window is not shown";
  ClickAndRaiseMainWindow(frame, floating, "the 3D preview");

  ASSERT_TRUE(frame.Execute(kCmdProjectTree));
  ASSERT_NE(frame.TreeWindow(), nullptr);
  ASSERT_TRUE(SettleUntil([&] { return frame.TreeWindow()->isVisible(); }));
  ClickAndRaiseMainWindow(frame, floating, "the project tree");

  ASSERT_TRUE(frame.Execute(kCmdWindowNew));
  ASSERT_TRUE(SettleUntil([&] {
    return frame.ProjectWindows().size() >= 2 && frame.ProjectWindows().back()->isVisible();
  }));
  ClickAndRaiseMainWindow(frame, floating, "a second project window");

  if (const auto folder = tsy::testing::ScreenshotFolder()) {
    const QString picture = QString::fromStdString((*folder / "floating_windows.png").string());
    QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
  }
}

// The windows the X server tells this program it has unmapped (hidden),
// from when the filter is installed.
class UnmapRecord final : public QAbstractNativeEventFilter {
 public:
  UnmapRecord() { qApp->installNativeEventFilter(this); }
  ~UnmapRecord() override { qApp->removeNativeEventFilter(this); }
  UnmapRecord(const UnmapRecord&) = delete;
  UnmapRecord& operator=(const UnmapRecord&) = delete;

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_UNMAP_NOTIFY) {
      unmapped.insert(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
    }
    return false;
  }

  std::set<WId> unmapped;
};

// Of the pixels in the area of the screen, those nearly black.
double DarkShare(const QImage& screen, const QRect& area) {
  const QRect inside = area.intersected(screen.rect());
  int64_t total = 0, dark = 0;
  for (int y = inside.top(); y <= inside.bottom(); y += 2) {
    for (int x = inside.left(); x <= inside.right(); x += 2) {
      const QRgb pixel = screen.pixel(x, y);
      ++total;
      if (qRed(pixel) < 24 && qGreen(pixel) < 24 && qBlue(pixel) < 24) ++dark;
    }
  }
  return total > 0 ? static_cast<double>(dark) / total : 1.0;
}

// Of the pixels in the area of the screen, those of another colour than
// the area's commonest: none for an area painted over in one colour, some
// where the menu bar shows its texts.
double DrawnShare(const QImage& screen, const QRect& area) {
  const QRect inside = area.intersected(screen.rect());
  std::map<QRgb, int64_t> counts;
  int64_t total = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      ++counts[screen.pixel(x, y)];
      ++total;
    }
  }
  int64_t commonest = 0;
  for (const auto& [colour, count] : counts) commonest = std::max(commonest, count);
  return total > 0 ? 1.0 - static_cast<double>(commonest) / total : 0.0;
}

// F4 once the Draw bar floats and the Grid Point window and the Filter
// dialog are up: the main window once went black for more than a second
// while Qt made it anew for OpenGL, and the floating windows were then
// hidden and shown again over it. A process of its own grabs the screen
// from before the key until a second after the preview has drawn: no grab
// shows the main window black, or without its menu bar, and none of the
// windows was unmapped or made anew.
TEST_F(FloatingWindowsGlTest, TheMainWindowKeepsItsPictureAndNothingIsShownAgainAsThe3DPreviewOpens) {
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  const FilterDialogClosedAtTheEnd closeFilter;
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  frame.OnPostOpenTimer();
  ASSERT_TRUE(SettleUntil([&] { return Level(Stacking(), frame.winId()) >= 0 && Viewable(frame.winId()); }))
      << "openbox manages no window";
  Settle(500);

  QToolBar& drawBar = *frame.Toolbar(vToolbarId::kDraw);
  DragOffItsRow(drawBar, frame);
  ASSERT_TRUE(SettleUntil([&] { return drawBar.isFloating(); })) << "the Draw bar did not come off its row";
  ASSERT_TRUE(tsy::testing::WithModal([&] { frame.Execute(kCmdInsertGrid); }, tsy::testing::PressOk));
  ASSERT_TRUE(frame.Execute(kCmdPoint));
  ASSERT_TRUE(frame.Execute(kCmdGridPoint));
  ASSERT_TRUE(frame.Execute(kCmdFilter));
  QWidget* filter = FilterDialog();
  ASSERT_NE(filter, nullptr);
  const std::vector<Floating> floating = {
      {"Grid Point window", frame.GridBar()}, {"floating Draw bar", &drawBar}, {"Filter dialog", filter}};
  for (const Floating& window : floating) {
    ASSERT_TRUE(SettleUntil([&] { return Viewable(window.window->winId()); })) << window.name << " not shown";
  }
  // The main window has the keys, as after a click on it.
  const QPoint bar = frame.statusBar()->mapToGlobal(frame.statusBar()->rect().center());
  ASSERT_TRUE(XDo({"mousemove", QString::number(bar.x()), QString::number(bar.y()), "click", "1"}));
  ASSERT_TRUE(SettleUntil([&] { return QApplication::activeWindow() == &frame; }));
  Settle(500);

  const WId mainId = frame.winId();
  std::vector<WId> floatingIds;
  for (const Floating& window : floating) floatingIds.push_back(window.window->winId());
  const QRect mainArea = frame.geometry();
  const QRect menuArea(frame.menuBar()->mapToGlobal(QPoint(0, 0)), frame.menuBar()->size());
  const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_LT(DarkShare(before, mainArea), 0.2) << "the main window is black before the preview opens";
  ASSERT_GT(DrawnShare(before, menuArea), 0.02) << "the menu bar shows nothing before the preview opens";

  // Grabs, one after the other, until told to stop (at most 150).
  const std::filesystem::path grabs = dir / "grabs";
  std::filesystem::create_directories(grabs);
  QProcess grabber;
  grabber.setWorkingDirectory(QString::fromStdString(grabs.string()));
  grabber.start(QStringLiteral("sh"),
                {"-c", "i=100; while [ ! -e stop ] && [ $i -lt 250 ]; do "
                       "import -window root -silent ppm:grab-$i.ppm; i=$((i+1)); done"});
  ASSERT_TRUE(grabber.waitForStarted(5000));
  const auto taken = [&grabs] {
    return std::count_if(std::filesystem::directory_iterator(grabs), std::filesystem::directory_iterator(),
                         [](const auto& entry) { return entry.path().extension() == ".ppm"; });
  };
  ASSERT_TRUE(SettleUntil([&] { return taken() >= 2; })) << "import takes no grabs";

  UnmapRecord record;
  ASSERT_TRUE(XDo({"key", "F4"}));
  const auto takenBeforeTheKey = taken();
  ASSERT_TRUE(SettleUntil([&] { return frame.PreviewWindow() && frame.PreviewWindow()->Widget().isValid(); }))
      << "the 3D preview did not draw";
  // A second more, and two grabs at least, with the preview on the screen.
  QElapsedTimer sinceDrawn;
  sinceDrawn.start();
  const auto takenWhenDrawn = taken();
  ASSERT_TRUE(SettleUntil([&] { return sinceDrawn.elapsed() >= 1000 && taken() >= takenWhenDrawn + 2; }));
  std::ofstream(grabs / "stop").put('\n');
  ASSERT_TRUE(grabber.waitForFinished(kManagerLimitMs));
  Settle(200);
  const QImage after = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(grabs)) {
    if (entry.path().extension() == ".ppm") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  EXPECT_GE(static_cast<int>(files.size()) - takenBeforeTheKey, 3) << "too few grabs after the key";
  for (const auto& file : files) {
    const QImage grab(QString::fromStdString(file.string()));
    ASSERT_FALSE(grab.isNull()) << file;
    EXPECT_LT(DarkShare(grab, mainArea), 0.2) << file.filename() << ": the main window is black";
    EXPECT_GT(DrawnShare(grab, menuArea), 0.02) << file.filename() << ": the main window shows no menu bar";
  }
  // The preview shows in the end, where the screen showed something else.
  const QRect previewArea(frame.PreviewWindow()->mapToGlobal(QPoint(0, 0)), frame.PreviewWindow()->size());
  EXPECT_NE(after.copy(previewArea), before.copy(previewArea)) << "the preview is not on the screen";

  EXPECT_EQ(frame.winId(), mainId) << "the main window was made anew";
  EXPECT_EQ(record.unmapped.count(mainId), 0u) << "the main window was hidden";
  for (std::size_t i = 0; i < floating.size(); ++i) {
    EXPECT_EQ(floating[i].window->winId(), floatingIds[i]) << "the " << floating[i].name << " was made anew";
    EXPECT_EQ(record.unmapped.count(floatingIds[i]), 0u) << "the " << floating[i].name << " was hidden";
    EXPECT_TRUE(Viewable(floatingIds[i])) << "the " << floating[i].name << " is not shown";
  }
  ExpectAboveMainWindow(frame, floating, "the 3D preview");

  if (const auto folder = tsy::testing::ScreenshotFolder()) {
    after.save(QString::fromStdString((*folder / "preview_opened_over_floating_windows.png").string()));
  }
}

}  // namespace

}  // namespace floating_windows_gl_test
