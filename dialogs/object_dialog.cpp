/*
 * Edits an object's settings, or those of one yet to be made, through a copy held in settings_.
 * OnInitDialog fills the two name lists and DoDataExchange moves the other fields between
 * settings_ and the controls. On OK the controls are read back, blank list entries become empty
 * names, and only then does Commit apply the settings through the host. A refusal at either step
 * leaves the dialog open.
 */
#include "dialogs/object_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/control_id.h"
#include "dialogs/name_combo_box.h"

namespace {

constexpr int kIdName = 1163;
constexpr int kIdParent = 1000;
constexpr int kIdSameX = 1277;
constexpr int kIdSameY = 1278;
constexpr int kIdSameZ = 1279;
constexpr int kIdMoving = 1164;
constexpr int kIdExport = 1392;
constexpr int kIdDxfLayer = 1437;
constexpr int kIdArea = 1573;
constexpr int kIdShow3D = 1646;
constexpr int kIdMaterial = 1194;

constexpr int kMaxDxfLayer = 9999;

}  // namespace

// The blank is a single space sorted in with the names, and the order is by bytes, so "Zinc" comes
// before "brick". An empty or unlisted selection lands on the blank: with "wall" and "brick"
// listed, "stone" selects entry 0.
void FillNameList(QComboBox& list, std::vector<std::string> names, const std::string& selected) {
  names.push_back(" ");
  std::sort(names.begin(), names.end());
  list.clear();
  for (const std::string& name : names) list.addItem(QString::fromStdString(name));
  const int at = list.findText(QString::fromStdString(selected.empty() ? " " : selected), Qt::MatchExactly);
  list.setCurrentIndex(at >= 0 ? at : list.findText(" ", Qt::MatchExactly));
}

// Undoes the blank entry of FillNameList, so both must use the same single space.
std::string ListedName(const std::string& entry) { return entry == " " ? std::string() : entry; }

// Does nothing when no label has the id.
void SetStaticText(QWidget& root, int id, const std::string& text) {
  if (auto* label = FindControl<QLabel>(&root, id)) label->setText(QString::fromStdString(text));
}

// A null object goes on to settings_, which OnInitDialog asks again to tell a new object from an
// existing one. The host is kept by reference and must outlive the dialog.
vObjectDialog::vObjectDialog(vObject* object, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Object", parent), settings_(object), host_(host) {
  auto* form = new QGridLayout;
  form->addWidget(new QLabel(tr("Name:"), this), 0, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdName), 0, 1);
  form->addWidget(new QLabel(tr("Parent:"), this), 1, 0);
  form->addWidget(WithId(new vNameComboBox(this), kIdParent), 1, 1);
  // The axis and moving boxes have always been hidden; the axis flags still
  // pass through them unchanged.
  for (auto [id, text] : {std::pair{kIdSameX, "X Axis same as parent"}, std::pair{kIdSameY, "Y Axis same as parent"},
                          std::pair{kIdSameZ, "Z Axis same as parent"}, std::pair{kIdMoving, "Moving"}}) {
    // The axis boxes must exist although nobody sees them, because DoDataExchange reads and writes
    // them by id.
    auto* box = WithId(new QCheckBox(tr(text), this), id);
    box->hide();
  }
  form->addWidget(WithId(new QCheckBox(tr("Export"), this), kIdExport), 2, 1);
  form->addWidget(new QLabel(tr("DXF Layer:"), this), 3, 0);
  form->addWidget(WithId(new QLineEdit(this), kIdDxfLayer), 3, 1);
  form->addWidget(new QLabel(tr("Area:"), this), 4, 0);
  form->addWidget(WithId(new QLabel(this), kIdArea), 4, 1);
  form->addWidget(WithId(new QCheckBox(tr("Show in 3D Preview Window"), this), kIdShow3D), 5, 1);
  form->addWidget(new QLabel(tr("Default Material:"), this), 6, 0);
  form->addWidget(WithId(new vNameComboBox(this), kIdMaterial), 6, 1);

  auto* buttons = AddButtonColumn({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});
  buttons->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(form, 1);
  layout->addLayout(buttons);
}

// Runs in both directions: settings to controls, and back when saving.
void vObjectDialog::DoDataExchange(vDataExchange& dx) {
  dx.Text(kIdName, settings_.name);
  dx.Check(kIdSameX, settings_.sameAsParentX);
  dx.Check(kIdSameY, settings_.sameAsParentY);
  dx.Check(kIdSameZ, settings_.sameAsParentZ);
  dx.Check(kIdExport, settings_.exportFlag);
  dx.Int(kIdDxfLayer, settings_.dxfLayer);
  // Checks the number the line above has just read, so it must follow it; 9999 passes and 10000 is
  // refused with a message.
  dx.IntRange(kIdDxfLayer, settings_.dxfLayer, 0, kMaxDxfLayer);
  dx.Check(kIdShow3D, settings_.showIn3D);
  // Only saving goes through here, as FillNameList makes the selection on opening. There an empty
  // name has to select the single-space entry, which a plain text exchange would not know.
  if (dx.IsSaving()) {
    dx.Text(kIdParent, settings_.parentName);
    dx.Text(kIdMaterial, settings_.materialName);
    settings_.parentName = ListedName(settings_.parentName);
    settings_.materialName = ListedName(settings_.materialName);
  }
}

void vObjectDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdArea, settings_.areaText);
  // The candidates leave out the object itself and its descendants, so no choice can close a loop
  // of parents.
  FillNameList(*FindControl<QComboBox>(this, kIdParent), ParentCandidateNames(ProjectObjects(), settings_.Object()),
               settings_.parentName);
  FillNameList(*FindControl<QComboBox>(this, kIdMaterial), LibraryMaterialNames(), settings_.materialName);
  // A new object starts at its name, which must not be one already used.
  if (!settings_.Object()) FindControl<QWidget>(this, kIdName)->setFocus();
}

void vObjectDialog::OnOK() {
  if (!UpdateData(true)) return;
  // A nonzero result means the settings were refused, for instance for a name already used, so the
  // person is sent back to the name field.
  if (settings_.Commit(host_) != 0) {
    FindControl<QWidget>(this, kIdName)->setFocus();
    return;
  }
  EndDialog(kIdOk);
}
