/*
 * Edits a lens in a property sheet whose pages share one settings object owned by the sheet.
 * Controls are matched to settings by id: UpdateData(true) reads the controls in,
 * UpdateData(false) shows the settings again, so a handler that changes settings reads first and
 * shows last. OK and calibrate take the same way out, through the active page's check, the commit
 * and the close, while cancel restores instead. The runners translate the sheet's numeric result
 * for their callers.
 */
#include "dialogs/lens_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/person_interface.h"
#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/object_dialog.h"
#include "dialogs/picture.h"
#include "model/camera.h"
#include "model/lens.h"
#include "resources/text_table.h"

namespace {

constexpr int kCaptionLensProperties = 60147;

// Estimate Camera Target Size.
constexpr int kIdVisibleWidth = 1052;
constexpr int kIdVisibleHeight = 1051;
constexpr int kIdDistance = 1053;
constexpr int kIdEstimateFocal = 1258;
constexpr int kIdTargetPicture = 1173;
// These bounds hold for all four fields of the estimate. The remembered sizes and distance start
// at 0, below the minimum, so the first use needs real values typed in.
constexpr double kMinTargetValue = 0.1;
constexpr double kMaxTargetValue = 999999.0;

// General.
constexpr int kIdName = 1044;
constexpr int kIdFocal = 1050;
constexpr int kIdType = 1227;
constexpr int kIdFilmHeight = 1131;
constexpr int kIdFilmWidth = 1133;
constexpr int kIdDigital = 1365;
constexpr int kIdImageHeight = 1137;
constexpr int kIdImageWidth = 1139;
constexpr int kIdMagnification = 1366;
constexpr int kIdEstimate = 1326;
constexpr int kMaxImageSide = 32768;
constexpr double kMinMagnification = 0.01;
constexpr double kMaxMagnification = 999.0;

// Lens Distortion.
constexpr int kIdManufacturer = 1418;
constexpr int kIdPointCount = 1439;
constexpr int kIdRadius = 1420;
constexpr int kIdAngle = 1421;
constexpr int kIdReset = 1525;
constexpr int kIdPlus = 1434;
constexpr int kIdMinus = 1435;
constexpr int kIdFirstRow = 1422;  // rows: left 1422 + 2i, right 1423 + 2i

// Row 1 has the ids 1424 and 1425, row 5 has 1432 and 1433. A seventh row would begin at 1434, the
// id of the plus button, so more than six rows need other ids.
int LeftId(int row) { return kIdFirstRow + 2 * row; }
int RightId(int row) { return kIdFirstRow + 2 * row + 1; }

QPushButton* PageButton(QWidget* page, int id, const QString& text) {
  auto* button = WithId(new QPushButton(text, page), id);
  // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a text field
  // could then press one of them.
  button->setAutoDefault(false);
  return button;
}

void EnableControl(QWidget& root, int id, bool enable) {
  // An id that is not found is passed over, so callers need not know whether the control exists.
  if (QWidget* control = FindControl<QWidget>(&root, id)) control->setEnabled(enable);
}

// What the estimate measures: the camera, at the distance from a target
// whose visible width or height fills its picture.
QPixmap TargetPicture() {
  constexpr int kWidth = 170;
  constexpr int kHeight = 110;
  QPixmap picture(kWidth, kHeight);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.setBrush(QColor(200, 200, 200));
  painter.drawRect(QRectF(6, 44, 20, 14));  // the camera
  painter.drawRect(QRectF(26, 47, 6, 8));   // its lens
  painter.setPen(QPen(QColor(40, 90, 200), 1.2, Qt::DashLine));
  painter.drawLine(QPointF(32, 51), QPointF(150, 12));
  painter.drawLine(QPointF(32, 51), QPointF(150, 90));
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(QPointF(150, 12), QPointF(150, 90));  // the target
  painter.setPen(QPen(Qt::black, 1));
  // The dimension line runs from x 32, the front of the lens, to x 150, the target. The label's
  // box above it is 118 wide to match.
  painter.drawLine(QPointF(32, 100), QPointF(150, 100));
  painter.drawLine(QPointF(32, 96), QPointF(32, 104));
  painter.drawLine(QPointF(150, 96), QPointF(150, 104));
  QFont font = painter.font();
  font.setPointSizeF(7.5);
  painter.setFont(font);
  painter.drawText(QRectF(32, 86, 118, 12), Qt::AlignCenter, QObject::tr("Distance"));
  painter.save();
  // The origin moves to y 51, halfway between the target's ends at 12 and 90, and the text box is
  // centred on that origin. The turned label therefore reads downwards beside the middle of the
  // target.
  painter.translate(162, 51);
  painter.rotate(90);
  painter.drawText(QRectF(-40, -6, 80, 12), Qt::AlignCenter, QObject::tr("Visible"));
  painter.restore();
  return picture;
}

}  // namespace

vLensDialogEnd LensDialogEnd(int result) {
  if (result == kIdOk) return vLensDialogEnd::kOk;
  if (result == kIdCalibrate) return vLensDialogEnd::kCalibrate;
  // Any other code counts as a cancel, so callers write nothing for a result they do not know.
  return vLensDialogEnd::kCancel;
}

// ---- Estimate Camera Target Size ----

vTargetSizeDialog::vTargetSizeDialog(double focalLength, QWidget* parent)
    : vDialog(kTemplateId, "Estimate Camera Target Size", parent), focalLength_(focalLength) {
  auto* form = new QGridLayout;
  int row = 0;
  // An empty unit string means that the row gets no unit label.
  for (auto [id, label, unit] : {std::tuple{kIdVisibleWidth, "Visible Width:", ""},
                                 std::tuple{kIdVisibleHeight, "Visible Height:", ""},
                                 std::tuple{kIdDistance, "Distance:", ""},
                                 std::tuple{kIdEstimateFocal, "Focal Length:", "mm"}}) {
    form->addWidget(new QLabel(tr(label), this), row, 0);
    form->addWidget(WithId(new QLineEdit(this), id), row, 1);
    if (*unit) form->addWidget(new QLabel(tr(unit), this), row, 2);
    ++row;
  }
  auto* picture = WithId(new QLabel(this), kIdTargetPicture);
  // A stored picture for this template takes precedence; the drawn one is the fallback.
  picture->setPixmap(HasPicture(kTemplateId) ? LoadPicture(kTemplateId) : TargetPicture());
  auto* buttons = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture);
  layout->addLayout(form, 1);
  layout->addLayout(buttons);
}

void vTargetSizeDialog::DoDataExchange(vDataExchange& dx) {
  // The pairs hold pointers to the members, so a value read from a control lands in the member
  // itself. The range check follows the conversion because it tests the value just read.
  for (auto [id, value] : {std::pair{kIdVisibleWidth, &visibleWidth_}, std::pair{kIdVisibleHeight, &visibleHeight_},
                           std::pair{kIdDistance, &distance_}, std::pair{kIdEstimateFocal, &focalLength_}}) {
    dx.Double(id, *value);
    dx.DoubleRange(id, *value, kMinTargetValue, kMaxTargetValue);
  }
}

void vTargetSizeDialog::OnOK() {
  if (!UpdateData(true)) return;
  // The shared values are replaced only after a successful read, so a refused or cancelled dialog
  // leaves the remembered target alone. The focal length is not among them: the caller passes it
  // in and fetches it back through FocalLength().
  visibleWidth = visibleWidth_;
  visibleHeight = visibleHeight_;
  distance = distance_;
  EndDialog(kIdOk);
}

// ---- General ----

vLensPage::vLensPage(vLensDialog& sheet, vLensSettings& settings)
    : vPropertyPage(kTemplateId, "General"), sheet_(sheet), settings_(settings),
      type_(WithId(new vNameComboBox(this), kIdType)) {
  auto* form = new QGridLayout(this);
  auto addField = [this, form](int row, int id, const char* label, const char* unit) {
    form->addWidget(new QLabel(tr(label), this), row, 0);
    form->addWidget(WithId(new QLineEdit(this), id), row, 1);
    if (*unit) form->addWidget(new QLabel(tr(unit), this), row, 2);
  };
  addField(0, kIdName, "Name Camera/Lens:", "");
  addField(1, kIdFocal, "Focal Length:", "mm");
  form->addWidget(new QLabel(tr("Type:"), this), 2, 0);
  form->addWidget(type_, 2, 1);
  addField(3, kIdFilmHeight, "Target (Film) Height:", "mm");
  addField(4, kIdFilmWidth, "Target (Film) Width:", "mm");
  auto* digital = WithId(new QCheckBox(tr("Digital Camera"), this), kIdDigital);
  form->addWidget(digital, 5, 1);
  addField(6, kIdImageHeight, "Image Height:", "pixels");
  addField(7, kIdImageWidth, "Image Width:", "pixels");
  addField(8, kIdMagnification, "Internal Magnification:", "");
  auto* estimate = PageButton(this, kIdEstimate, tr("Estimate..."));
  auto* calibrate = PageButton(this, kIdCalibrate, tr("Calibrate..."));
  form->addWidget(estimate, 3, 3);
  form->addWidget(calibrate, 9, 3);
  form->setRowStretch(10, 1);

  // activated and clicked report choices of the user, not changes made by code. Filling the combo
  // box or showing the settings therefore does not run these handlers.
  connect(type_, &QComboBox::activated, this, &vLensPage::OnTypeChosen);
  connect(digital, &QCheckBox::clicked, this, &vLensPage::EnableDigitalFields);
  connect(estimate, &QPushButton::clicked, this, &vLensPage::OnEstimate);
  connect(calibrate, &QPushButton::clicked, this, [this] { sheet_.Calibrate(); });
}

void vLensPage::DoDataExchange(vDataExchange& dx) {
  // The type box is read here but never set: OnInitDialog selects its entry, and a later
  // UpdateData(false) leaves the selection as it is.
  dx.Text(kIdName, settings_.name);
  dx.Double(kIdFocal, settings_.focalLength);
  // A camera name that no entry shows is kept: reading the list would
  // otherwise drop it.
  if (dx.IsSaving() && type_->currentIndex() >= 0) settings_.cameraName = type_->currentText().toStdString();
  dx.Double(kIdFilmHeight, settings_.filmHeight);
  dx.Double(kIdFilmWidth, settings_.filmWidth);
  dx.Check(kIdDigital, settings_.digital);
  // The image size and magnification are exchanged whether or not the digital box is ticked.
  // Disabling their fields blocks typing, not the exchange.
  dx.Int(kIdImageHeight, settings_.imageHeight);
  dx.IntRange(kIdImageHeight, settings_.imageHeight, 1, kMaxImageSide);
  dx.Int(kIdImageWidth, settings_.imageWidth);
  dx.IntRange(kIdImageWidth, settings_.imageWidth, 1, kMaxImageSide);
  dx.Double(kIdMagnification, settings_.magnification);
  dx.DoubleRange(kIdMagnification, settings_.magnification, kMinMagnification, kMaxMagnification);
}

void vLensPage::OnInitDialog() {
  // The settings must be loaded before they are shown, and the camera name is needed again below
  // to select the entry.
  settings_.LoadGeneral();
  UpdateData(false);
  EnableDigitalFields(settings_.digital != 0);
  type_->clear();
  for (vCamera* camera : g_cameras) {
    type_->addItem(QString::fromStdString(camera->name), QVariant::fromValue(static_cast<void*>(camera)));
  }
  // The blank last entry carries no camera pointer, so choosing it passes null to ChooseCamera.
  type_->addItem(QString());
  // findText gives -1 for a name without an entry, which leaves nothing selected. DoDataExchange
  // tests for just that index and then keeps the stored name.
  type_->setCurrentIndex(type_->findText(QString::fromStdString(settings_.cameraName), Qt::MatchExactly));
}

void vLensPage::EnableDigitalFields(bool digital) {
  for (int id : {kIdImageHeight, kIdImageWidth, kIdMagnification}) EnableControl(*this, id, digital);
}

void vLensPage::OnTypeChosen(int entry) {
  // The other fields are read first because UpdateData(false) below overwrites the controls, and
  // typed text would be lost. If the read is refused, the camera's values are not taken over.
  if (!UpdateData(true)) return;
  auto* camera = static_cast<const vCamera*>(type_->itemData(entry).value<void*>());
  settings_.ChooseCamera(type_->itemText(entry).toStdString(), camera);
  UpdateData(false);
  EnableDigitalFields(settings_.digital != 0);
}

void vLensPage::OnEstimate() {
  if (!UpdateData(true)) return;
  vTargetSizeDialog estimate(settings_.focalLength, this);
  // OnOK has stored the sizes and the distance in the dialog's static members, so they are read
  // from there once the result is known to be OK.
  if (estimate.RunModal() != kIdOk) return;
  // All four arguments are plain doubles, so their order matters: focal length, distance, width,
  // height. A width of 1440 seen from 2000 with a focal length of 50 gives a film width of 1440 *
  // 50 / 2000 = 36.
  settings_.ApplyEstimate(estimate.FocalLength(), vTargetSizeDialog::distance, vTargetSizeDialog::visibleWidth,
                          vTargetSizeDialog::visibleHeight);
  UpdateData(false);
}

bool vLensPage::OnKillActive() {
  if (!UpdateData(true)) return false;
  // Zero means no objection; any other value is the id of the message to show. The focus goes to
  // the focal length for its own message and to the name for the others. Returning false also
  // stops the sheet's Finish before it commits.
  const int refusal = settings_.GeneralRefusal();
  if (refusal == 0) return true;
  ShowMessageId(refusal);
  FindControl<QWidget>(this, refusal == kTextFocalLengthTooSmall ? kIdFocal : kIdName)->setFocus();
  return false;
}

// ---- Lens Distortion ----

vLensDistortionPage::vLensDistortionPage(vLensDialog& sheet, vLensSettings& settings)
    : vPropertyPage(kTemplateId, "Lens Distortion"), sheet_(sheet), settings_(settings) {
  auto* manufacturer = WithId(new QCheckBox(tr("Calibrated by manufacturer"), this), kIdManufacturer);
  // Hidden, yet created all the same, because the exchange and UpdateControls address these
  // controls by id. The same holds for the point count and the plus and minus buttons.
  manufacturer->hide();
  auto* count = WithId(new QLabel(this), kIdPointCount);
  count->hide();

  auto* at = new QGroupBox(tr("At"), this);
  auto* atLayout = new QVBoxLayout(at);
  auto* radius = WithId(new QRadioButton(tr("Radius (mm)"), at), kIdRadius);
  auto* angle = WithId(new QRadioButton(tr("Angle (degrees)"), at), kIdAngle);
  atLayout->addWidget(radius);
  atLayout->addWidget(angle);

  auto* table = new QGridLayout;
  table->addWidget(at, 0, 0);
  table->addWidget(new QLabel(tr("Radial Distortion (micrometers)"), this), 0, 1);
  for (int row = 0; row < vLensSettings::kRows; ++row) {
    // Grid row 0 holds the headings, so table row 0 lands in grid row 1.
    table->addWidget(WithId(new QLineEdit(this), LeftId(row)), row + 1, 0);
    table->addWidget(WithId(new QLineEdit(this), RightId(row)), row + 1, 1);
  }
  auto* plus = PageButton(this, kIdPlus, "+");
  auto* minus = PageButton(this, kIdMinus, "-");
  plus->hide();
  minus->hide();
  auto* reset = PageButton(this, kIdReset, tr("Reset"));
  auto* calibrate = PageButton(this, kIdCalibrate, tr("Calibrate..."));
  auto* buttons = new QVBoxLayout;
  for (QWidget* button : {static_cast<QWidget*>(calibrate), static_cast<QWidget*>(reset),
                          static_cast<QWidget*>(plus), static_cast<QWidget*>(minus),
                          static_cast<QWidget*>(manufacturer), static_cast<QWidget*>(count)}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(table, 1);
  layout->addLayout(buttons);

  // The buttons carry the unit constants as their ids, so the id from a click can be stored as the
  // unit directly. idClicked answers to clicks alone; checking a button while showing the settings
  // does not start another reload.
  auto* units = new QButtonGroup(this);
  units->addButton(radius, vLensSettings::kRadius);
  units->addButton(angle, vLensSettings::kAngle);
  // The rows are shown again from the lens in the new unit.
  connect(units, &QButtonGroup::idClicked, this, [this](int unit) {
    settings_.unit = unit;
    settings_.LoadDistortion();
    Show();
  });
  connect(manufacturer, &QCheckBox::clicked, this, [this](bool checked) {
    settings_.manufacturer = checked ? 1 : 0;
    UpdateControls();
  });
  connect(plus, &QPushButton::clicked, this, [this] { OnStep(+1); });
  connect(minus, &QPushButton::clicked, this, [this] { OnStep(-1); });
  connect(reset, &QPushButton::clicked, this, [this] {
    // The reset reaches the lens at once, not at OK. Cancel has to undo it through Restore.
    settings_.ResetDistortion();
    Show();
  });
  connect(calibrate, &QPushButton::clicked, this, [this] { sheet_.Calibrate(); });
}

void vLensDistortionPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdManufacturer, settings_.manufacturer);
  dx.Radio({kIdRadius, kIdAngle}, settings_.unit);
  for (int row = 0; row < vLensSettings::kRows; ++row) {
    dx.Double(LeftId(row), settings_.left[static_cast<std::size_t>(row)]);
    dx.Double(RightId(row), settings_.right[static_cast<std::size_t>(row)]);
  }
}

bool vLensDistortionPage::OnSetActive() {
  // The table is loaded at every activation rather than once at the start, and it must be loaded
  // before Show copies the settings into the controls.
  settings_.LoadDistortion();
  Show();
  return true;
}

void vLensDistortionPage::Show() {
  UpdateData(false);
  UpdateControls();
}

void vLensDistortionPage::UpdateControls() {
  EnableControl(*this, kIdPlus, settings_.PointButtonsEnabled());
  EnableControl(*this, kIdMinus, settings_.PointButtonsEnabled());
  for (int row = 0; row < vLensSettings::kRows; ++row) {
    EnableControl(*this, LeftId(row), settings_.RowEnabled(row));
    EnableControl(*this, RightId(row), settings_.RowEnabled(row));
  }
  // The General page has a button with the same id, so the lookup starts at this page and not at
  // the sheet.
  EnableControl(*this, kIdCalibrate, settings_.CalibrateEnabled());
  SetStaticText(*this, kIdPointCount, settings_.PointCountText());
}

void vLensDistortionPage::OnStep(int delta) {
  // Typed values are taken in before the step, since Show then rewrites every row from the
  // settings.
  if (!UpdateData(true)) return;
  settings_.StepPoints(delta);
  Show();
}

// ---- The sheet ----

vLensDialog::vLensDialog(vLens& lens, vObjectEditHost& host, QWidget* parent, int startPage)
    : vPropertySheet(LoadText(kCaptionLensProperties), parent), settings_(lens), host_(host) {
  // The pages keep references to settings_, which is a member of the sheet and already constructed
  // at this point.
  AddPage(new vLensPage(*this, settings_));
  AddPage(new vLensDistortionPage(*this, settings_));
  SetStartPage(startPage);
}

vLensDialog::vLensDialog(const std::string& cameraName, vObjectEditHost& host, QWidget* parent)
    : vPropertySheet(LoadText(kCaptionLensProperties), parent), settings_(cameraName), host_(host) {
  // A new lens has no distortion table to edit yet: Lens() stays null until Finish commits the
  // settings.
  AddPage(new vLensPage(*this, settings_));
}

bool vLensDialog::Finish(int result) {
  // A refusal leaves the sheet open with nothing committed. Renaming "wide" to the taken name
  // "tele", for example, ends here with a message. Without an active page there is nothing to ask
  // and the commit goes ahead.
  if (vPropertyPage* page = ActivePage(); page && !page->OnKillActive()) return false;
  settings_.Commit(host_);
  done(result);
  return true;
}

void vLensDialog::OnOK() { Finish(kIdOk); }

void vLensDialog::Calibrate() { Finish(kIdCalibrate); }

void vLensDialog::OnCancel() {
  // Edits such as a reset may already be in the lens, so closing alone would not discard them.
  settings_.Restore();
  done(kIdCancel);
}

vLensDialogEnd RunLensDialog(vLens& lens, vObjectEditHost& host, QWidget* parent) {
  // The temporary sheet lives until the end of the full expression, hence through the whole modal
  // run.
  return LensDialogEnd(vLensDialog(lens, host, parent).RunModal());
}

vNewLens RunNewLensDialog(const std::string& cameraName, vObjectEditHost& host, QWidget* parent) {
  vLensDialog dialog(cameraName, host, parent);
  vNewLens made;
  made.end = LensDialogEnd(dialog.RunModal());
  // The lens is fetched while the dialog still exists, and only when it was committed. After a
  // cancel the caller finds null.
  if (made.end != vLensDialogEnd::kCancel) made.lens = dialog.Lens();
  return made;
}
