/*
 * Builds the lens page's controls and keeps them in step with a settings object that holds the
 * picked records and decides which picks count. On opening, the settings load the photo's values,
 * the controls are filled from them, and then both lists are built and their selection set. Picks
 * in the lists go straight to the settings as record pointers, while the check boxes, plane and
 * projection travel through DoDataExchange. The handlers here change the settings only; it is the
 * settings' Apply that stores the page's values in the photo.
 */
#include "dialogs/camera_lens_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/update_hints.h"
#include "dialogs/control_id.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/image_properties_dialog.h"
#include "dialogs/lens_dialog.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/object_dialog.h"
#include "dialogs/object_edit_host.h"
#include "model/camera.h"
#include "model/lens.h"

namespace {

constexpr int kIdUse = 1638;
constexpr int kIdCameraList = 1227;
constexpr int kIdLensList = 1011;
constexpr int kIdNewLens = 1324;
constexpr int kIdEstimate = 1018;
constexpr int kIdPlane = 1562;
constexpr int kIdStatus = 1622;
constexpr int kIdCropped = 1009;
constexpr int kIdPerspective = 1561;
constexpr int kIdOrtho = 1560;
constexpr int kIdCameraLabel = 1563;
constexpr int kIdLensLabel = 1564;
constexpr int kIdPlaneLabel = 1565;

// A sorted list of records by name, with a blank entry first; each entry
// carries its record.
template <typename Record>
void FillRecordList(QComboBox& list, const vLinkedList<Record>& records) {
  std::vector<std::pair<QString, Record*>> entries;
  for (Record* record : records) entries.emplace_back(QString::fromStdString(record->name), record);
  // The sort is stable, so records that share a name keep the order they have in the library list.
  // The comparison is by character code, which puts capitals before small letters.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  list.clear();
  // The blank entry carries a null pointer, which the settings take as "no lens" or "no camera".
  list.addItem(QString(), QVariant::fromValue(static_cast<void*>(nullptr)));
  for (const auto& [name, record] : entries) list.addItem(name, QVariant::fromValue(static_cast<void*>(record)));
}

// The item holds a bare void pointer, so Record must be the type the list was filled with; nothing
// checks the cast. An entry without data gives null.
template <typename Record>
Record* EntryRecord(const QComboBox& list, int entry) {
  return static_cast<Record*>(list.itemData(entry).value<void*>());
}

// The entry of the record; else the first whose text begins with the name.
void SelectRecord(QComboBox& list, const void* record, const std::string& name) {
  // The pointer is tried first because several records may share a name. The text match is a
  // fallback by prefix: with no entry "wide", the name "wide" would settle on "wide angle". No
  // match gives -1, which leaves nothing selected.
  if (record) {
    const int at = list.findData(QVariant::fromValue(const_cast<void*>(record)));
    if (at >= 0) return list.setCurrentIndex(at);
  }
  list.setCurrentIndex(list.findText(QString::fromStdString(name), Qt::MatchStartsWith));
}

}  // namespace

vCameraLensPage::vCameraLensPage(vImagePropertiesDialog& sheet, vPhoto& photo, vObjectEditHost& host)
    : vPropertyPage(kTemplateId, "Camera Lens"), sheet_(sheet), host_(host), settings_(photo),
      cameras_(WithId(new vNameComboBox(this), kIdCameraList)), lenses_(WithId(new vNameComboBox(this), kIdLensList)) {
  for (QComboBox* list : {cameras_, lenses_}) list->setMinimumContentsLength(20);
  auto* form = new QGridLayout(this);
  form->addWidget(WithId(new QCheckBox(tr("Use this photo when calculating 3D"), this), kIdUse), 0, 0, 1, 3);
  form->addWidget(WithId(new QLabel(tr("Camera Type:"), this), kIdCameraLabel), 1, 0);
  form->addWidget(cameras_, 1, 1);
  form->addWidget(WithId(new QLabel(tr("Camera/Lens:"), this), kIdLensLabel), 2, 0);
  form->addWidget(lenses_, 2, 1);
  auto* newLens = WithId(new QPushButton(tr("New..."), this), kIdNewLens);
  // Inside a dialog a push button is auto-default, so Enter could open the new lens dialog instead
  // of pressing OK.
  newLens->setAutoDefault(false);
  form->addWidget(newLens, 2, 2);
  auto* estimate = WithId(new QLabel(this), kIdEstimate);
  estimate->setWordWrap(true);
  form->addWidget(estimate, 3, 0, 1, 3);
  form->addWidget(WithId(new QLabel(tr("Plane:"), this), kIdPlaneLabel), 4, 0);
  auto* plane = WithId(new QComboBox(this), kIdPlane);
  // The plane is exchanged as an index into this list, so the list must be filled before the
  // settings are first shown.
  FillPlaneList(*plane);
  form->addWidget(plane, 4, 1);
  form->addWidget(WithId(new QLabel(tr("3D Status"), this), kIdStatus), 5, 0, 1, 3);
  form->setRowStretch(6, 1);
  // Kept hidden: the page carries the photo's values through unchanged.
  WithId(new QCheckBox(tr("Cropped"), this), kIdCropped)->hide();
  auto* perspective = WithId(new QRadioButton(tr("Perspective - Camera"), this), kIdPerspective);
  auto* ortho = WithId(new QRadioButton(tr("Ortho - Scanned Drawing"), this), kIdOrtho);
  perspective->hide();
  ortho->hide();

  // The activated signal comes from the user's picks only, so selecting an entry from code does
  // not run these handlers again. A picked lens brings its own camera, so the camera list is
  // selected and enabled or disabled anew.
  connect(lenses_, &QComboBox::activated, this, [this](int entry) {
    settings_.ChooseLens(EntryRecord<vLens>(*lenses_, entry));
    SelectCamera();
  });
  connect(cameras_, &QComboBox::activated, this,
          [this](int entry) { settings_.ChooseCamera(EntryRecord<vCamera>(*cameras_, entry)); });
  for (QRadioButton* radio : {perspective, ortho}) {
    connect(radio, &QRadioButton::clicked, this, [this] {
      // The visibility is decided from settings_.projection, not from the buttons, so the click
      // has to be read into the settings first.
      UpdateData(true);
      ShowControlsForProjection();
    });
  }
  connect(newLens, &QPushButton::clicked, this, &vCameraLensPage::OnNewLens);
}

void vCameraLensPage::DoDataExchange(vDataExchange& dx) {
  dx.Check(kIdUse, settings_.useFlag);
  dx.ComboIndex(kIdPlane, settings_.planeEntry);
  dx.Check(kIdCropped, settings_.cropped);
  // The order of the ids is the stored value: perspective is 0 and ortho is 1.
  dx.Radio({kIdPerspective, kIdOrtho}, settings_.projection);
}

void vCameraLensPage::OnInitDialog() {
  // Load comes first, since everything below shows what it put into the settings. It also marks
  // the page as shown, without which Apply would write nothing.
  settings_.Load();
  UpdateData(false);
  SetStaticText(*this, kIdEstimate, settings_.estimateText);
  SetStaticText(*this, kIdStatus, settings_.statusText);
  ShowControlsForProjection();
  FillCameraList();
  FillLensList();
}

void vCameraLensPage::FillCameraList() {
  FillRecordList(*cameras_, g_cameras);
  SelectCamera();
}

void vCameraLensPage::SelectCamera() {
  // The name is passed along for the case where a lens names a camera but no record was found for
  // it.
  SelectRecord(*cameras_, settings_.Camera(), settings_.cameraName);
  cameras_->setEnabled(settings_.CameraListEnabled());
}

void vCameraLensPage::FillLensList() {
  FillRecordList(*lenses_, g_lenses);
  SelectRecord(*lenses_, settings_.Lens(), settings_.lensName);
  // Without a lens the blank entry at index 0 is selected outright, whatever the prefix match
  // found.
  if (!settings_.Lens()) lenses_->setCurrentIndex(0);
  SelectCamera();
}

void vCameraLensPage::ShowControlsForProjection() {
  const bool perspective = settings_.projection == 0;
  for (int id : {kIdCameraList, kIdCameraLabel, kIdLensList, kIdLensLabel, kIdNewLens, kIdEstimate}) {
    FindControl<QWidget>(this, id)->setVisible(perspective);
  }
  for (int id : {kIdPlane, kIdPlaneLabel}) FindControl<QWidget>(this, id)->setVisible(!perspective);
}

void vCameraLensPage::OnNewLens() {
  if (!UpdateData(true)) return;
  const vNewLens made = RunNewLensDialog(settings_.cameraName, host_, this);
  if (made.lens) {
    // The settings must take the lens before the list is rebuilt, because the rebuild selects
    // whatever lens they hold.
    settings_.TakeNewLens(made.lens);
    FillLensList();
    host_.SendHint(kHintCameraChanged);
  }
  // This is tested apart from the lens, so the sheet ends for a calibration whether or not a new
  // lens came back.
  if (made.end == vLensDialogEnd::kCalibrate) sheet_.EndForCalibration();
}
