#include "dialogs/calculate_monitor.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/document.h"
#include "app/document_host.h"
#include "app/person_interface.h"
#include "dialogs/calc_problem_messages.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/problem.h"
#include "platform/regular_file.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

constexpr int32_t kTextOk = 60159;
// The line under a finished calculation; only a translation gives it words.
constexpr int32_t kTextFinished = 61210;
constexpr int32_t kInitializingPhase = 0;
constexpr double kStartPercent = 30.0;
constexpr double kFinishedPercent = 100.0;
constexpr int kBeepHz = 1000;
constexpr int kStartBeepMs = 50;
constexpr int kFinishedBeepMs = 100;

}  // namespace

// The part of the monitor the solver sees. A separate object, so the
// monitor can stop being the current sink when its run is over while the
// window stays open.
class vCalculateMonitor::Sink final : public vCalcProgress {
 public:
  explicit Sink(vCalculateMonitor& monitor) : monitor_(monitor) {}

  void ShowStartErrors(double average, double maximum) override { monitor_.ShowStartErrors(average, maximum); }
  // The solver's final report ends the run. The monitor drops this sink
  // then, so nothing of it may be touched after the call.
  void ShowFinalErrors(double average, double maximum) override { monitor_.RunFinished(average, maximum); }
  void ShowCounts(int32_t locatedPoints, int32_t locatedCameras, int32_t unlocatedPoints,
                  int32_t unlocatedCameras) override {
    monitor_.ShowCounts(locatedPoints, locatedCameras, unlocatedPoints, unlocatedCameras);
  }
  void SetPhase(int32_t phase) override { monitor_.SetPhase(phase); }
  void SetPercent(double percent) override { monitor_.SetPercent(percent); }

 private:
  vCalculateMonitor& monitor_;
};

vCalculateMonitor::vCalculateMonitor() : sink_(std::make_unique<Sink>(*this)) {
  savedTool_ = DocumentHost().EditMode();
  DocumentHost().SetEditMode(kEditModeCalculating);
  display_.statusIcon = kBusyIcons[0];
  if (vDoc* doc = vDoc::Current()) display_.reportUnlocated = doc->reportUnlocated != 0;
}

vCalculateMonitor::~vCalculateMonitor() { Close(); }

void vCalculateMonitor::Start() {
  SetPhase(kInitializingPhase);
  UpdateCounts();
}

void vCalculateMonitor::UpdateCounts() {
  if (sink_) sink_->UpdateCounts();
}

void vCalculateMonitor::ShowAverage(double average) {
  display_.average = AverageDifferenceText(average);
}

void vCalculateMonitor::ShowStartErrors(double average, double /*maximum*/) {
  UpdateCounts();
  ShowAverage(average);
  SetPercent(kStartPercent);
  state_ = State::kStartErrorsShown;
  RebuildProblemList();
  Person().Beep(kBeepHz, kStartBeepMs);
  Changed();
}

void vCalculateMonitor::ShowFinalErrors(double average, double /*maximum*/) {
  UpdateCounts();
  state_ = State::kFinished;
  SetPercent(kFinishedPercent);
  display_.stopCaption = LoadText(kTextOk);
  display_.phase = LoadText(kTextFinished);
  display_.statusIcon = kIconBlank;
  ShowAverage(average);
  RestoreEditMode();
  Person().Beep(kBeepHz, kFinishedBeepMs);
  Changed();
}

void vCalculateMonitor::RunFinished(double average, double maximum) {
  ShowFinalErrors(average, maximum);
  sink_.reset();
}

void vCalculateMonitor::ShowCounts(int32_t locatedPoints, int32_t locatedCameras, int32_t unlocatedPoints,
                                   int32_t unlocatedCameras) {
  display_.locatedPoints = std::to_string(locatedPoints);
  display_.locatedCameras = std::to_string(locatedCameras);
  display_.unlocatedPoints = std::to_string(unlocatedPoints);
  display_.unlocatedCameras = std::to_string(unlocatedCameras);
  Changed();
}

void vCalculateMonitor::SetPhase(int32_t phase) {
  display_.phase = LoadText(PhaseStringId(phase));
  Changed();
}

void vCalculateMonitor::SetPercent(double percent) {
  display_.percent = PercentText(percent);
  display_.progress = static_cast<int>(percent);
  busyIndex_ = (busyIndex_ + 1) % kBusyIcons.size();
  display_.statusIcon = kBusyIcons[busyIndex_];
  Changed();
}

// ---- The problem list ----

void vCalculateMonitor::RebuildProblemList() {
  walk_.Gather(display_.reportUnlocated ? 1 : 0);
  display_.expanded = !walk_.IsEmpty();
  if (walk_.IsEmpty()) return;
  ShowCurrentProblem();
  // Walking a single problem leads nowhere; a later rebuild that finds more
  // makes the buttons work again.
  display_.walkEnabled = walk_.Count() > 1;
}

void vCalculateMonitor::ShowCurrentProblem() {
  // The finished dialog stays open while the person edits the project: a
  // problem's photo may have been deleted since the list was made.
  vProblem shown = *walk_.Current();
  if (shown.photo && !(g_photos && g_photos->Contains(shown.photo))) shown.photo = nullptr;
  const vProblemText text = FormatCalcProblem(shown);
  display_.message = text.text;
  display_.icons = text.icons;
  display_.photo = shown.photo;
  display_.picturePath = shown.photo ? shown.photo->Path() : std::string();
}

void vCalculateMonitor::Next() {
  if (walk_.IsEmpty()) return;
  if (walk_.Next()) ShowCurrentProblem();
  Changed();
}

void vCalculateMonitor::Prior() {
  if (walk_.IsEmpty()) return;
  if (walk_.Prior()) ShowCurrentProblem();
  Changed();
}

void vCalculateMonitor::Help() const {
  const vProblem* current = walk_.Current();
  const uint32_t context = current ? CalcProblemHelpContext(current->kind) : kCalcHelpDefault;
  Person().ShowHelp(vHelpRequest{vHelpRequest::kContext, context});
}

void vCalculateMonitor::SetReportUnlocated(bool on) {
  display_.reportUnlocated = on;
  if (vDoc* doc = vDoc::Current()) doc->reportUnlocated = on ? 1 : 0;
  if (state_ != State::kRunning) RebuildProblemList();
  Changed();
}

// ---- Stop, OK and closing ----

bool vCalculateMonitor::Cancel() {
  if (closed_) return true;
  // Only the run this dialog watches is stopped: once it is over the flag
  // belongs to whatever calculation runs next.
  if (sink_) RequestCalcAbort();
  if (state_ != State::kFinished) {
    double average = 0.0;
    double maximum = 0.0;
    if (vDoc* doc = vDoc::Current()) doc->ErrorSummary(average, maximum);
    ShowFinalErrors(average, maximum);
    return false;
  }
  RestoreEditMode();
  if (DocumentHost().TextReportSwitch()) WriteReport();
  DeleteProblems(g_ruleProblems);
  Close();
  return true;
}

void vCalculateMonitor::Close() {
  if (closed_) return;
  closed_ = true;
  if (sink_) {
    RequestCalcAbort();
    sink_.reset();
  }
  RestoreEditMode();
  walk_.Clear();
}

void vCalculateMonitor::RestoreEditMode() {
  if (toolRestored_) return;
  toolRestored_ = true;
  DocumentHost().SetEditMode(savedTool_);
}

// The report goes beside the project, named like it; a project that was
// never saved has no place for one. A link of that name, which a project
// folder from someone else may hold, gives way to the report: what it
// names is never written.
void vCalculateMonitor::WriteReport() const {
  vDoc* doc = vDoc::Current();
  if (!doc || doc->PathName().empty()) return;
  std::filesystem::path path(doc->PathName());
  path.replace_extension(".txt");
  std::ostringstream out;
  doc->WriteStatistics(out);
  vFileFailure unwritten;
  ReplaceFileContents(path, out.str(), unwritten, vLinkUse::kReplaceTheLink);
}

void vCalculateMonitor::Changed() {
  if (changed_) changed_();
}
