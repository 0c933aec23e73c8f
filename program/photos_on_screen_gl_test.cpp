// The program as a person meets it: started under a virtual display with a
// window manager on a copy of a project with photos, and judged by what the
// screen shows, with no key pressed until the photo is there. The photos are
// painted here: a disc of one colour on a ground of another (where it lies
// and how round it is tell where the photo shows and whether it keeps its
// shape), and a band of fine stripes beside it that only the full picture
// shows (the thumbnail averages them to a flat tone).

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"
#include "model/project_document_file.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"
#include "testing/window_manager.h"

namespace photos_on_screen_gl_test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The photos' size: a 3:2 camera frame, shown larger than 1:1 in a
// maximised window, so that the thumbnail (200 pixels across) cannot pass
// for the full picture.
constexpr int kPhotoWidth = 720;
constexpr int kPhotoHeight = 480;
// The disc about the photo's middle, and the stripes' band left of it (in
// photo pixels).
constexpr int kDiscRadius = 144;
const QRect kStripes(40, 170, 100, 140);
// How long a photo may take to show sharp, or a window to come or go: far
// longer than it takes even with every processor busy, so that only what
// never comes fails.
constexpr double kShowLimitSeconds = 60.0;

struct PhotoLook {
  QColor ground;
  QColor disc;
};
const PhotoLook kFirstLook{QColor(40, 70, 200), QColor(230, 40, 200)};
const PhotoLook kSecondLook{QColor(30, 150, 60), QColor(240, 150, 20)};

void PaintPhoto(const PhotoLook& look, const fs::path& path) {
  QImage photo(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
  photo.fill(look.ground);
  QPainter painter(&photo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(look.disc);
  painter.drawEllipse(QPoint(kPhotoWidth / 2, kPhotoHeight / 2), kDiscRadius, kDiscRadius);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Two pixels black, two white: a quarter of a thumbnail pixel each.
  for (int x = kStripes.left(); x <= kStripes.right(); x += 4) {
    painter.fillRect(QRect(x, kStripes.top(), 2, kStripes.height()), Qt::black);
    painter.fillRect(QRect(x + 2, kStripes.top(), 2, kStripes.height()), Qt::white);
  }
  painter.end();
  ASSERT_TRUE(photo.save(QString::fromStdString(path.string()), "JPEG", 95)) << path;
}

bool Near(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
             std::abs(qBlue(pixel) - colour.blue()) < 90;
}

struct Region {
  QRect box;
  int64_t pixels = 0;
};

// The connected areas of the screen in the colour, largest first.
std::vector<Region> RegionsOf(const QImage& screen, const QColor& colour) {
  const int w = screen.width();
  const int h = screen.height();
  std::vector<uint8_t> seen(static_cast<std::size_t>(w) * h, 0);
  std::vector<Region> regions;
  std::vector<QPoint> stack;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * w + x;
      if (seen[at] || !Near(screen.pixel(x, y), colour)) continue;
      Region region;
      int left = x, right = x, top = y, bottom = y;
      seen[at] = 1;
      stack.assign(1, QPoint(x, y));
      while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        ++region.pixels;
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
          const QPoint q = p + step;
          if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
          const std::size_t next = static_cast<std::size_t>(q.y()) * w + q.x();
          if (seen[next] || !Near(screen.pixel(q), colour)) continue;
          seen[next] = 1;
          stack.push_back(q);
        }
      }
      region.box = QRect(QPoint(left, top), QPoint(right, bottom));
      regions.push_back(region);
    }
  }
  std::sort(regions.begin(), regions.end(), [](const Region& a, const Region& b) { return a.pixels > b.pixels; });
  return regions;
}

// What the screen shows of a photo.
struct Seen {
  bool shown = false;       // its disc fills a good part of the photo view
  double discShape = 0.0;   // the disc's width over its height on the screen
  double sharpShare = 0.0;  // of the stripes' pixels, those clearly black or white
  bool inOverview = false;  // its thumbnail shows above the view
  QRect disc;
};

Seen Look(const QImage& screen, const PhotoLook& look) {
  Seen seen;
  const std::vector<Region> discs = RegionsOf(screen, look.disc);
  // Thousands of pixels: the disc in the view, not in the thumbnail.
  if (discs.empty() || discs[0].pixels < 20000) return seen;
  const QRect disc = discs[0].box;
  seen.shown = true;
  seen.disc = disc;
  seen.discShape = static_cast<double>(disc.width()) / disc.height();
  for (std::size_t i = 1; i < discs.size(); ++i) {
    if (discs[i].pixels >= 200 && discs[i].box.bottom() < disc.top()) seen.inOverview = true;
  }
  // The stripes, through the scale the disc shows at; their inner part only.
  const double scale = disc.height() / (2.0 * kDiscRadius);
  const QPointF middle = QRectF(disc).center();
  const auto toScreen = [&](double x, double y) {
    return QPointF(middle.x() + (x - kPhotoWidth / 2.0) * scale, middle.y() + (y - kPhotoHeight / 2.0) * scale);
  };
  const QRectF band(toScreen(kStripes.left() + 10, kStripes.top() + 10),
                    toScreen(kStripes.right() - 10, kStripes.bottom() - 10));
  const QRect area = band.toRect().intersected(screen.rect());
  int64_t total = 0, clear = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const int grey = qGray(screen.pixel(x, y));
      ++total;
      if (grey < 64 || grey > 192) ++clear;
    }
  }
  seen.sharpShare = total > 0 ? static_cast<double>(clear) / total : 0.0;
  return seen;
}

QImage GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Looks at the screen until the photo shows sharp, or the limit passes;
// answers the last look.
Seen WaitForSharp(const PhotoLook& look, double& seconds) {
  const Clock::time_point start = Clock::now();
  Seen seen;
  do {
    QThread::msleep(200);
    seen = Look(GrabScreen(), look);
    if (seen.shown && seen.sharpShare > 0.6 && seen.inOverview) break;
  } while (SecondsSince(start) < kShowLimitSeconds);
  seconds = SecondsSince(start);
  return seen;
}

bool PressKey(const char* key) { return QProcess::execute("xdotool", {"key", key}) == 0; }

QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(static_cast<int>(kShowLimitSeconds * 1000));
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Waits until a window manager has taken the display over, or the limit
// passes.
bool WaitForWindowManager() {
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < kShowLimitSeconds) {
    if (tsy::testing::WindowManagerRunning()) return true;
    QThread::msleep(100);
  }
  return false;
}

bool Type(const std::string& text) { return QProcess::execute("xdotool", {"type", QString::fromStdString(text)}) == 0; }

// The ids of the program's titled windows on the screen now (those whose
// title holds `name`).
std::vector<std::string> ShownWindows(const QProcess& program, const QString& name = QStringLiteral(".")) {
  QProcess search;
  // Every condition at once; a window of ours has a title.
  search.start("xdotool",
               {"search", "--all", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", name});
  search.waitForFinished(5000);
  std::vector<std::string> windows;
  for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
    if (!line.trimmed().isEmpty()) windows.push_back(line.trimmed().toStdString());
  }
  return windows;
}

// The titles of the program's windows on the screen now, for a failure's
// message.
std::string WindowTitles(const QProcess& program) {
  std::string titles;
  for (const std::string& window : ShownWindows(program)) {
    titles += " \"" + Output("xdotool", {"getwindowname", QString::fromStdString(window)}).toStdString() + "\"";
  }
  return titles.empty() ? " none" : titles;
}

// Waits until the program shows this many windows, or the limit passes.
bool WaitForWindows(const QProcess& program, std::size_t count) {
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < kShowLimitSeconds) {
    if (ShownWindows(program).size() == count) return true;
    QThread::msleep(100);
  }
  return false;
}

// Waits until the program shows one window more than its `mainWindows`,
// and that window, not `gone`, has the keyboard (a key pressed before then
// goes elsewhere); answers the window, or nothing when that never came.
std::string WaitForNewWindowWithTheKeyboard(const QProcess& program, const std::vector<std::string>& mainWindows,
                                            const std::string& gone = {}) {
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < kShowLimitSeconds) {
    const std::vector<std::string> windows = ShownWindows(program);
    const std::string focus = Output("xdotool", {"getwindowfocus"}).toStdString();
    if (windows.size() == mainWindows.size() + 1 && focus != gone &&
        std::find(windows.begin(), windows.end(), focus) != windows.end() &&
        std::find(mainWindows.begin(), mainWindows.end(), focus) == mainWindows.end()) {
      return focus;
    }
    QThread::msleep(100);
  }
  return {};
}

// Waits until a window of the program has the keyboard, or the limit passes.
bool WaitForTheKeyboard(const QProcess& program) {
  const Clock::time_point start = Clock::now();
  while (SecondsSince(start) < kShowLimitSeconds) {
    const std::vector<std::string> windows = ShownWindows(program);
    if (std::find(windows.begin(), windows.end(), Output("xdotool", {"getwindowfocus"}).toStdString()) !=
        windows.end()) {
      return true;
    }
    QThread::msleep(100);
  }
  return false;
}

// Ctrl+O; answers the Open dialog's window once it has the keyboard (its
// file name box has the focus then), or nothing when that never came.
std::string OpenTheOpenDialog(const QProcess& program, const std::vector<std::string>& mainWindows) {
  if (!WaitForTheKeyboard(program) || !PressKey("ctrl+o")) return {};
  return WaitForNewWindowWithTheKeyboard(program, mainWindows);
}

class PhotosOnScreen : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  void SetUp() override {
    ASSERT_FALSE(QStandardPaths::findExecutable("openbox").isEmpty()) << "openbox is needed (tools/setup.sh)";
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty()) << "xdotool is needed (tools/setup.sh)";
    ASSERT_FALSE(QStandardPaths::findExecutable("xprop").isEmpty()) << "xprop is needed (tools/setup.sh)";
    const fs::path photos = dir / "photos";
    fs::create_directories(photos);
    PaintPhoto(kFirstLook, photos / "first.jpg");
    PaintPhoto(kSecondLook, photos / "second.jpg");
    {
      vProject built;
      built.NewProject("unnamed-1", "Background");
      built.AddPhoto((photos / "first.jpg").string(), nullptr, nullptr);
      built.AddPhoto((photos / "second.jpg").string(), nullptr, nullptr);
      SaveProjectFile(built, project);
    }

    // Folders of its own: nothing of the person's is read or written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"config", "data", "cache", "runtime"}) fs::create_directories(dir / folder);
    fs::permissions(dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((dir / "data").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((dir / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((dir / "runtime").string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    windowManager.setProcessEnvironment(environment);
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start("openbox", {});
    ASSERT_TRUE(windowManager.waitForStarted(5000));
    // The manager takes the display over before the program's window maps.
    ASSERT_TRUE(WaitForWindowManager()) << "openbox did not take the display over";
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QString::fromUtf8(TSY_PROGRAM_FILE), {QString::fromStdString(project.string())});
    ASSERT_TRUE(program.waitForStarted(5000));
  }

  void TearDown() override {
    for (QProcess* process : {&program, &windowManager}) {
      process->kill();
      process->waitForFinished(5000);
    }
  }

  tsy::testing::ScratchDir dir;
  fs::path project = dir / "photos.tsy";
  QProcess windowManager;
  QProcess program;
};

TEST_F(PhotosOnScreen, ShowSharpAndInShapeWithoutAKeyAndOnEveryStep) {
  // The last photo of the project shows first.
  double seconds = 0;
  Seen seen = WaitForSharp(kSecondLook, seconds);
  ASSERT_TRUE(seen.shown) << "the photo did not show within " << seconds << " s";
  EXPECT_TRUE(seen.inOverview) << "the overview did not show the photo's thumbnail";
  EXPECT_GT(seen.sharpShare, 0.6) << "the photo did not become sharp within " << seconds << " s";
  EXPECT_NEAR(seen.discShape, 1.0, 0.03) << "the photo is distorted on the screen";
  ASSERT_EQ(program.state(), QProcess::Running);

  // Next Image: a first visit, sharp in its turn.
  ASSERT_TRUE(WaitForTheKeyboard(program)) << "the main window did not get the keyboard";
  ASSERT_TRUE(PressKey("Prior"));
  seen = WaitForSharp(kFirstLook, seconds);
  ASSERT_TRUE(seen.shown) << "the next photo did not show within " << seconds << " s";
  EXPECT_TRUE(seen.inOverview) << "the overview did not show the next photo's thumbnail";
  EXPECT_GT(seen.sharpShare, 0.6) << "the next photo did not become sharp within " << seconds << " s";
  EXPECT_NEAR(seen.discShape, 1.0, 0.03) << "the next photo is distorted on the screen";

  // View > All: the whole photo in the middle of the window, which spans
  // the screen's width.
  ASSERT_TRUE(PressKey("a"));
  // The screen is looked at until it shows what is checked, or the limit
  // passes: the view takes its time to draw on a busy machine.
  const auto wholeInTheMiddle = [](const QImage& screen) {
    const std::vector<Region> ground = RegionsOf(screen, kFirstLook.ground);
    if (ground.empty()) return false;
    const QRect whole = ground[0].box;
    const double middle = QRectF(whole).center().x();
    return std::abs(static_cast<double>(whole.width()) / whole.height() - 1.5) <= 0.03 &&
           std::abs(middle - screen.width() / 2.0) <= screen.width() * 0.01 &&
           std::abs(middle - QRectF(Look(screen, kFirstLook).disc).center().x()) <= 2.0;
  };
  const Clock::time_point start = Clock::now();
  QImage screen = GrabScreen();
  while (!wholeInTheMiddle(screen) && SecondsSince(start) < kShowLimitSeconds) {
    QThread::msleep(200);
    screen = GrabScreen();
  }
  const std::vector<Region> ground = RegionsOf(screen, kFirstLook.ground);
  ASSERT_FALSE(ground.empty());
  const QRect whole = ground[0].box;
  EXPECT_NEAR(static_cast<double>(whole.width()) / whole.height(), 1.5, 0.03) << "not the whole photo";
  EXPECT_NEAR(QRectF(whole).center().x(), screen.width() / 2.0, screen.width() * 0.01) << "not in the middle";
  EXPECT_NEAR(QRectF(whole).center().x(), QRectF(Look(screen, kFirstLook).disc).center().x(), 2.0);
}

// A key typed right after the Open dialog's Return, while the project
// opened, once went to the closed dialog and was lost: the window system
// sends keys to the dialog until it hears that it closed.
TEST_F(PhotosOnScreen, AKeyTypedRightAfterTheOpenDialogReachesTheNewWindow) {
  double seconds = 0;
  ASSERT_TRUE(WaitForSharp(kSecondLook, seconds).shown) << "the photo did not show within " << seconds << " s";

  const std::vector<std::string> mainWindows = ShownWindows(program);
  ASSERT_GE(mainWindows.size(), 1u);
  ASSERT_FALSE(OpenTheOpenDialog(program, mainWindows).empty())
      << "the Open dialog did not come up with the keyboard; shown:" << WindowTitles(program);
  ASSERT_TRUE(Type(project.string()));
  // Next Image right after the Return (12 ms, as fast as fingers go), while
  // the project opens.
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return", "Prior"}), 0);
  const Seen seen = WaitForSharp(kFirstLook, seconds);
  EXPECT_TRUE(seen.shown) << "the key after the dialog did not step to the next photo";
  ASSERT_EQ(program.state(), QProcess::Running);
}

// Ctrl+O, the file's path typed into the Open dialog, then its Return and
// the key `next` at once, as a person types ahead (xdotool leaves 12 ms
// between them). `dialog` is the Open dialog's window.
void OpenTypingAhead(const QProcess& program, const std::vector<std::string>& mainWindows, const fs::path& file,
                     const char* next, std::string& dialog) {
  dialog = OpenTheOpenDialog(program, mainWindows);
  ASSERT_FALSE(dialog.empty()) << "the Open dialog did not come up with the keyboard; shown:"
                               << WindowTitles(program);
  ASSERT_TRUE(Type(file.string()));
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "Return", next}), 0);
}

// Ctrl+O typed right after the Open dialog's Return (12 ms, as fast as
// fingers go) once brought a second Open dialog up before the chosen project
// had opened, and the chosen project never opened. Now the chosen project
// opens, and then the second Open runs: it closes that project as every Open
// does and asks for the next. The program's recent files, written as it
// ends, tell which projects opened.
TEST_F(PhotosOnScreen, AnOpenTypedWithTheOpenDialogsReturnComesAfterTheChosenProjectOpened) {
  double seconds = 0;
  ASSERT_TRUE(WaitForSharp(kSecondLook, seconds).shown) << "the photo did not show within " << seconds << " s";
  const fs::path other = dir / "other.tsy";
  PaintPhoto(kFirstLook, dir / "third.jpg");
  {
    vProject built;
    built.NewProject("unnamed-1", "Background");
    built.AddPhoto((dir / "third.jpg").string(), nullptr, nullptr);
    SaveProjectFile(built, other);
  }
  const std::vector<std::string> shown = ShownWindows(program);
  const std::size_t mainWindows = shown.size();
  ASSERT_GE(mainWindows, 1u);

  std::string first;
  ASSERT_NO_FATAL_FAILURE(OpenTypingAhead(program, shown, other, "ctrl+o", first));
  // One dialog goes and the second comes, once the project has opened.
  ASSERT_FALSE(WaitForNewWindowWithTheKeyboard(program, shown, first).empty())
      << "no second Open dialog with the keyboard; shown:" << WindowTitles(program);
  ASSERT_TRUE(PressKey("Escape"));
  ASSERT_TRUE(WaitForWindows(program, mainWindows)) << "the second Open dialog stayed; shown:" << WindowTitles(program);
  // Nothing more came up: no third dialog, no message.
  QThread::msleep(1000);
  EXPECT_EQ(ShownWindows(program).size(), mainWindows);

  ASSERT_TRUE(WaitForTheKeyboard(program)) << "the main window did not get the keyboard back";
  ASSERT_TRUE(PressKey("alt+F4"));
  ASSERT_TRUE(program.waitForFinished(static_cast<int>(kShowLimitSeconds * 1000))) << "the program did not end";
  const QSettings profile(QString::fromStdString((dir / "config" / "Tessary" / "tessary.ini").string()),
                          QSettings::IniFormat);
  EXPECT_EQ(profile.value("Recent File List/File1").toString().toStdString(), other.string());
  EXPECT_EQ(profile.value("Recent File List/File2").toString().toStdString(), project.string());
}

// A key typed right after the Open dialog's Return waits for the open; when
// the open ended in a warning (a damaged file that gave two photos one id),
// the warning's box once took the key, and Calculate 3D never ran after its
// OK. Now it runs once the warning is answered, as after an open without one.
TEST_F(PhotosOnScreen, AKeyTypedDuringAnOpenThatWarnsRunsAfterTheWarning) {
  double seconds = 0;
  ASSERT_TRUE(WaitForSharp(kSecondLook, seconds).shown) << "the photo did not show within " << seconds << " s";
  // The sample's pictures, found beside the damaged copy of its project.
  const fs::path sample = dir / "sample";
  fs::create_directories(sample);
  for (const fs::directory_entry& entry : fs::directory_iterator(tsy::testing::SourceDir() / "data" / "samples")) {
    if (entry.path().extension() != ".tsy") fs::copy_file(entry.path(), sample / entry.path().filename());
  }
  const fs::path damaged = sample / "two-photos-one-id.tsy";
  fs::copy_file(tsy::testing::FixturePath("damaged/tsy-two-photos-one-id-calculates-3-of-4-cameras.tsy"), damaged);
  const std::vector<std::string> shown = ShownWindows(program);
  const std::size_t mainWindows = shown.size();
  ASSERT_GE(mainWindows, 1u);

  std::string dialog;
  ASSERT_NO_FATAL_FAILURE(OpenTypingAhead(program, shown, damaged, "F3", dialog));
  // The Open dialog goes and the warning comes up once the project shows;
  // nothing runs before its OK.
  ASSERT_FALSE(WaitForNewWindowWithTheKeyboard(program, shown, dialog).empty())
      << "no warning with the keyboard; shown:" << WindowTitles(program);
  // A while for a key run too early to show behind the warning.
  QThread::msleep(1000);
  EXPECT_TRUE(ShownWindows(program, "Calculate 3D").empty()) << "Calculate 3D ran before the warning's OK";
  ASSERT_TRUE(PressKey("Return"));
  const Clock::time_point start = Clock::now();
  while (ShownWindows(program, "Calculate 3D").empty() && SecondsSince(start) < kShowLimitSeconds) {
    QThread::msleep(200);
  }
  EXPECT_FALSE(ShownWindows(program, "Calculate 3D").empty()) << "the key typed during the open never ran";
  ASSERT_EQ(program.state(), QProcess::Running);
}

}  // namespace

}  // namespace photos_on_screen_gl_test
