/*
 * Shows a calibration grid's settings and lets the person change its name, spacing and plane. The
 * values pass between the controls and settings_ in DoDataExchange, and the grid is changed only
 * when OnOK commits settings_ through the host. The panel texts and the picture are filled once,
 * in OnInitDialog, and are display only.
 */
#include "dialogs/calibration_grid_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/control_id.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/grid_picture.h"
#include "dialogs/object_dialog.h"
#include "dialogs/picture.h"
#include "model/calibration_grid.h"

namespace {

constexpr int kIdName = 1163;
constexpr int kIdSpacing = 1440;
constexpr int kIdPlane = 1295;
constexpr int kIdPicture = 1471;
constexpr int kFirstPanelBitmap = 313;

}  // namespace

// Grid and host are taken by reference, and host_ is still used in OnOK, so the host has to
// outlive the dialog.
vCalibrationGridDialog::vCalibrationGridDialog(vCalibrationGrid& grid, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Calibration Grid", parent), settings_(grid), host_(host), picture_(new vGridPicture(this)) {
  WithId(picture_, kIdPicture);
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(tr("Name:"), this), 0, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdName), 0, 1);
  form->addWidget(new QLabel(tr("Measured Spacing:"), this), 1, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdSpacing), 1, 1);
  form->addWidget(new QLabel(tr("Global Plane:"), this), 2, 0);
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  FillPlaneList(*plane);
  form->addWidget(plane, 2, 1);

  auto* panels = new QGridLayout;
  panels->addWidget(new QLabel(tr("X Offset"), this), 0, 1);
  panels->addWidget(new QLabel(tr("Y Offset"), this), 0, 2);
  panels->addWidget(new QLabel(tr("Rotation"), this), 0, 3);
  for (int k = 0; k < vCalibrationGridSettings::kPanels; ++k) {
    // One number serves as both control id and picture id: panel 0 uses 313, panel 1 uses 314. A
    // picture that does not load is replaced by a text counted from 1.
    auto* bitmap = WithId(new QLabel(this), kFirstPanelBitmap + k);
    bitmap->setPixmap(LoadPicture(kFirstPanelBitmap + k));
    if (bitmap->pixmap().isNull()) bitmap->setText(tr("Panel %1").arg(k + 1));
    panels->addWidget(bitmap, k + 1, 0);
    for (int column = 0; column < 3; ++column) {
      auto* text = WithId(new QLabel(this), PanelTextId(k, column));
      text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      panels->addWidget(text, k + 1, column + 1);
    }
  }

  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(picture_, 1);
  left->addLayout(panels);
  auto* buttons = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
}

// Serves both directions: UpdateData(true) reads the controls into settings_.
void vCalibrationGridDialog::DoDataExchange(vDataExchange& dx) {
  dx.Double(kIdSpacing, settings_.measuredSpacing);
  dx.Text(kIdName, settings_.name);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
}

void vCalibrationGridDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  for (int k = 0; k < vCalibrationGridSettings::kPanels; ++k) {
    // panelTexts lies row by row like the control ids: panel 2, column 2 is entry 8 and control
    // 1557 + 8 = 1565.
    for (int column = 0; column < 3; ++column)
      SetStaticText(*this, PanelTextId(k, column), settings_.panelTexts[3 * k + column]);
  }
  const vCalibrationGrid& grid = settings_.Grid();
  picture_->gridKind = vCalibrationGrid::kCode;
  picture_->rows = grid.rowCount;
  picture_->columns = grid.columnCount;
  picture_->planeKind = grid.planeKind;
  picture_->update();
}

void vCalibrationGridDialog::OnOK() {
  if (!UpdateData(true)) return;
  // Anything but 0 means the settings were refused; the dialog stays open with the focus on the
  // name.
  if (settings_.Commit(host_) != 0) {
    FindControl<QWidget>(this, kIdName)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}
