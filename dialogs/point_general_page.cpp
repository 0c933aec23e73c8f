/*
 * Edits one point mark through check boxes, entered coordinates and a magnifier that can be nudged
 * and zoomed. The page serves the Point Properties sheet, where it has no run, and a wizard, where
 * Next and Back walk through a run's marks. Values go from the mark into settings_ and from there
 * into the controls; Apply takes them back the same way. Handlers that end by refilling the
 * controls must read them first, or typed text is lost.
 */
#include "dialogs/point_general_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "dialogs/control_id.h"
#include "dialogs/coordinate_group.h"
#include "dialogs/point_magnifier.h"
#include "dialogs/verify_points_run.h"
#include "dialogs/wizard_sheet.h"
#include "model/point.h"

namespace {

constexpr int kIdHint = 1021;
constexpr int kIdVerified = 1438;
constexpr int kIdHidden = 1601;
constexpr int kIdCoplanar = 1248;
constexpr int kIdColinear = 1241;
constexpr int kIdOnCurve = 1242;
constexpr int kIdUp = 1186;
constexpr int kIdDown = 1188;
constexpr int kIdLeft = 1189;
constexpr int kIdRight = 1190;
constexpr int kIdZoomIn = 1236;
constexpr int kIdZoomOut = 1237;
constexpr int kIdMagnifier = 1191;
constexpr int kIdOptionsPage = 328;

}  // namespace

vPointGeneralPage::vPointGeneralPage(vObjectEditHost& host, vVerifyPointsRun* run, QWidget* parent)
    : CHWizardPage(kTemplateId, 0, 0, parent),
      host_(host),
      run_(run),
      magnifier_(WithId(new vPointMagnifier(Body()), kIdMagnifier)) {
  ShowSideArea(false);
  QWidget* body = Body();
  auto* checks = new QVBoxLayout;
  checks->addWidget(WithId(new QCheckBox(tr("Hint, approx. image location"), body), kIdHint));
  checks->addWidget(WithId(new QCheckBox(tr("Verified"), body), kIdVerified));
  checks->addWidget(WithId(new QCheckBox(tr("Hidden point"), body), kIdHidden));
  checks->addWidget(MakeCoordinateGroup(tr("Global Coordinates"), body));
  checks->addWidget(WithId(new QCheckBox(tr("Coplanar with other points/faces"), body), kIdCoplanar));
  checks->addWidget(WithId(new QCheckBox(tr("Colinear with other points/lines"), body), kIdColinear));
  checks->addWidget(WithId(new QCheckBox(tr("On a curve"), body), kIdOnCurve));
  checks->addStretch(1);

  auto* nudges = new QGridLayout;
  auto button = [this, body](int id, const char* text, auto handler) {
    auto* b = WithId(new QPushButton(tr(text), body), id);
    // Qt makes push buttons in a dialog auto-default, so Enter in a coordinate box could otherwise
    // press one of these.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  // Image y grows downward, so Up passes -1.
  nudges->addWidget(button(kIdUp, "Up", [this] { OnNudge(0, -1); }), 0, 1);
  nudges->addWidget(button(kIdLeft, "Left", [this] { OnNudge(-1, 0); }), 1, 0);
  nudges->addWidget(button(kIdRight, "Right", [this] { OnNudge(1, 0); }), 1, 2);
  nudges->addWidget(button(kIdDown, "Down", [this] { OnNudge(0, 1); }), 2, 1);
  nudges->addWidget(button(kIdZoomIn, "Zoom In", [this] { OnZoom(true); }), 3, 0);
  nudges->addWidget(button(kIdZoomOut, "Zoom Out", [this] { OnZoom(false); }), 3, 2);

  auto* view = new QVBoxLayout;
  view->addWidget(magnifier_, 1);
  view->addLayout(nudges);

  auto* layout = new QHBoxLayout(body);
  layout->addLayout(checks);
  layout->addLayout(view, 1);
}

void vPointGeneralPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdHint, settings_.hint);
  dx.Check(kIdVerified, settings_.verified);
  dx.Check(kIdHidden, settings_.hidden);
  ExchangeCoordinates(dx, settings_.measured, settings_.calculated);
  dx.Check(kIdCoplanar, settings_.coplanar);
  dx.Check(kIdColinear, settings_.colinear);
  dx.Check(kIdOnCurve, settings_.onCurve);
}

void vPointGeneralPage::OnInitDialog() {
  // Loaded first, so that an exchange during the base class's setup finds the mark's values.
  settings_.Load();
  CHWizardPage::OnInitDialog();
  UpdateControls();
}

bool vPointGeneralPage::OnSetActive() {
  if (run_) {
    // The run decides which mark is shown. When it is already the right one, loading it again
    // would drop edits not yet applied.
    if (run_->CurrentMark() != settings_.Mark()) ShowMark(run_->CurrentMark());
    GetSheet()->SetWizardButtons(kWizardBack | kWizardNext);
  }
  return CHWizardPage::OnSetActive();
}

// Replaces the page's values without saving them, which is why OnWizardNext and OnWizardBack call
// Apply first.
void vPointGeneralPage::ShowMark(vPointMark* mark) {
  settings_.SetMark(mark);
  settings_.Load();
  UpdateData(false);
  UpdateControls();
}

void vPointGeneralPage::UpdateControls() {
  const vPoint* point = settings_.Point();
  // Each of these check boxes is usable when the point belongs to something of its kind; without a
  // point all three are disabled.
  FindControl<QWidget>(this, kIdCoplanar)->setEnabled(point && point->planeObjects.Count() > 0);
  FindControl<QWidget>(this, kIdColinear)->setEnabled(point && point->colinearConstraints.Count() > 0);
  FindControl<QWidget>(this, kIdOnCurve)->setEnabled(point && point->curve != nullptr);
  const bool editable = vPointGeneralSettings::MeasuredEditable();
  for (int id : kIdMeasuredCoordinate) FindControl<QWidget>(this, id)->setEnabled(editable);
  settings_.ShowMarkIn(magnifier_->State());
  magnifier_->update();
}

void vPointGeneralPage::OnNudge(int dx, int dy) {
  // Typed values are collected first, because the UpdateData(false) at the end rewrites the
  // controls from the settings.
  UpdateData(true);
  settings_.Nudge(magnifier_->State(), dx, dy);
  magnifier_->update();
  UpdateData(false);
}

void vPointGeneralPage::OnZoom(bool in) {
  UpdateData(true);
  if (in) settings_.ZoomIn(magnifier_->State());
  else vPointGeneralSettings::ZoomOut(magnifier_->State());
  magnifier_->update();
  UpdateData(false);
}

bool vPointGeneralPage::Apply() {
  // The controls of a page that was never shown do not hold the mark's values, so they must not be
  // read back; having nothing to write counts as success.
  if (!WasShown()) return true;
  UpdateData(true);
  return settings_.Apply(magnifier_->State(), host_);
}

// Returns -1 on each path, which keeps the wizard on this page while the mark changes. With two
// marks, the first Next shows the second mark; another Next finds no further one, leaves the
// second shown and offers Finish in place of Next.
int vPointGeneralPage::OnWizardNext() {
  if (!run_) return -1;
  Apply();
  if (vPointMark* mark = run_->NextMark()) {
    ShowMark(mark);
    return -1;
  }
  GetSheet()->SetWizardButtons(kWizardBack | kWizardFinish);
  run_->StandAtLastPhoto();
  return -1;
}

// Steps to the previous mark and stays here, or, with none before it, restarts the run and goes to
// the options page. The first mark is loaded before leaving, so the page is ready when Next
// returns to it.
int vPointGeneralPage::OnWizardBack() {
  if (!run_) return -1;
  Apply();
  if (vPointMark* mark = run_->PreviousMark()) {
    ShowMark(mark);
    // Reaching the last mark may have put Finish in place of Next, so the usual pair is restored.
    GetSheet()->SetWizardButtons(kWizardBack | kWizardNext);
    return -1;
  }
  GetSheet()->SetWizardButtons(kWizardNext);
  if (vPointMark* first = run_->RestartAtFirstMark()) ShowMark(first);
  return kIdOptionsPage;
}

bool vPointGeneralPage::OnWizardFinish() {
  // What was changed on the last mark since the Next that reached it is
  // kept too.
  Apply();
  return true;
}
