// The photo view as a person sees it: the real program under an X server and
// a window manager (openbox), its window maximised, driven by keys (xdotool)
// and judged by reading the screen back, as fast as it can be read. Makes 30
// JPEG photos of 24 megapixels and a camera's file size, each with a patch
// of its own colour (which photo shows) and a band of one-pixel stripes that
// only the full picture shows (the thumbnail and the reduced picture average
// them to grey), then times, from each key's press, Insert Photo of the 30,
// an open of their project with no thumbnails kept, a reopen straight after
// it, steps to unseen photos, a step back, a reopen after the steps, and a
// step pressed right after the Open dialog's Return, against a lone decode
// of the same photo in the same run. Run under a virtual display of
// 1600 x 1000:
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/photo_window_bench [--runs N] [--keep FOLDER]
//       [--program FILE]
//
// Each run starts the program twice, each time with a home of its own: once
// for the insert, once for the rest. --keep reuses (or makes once) the
// photos in FOLDER; --program times another build of the program (an
// earlier version, for comparison) instead of this tree's.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/photo_like_picture.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "platform/picture_file.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The photos: 6000 x 4000, soft gradients with grain (as many bytes as a
// camera's JPEG), the patch and the stripes' band side by side in the
// middle.
constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
const QRect kPatch(3000, 1000, 1800, 2000);
const QRect kStripes(1000, 1000, 1600, 2000);

// A colour no gradient of the photos reaches (blue at full) and far from
// the window's white and greys, and each photo's its own: red and green on
// a coarse grid.
QRgb PatchColour(int index) { return qRgb((index % 6) * 40, (index / 6) * 45, 255); }
int PatchIndex(QRgb pixel) {
  if (qBlue(pixel) < 225) return -1;
  const int r = (qRed(pixel) + 20) / 40;
  const int g = (qGreen(pixel) + 22) / 45;
  if (r > 5 || g > 4) return -1;
  if (std::abs(qRed(pixel) - r * 40) > 15 || std::abs(qGreen(pixel) - g * 45) > 17) return -1;
  return g * 6 + r;
}

// Green and blue stay below the patch's blue, so that only the patch reads
// as one. The grain goes over the patch and the stripes as well (a camera's
// file has it everywhere): it moves a colour less than PatchIndex allows and
// leaves the stripes black and white.
void MakePhoto(const fs::path& path, int index) {
  if (fs::exists(path) && fs::file_size(path) > 0) return;
  QImage image = PhotoLikeScene(kPhotoWidth, kPhotoHeight, index, 200);
  QPainter painter(&image);
  painter.fillRect(kPatch, QColor(PatchColour(index)));
  for (int x = kStripes.left(); x <= kStripes.right(); x += 2) {
    painter.fillRect(QRect(x, kStripes.top(), 1, kStripes.height()), Qt::black);
    painter.fillRect(QRect(x + 1, kStripes.top(), 1, kStripes.height()), Qt::white);
  }
  painter.end();
  AddCameraGrain(image, index);
  WriteBenchmarkJpeg(image, path);
}

// What one read of the screen shows.
struct Look {
  Clock::time_point at;
  int photo = -1;        // the photo whose patch shows large, or -1
  bool sharp = false;    // its stripes show black and white
  double changed = 0;    // share of the screen outside `ignore` that differs from the reference
};

QImage GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// The rows (or columns) of the largest run where the patch's samples are
// dense: the photo view's patch, not the overview's thumbnail of it.
std::pair<int, int> DenseRun(const std::vector<int>& counts) {
  const int most = *std::max_element(counts.begin(), counts.end());
  if (most == 0) return {0, -1};
  int bestFrom = 0, bestTo = -1;
  for (std::size_t i = 0; i < counts.size();) {
    if (counts[i] * 5 < most * 2) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < counts.size() && counts[j] * 5 >= most * 2) ++j;
    if (static_cast<int>(j - i) > bestTo - bestFrom + 1) {
      bestFrom = static_cast<int>(i);
      bestTo = static_cast<int>(j) - 1;
    }
    i = j;
  }
  return {bestFrom, bestTo};
}

constexpr int kSampleStep = 3;

// Looks, and compares with `reference`, only inside `area` and outside
// `ignore`.
Look Analyse(const QImage& screen, const QImage& reference, const QRect& area, const QRect& ignore) {
  Look look;
  const int w = screen.width(), h = screen.height();
  std::vector<int> counts(30, 0);
  int compared = 0, differing = 0;
  // Only the program's window counts: the window manager's title bars are
  // of the patches' blues.
  auto counted = [&](int x, int y) { return area.contains(x, y) && !ignore.contains(x, y); };
  for (int y = 0; y < h; y += kSampleStep) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    const auto* before = reference.isNull() ? nullptr : reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    for (int x = 0; x < w; x += kSampleStep) {
      if (!counted(x, y)) continue;
      const int index = PatchIndex(line[x]);
      if (index >= 0) ++counts[index];
      if (before) {
        ++compared;
        const QRgb a = line[x], b = before[x];
        if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 30) {
          ++differing;
        }
      }
    }
  }
  look.changed = compared > 0 ? static_cast<double>(differing) / compared : 0.0;
  const int best = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  // Thousands of samples: the patch in the view, not in a thumbnail.
  if (counts[best] < 1500) return look;
  look.photo = best;
  std::vector<int> rows((h + kSampleStep - 1) / kSampleStep, 0);
  for (int y = 0; y < h; y += kSampleStep) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < w; x += kSampleStep) rows[y / kSampleStep] += counted(x, y) && PatchIndex(line[x]) == best;
  }
  const auto [top, bottom] = DenseRun(rows);
  std::vector<int> columns((w + kSampleStep - 1) / kSampleStep, 0);
  for (int y = top * kSampleStep; y <= bottom * kSampleStep; y += kSampleStep) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < w; x += kSampleStep) columns[x / kSampleStep] += counted(x, y) && PatchIndex(line[x]) == best;
  }
  const auto [left, right] = DenseRun(columns);
  const QRectF patch(left * kSampleStep, top * kSampleStep, (right - left + 1) * kSampleStep,
                     (bottom - top + 1) * kSampleStep);
  // The band through the scale the patch shows at; its inner part only.
  const double scale = patch.width() / kPatch.width();
  const double bandLeft = patch.left() - (kPatch.left() - kStripes.left()) * scale;
  const QRectF band(bandLeft, patch.top(), kStripes.width() * scale, patch.height());
  const QRect inner = band.adjusted(band.width() * 0.15, band.height() * 0.15, -band.width() * 0.15,
                                    -band.height() * 0.15)
                          .toRect()
                          .intersected(screen.rect());
  int64_t total = 0, clear = 0;
  for (int y = inner.top(); y <= inner.bottom(); y += 2) {
    const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = inner.left(); x <= inner.right(); ++x) {
      const int grey = qGray(line[x]);
      ++total;
      clear += grey < 64 || grey > 192;
    }
  }
  look.sharp = total > 1000 && clear * 10 > total * 6;
  if (std::getenv("TSY_WINDOW_BENCH_LOOK")) {
    std::fprintf(stderr, "patch %.0f,%.0f %.0fx%.0f band %d,%d %dx%d clear %lld of %lld\n", patch.left(), patch.top(),
                 patch.width(), patch.height(), inner.left(), inner.top(), inner.width(), inner.height(),
                 static_cast<long long>(clear), static_cast<long long>(total));
  }
  return look;
}

// Runs a shell command; false when it fails.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A window's rectangle as xdotool tells it (its top reads lower than it is
// under openbox, by about the title bar).
QRect WindowGeometry(const QStringList& which) {
  QProcess query;
  query.start("xdotool", which + QStringList{"getwindowgeometry", "--shell"});
  query.waitForFinished(60000);
  int x = 0, y = 0, width = 0, height = 0;
  for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split('=');
    if (parts.size() != 2) continue;
    const int value = parts[1].toInt();
    if (parts[0] == "X") x = value;
    if (parts[0] == "Y") y = value;
    if (parts[0] == "WIDTH") width = value;
    if (parts[0] == "HEIGHT") height = value;
  }
  return QRect(x, y, width, height);
}

// The active window's rectangle (a dialog's), grown to hold its frame.
QRect ActiveWindowRect() { return WindowGeometry({"getactivewindow"}).adjusted(-12, -60, 12, 12); }

// What one command showed, from the screen. Times count from the press of
// the command's (last) key.
struct Shown {
  double answersMs = -1;  // first change on screen (outside the dialog), after the command
  double pictureMs = -1;  // the photo shows (any of its pictures), from the answer on
  double sharpMs = -1;    // the photo shows sharp, from the answer on
  bool firstLookSharp = false;
  int photo = -1;
  // How long xdotool took to send a press (the longest of the keys'): the
  // press reached the X server within this much after its clock started.
  double pressSendMs = -1;
};

constexpr double kLimitMs = 20000;
constexpr double kAnswerShare = 0.002;

// Presses keys through one xdotool kept running, which reads its commands
// line by line: a new xdotool for each key spends 10 to 70 ms starting and
// reaching the X server before it presses, and `xdotool key` then waits
// 12 ms between the press and the release and as long again before it ends;
// a clock read after it had returned left all that out of what the person
// waits for. Here a key's clock starts right before its press is written to
// xdotool, and a question to the X server after the press (the window
// manager's current desktop, a property of the root window, which never
// goes away as the window under the pointer may) tells when the server had
// it: requests are done in order.
class KeyPresser {
 public:
  KeyPresser() {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("no pipe for xdotool");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    char name[] = "xdotool";
    char fromInput[] = "-";
    char* arguments[] = {name, fromInput, nullptr};
    const int failed = posix_spawnp(&pid_, "xdotool", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    to_ = toChild[1];
    from_ = ::fdopen(fromChild[0], "r");
    if (failed != 0 || !from_) throw std::runtime_error("xdotool did not start");
    // Connected before the first key is timed.
    Ask("get_desktop");
  }
  ~KeyPresser() {
    ::close(to_);
    std::fclose(from_);
    ::waitpid(pid_, nullptr, 0);
  }
  KeyPresser(const KeyPresser&) = delete;
  KeyPresser& operator=(const KeyPresser&) = delete;

  // Presses `key` and lets it go; `at` is its clock. Answers how long after
  // `at` the X server had the press.
  double Press(const std::string& key, Clock::time_point& at) {
    at = Clock::now();
    const double ms = Ask("keydown --delay 0 " + key);
    Ask("keyup --delay 0 " + key);
    return ms;
  }

 private:
  // Runs `command`, then asks the server a question; answers the
  // milliseconds until the answer came back.
  double Ask(const std::string& command) {
    const Clock::time_point start = Clock::now();
    const std::string line = command + " get_desktop\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      throw std::runtime_error("xdotool ended");
    }
    char answer[256];
    if (!std::fgets(answer, sizeof answer, from_)) throw std::runtime_error("xdotool ended");
    return MsBetween(start, Clock::now());
  }

  pid_t pid_ = 0;
  int to_ = -1;
  std::FILE* from_ = nullptr;
};

// Presses `keys` one after the other, each `gapMs` after the one before;
// returns each key's clock and how long each press took to reach the server.
struct Presses {
  std::vector<Clock::time_point> at;
  std::vector<double> sendMs;
};
Presses Press(KeyPresser& presser, const std::vector<std::string>& keys, double gapMs) {
  Presses presses;
  Clock::time_point next = Clock::now();
  for (const std::string& key : keys) {
    std::this_thread::sleep_until(next);
    Clock::time_point at;
    presses.sendMs.push_back(presser.Press(key, at));
    presses.at.push_back(at);
    next = at + std::chrono::microseconds(static_cast<int64_t>(gapMs * 1000));
  }
  return presses;
}

// Presses the keys on a thread of their own and reads the screen meanwhile,
// until the window has answered (its contents, `area` less `ignore`, the
// dialog the keys closed, have changed) and then shows the photo `want`
// (or, with -1, any photo other than `other`) sharp. Only reads from the
// answer on count for the photo, so that one on screen before the keys is
// never taken for what they brought.
Shown Watch(KeyPresser& presser, const std::vector<std::string>& keys, int want, int other, const QRect& area,
            const QRect& ignore, double gapMs = 0) {
  Shown shown;
  const QImage reference = GrabScreen();
  std::atomic<bool> sent{false};
  Presses presses;
  std::exception_ptr failed;
  std::thread sender([&] {
    try {
      presses = Press(presser, keys, gapMs);
    } catch (...) {
      failed = std::current_exception();
    }
    sent = true;
  });
  std::vector<Look> looks;
  const Clock::time_point start = Clock::now();
  int target = want;
  bool changed = false;
  for (;;) {
    const QImage screen = GrabScreen();
    // The read shows the screen as it was by the time it returned; the
    // benchmark's own look at it is no part of what a person waits for.
    const Clock::time_point readAt = Clock::now();
    Look look = Analyse(screen, reference, area, ignore);
    look.at = readAt;
    looks.push_back(look);
    if (std::getenv("TSY_WINDOW_BENCH_TRACE")) {
      std::fprintf(stderr, "  %s %.0f ms: photo %d sharp %d changed %.4f\n", keys.back().c_str(),
                   MsBetween(start, look.at), look.photo, look.sharp ? 1 : 0, look.changed);
    }
    changed = changed || look.changed > kAnswerShare;
    if (target < 0 && sent && changed && look.photo >= 0 && look.photo != other && look.sharp) target = look.photo;
    if (sent && changed && target >= 0 && look.photo == target && look.sharp) break;
    if (MsBetween(start, Clock::now()) > kLimitMs) break;
  }
  sender.join();
  if (failed) std::rethrow_exception(failed);
  if (std::getenv("TSY_WINDOW_BENCH_TRACE")) {
    // On the system's clock, to set beside the program's files.
    const auto pressed = std::chrono::system_clock::now() - (Clock::now() - presses.at.back());
    std::fprintf(stderr, "  %s pressed at %.3f s (%.4f s on the steady clock), %.0f ms after the reads began\n",
                 keys.back().c_str(), std::chrono::duration<double>(pressed.time_since_epoch()).count(),
                 std::chrono::duration<double>(presses.at.back().time_since_epoch()).count(),
                 MsBetween(start, presses.at.back()));
  }
  shown.pressSendMs = *std::max_element(presses.sendMs.begin(), presses.sendMs.end());
  if (target < 0) return shown;
  shown.photo = target;
  const Clock::time_point from = presses.at.back();
  for (const Look& look : looks) {
    const double ms = MsBetween(from, look.at);
    if (shown.answersMs < 0) {
      if (look.changed <= kAnswerShare) continue;
      shown.answersMs = ms;
    }
    if (shown.pictureMs < 0 && look.photo == target) {
      shown.pictureMs = ms;
      shown.firstLookSharp = look.sharp;
    }
    if (shown.sharpMs < 0 && look.photo == target && look.sharp) shown.sharpMs = ms;
  }
  // With keys pressed apart, the first key's answer may come before the
  // last key's press.
  auto floor0 = [](double& v) { v = std::max(v, 0.0); };
  floor0(shown.answersMs);
  floor0(shown.pictureMs);
  floor0(shown.sharpMs);
  return shown;
}

// Waits until the screen stays the same over three reads 300 ms apart.
void Settle() {
  QImage last = GrabScreen();
  int same = 0;
  for (int i = 0; i < 100 && same < 3; ++i) {
    QThread::msleep(300);
    const QImage now = GrabScreen();
    same = Analyse(now, last, now.rect(), QRect()).changed < 0.002 ? same + 1 : 0;
    last = now;
  }
}

class Program {
 public:
  // Its file dialogs open in `folder` (a fresh home remembers no other).
  Program(const std::string& file, const fs::path& home, const fs::path& project, const fs::path& folder) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"config", "data", "cache", "runtime"}) fs::create_directories(home / folder);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    environment.insert("XDG_CACHE_HOME", QString::fromStdString((home / "cache").string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString((home / "runtime").string()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setWorkingDirectory(QString::fromStdString(folder.string()));
    process_.start(QString::fromStdString(file), {QString::fromStdString(project.string())});
    if (!process_.waitForStarted(10000)) throw std::runtime_error("the program did not start");
    // Its main window, maximised as a person keeps it.
    // The program keeps its main window maximised; what the window manager
    // draws above it (the title bar) is left out of what is compared.
    const QRect window = WindowGeometry({"search", "--sync", "--onlyvisible", "--pid",
                                         QString::number(process_.processId()), "--name", "Tessary"});
    if (window.isEmpty()) throw std::runtime_error("the program's window did not show");
    const QSize screen = QGuiApplication::primaryScreen()->size();
    contents_ = QRect(0, screen.height() - window.height(), screen.width(), window.height());
    Settle();
  }
  QRect Contents() const { return contents_; }
  ~Program() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  bool Running() const { return process_.state() == QProcess::Running; }

 private:
  QProcess process_;
  QRect contents_;
};

// Opens a file dialog with `keys` and types `names` into its file name box;
// answers the dialog's rectangle. Return is left to the caller, whose time
// it is. The dialog opens in the files' folder: a folder typed in its box
// has the dialog list each folder on the way and watch it, and one of them,
// the system's folder of temporary files, changes all the time on a machine
// that builds; the dialog was seen still at that list, on the window's
// thread, when the Return came.
QRect FillFileDialog(const std::string& keys, const std::string& names) {
  Shell("xdotool key " + keys);
  QThread::msleep(1500);
  Settle();
  Shell("xdotool key ctrl+a");
  Shell("xdotool type --delay 2 " + Quoted(names));
  QThread::msleep(500);
  return ActiveWindowRect();
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Fixed(double v, int decimals = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Range(const std::vector<double>& v, int decimals = 0) {
  if (v.empty()) return "-";
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  return Fixed(Median(v), decimals) + " (" + Fixed(*low, decimals) + "-" + Fixed(*high, decimals) + ")";
}

// One run's figures.
struct Run {
  std::string load;
  double decodeMs = 0;
  Shown insert, open, reopenAtOnce, reopen, duringDecode;
  std::vector<Shown> steps;
  Shown back;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  int runs = 5;
  std::string keep;
  std::string programFile = TSY_PROGRAM_FILE;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--keep" && i + 1 < argc) keep = argv[++i];
    else if (arg == "--program" && i + 1 < argc) programFile = argv[++i];
    else if (arg == "--look" && i + 1 < argc) {
      // What the benchmark sees in a picture of the screen.
      const QImage screen = QImage(QString::fromLocal8Bit(argv[++i])).convertToFormat(QImage::Format_RGB32);
      // Below a maximised window's title bar.
      const Look look = Analyse(screen, QImage(), screen.rect().adjusted(0, 20, 0, 0), QRect());
      std::printf("photo %d, sharp %d\n", look.photo, look.sharp ? 1 : 0);
      return 0;
    } else {
      std::fprintf(stderr, "usage: photo_window_bench [--runs N] [--keep FOLDER] [--program FILE] [--look SCREEN.png]\n");
      return 2;
    }
  }
  if (QGuiApplication::platformName() != "xcb") {
    std::fprintf(stderr, "photo_window_bench reads an X screen back: run it under xvfb-run (see its header)\n");
    return 2;
  }
  for (const char* tool : {"openbox", "xdotool"}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      std::fprintf(stderr, "%s is needed (tools/setup.sh)\n", tool);
      return 2;
    }
  }
  const fs::path scratch = fs::temp_directory_path() / ("tessary-window-bench-" + std::to_string(::getpid()));
  const fs::path photos = keep.empty() ? scratch / "photos" : fs::absolute(keep);
  fs::create_directories(scratch);
  fs::create_directories(photos);
  constexpr int kCount = 30;
  std::vector<std::string> paths;
  for (int i = 0; i < kCount; ++i) paths.push_back((photos / ("shown" + std::to_string(i) + ".jpg")).string());
  {
    std::atomic<int> next{0};
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
      makers.emplace_back([&] {
        for (int i = next++; i < kCount; i = next++) MakePhoto(paths[i], i);
      });
    }
    for (std::thread& maker : makers) maker.join();
  }
  // The projects: an empty one to insert into, one of the 30 to open.
  const fs::path empty = scratch / "empty.tsy";
  const fs::path project = scratch / "photos.tsy";
  {
    vProject none;
    none.NewProject("unnamed-1", "Background");
    SaveProjectFile(none, empty);
    vProject built;
    built.NewProject("unnamed-1", "Background");
    for (const std::string& path : paths) built.AddPhoto(path, nullptr, nullptr);
    SaveProjectFile(built, project);
  }
  std::string names;
  for (int i = 0; i < kCount; ++i) names += "\"shown" + std::to_string(i) + ".jpg\" ";

  QProcess windowManager;
  windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  windowManager.start("openbox", {});
  if (!windowManager.waitForStarted(5000)) return 1;
  QThread::msleep(1000);
  // Writes to an xdotool that ended fail rather than end the benchmark.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<KeyPresser> presser;
  try {
    presser = std::make_unique<KeyPresser>();
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  std::vector<Run> results;
  for (int r = 0; r < runs; ++r) {
    Run run;
    run.load = LoadAverage();
    // A run whose program did not come up (a machine too busy to map its
    // window within a minute) is told and left out.
    try {
      {
        Program program(programFile, scratch / ("home-insert-" + std::to_string(r)), empty, photos);
        const QRect dialog = FillFileDialog("Insert", names);
        run.insert = Watch(*presser, {"Return"}, -1, -1, program.Contents(), dialog);
        Settle();
      }
      {
        Program program(programFile, scratch / ("home-" + std::to_string(r)), empty, scratch);
        QRect dialog = FillFileDialog("ctrl+o", "photos.tsy");
        run.open = Watch(*presser, {"Return"}, -1, -1, program.Contents(), dialog);
        Settle();
        // The same project again straight away (its thumbnails now kept on
        // disk): the same photo asked for once more, with no other shown
        // between.
        dialog = FillFileDialog("ctrl+o", "photos.tsy");
        run.reopenAtOnce = Watch(*presser, {"Return"}, run.open.photo, -1, program.Contents(), dialog);
        Settle();
        // Steps to unseen photos (Previous Image, PgDown: the one before it in
        // the project, the last after the first), then one back (Next Image).
        int current = run.open.photo;
        for (int s = 0; s < 3; ++s) {
          Shown step = Watch(*presser, {"Next"}, -1, current, program.Contents(), QRect());
          run.steps.push_back(step);
          if (step.photo >= 0) current = step.photo;
          Settle();
        }
        run.back = Watch(*presser, {"Prior"}, -1, current, program.Contents(), QRect());
        Settle();
        // The project again, from another photo than the one it shows
        // first: the steps left the third after it.
        dialog = FillFileDialog("ctrl+o", "photos.tsy");
        run.reopen = Watch(*presser, {"Return"}, run.open.photo, -1, program.Contents(), dialog);
        Settle();
        // A step pressed 15 ms after the Open dialog's Return.
        dialog = FillFileDialog("ctrl+o", "photos.tsy");
        run.duringDecode = Watch(*presser, {"Return", "Next"}, -1, run.open.photo, program.Contents(), dialog, 15);
        if (!program.Running()) std::fprintf(stderr, "the program ended\n");
      }
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "run %d left out: %s\n", r + 1, error.what());
      continue;
    }
    // The lone decode of the photo the open shows, in the same run.
    const std::string decoded = paths[std::max(run.open.photo, 0)];
    std::vector<double> times;
    for (int i = 0; i < 3; ++i) {
      vPicture picture;
      const Clock::time_point start = Clock::now();
      vPicture::Decode(decoded, QSize(), 0, picture);
      times.push_back(MsBetween(start, Clock::now()));
    }
    run.decodeMs = Median(times);
    std::fprintf(stderr,
                 "run %d (load %s): decode %.0f; insert %.0f/%.0f/%.0f; open %.0f/%.0f/%.0f; "
                 "reopen at once %.0f/%.0f/%.0f; reopen %.0f/%.0f/%.0f; "
                 "during decode %.0f; steps %.0f/%.0f %.0f/%.0f %.0f/%.0f; back %.0f\n",
                 r + 1, run.load.c_str(), run.decodeMs, run.insert.answersMs, run.insert.pictureMs, run.insert.sharpMs,
                 run.open.answersMs, run.open.pictureMs, run.open.sharpMs, run.reopenAtOnce.answersMs,
                 run.reopenAtOnce.pictureMs, run.reopenAtOnce.sharpMs, run.reopen.answersMs, run.reopen.pictureMs,
                 run.reopen.sharpMs, run.duringDecode.sharpMs, run.steps[0].pictureMs, run.steps[0].sharpMs,
                 run.steps[1].pictureMs, run.steps[1].sharpMs, run.steps[2].pictureMs, run.steps[2].sharpMs,
                 run.back.sharpMs);
    results.push_back(run);
  }
  windowManager.kill();
  windowManager.waitForFinished(5000);

  // The table: medians over the runs (lowest-highest), each run's figures
  // against its own lone decode.
  auto collect = [&](const std::function<double(const Run&)>& of) {
    std::vector<double> v;
    for (const Run& run : results) {
      const double x = of(run);
      if (x >= 0) v.push_back(x);
    }
    return v;
  };
  auto blank = [](const Shown& s) { return s.pictureMs >= 0 && s.answersMs >= 0 ? s.pictureMs - s.answersMs : -1; };
  auto afterAnswer = [](const Shown& s) { return s.sharpMs >= 0 && s.answersMs >= 0 ? s.sharpMs - s.answersMs : -1; };
  auto stepSharp = [](const Run& run) {
    std::vector<double> v;
    for (const Shown& s : run.steps) v.push_back(s.sharpMs);
    return Median(v);
  };
  std::string table = "| measure (real window, median of " + std::to_string(results.size()) +
                      " runs, lowest-highest) | result | goal |\n|---|---|---|\n";
  auto row = [&](const std::string& what, const std::string& value, const std::string& goal) {
    table += "| " + what + " | " + value + " | " + goal + " |\n";
  };
  struct Command {
    const char* name;
    Shown Run::*field;
  };
  const Command commands[] = {{"insert 30 x 24 MP", &Run::insert},
                              {"open, no thumbnails kept", &Run::open},
                              {"reopen straight after the open (the same photo shown; thumbnails on disk)",
                               &Run::reopenAtOnce},
                              {"reopen after steps to 3 other photos (thumbnails on disk)", &Run::reopen}};
  for (const Command& c : commands) {
    row(std::string(c.name) + ": the window answers (first change on screen), after the command",
        Range(collect([&](const Run& run) { return (run.*c.field).answersMs; })) + " ms", "under 500 ms");
    row(std::string(c.name) + ": blank after the window answers (until a picture of the photo shows)",
        Range(collect([&](const Run& run) { return blank(run.*c.field); })) + " ms", "0 (never blank)");
    row(std::string(c.name) + ": the shown photo sharp, after the window answers",
        Range(collect([&](const Run& run) { return afterAnswer(run.*c.field); })) + " ms = " +
            Range(collect([&](const Run& run) { return afterAnswer(run.*c.field) / run.decodeMs; }), 2) +
            " x the decode; " + Range(collect([&](const Run& run) { return (run.*c.field).sharpMs; })) +
            " ms after the command",
        "within 1.5 x the decode, and no slower than a step");
  }
  row("step to an unseen photo: a picture / sharp (each run's median of 3)",
      Range(collect([&](const Run& run) {
        std::vector<double> v;
        for (const Shown& s : run.steps) v.push_back(s.pictureMs);
        return Median(v);
      })) + " / " + Range(collect(stepSharp)) + " ms",
      "");
  row("step back to the photo before: sharp / sharp at its first paint",
      Range(collect([&](const Run& run) { return run.back.sharpMs; })) + " ms / " +
          std::to_string(std::count_if(results.begin(), results.end(),
                                       [](const Run& run) { return run.back.firstLookSharp; })) +
          " of " + std::to_string(results.size()),
      "sharp at once");
  row("a step 15 ms after the Open dialog's Return: its photo sharp, after the key",
      Range(collect([&](const Run& run) { return run.duringDecode.sharpMs; })) + " ms; over a step's sharp: " +
          Range(collect([&](const Run& run) {
                  return run.duringDecode.sharpMs >= 0 ? (run.duringDecode.sharpMs - stepSharp(run)) / run.decodeMs
                                                       : -1;
                }),
                2) +
          " x the decode",
      "within a step's time + 1 x the decode");
  row("for reference: one lone full decode of the shown photo (in the benchmark, after the run)",
      Range(collect([](const Run& run) { return run.decodeMs; })) + " ms", "");
  // How late after its clock a key's press reached the X server, at most.
  std::vector<double> sendMs;
  for (const Run& run : results) {
    for (const Shown* s : {&run.insert, &run.open, &run.reopenAtOnce, &run.reopen, &run.back, &run.duringDecode}) {
      sendMs.push_back(s->pressSendMs);
    }
    for (const Shown& s : run.steps) sendMs.push_back(s.pressSendMs);
  }
  std::vector<double> fileMb;
  for (const std::string& path : paths) fileMb.push_back(static_cast<double>(fs::file_size(path)) / 1e6);
  const auto [smallest, largest] = std::minmax_element(fileMb.begin(), fileMb.end());
  table += "\nLoad average (1, 5, 15 min) at the start of each run:";
  for (const Run& run : results) table += " " + run.load + ";";
  // Where the program lies is the machine's business, not the table's.
  table += " " + std::to_string(std::thread::hardware_concurrency()) + " cores; " +
           (programFile == TSY_PROGRAM_FILE ? "this tree's program" : "another build of the program (--program)") +
           "; screen " + std::to_string(QGuiApplication::primaryScreen()->size().width()) + " x " +
           std::to_string(QGuiApplication::primaryScreen()->size().height()) +
           ", the window maximised; photo files " + Fixed(*smallest, 2) + " to " + Fixed(*largest, 2) +
           " MB; times count from the clock read right before a key's press, which the X server had " +
           Range(sendMs, 1) + " ms after it.\n";
  std::fputs(table.c_str(), stdout);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
