/*
 * Lays out and runs the dialog for a station's measured and calculated coordinates and its
 * pictures. Opening it fills the calculated texts and the path list from the settings; OK reads
 * the measured texts back, has the settings commit them and closes only if both steps succeed. The
 * coordinate rows and the path shortening are free functions that do not need the dialog.
 */
#include "dialogs/camera_station_dialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "dialogs/control_id.h"
#include "dialogs/object_dialog.h"

namespace {

constexpr int kIdMeasured[] = {1022, 1024, 1026};
// Both arrays are indexed by axis, X, Y, Z. The calculated ids are not in rising order: Y is 1213
// and Z is 1212.
constexpr int kIdCalculated[] = {1211, 1213, 1212};
constexpr int kIdImages = 1139;
// What the list keeps free beside a path.
constexpr int kListMargin = 40;

}  // namespace

std::string CompactPath(const std::string& path, const QFontMetrics& font, int width) {
  const QString full = QString::fromStdString(path);
  if (font.horizontalAdvance(full) <= width) return path;
  // Either kind of separator is accepted, and the cut keeps it: "C:\photos\wall.jpg" becomes
  // "...\wall.jpg". The result is not measured again, so a long file name may still exceed the
  // width, and a path without a separator is returned whole.
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos) return path;
  return "..." + path.substr(cut);
}

// Takes four grid rows from `row` on, in columns 0 to 2.
void AddStationCoordinateRows(QGridLayout& form, QWidget* parent, int row) {
  form.addWidget(new QLabel(QObject::tr("Measured"), parent), row, 1);
  form.addWidget(new QLabel(QObject::tr("Calculated"), parent), row, 2);
  const char* axes[] = {"X", "Y", "Z"};
  for (int axis = 0; axis < 3; ++axis) {
    form.addWidget(new QLabel(QObject::tr(axes[axis]), parent), row + axis + 1, 0);
    form.addWidget(WithId(new QLineEdit(parent), kIdMeasured[axis]), row + axis + 1, 1);
    form.addWidget(WithId(new QLabel(parent), kIdCalculated[axis]), row + axis + 1, 2);
  }
}

vCameraStationDialog::vCameraStationDialog(vStation* station, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Camera Station", parent), settings_(station), host_(host) {
  auto* form = new QGridLayout;
  AddStationCoordinateRows(*form, this, 0);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(new QLabel(tr("Images:"), this));
  left->addWidget(WithId(new QListWidget(this), kIdImages), 1);
  auto* buttons = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
}

void vCameraStationDialog::DoDataExchange(vDataExchange& dx) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    dx.Text(kIdMeasured[axis], settings_.measured[axis], vCameraStationSettings::kMaxMeasuredLength);
  }
}

void vCameraStationDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  // The calculated texts are set here because DoDataExchange carries only the measured ones.
  for (std::size_t axis = 0; axis < 3; ++axis) SetStaticText(*this, kIdCalculated[axis], settings_.calculated[axis]);
  auto* images = FindControl<QListWidget>(this, kIdImages);
  images->clear();
  const QFontMetrics font(images->font());
  const int width = images->viewport()->width() - kListMargin;
  for (const std::string& path : settings_.PhotoPaths()) {
    images->addItem(QString::fromStdString(CompactPath(path, font, width)));
  }
}

// A text that cannot be read stops at the first test and a refused commit at the second; either
// way the dialog stays open with what was typed.
void vCameraStationDialog::OnOK() {
  if (!UpdateData(true)) return;
  if (!settings_.Commit(host_)) return;
  EndDialog(kIdOk);
}
