/*
 * Lays out the constraint dialogs and moves values between their controls and a settings object.
 * The constructors make the controls and copy the constraint's state into the settings,
 * OnInitDialog puts the read-only texts into the labels, and OnOK reads the fields with UpdateData
 * and then calls Commit, the one step that writes to the constraint. A failure in either step
 * leaves the dialog open, and Cancel has nothing to undo. The three description dialogs share a
 * base class and have no fields to commit.
 */
#include "dialogs/constraint_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/object_dialog.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"

namespace {

// These ids tie the controls made in the constructors to the later lookups and data exchange.
// Several serve more than one dialog, which works because each lookup starts from a single dialog.
constexpr int kIdDescription = 1382;
constexpr int kIdMeasuredCaption = 1209;
constexpr int kIdCalculatedCaption = 1210;
constexpr int kIdLengthGroup = 1206;
constexpr int kIdCalculatedLength = 1215;
constexpr int kIdMeasuredLength = 1384;
constexpr int kIdPlane = 1295;
constexpr int kIdCoordinateGroup = 1381;
constexpr int kIdCoordinate = 1385;
constexpr int kIdCalculatedCoordinate = 1386;
constexpr int kIdPercentage = 1570;
constexpr int kIdPercentCaption = 1569;
constexpr int kIdFirstLine = 1572;
constexpr int kIdSecondLine = 1571;

// The label starts empty; OnInitDialog of the dialog that places it finds it by id and sets the
// text. The minimum width keeps the wrapped text from being squeezed into a tall, narrow column.
QLabel* DescriptionLabel(QWidget* parent) {
  auto* label = WithId(new QLabel(parent), kIdDescription);
  label->setWordWrap(true);
  label->setMinimumWidth(220);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------

vConstraintDescriptionDialog::vConstraintDescriptionDialog(int templateId, const std::string& caption,
                                                           vLineConstraint& constraint, QWidget* parent)
    : vDialog(templateId, caption, parent), description_(ConstraintDescription(constraint)) {
  // The description is already composed here and the constraint is not kept, so later changes to
  // the constraint do not show in an open dialog.
  auto* content = new QVBoxLayout;
  content->addWidget(DescriptionLabel(this));
  content->addStretch(1);
  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
}

void vConstraintDescriptionDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdDescription, description_);
}

// The derived dialogs add only a template id and a title; ConstraintDescription picks the wording
// from the constraint's own type.
vColinearConstraintDialog::vColinearConstraintDialog(vColinearConstraint& constraint, QWidget* parent)
    : vConstraintDescriptionDialog(kTemplateId, "Colinear Constraint", constraint, parent) {}

vParallelConstraintDialog::vParallelConstraintDialog(vParallelConstraint& constraint, QWidget* parent)
    : vConstraintDescriptionDialog(kTemplateId, "Parallel Constraint", constraint, parent) {}

vPerpendicularConstraintDialog::vPerpendicularConstraintDialog(vPerpendicularConstraint& constraint,
                                                               QWidget* parent)
    : vConstraintDescriptionDialog(kTemplateId, "Perpendicular Constraint", constraint, parent) {}

// ---------------------------------------------------------------------------

vEqualLengthConstraintDialog::vEqualLengthConstraintDialog(vEqualLengthConstraint& constraint,
                                                           vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Equal Length Constraint", parent), settings_(constraint), host_(host) {
  auto* group = WithId(new QGroupBox(tr("Length"), this), kIdLengthGroup);
  auto* grid = new QGridLayout(group);
  grid->addWidget(WithId(new QLabel(tr("Measured:"), group), kIdMeasuredCaption), 0, 0);
  grid->addWidget(WithId(new QLineEdit(group), kIdMeasuredLength), 0, 1);
  // The calculated length has never been shown here.
  auto* calculatedCaption = WithId(new QLabel(tr("Calculated:"), group), kIdCalculatedCaption);
  // Made although hidden, because OnInitDialog sets the text of this id.
  auto* calculated = WithId(new QLabel(group), kIdCalculatedLength);
  grid->addWidget(calculatedCaption, 1, 0);
  grid->addWidget(calculated, 1, 1);
  calculatedCaption->hide();
  calculated->hide();

  auto* content = new QVBoxLayout;
  content->addWidget(DescriptionLabel(this));
  content->addWidget(group);
  content->addStretch(1);
  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
}

// The length travels as text, not as a number, so that an empty field can stand for a length that
// was not measured. Parsing is left to Commit.
void vEqualLengthConstraintDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kIdMeasuredLength, settings_.measuredText);
}

void vEqualLengthConstraintDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdDescription, settings_.description);
  SetStaticText(*this, kIdCalculatedLength, settings_.calculatedText);
}

// Commit returns 0 on success. Any other value is a refusal, as for a length of 0: the focus
// returns to the field, the typed text stays and the dialog remains open for another try.
void vEqualLengthConstraintDialog::OnOK() {
  if (!UpdateData(true)) return;
  if (settings_.Commit(host_) != 0) {
    FindControl<QWidget>(this, kIdMeasuredLength)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}

// ---------------------------------------------------------------------------

vCoplanarConstraintDialog::vCoplanarConstraintDialog(vCoplanarConstraint& constraint, vObjectEditHost& host,
                                                     QWidget* parent)
    : vDialog(kTemplateId, "Coplanar Constraint", parent), settings_(constraint), host_(host) {
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  // The order matters: the list index is used directly as planeEntry, so 0 means no plane, 1 XY, 2
  // YZ and 3 ZX. GroupTitle depends on the same numbers.
  for (const char* entry : {"", "XY", "YZ", "ZX"}) plane->addItem(entry);
  auto* planeRow = new QHBoxLayout;
  planeRow->addWidget(new QLabel(tr("Global axis/plane:"), this));
  planeRow->addWidget(plane, 1);

  // Made without a title, since ShowPlane sets one to suit the chosen plane.
  auto* group = WithId(new QGroupBox(this), kIdCoordinateGroup);
  auto* grid = new QGridLayout(group);
  grid->addWidget(WithId(new QLabel(tr("Measured:"), group), kIdMeasuredCaption), 0, 0);
  grid->addWidget(WithId(new QLineEdit(group), kIdCoordinate), 0, 1);
  grid->addWidget(WithId(new QLabel(tr("Calculated:"), group), kIdCalculatedCaption), 1, 0);
  grid->addWidget(WithId(new QLabel(group), kIdCalculatedCoordinate), 1, 1);

  auto* content = new QVBoxLayout;
  content->addWidget(DescriptionLabel(this));
  content->addLayout(planeRow);
  content->addWidget(group);
  content->addStretch(1);
  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});

  // Qt emits activated when a person picks an entry, not when code sets the index. The index is
  // stored first because ShowPlane reads the settings, not the list.
  connect(plane, &QComboBox::activated, this, [this](int entry) {
    settings_.planeEntry = entry;
    ShowPlane();
  });
}

void vCoplanarConstraintDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kIdCoordinate, settings_.measuredText);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
}

void vCoplanarConstraintDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdCalculatedCoordinate, settings_.calculatedText);
  SetStaticText(*this, kIdDescription, settings_.description);
  // Filling the list does not run the activated handler, so the first title and enabled state must
  // be set here, once the settings are in place.
  ShowPlane();
}

// Changes only the title and the enabled state, never the typed text. Going from YZ to the blank
// entry clears the title "X Coordinate" and disables the field, but its number stays and is still
// read on OK.
void vCoplanarConstraintDialog::ShowPlane() {
  const bool enabled = settings_.ValueEnabled();
  for (int id : {kIdCoordinate, kIdMeasuredCaption, kIdCalculatedCaption}) {
    FindControl<QWidget>(this, id)->setEnabled(enabled);
  }
  FindControl<QGroupBox>(this, kIdCoordinateGroup)->setTitle(QString::fromStdString(settings_.GroupTitle()));
}

// UpdateData takes both the coordinate and the list index, so Commit works on what the controls
// hold at this moment. As with the equal-length dialog, a nonzero result is a refusal.
void vCoplanarConstraintDialog::OnOK() {
  if (!UpdateData(true)) return;
  if (settings_.Commit(host_) != 0) {
    FindControl<QWidget>(this, kIdCoordinate)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}

// ---------------------------------------------------------------------------

vProportionalLengthConstraintDialog::vProportionalLengthConstraintDialog(vProportionalLengthConstraint& constraint,
                                                                         vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Proportional Length Constraint", parent), settings_(constraint), host_(host) {
  // The row reads as one sentence around the field: for a ratio of 0.5, "The length of line ...
  // is", 50, "percent".
  auto* row = new QHBoxLayout;
  row->addWidget(WithId(new QLabel(this), kIdFirstLine));
  row->addWidget(WithId(new QLineEdit(this), kIdPercentage));
  row->addWidget(WithId(new QLabel(tr("percent"), this), kIdPercentCaption));
  // The second line's text has never been shown.
  auto* second = WithId(new QLabel(this), kIdSecondLine);
  second->hide();

  auto* content = new QVBoxLayout;
  content->addLayout(row);
  content->addStretch(1);
  PlaceBesideButtonColumn(content, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
}

// The range check follows the transfer because it tests the number just read. An entry of 150 is a
// valid number but fails the range, so UpdateData returns false and OnOK stops before Commit.
void vProportionalLengthConstraintDialog::DoDataExchange(vDataExchange& dx) {
  dx.Double(kIdPercentage, settings_.percentage);
  dx.DoubleRange(kIdPercentage, settings_.percentage, 0.0, 100.0);
}

void vProportionalLengthConstraintDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdFirstLine, settings_.firstLineText);
  SetStaticText(*this, kIdSecondLine, settings_.secondLineText);
}

// This Commit returns true on success, unlike the two above, where success is 0; the test must not
// be copied from one to the other.
void vProportionalLengthConstraintDialog::OnOK() {
  if (!UpdateData(true)) return;
  if (settings_.Commit(host_)) EndDialog(kIdOk);
}
