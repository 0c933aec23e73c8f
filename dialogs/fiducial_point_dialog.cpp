/*
 * Builds the window around a point magnifier and turns its buttons into calls on the settings,
 * which move or zoom the magnifier's state. After a change the magnifier is repainted, and the
 * "Verified" box is shown again if the change may have ticked it. The person's own click on that
 * box is read only on OK, just before the settings write position and state into the mark. Cancel
 * leaves the mark alone.
 */
#include "dialogs/fiducial_point_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/point_magnifier.h"

namespace {

constexpr int kIdMagnifier = 1191;
constexpr int kIdUp = 1186;
constexpr int kIdDown = 1188;
constexpr int kIdLeft = 1189;
constexpr int kIdRight = 1190;
constexpr int kIdZoomIn = 1236;
constexpr int kIdZoomOut = 1237;
constexpr int kIdVerified = 1438;

}  // namespace

// The magnifier must exist before the settings, which keep a reference to its state and fill it at
// once. Members are initialized in the order the class declares them, so magnifier_ has to stay
// declared ahead of settings_.
vFiducialPointDialog::vFiducialPointDialog(vFiducialMark& mark, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Corner/Fiducial Point", parent),
      magnifier_(WithId(new vPointMagnifier(this), kIdMagnifier)),
      settings_(mark, magnifier_->State()),
      host_(host) {
  auto* arrows = new QGridLayout;
  // Row and column lay the arrows out as a cross with an empty middle cell.
  const struct {
    int id;
    const char* text;
    QStyle::StandardPixmap icon;
    int row;
    int column;
  } moves[] = {{kIdUp, "Up", QStyle::SP_ArrowUp, 0, 1},
               {kIdLeft, "Left", QStyle::SP_ArrowLeft, 1, 0},
               {kIdRight, "Right", QStyle::SP_ArrowRight, 1, 2},
               {kIdDown, "Down", QStyle::SP_ArrowDown, 2, 1}};
  for (const auto& move : moves) {
    QPushButton* button = AddButton(move.id, QString());
    button->setIcon(style()->standardIcon(move.icon));
    // The buttons show only an icon, so the tooltip and the accessible name carry the word.
    button->setToolTip(tr(move.text));
    button->setAccessibleName(tr(move.text));
    arrows->addWidget(button, move.row, move.column);
  }
  auto* zoom = new QHBoxLayout;
  zoom->addWidget(AddButton(kIdZoomIn, tr("Zoom In")));
  zoom->addWidget(AddButton(kIdZoomOut, tr("Zoom Out")));

  auto* left = new QVBoxLayout;
  left->addWidget(magnifier_, 1);
  left->addLayout(arrows);
  left->addLayout(zoom);
  left->addWidget(WithId(new QCheckBox(tr("Verified"), this), kIdVerified));
  auto* buttons = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);

  // Only notes that a click placed the mark. The box is not ticked, but Commit will verify the
  // mark all the same.
  connect(magnifier_, &vPointMagnifier::Clicked, this, [this] { settings_.PlacedByClick(); });
}

void vFiducialPointDialog::DoDataExchange(vDataExchange& dx) { dx.Check(kIdVerified, settings_.verified); }

void vFiducialPointDialog::OnButton(int id) {
  switch (id) {
    // Image y grows downwards, so up is the negative step.
    case kIdUp: settings_.Nudge(0, -1); return Moved();
    case kIdDown: settings_.Nudge(0, 1); return Moved();
    case kIdLeft: settings_.Nudge(-1, 0); return Moved();
    case kIdRight: settings_.Nudge(1, 0); return Moved();
    case kIdZoomIn:
      if (settings_.ZoomIn()) Moved();
      return;
    case kIdZoomOut:
      // Repaints without Moved, which would set the box from settings_.verified. After a nudge
      // that is still 1, even if the person has since cleared the box, and zooming out would tick
      // it again.
      if (settings_.ZoomOut()) magnifier_->update();
      return;
    default: vDialog::OnButton(id);
  }
}

void vFiducialPointDialog::Moved() {
  magnifier_->update();
  // Only the box is shown again: the rest of the dialog has nothing to show.
  if (auto* box = FindControl<QCheckBox>(this, kIdVerified)) box->setChecked(settings_.verified != 0);
}

void vFiducialPointDialog::OnOK() {
  // Must come before Commit, since this is where a tick set or cleared by hand reaches the
  // settings. If the exchange fails, the dialog stays open and the mark is unchanged.
  if (!UpdateData(true)) return;
  settings_.Commit(host_);
  EndDialog(kIdOk);
}
