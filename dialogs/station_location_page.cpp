/*
 * Lays out the page's controls and passes values between them and settings_, which holds the
 * station and the texts. Measured coordinates travel both ways through UpdateData, while
 * calculated ones and the target point are written to labels. Picking a number or making a station
 * changes settings_ first, and Show then redraws from it.
 */
#include "dialogs/station_location_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "dialogs/camera_station_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/object_dialog.h"

namespace {

constexpr int kIdNumber = 1013;
constexpr int kIdNew = 1325;
constexpr int kIdMeasured[] = {1022, 1024, 1026};
// In the order X, Y, Z; the ids do not ascend, so they cannot be counted up from the first.
constexpr int kIdCalculated[] = {1211, 1213, 1212};
constexpr int kIdTarget[] = {1214, 1215, 1216};

}  // namespace

vStationLocationPage::vStationLocationPage(vPhoto& photo, vObjectEditHost& host)
    : vPropertyPage(kTemplateId, "Station Location"), host_(host), settings_(photo),
      numbers_(WithId(new QComboBox(this), kIdNumber)) {
  auto* form = new QGridLayout(this);
  form->addWidget(new QLabel(tr("Number:"), this), 0, 0);
  form->addWidget(numbers_, 0, 1);
  auto* add = WithId(new QPushButton(tr("New..."), this), kIdNew);
  // Otherwise Enter in a field of the sheet could press this button.
  add->setAutoDefault(false);
  form->addWidget(add, 0, 2);
  // The rows start at 1 and have to end before row 5, where the target point begins.
  AddStationCoordinateRows(*form, this, 1);
  const char* axes[] = {"X", "Y", "Z"};
  form->addWidget(new QLabel(tr("Camera Target Point:"), this), 5, 0, 1, 3);
  for (int axis = 0; axis < 3; ++axis) {
    form->addWidget(new QLabel(tr(axes[axis]), this), axis + 6, 0);
    form->addWidget(WithId(new QLabel(this), kIdTarget[axis]), axis + 6, 1);
  }
  form->setRowStretch(9, 1);

  // activated is sent for a person's pick and not for changes made in code, so refilling the list
  // does not choose a station.
  connect(numbers_, &QComboBox::activated, this, [this](int entry) {
    settings_.ChooseNumber(numbers_->itemText(entry).toStdString());
    Show();
  });
  connect(add, &QPushButton::clicked, this, &vStationLocationPage::OnNewStation);
}

void vStationLocationPage::DoDataExchange(vDataExchange& dx) {
  for (std::size_t axis = 0; axis < 3; ++axis) dx.Text(kIdMeasured[axis], settings_.measured[axis]);
}

// Load comes first: the labels, the fields and the list's current entry are all read from
// settings_.
void vStationLocationPage::OnInitDialog() {
  settings_.Load();
  for (std::size_t axis = 0; axis < 3; ++axis) SetStaticText(*this, kIdTarget[axis], settings_.target[axis]);
  Show();
  FillNumbers();
}

void vStationLocationPage::Show() {
  UpdateData(false);
  for (std::size_t axis = 0; axis < 3; ++axis) SetStaticText(*this, kIdCalculated[axis], settings_.calculated[axis]);
}

void vStationLocationPage::FillNumbers() {
  std::vector<std::string> numbers = StationNumbers();
  // Sorted as text, as the list has always been.
  std::sort(numbers.begin(), numbers.end());
  numbers_->clear();
  for (const std::string& number : numbers) numbers_->addItem(QString::fromStdString(number));
  // Qt makes the first added entry current by itself. Without a station findText gives -1, which
  // clears that choice again.
  numbers_->setCurrentIndex(numbers_->findText(QString::fromStdString(settings_.StationNumber()), Qt::MatchExactly));
}

void vStationLocationPage::OnNewStation() {
  vCameraStationDialog dialog(nullptr, host_, this);
  if (dialog.RunModal() != kIdOk || !dialog.Station()) return;
  settings_.TakeNewStation(*dialog.Station());
  Show();
  // The list was filled before this station existed, so it is rebuilt to hold and select the new
  // number.
  FillNumbers();
}
