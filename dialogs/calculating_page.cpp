/*
 * Runs a calculation on a wizard page and shows its progress. Activation starts a short timer, the
 * timer calls RunCalculation, and a Sink that lives only for that call passes the reports back to
 * the page. The reports are written to display_, and ShowDisplay copies it to the widgets, except
 * for the phase, which goes to the wizard's title. The flags running_ and cancelled_ tie
 * RunCalculation to OnCancel: during a run, Cancel only asks for the stop, and RunCalculation
 * closes the wizard after the calculation has returned.
 */
#include "dialogs/calculating_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/document.h"
#include "app/document_dialogs.h"
#include "dialogs/area_wizard.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/control_id.h"
#include "dialogs/picture.h"
#include "dialogs/problem_walk.h"
#include "dialogs/wizard_sheet.h"
#include "resources/text_table.h"
#include "solver/calc_progress.h"

namespace {

constexpr int kIdAverage = 1345;
constexpr int kIdProgress = 1346;
constexpr int kIdLocatedCameras = 1008;
constexpr int kIdUnlocatedCameras = 1010;
constexpr int kIdLocatedPoints = 1012;
constexpr int kIdUnlocatedPoints = 1015;
constexpr int kIdPercent = 1036;
constexpr int kIdBusy = 1375;
constexpr double kFinishedPercent = 100.0;

// The default calculation. It gives false without a document or when the rules do not load, and
// the solver is then not started. The wizard's type and lens are read at the moment of the call,
// so earlier pages can still change them.
bool CalculateProject() {
  vDoc* doc = vDoc::Current();
  if (!doc || !doc->LoadCalculationRules()) return false;
  return doc->SolveAndUpdateViews(g_wizardCalcType, g_wizardCalcLens);
}

// The label belongs to body, which deletes it. It shows 0 until the first counts arrive.
QLabel* Count(QWidget* body, int id) {
  auto* label = WithId(new QLabel(QStringLiteral("0"), body), id);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

// The page's part as the calculation's progress sink; it exists for one
// calculation only, so no later calculation reports to the page.
class vCalculatingPage::Sink final : public vCalcProgress {
 public:
  // The vCalcProgress base registers itself as the current sink when constructed, so making a Sink
  // is what connects the page to the calculation.
  explicit Sink(vCalculatingPage& page) : page_(page) {}
  // The order is located points, located cameras, unlocated points, unlocated cameras; all four
  // have the same type, so the compiler would not notice a swap.
  void ShowCounts(int32_t a, int32_t b, int32_t c, int32_t d) override { page_.ShowCounts(a, b, c, d); }
  void SetPhase(int32_t phase) override { page_.SetPhase(phase); }
  void SetPercent(double percent) override { page_.SetPercent(percent); }

 private:
  vCalculatingPage& page_;
};

// The base is constructed first, so Body() is there to be the parent of the widgets made in the
// initializer list.
vCalculatingPage::vCalculatingPage(int captionId, int bitmapId, QWidget* parent)
    : CHWizardPage(kTemplateId, captionId, bitmapId, parent),
      calculation_(&CalculateProject),
      timer_(new QTimer(this)),
      average_(WithId(new QLabel(QStringLiteral("%"), Body()), kIdAverage)),
      locatedPoints_(Count(Body(), kIdLocatedPoints)),
      locatedCameras_(Count(Body(), kIdLocatedCameras)),
      unlocatedPoints_(Count(Body(), kIdUnlocatedPoints)),
      unlocatedCameras_(Count(Body(), kIdUnlocatedCameras)),
      percent_(WithId(new QLabel(Body()), kIdPercent)),
      busy_(WithId(new QLabel(Body()), kIdBusy)),
      progress_(WithId(new QProgressBar(Body()), kIdProgress)) {
  average_->setAlignment(Qt::AlignCenter);
  average_->setWordWrap(true);
  percent_->setAlignment(Qt::AlignCenter);
  // The range matches display_.progress, which holds whole percent.
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  busy_->setPixmap(LoadIconPicture(kBusyIcons[0]));
  auto* layout = new QVBoxLayout(Body());
  layout->addWidget(average_);
  auto* bar = new QGridLayout;
  bar->addWidget(busy_, 0, 0);
  bar->addWidget(progress_, 0, 1);
  bar->addWidget(percent_, 1, 1);
  layout->addLayout(bar);
  auto* counts = new QGridLayout;
  counts->addWidget(new QLabel(tr("Located"), Body()), 0, 1);
  counts->addWidget(new QLabel(tr("Not Located"), Body()), 0, 2);
  counts->addWidget(new QLabel(tr("Points"), Body()), 1, 0);
  counts->addWidget(locatedPoints_, 1, 1);
  counts->addWidget(unlocatedPoints_, 1, 2);
  counts->addWidget(new QLabel(tr("Cameras"), Body()), 2, 0);
  counts->addWidget(locatedCameras_, 2, 1);
  counts->addWidget(unlocatedCameras_, 2, 2);
  layout->addLayout(counts);
  layout->addStretch(1);
  // One shot for each activation; a repeating timer would start the calculation again and again.
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { RunCalculation(); });
}

vCalculatingPage::~vCalculatingPage() = default;

bool vCalculatingPage::OnSetActive() {
  GetSheet()->ShowFinishButton(false);
  // No buttons until RunCalculation sets them, so the person cannot leave by Next or Back before
  // there is an outcome.
  GetSheet()->SetWizardButtons(0);
  if (vDoc::Current()) DocumentDialogs().RunVerifyPointsWizard();
  // Started only after the verify wizard has returned, so the delay does not run out while that
  // call is in progress.
  timer_->start(kStartDelayMs);
  return CHWizardPage::OnSetActive();
}

void vCalculatingPage::RunCalculation() {
  // The method is public and may be called before the timer fires; stopping the timer prevents a
  // second run.
  timer_->stop();
  // The first flag keeps a nested call from starting a second calculation inside the first. The
  // second is not cleared again, so a cancelled page does not calculate any more.
  if (running_ || cancelled_) return;
  running_ = true;
  busyIndex_ = 0;
  bool finished = false;
  {
    // The block ends the sink's life before running_ is cleared and before the wizard can close.
    Sink sink(*this);
    sink.UpdateCounts();
    // Calling an empty std::function would throw, so a page without a calculation counts as not
    // finished.
    finished = calculation_ ? calculation_() : false;
    // The bar is filled whatever the outcome; whether there is a result shows only in the buttons.
    SetPercent(kFinishedPercent);
  }
  running_ = false;
  if (cancelled_) {
    // The close that OnCancel put off happens here, when nothing reports to the page any longer.
    CHWizardPage::OnCancel();
    return;
  }
  double average = 0.0;
  double maximum = 0.0;
  // Without a document both values stay 0.0 and the text is made from that.
  if (vDoc* doc = vDoc::Current()) doc->ErrorSummary(average, maximum);
  display_.average = AverageDifferenceText(average);
  ShowDisplay();
  // Without a result there is nothing to show further on: the person goes
  // back and mends the points.
  GetSheet()->SetWizardButtons(finished ? kWizardBack | kWizardNext : kWizardBack);
}

void vCalculatingPage::OnCancel() {
  if (!running_) {
    // Otherwise a timer still pending could start the calculation after the wizard was cancelled.
    timer_->stop();
    CHWizardPage::OnCancel();
    return;
  }
  // The calculation still runs with this page as its sink: stop it, and
  // close once it has returned.
  cancelled_ = true;
  // This only asks for the stop. Control goes back to the running calculation, and RunCalculation
  // sees cancelled_ once that returns.
  RequestCalcAbort();
}

// Gives -1 to stay when the page's data is refused, 0 for the next page in order, or the id of the
// problems page. The problems are gathered at the moment of the click and not kept from the run.
int vCalculatingPage::OnWizardNext() {
  if (!UpdateData(true)) return -1;
  vProblemWalk problems;
  problems.Gather();
  return problems.IsEmpty() ? 0 : kAreaPageProblems;
}

int vCalculatingPage::OnWizardBack() {
  if (!UpdateData(true)) return -1;
  timer_->stop();
  return 0;
}

void vCalculatingPage::ShowCounts(int32_t locatedPoints, int32_t locatedCameras, int32_t unlocatedPoints,
                                  int32_t unlocatedCameras) {
  display_.locatedPoints = std::to_string(locatedPoints);
  display_.locatedCameras = std::to_string(locatedCameras);
  display_.unlocatedPoints = std::to_string(unlocatedPoints);
  display_.unlocatedCameras = std::to_string(unlocatedCameras);
  ShowDisplay();
}

void vCalculatingPage::SetPhase(int32_t phase) {
  display_.phase = LoadText(PhaseStringId(phase));
  // The phase has no widget of its own, so it is set here and not in ShowDisplay.
  if (CHWizardSheet* sheet = GetSheet()) sheet->setWindowTitle(QString::fromStdString(display_.phase));
}

void vCalculatingPage::SetPercent(double percent) {
  display_.percent = PercentText(percent);
  // The cast drops the fraction: 99.9 gives 99, so the bar is full only at 100.
  display_.progress = static_cast<int>(percent);
  // Each report of a percentage moves the busy icon one frame on, wrapping at the end, so the icon
  // turns only while the calculation reports.
  busyIndex_ = (busyIndex_ + 1) % kBusyIcons.size();
  display_.statusIcon = kBusyIcons[busyIndex_];
  ShowDisplay();
}

void vCalculatingPage::ShowDisplay() {
  // An empty average shows the bare "%" that the label had at the start.
  average_->setText(QString::fromStdString(display_.average.empty() ? "%" : display_.average));
  locatedPoints_->setText(QString::fromStdString(display_.locatedPoints));
  locatedCameras_->setText(QString::fromStdString(display_.locatedCameras));
  unlocatedPoints_->setText(QString::fromStdString(display_.unlocatedPoints));
  unlocatedCameras_->setText(QString::fromStdString(display_.unlocatedCameras));
  percent_->setText(QString::fromStdString(display_.percent));
  progress_->setValue(display_.progress);
  busy_->setPixmap(LoadIconPicture(display_.statusIcon));
}
