/*
 * Builds the two curve windows and moves values between their controls and a settings object,
 * matching the two by control id. The constructor copies the curve into the settings and makes the
 * controls, OnInitDialog completes the first display, and OnOK reads the controls back before
 * Commit writes to the model. Nothing here changes the curve before that Commit.
 */
#include "dialogs/curve_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/object_dialog.h"

namespace {

// Within one dialog an id must name one control, because lookups go by id alone. The two dialogs
// can share kIdPlane since each searches only its own children.
constexpr int kIdClosedCurve = 1598;
constexpr int kIdPlanar = 1274;
constexpr int kIdPlane = 1295;
constexpr int kIdFullCircle = 1577;
constexpr int kIdMeasuredRadius = 1567;
constexpr int kIdCalculatedRadius = 1568;
constexpr int kIdMeasuredCaption = 1209;
constexpr int kIdCalculatedCaption = 1210;

}  // namespace

vCurveDialog::vCurveDialog(vFreeFormCurve& curve, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Free Form Curve", parent), settings_(curve), host_(host) {
  auto* planar = WithId(new QCheckBox(tr("Planar"), this), kIdPlanar);
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  FillPlaneList(*plane);
  auto* content = new QVBoxLayout;
  content->addWidget(WithId(new QCheckBox(tr("Closed curve"), this), kIdClosedCurve));
  auto* planeRow = new QHBoxLayout;
  planeRow->addWidget(planar);
  planeRow->addWidget(plane, 1);
  content->addLayout(planeRow);
  content->addStretch(1);

  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}});

  // The tick has to be read into settings_.planar first, as ShowPlaneList looks there and not at
  // the check box. Qt emits clicked for a click but not for setChecked, so filling the box from
  // the settings does not run this.
  connect(planar, &QCheckBox::clicked, this, [this] {
    UpdateData(true);
    ShowPlaneList();
  });
}

void vCurveDialog::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdClosedCurve, settings_.closed);
  dx.Check(kIdPlanar, settings_.planar);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
}

void vCurveDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  ShowPlaneList();
}

// Hiding the list keeps its selection, so ticking "Planar" again brings back the entry chosen
// before.
void vCurveDialog::ShowPlaneList() { FindControl<QWidget>(this, kIdPlane)->setVisible(settings_.planar != 0); }

// This Commit has no text to refuse, so only a failed exchange keeps the dialog open.
void vCurveDialog::OnOK() {
  if (!UpdateData(true)) return;
  settings_.Commit(host_);
  EndDialog(kIdOk);
}

// ---------------------------------------------------------------------------

vCircleDialog::vCircleDialog(vCircleItem& item, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Circle", parent), settings_(item), host_(host) {
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  FillPlaneList(*plane);
  auto* planeRow = new QHBoxLayout;
  planeRow->addWidget(new QLabel(tr("Global plane:"), this));
  planeRow->addWidget(plane, 1);

  auto* radius = new QGroupBox(tr("Radius"), this);
  auto* grid = new QGridLayout(radius);
  grid->addWidget(WithId(new QLabel(tr("Measured:"), radius), kIdMeasuredCaption), 0, 0);
  grid->addWidget(WithId(new QLabel(tr("Calculated:"), radius), kIdCalculatedCaption), 0, 1);
  grid->addWidget(WithId(new QLineEdit(radius), kIdMeasuredRadius), 1, 0);
  grid->addWidget(WithId(new QLabel(radius), kIdCalculatedRadius), 1, 1);

  auto* content = new QVBoxLayout;
  content->addLayout(planeRow);
  content->addWidget(WithId(new QCheckBox(tr("Full (closed) circle"), this), kIdFullCircle));
  content->addWidget(radius);
  content->addStretch(1);

  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}});
}

// The calculated radius is left out because it is shown and never read back; OnInitDialog fills
// its label.
void vCircleDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kIdMeasuredRadius, settings_.measuredText);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
  dx.Check(kIdFullCircle, settings_.closed);
}

void vCircleDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdCalculatedRadius, settings_.calculatedText);
}

void vCircleDialog::OnOK() {
  if (!UpdateData(true)) return;
  // A nonzero result means Commit has already shown its message and written nothing. The dialog
  // stays open with the radius focused, and the other choices remain in their controls for the
  // next OK.
  if (settings_.Commit(host_) != 0) {
    FindControl<QWidget>(this, kIdMeasuredRadius)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}
