// Photos at camera size in the real window: makes 30 JPEG photos of 24
// megapixels and one of 45 in a scratch folder, then measures what a person
// feels: how long until the window answers after inserting the 30 and after
// opening their project, how long until a stepped-to photo shows smoothly and
// sharply (first and second visit), the CPU a pan step costs and the memory a
// shown photo holds. Run under QT_QPA_PLATFORM=offscreen or xvfb-run.
//
//   photo_bench [--photos N] [--keep FOLDER]
//
// --keep reuses (or makes once) the photos in FOLDER instead of a scratch
// folder deleted at the end.

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "bench/photo_like_picture.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/project_window.h"
#include "dialogs/program_dialogs.h"
#include "model/decoded_picture_cache.h"
#include "model/image_buffer.h"
#include "model/photo.h"
#include "model/project_image.h"
#include "platform/background_work.h"
#include "platform/picture_file.h"
#include "testing/scripted_person.h"
#include "ui/background_pictures.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/project_window_widget.h"
#include "ui/qt_app_shell.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

void MakePhoto(const fs::path& path, int w, int h, int seed) {
  if (fs::exists(path) && fs::file_size(path) > 0) return;
  WriteBenchmarkJpeg(PhotoLikePicture(w, h, seed), path);
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs the event loop until `ready`, noting the longest single pass (the
// longest the window would keep a click waiting). Returns the elapsed time.
double RunUntil(const std::function<bool()>& ready, double& longestPassMs, double limitMs = 20000) {
  const Clock::time_point start = Clock::now();
  while (!ready() && MsSince(start) < limitMs) {
    const Clock::time_point pass = Clock::now();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    longestPassMs = std::max(longestPassMs, MsSince(pass));
    if (!ready()) QThread::usleep(200);
  }
  return MsSince(start);
}

struct Visit {
  double smoothMs = 0;  // a reduced or the full picture painted
  double sharpMs = 0;   // the full picture painted
  double longestPassMs = 0;
};

// Notes which pictures of the photo the view has painted, as the event loop
// runs its paints: the benchmark never repaints on the program's behalf, so
// a picture that is delivered but not shown counts as not there.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget& view, vPhoto& photo) : view_(view), photo_(photo) { view_.installEventFilter(this); }
  ~PaintWatch() override { view_.removeEventFilter(this); }
  bool smooth = false;  // a reduced or the full picture painted
  bool sharp = false;   // the full picture painted

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    // The paint runs here, so that what it drew from is known after it: a
    // picture kept from a recent visit is taken during the paint.
    watched->event(event);
    if (photo_.FullBuffer()) sharp = smooth = true;
    if (photo_.ReducedBuffer()) smooth = true;
    return true;
  }

 private:
  QWidget& view_;
  vPhoto& photo_;
};

// Steps the window to `photo` as Next Image does when a person presses its
// key (the step, then the idle pass that input brings once the events it
// queued have run) and waits until the view has painted its pictures (each
// time measured at the end of the event loop's pass that painted it).
Visit VisitPhoto(vQtAppShell& shell, vProjectWindowWidget& window, vPhoto* photo) {
  Visit visit;
  PaintWatch watch(window.PhotoView(), *photo);
  const Clock::time_point start = Clock::now();
  window.Logic().SelectStation(photo);
  QTimer::singleShot(0, &shell, &vQtAppShell::RunIdle);
  visit.longestPassMs = MsSince(start);
  double smoothAt = -1;
  RunUntil(
      [&] {
        if (smoothAt < 0 && watch.smooth) smoothAt = MsSince(start);
        return watch.sharp;
      },
      visit.longestPassMs);
  visit.sharpMs = MsSince(start);
  visit.smoothMs = smoothAt < 0 ? visit.sharpMs : smoothAt;
  if (!watch.sharp) std::fprintf(stderr, "%s: the sharp picture was never painted\n", photo->name.c_str());
  return visit;
}

// Notes when a photo view has first painted its photo's full picture, as
// the event loop runs the paints: the photo shown after a command that
// builds or rebuilds the windows, whichever views it makes.
class ShownPhotoWatch : public QObject {
 public:
  ShownPhotoWatch() { qApp->installEventFilter(this); }
  ~ShownPhotoWatch() override { qApp->removeEventFilter(this); }
  void Start() {
    start_ = Clock::now();
    sharpMs = -1;
    path.clear();
  }
  bool Sharp() const { return sharpMs >= 0; }
  double sharpMs = -1;  // from Start
  std::string path;     // the photo's file

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || Sharp()) return false;
    auto* view = dynamic_cast<vImageView*>(watched);
    if (!view) return false;
    watched->event(event);
    const vPhotoImage* photo = view->Port().Photo();
    if (photo && photo->FullBuffer()) {
      sharpMs = MsSince(start_);
      path = photo->Path();
    }
    return true;
  }

 private:
  Clock::time_point start_ = Clock::now();
};

// After a command whose window has answered: the event loop runs until the
// photo it shows is sharp. Answers the time from the command, or the limit.
double UntilShownPhotoSharp(ShownPhotoWatch& watch) {
  double longest = 0;
  RunUntil([&] { return watch.Sharp(); }, longest);
  if (!watch.Sharp()) std::fprintf(stderr, "the shown photo was never painted sharp\n");
  return watch.Sharp() ? watch.sharpMs : 20000.0;
}

void Drag(QWidget& widget, QPoint from, QPoint to, int steps, double& guiCpuPerStep, double& processCpuPerStep) {
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  Settle();
  const double thread0 = ThreadCpuMs();
  const double process0 = ProcessCpuMs();
  for (int i = 1; i <= steps; ++i) {
    const QPoint at = from + (to - from) * i / steps;
    send(QEvent::MouseMove, at, Qt::LeftButton);
    // The repaints the move asked for, as the event loop runs them.
    QApplication::processEvents();
  }
  guiCpuPerStep = (ThreadCpuMs() - thread0) / steps;
  processCpuPerStep = (ProcessCpuMs() - process0) / steps;
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  Settle();
}

std::string Row(const std::string& what, const std::string& value, const std::string& goal) {
  return "| " + what + " | " + value + " | " + goal + " |\n";
}

std::string Fixed(double v, int decimals = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 30;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--photos" && i + 1 < argc) count = std::max(2, std::atoi(argv[++i]));
    else if (arg == "--keep" && i + 1 < argc) keep = argv[++i];
    else {
      std::fprintf(stderr, "usage: photo_bench [--photos N] [--keep FOLDER]\n");
      return 2;
    }
  }

  const std::string load = LoadAverage();
  // Before any other thread touches Qt: the first one to is Qt's main thread.
  QApplication qt(argc, argv);
  const fs::path scratch = fs::temp_directory_path() / ("tessary-photo-bench-" + std::to_string(::getpid()));
  const fs::path photos = keep.empty() ? scratch / "photos" : fs::path(keep);
  const fs::path program = scratch / "program";
  fs::create_directories(photos);
  fs::create_directories(program / "user");
  for (const char* name : {"fact.dat", "camera.dat", "lens.dat", "material.dat", "tessary.dat"}) {
    fs::copy_file(fs::path(TSY_DATA_DIR) / name, program / name, fs::copy_options::overwrite_existing);
  }

  // The photos, made on a few threads (the machine is shared).
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) paths.push_back((photos / ("photo" + std::to_string(i) + ".jpg")).string());
  const std::string large = (photos / "large45.jpg").string();
  {
    const Clock::time_point start = Clock::now();
    std::atomic<int> next{0};
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
      makers.emplace_back([&] {
        for (int i = next++; i <= count; i = next++) {
          if (i == count) MakePhoto(large, 8256, 5504, 99);
          else MakePhoto(paths[i], 6000, 4000, i);
        }
      });
    }
    for (std::thread& maker : makers) maker.join();
    std::fprintf(stderr, "photos ready in %.1f s (%.1f MB each)\n", MsSince(start) / 1e3,
                 fs::file_size(paths[0]) / 1048576.0);
  }

  tsy::testing::ScriptedPerson person;
  vProgramDialogs programDialogs;
  const fs::path thumbnails = scratch / "thumbnails";
  std::string table;
  {
    vBackgroundPictures pictures(thumbnails.string());
    vQtAppShell shell;
    vAppOptions options;
    options.programFolder = program.string() + "/";
    options.userFolder = (program / "user").string();
    options.profilePath = (program / "tessary.ini").string();
    vApp app(shell, options);
    if (!app.InitInstance() || !shell.MainFrame() || !shell.Document()) {
      std::fprintf(stderr, "the program did not start\n");
      return 1;
    }
    vMainFrame& frame = *shell.MainFrame();
    frame.resize(1600, 1000);
    frame.show();
    Settle();
    const double baseMb = ResidentMb();

    // Insert > Photo with the 30 photos.
    ShownPhotoWatch shownWatch;
    person.QueueFiles(paths);
    Clock::time_point start = Clock::now();
    shownWatch.Start();
    shell.Document()->OnInsertPhoto(nullptr);
    // The repaints the program asked for run in these passes.
    Settle();
    const double insertAnswersMs = MsSince(start);
    const double insertSharpMs = UntilShownPhotoSharp(shownWatch);
    const std::string shownPath = shownWatch.path.empty() ? paths[0] : shownWatch.path;
    background_work::WaitAndDeliver();
    Settle();
    const double insertThumbnailsMs = MsSince(start);

    const std::string project = (scratch / "photos.tsy").string();
    if (!shell.Document()->OnSaveDocument(project)) {
      std::fprintf(stderr, "could not save %s\n", project.c_str());
      return 1;
    }

    // Open the project twice: with no thumbnails kept, then as a reopen.
    double openAnswersMs[2] = {0, 0};
    double openSharpMs[2] = {0, 0};
    double openThumbnailsMs[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) fs::remove_all(thumbnails);
      vDecodedPictureCache::Instance().Clear();
      start = Clock::now();
      shownWatch.Start();
      if (!app.OpenDocumentFile(project)) {
        std::fprintf(stderr, "could not open %s\n", project.c_str());
        return 1;
      }
      Settle();
      openAnswersMs[pass] = MsSince(start);
      openSharpMs[pass] = UntilShownPhotoSharp(shownWatch);
      background_work::WaitAndDeliver();
      Settle();
      openThumbnailsMs[pass] = MsSince(start);
    }
    frame.OnPostOpenTimer();
    Settle();

    // Once more with no thumbnails kept, stepping to a photo as soon as the
    // window answers: the photo in view goes before the thumbnails.
    Visit duringFill;
    {
      fs::remove_all(thumbnails);
      vDecodedPictureCache::Instance().Clear();
      if (!app.OpenDocumentFile(project)) return 1;
      Settle();
      frame.OnPostOpenTimer();
      Settle();
      std::vector<vPhoto*> opened;
      for (vPhoto* photo : shell.Document()->photos) opened.push_back(photo);
      duringFill = VisitPhoto(shell, *frame.ProjectWindows()[0], opened[opened.size() / 2]);
      background_work::WaitAndDeliver();
      Settle();
    }

    vProjectWindowWidget& window = *frame.ProjectWindows()[0];
    std::vector<vPhoto*> photoList;
    for (vPhoto* photo : shell.Document()->photos) photoList.push_back(photo);
    background_work::WaitAndDeliver();
    vDecodedPictureCache::Instance().Clear();
    const double beforeVisitsMb = ResidentMb();

    // First visits to six photos, then back to the last two.
    const int visits = std::min<int>(6, static_cast<int>(photoList.size()));
    std::vector<Visit> first;
    for (int i = 1; i <= visits; ++i) first.push_back(VisitPhoto(shell, window, photoList[i % photoList.size()]));
    std::vector<Visit> second;
    for (int i = visits - 1; i >= visits - 2; --i) second.push_back(VisitPhoto(shell, window, photoList[i % photoList.size()]));
    const double visitsMb = ResidentMb();
    const int64_t cacheBytes = vDecodedPictureCache::Instance().Bytes();
    const int32_t cacheCount = vDecodedPictureCache::Instance().Count();
    int64_t shownBytes = 0;
    int shownCopies = 0;
    for (vPhoto* photo : photoList) {
      if (photo->FullBuffer()) shownBytes += vDecodedPictureCache::BytesOf(*photo->FullBuffer());
      if (photo->FullBuffer()) ++shownCopies;
      if (photo->ReducedBuffer()) shownBytes += vDecodedPictureCache::BytesOf(*photo->ReducedBuffer());
    }
    const int32_t onWindowThread = vImageBuffer::FullDecodesOnWindowThread();

    // The 45-megapixel photo.
    person.QueueFiles({large});
    shell.Document()->OnInsertPhoto(nullptr);
    background_work::WaitAndDeliver();
    Settle();
    vProjectWindowWidget& window45 = *frame.ProjectWindows()[0];
    vPhoto* largePhoto = nullptr;
    for (vPhoto* photo : shell.Document()->photos) {
      if (photo->Path() == large) largePhoto = photo;
    }
    Visit large45;
    if (largePhoto) {
      // Away and back, so that the visit starts with nothing decoded.
      for (vPhoto* photo : shell.Document()->photos) {
        if (photo != largePhoto) {
          window45.Logic().SelectStation(photo);
          break;
        }
      }
      background_work::WaitAndDeliver();
      vDecodedPictureCache::Instance().Clear();
      large45 = VisitPhoto(shell, window45, largePhoto);
    }

    // Pan at 2x over the full picture with the pan tool.
    vImageView& view = window45.PhotoView();
    view.Port().ZoomToRect(v2DPoint(0.25, 0.25), v2DPoint(0.75, 0.75));
    Settle();
    // The repaint alone, for comparison with a pan step.
    double repaintCpu = 0;
    {
      const double cpu0 = ThreadCpuMs();
      for (int i = 0; i < 20; ++i) view.repaint();
      repaintCpu = (ThreadCpuMs() - cpu0) / 20;
    }
    SetEditMode(kModePan);
    double panGuiCpu = 0, panProcessCpu = 0;
    const QPoint middle(view.width() / 2, view.height() / 2);
    const v2DPoint before = view.Port().ImageToWindow(v2DPoint(0.5, 0.5));
    int paints = 0;
    {
      struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject* /*watched*/, QEvent* event) override {
          if (event->type() == QEvent::Paint) ++*count;
          return false;
        }
      } counter(&paints);
      view.installEventFilter(&counter);
      Drag(view, middle, middle + QPoint(200, 120), 40, panGuiCpu, panProcessCpu);
      view.removeEventFilter(&counter);
    }
    const v2DPoint after = view.Port().ImageToWindow(v2DPoint(0.5, 0.5));
    std::fprintf(stderr, "pan: %d paints in 40 steps, the picture's middle moved by %.0f, %.0f pixels\n", paints,
                 after.x - before.x, after.y - before.y);
    SetEditMode(kModeSelect);
    const double largeShownMb = ResidentMb();

    auto mean = [](const std::vector<Visit>& v, double Visit::*field) {
      double sum = 0;
      for (const Visit& x : v) sum += x.*field;
      return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    auto worst = [](const std::vector<Visit>& v, double Visit::*field) {
      double most = 0;
      for (const Visit& x : v) most = std::max(most, x.*field);
      return most;
    };

    // For reference: a full decode of the photo shown after the insert,
    // alone on this thread (the median of three).
    double decodeMs = 0;
    {
      std::vector<double> times;
      for (int i = 0; i < 3; ++i) {
        vPicture picture;
        const Clock::time_point decodeStart = Clock::now();
        vPicture::Decode(shownPath, QSize(), 0, picture);
        times.push_back(MsSince(decodeStart));
      }
      std::sort(times.begin(), times.end());
      decodeMs = times[1];
    }
    // The shown photo's full picture after the window answers, against the
    // lone decode.
    auto shownSharp = [decodeMs](double sharpMs, double answersMs) {
      const double after = sharpMs - answersMs;
      return Fixed(after) + " ms (" + Fixed(after / decodeMs, 2) + " x the decode; " + Fixed(sharpMs) +
             " ms after the command)";
    };
    const std::string shownGoal = "within 1.3 x the decode (" + Fixed(1.3 * decodeMs) + " ms)";

    table += "| measure | result | goal |\n|---|---|---|\n";
    table += Row("insert 30 x 24 MP: window answers", Fixed(insertAnswersMs) + " ms", "under 500 ms");
    table += Row("insert: the shown photo sharp, after the window answers", shownSharp(insertSharpMs, insertAnswersMs),
                 shownGoal);
    table += Row("insert: all thumbnails shown", Fixed(insertThumbnailsMs) + " ms", "after");
    table += Row("open their project, no thumbnails kept: window answers", Fixed(openAnswersMs[0]) + " ms",
                 "under 500 ms");
    table += Row("open, no thumbnails kept: the shown photo sharp, after the window answers",
                 shownSharp(openSharpMs[0], openAnswersMs[0]), shownGoal);
    table += Row("open, no thumbnails kept: all thumbnails shown", Fixed(openThumbnailsMs[0]) + " ms", "after");
    table += Row("reopen (thumbnails kept on disk): window answers", Fixed(openAnswersMs[1]) + " ms", "under 500 ms");
    table += Row("reopen: the shown photo sharp, after the window answers", shownSharp(openSharpMs[1], openAnswersMs[1]),
                 shownGoal);
    table += Row("reopen: all thumbnails shown", Fixed(openThumbnailsMs[1]) + " ms", "after");
    table += Row("24 MP first visit: smooth reduced picture (mean / worst)",
                 Fixed(mean(first, &Visit::smoothMs)) + " / " + Fixed(worst(first, &Visit::smoothMs)) + " ms",
                 "under 150 ms");
    table += Row("24 MP first visit: sharp (mean / worst)",
                 Fixed(mean(first, &Visit::sharpMs)) + " / " + Fixed(worst(first, &Visit::sharpMs)) + " ms",
                 "the decode time");
    table += Row("for reference: one full decode of a 24 MP photo (the one shown after the insert, alone)",
                 Fixed(decodeMs) + " ms", "");
    table += Row("24 MP first visit: longest the window kept input waiting",
                 Fixed(worst(first, &Visit::longestPassMs)) + " ms", "no blocking");
    table += Row("24 MP second visit: sharp (mean / worst)",
                 Fixed(mean(second, &Visit::sharpMs)) + " / " + Fixed(worst(second, &Visit::sharpMs)) + " ms",
                 "under 100 ms");
    table += Row("24 MP visit at once after opening (thumbnails filling in): smooth / sharp",
                 Fixed(duringFill.smoothMs) + " / " + Fixed(duringFill.sharpMs) + " ms",
                 "under 150 ms / the decode time");
    table += Row("45 MP first visit: smooth / sharp", Fixed(large45.smoothMs) + " / " + Fixed(large45.sharpMs) + " ms",
                 "under 150 ms / the decode time");
    table += Row("45 MP first visit: longest the window kept input waiting", Fixed(large45.longestPassMs) + " ms",
                 "no blocking");
    table += Row("full decodes on the window thread", std::to_string(onWindowThread), "0");
    table += Row("pan step at 2x (45 MP), window thread CPU", Fixed(panGuiCpu, 1) + " ms", "under 5 ms");
    table += Row("repaint of the photo view alone at 2x (45 MP), CPU", Fixed(repaintCpu, 1) + " ms", "");
    table += Row("pan step, whole process CPU", Fixed(panProcessCpu, 1) + " ms", "under 5 ms");
    table += Row("memory after 6 visits of 24 MP (resident, over before)",
                 Fixed(visitsMb - beforeVisitsMb) + " MB, of which cache " +
                     Fixed(static_cast<double>(cacheBytes) / 1048576.0) + " MB",
                 "one full copy (92 MB) + cache (bound " +
                     Fixed(static_cast<double>(vBackgroundPictures::kCacheBytes) / 1048576.0) + " MB)");
    table += Row("full pictures held after 6 visits: by photos / in the cache",
                 std::to_string(shownCopies) + " (" + Fixed(static_cast<double>(shownBytes) / 1048576.0) +
                     " MB) / " + std::to_string(cacheCount) + " (" +
                     Fixed(static_cast<double>(cacheBytes) / 1048576.0) + " MB)",
                 "one per shown photo / within the bound");
    table += Row("memory with the 45 MP photo shown (resident, over start)", Fixed(largeShownMb - baseMb) + " MB",
                 "one full copy (173 MB) + cache + thumbnails");
    table += "\nMachine: " + std::to_string(std::thread::hardware_concurrency()) +
             " cores, load average before the run " + load + " (shared with other work); photo files " +
             Fixed(fs::file_size(paths[0]) / 1048576.0, 1) + " MB (24 MP), " +
             Fixed(fs::file_size(large) / 1048576.0, 1) + " MB (45 MP); window 1600 x 1000.\n";
    shell.Document()->SetModifiedFlag(false);
    shell.Shutdown();
  }
  std::fputs(table.c_str(), stdout);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
