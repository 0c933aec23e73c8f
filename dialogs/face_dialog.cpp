/*
 * Shows one face's properties in a Qt dialog and passes the edits to settings_, which holds the
 * values until OK. The constructor builds the controls and OnInitDialog fills them. Rectangle,
 * object and material report to settings_ as soon as the person changes them, while the planes and
 * the other boxes are read through DoDataExchange. OnOK then commits everything to the host.
 */
#include "dialogs/face_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "dialogs/control_id.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/object_dialog.h"
#include "model/face_triangle.h"
#include "model/library_material.h"
#include "model/object.h"

namespace {

// These ids tie the widgets made in the constructor to the later lookups and the data exchange, so
// each must be given to its widget there.
constexpr int kIdRectangle = 1263;
constexpr int kIdPoints = 1341;
constexpr int kIdGlobalPlane = 1295;
constexpr int kIdLocalPlane = 1244;
constexpr int kIdObject = 1037;
constexpr int kIdMaterial = 1194;
constexpr int kIdParallel = 1240;
constexpr int kIdCoplanar = 1248;

}  // namespace

vFaceDialog::vFaceDialog(vFace& face, vObjectEditHost& host, QWidget* parent)
    : vDialog(kTemplateId, "Face", parent), settings_(face), host_(host) {
  auto* rectangle = WithId(new QCheckBox(tr("Rectangle"), this), kIdRectangle);
  auto* global = WithId(new QComboBox(this), kIdGlobalPlane);
  FillPlaneList(*global);
  // The local plane has always been hidden; its kind passes through.
  auto* local = WithId(new QComboBox(this), kIdLocalPlane);
  // Filled although it is never seen: DoDataExchange still goes through this box, and a combo box
  // without entries cannot hold an index.
  FillPlaneList(*local);
  auto* localLabel = new QLabel(tr("Local plane"), this);
  local->hide();
  localLabel->hide();
  auto* objects = WithId(new vNameComboBox(this), kIdObject);
  auto* materials = WithId(new vNameComboBox(this), kIdMaterial);

  auto* form = new QGridLayout;
  form->addWidget(rectangle, 0, 0);
  form->addWidget(WithId(new QLabel(this), kIdPoints), 0, 1);
  form->addWidget(new QLabel(tr("Global plane"), this), 1, 0);
  form->addWidget(global, 1, 1);
  form->addWidget(new QLabel(tr("Object"), this), 2, 0);
  form->addWidget(objects, 2, 1);
  form->addWidget(new QLabel(tr("Material"), this), 3, 0);
  form->addWidget(materials, 3, 1);
  form->addWidget(WithId(new QCheckBox(tr("Parallel to other faces"), this), kIdParallel), 4, 0, 1, 2);
  form->addWidget(WithId(new QCheckBox(tr("Coplanar with other faces"), this), kIdCoplanar), 5, 0, 1, 2);
  form->setRowStretch(6, 1);

  PlaceBesideButtonColumn(form, {{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}});

  // clicked, like activated below, comes from the person's action and not from setting the control
  // in code, so filling the dialog does not call back into settings_.
  connect(rectangle, &QCheckBox::clicked, this, [this](bool ticked) {
    settings_.SetRectangle(ticked ? 1 : 0);
  });
  // The entries' data is the record itself: two objects or materials may
  // share a name.
  connect(objects, &QComboBox::activated, this,
          [this, objects](int entry) { settings_.ChooseObject(objects->itemData(entry).toInt()); });
  connect(materials, &QComboBox::activated, this,
          [this, materials](int entry) { settings_.ChooseMaterial(materials->itemData(entry).toInt()); });
}

// Object and material are absent here because their handlers have already given the choice to
// settings_.
void vFaceDialog::DoDataExchange(vDataExchange& dx) {
  dx.ComboIndex(kIdGlobalPlane, settings_.globalPlaneEntry);
  dx.ComboIndex(kIdLocalPlane, settings_.localPlaneEntry);
  dx.Check(kIdCoplanar, settings_.coplanar);
  dx.Check(kIdParallel, settings_.parallel);
  dx.Check(kIdRectangle, settings_.rectangle);
}

void vFaceDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  SetStaticText(*this, kIdPoints, settings_.pointsText);
  FindControl<QWidget>(this, kIdRectangle)->setEnabled(settings_.RectangleEnabled());
  FindControl<QWidget>(this, kIdParallel)->setEnabled(settings_.ParallelEnabled());
  FindControl<QWidget>(this, kIdCoplanar)->setEnabled(settings_.CoplanarEnabled());

  auto* objects = FindControl<QComboBox>(this, kIdObject);
  const auto& objectList = settings_.Objects();
  for (int i = 0; i < static_cast<int>(objectList.size()); ++i) {
    // Each entry carries its position in Objects(), the number its handler passes to ChooseObject;
    // the third object carries 2.
    objects->addItem(QString::fromStdString(objectList[i]->name), i);
  }
  // Selected after the loop, since an index with no entry behind it would leave nothing selected.
  objects->setCurrentIndex(settings_.ObjectEntry());

  auto* materials = FindControl<QComboBox>(this, kIdMaterial);
  const auto& materialList = settings_.Materials();
  for (int i = 0; i < static_cast<int>(materialList.size()); ++i) {
    // The material list may hold a null, shown as a blank entry that keeps its own position like
    // the others.
    materials->addItem(QString::fromStdString(materialList[i] ? materialList[i]->name : " "), i);
  }
  materials->setCurrentIndex(settings_.MaterialEntry());
}

void vFaceDialog::OnOK() {
  // If the exchange fails, the dialog stays open and nothing is committed.
  if (!UpdateData(true)) return;
  settings_.Commit(host_);
  EndDialog(kIdOk);
}

bool RunFaceDialog(vPhotoFaceTriangle& triangle, vObjectEditHost& host, QWidget* parent) {
  // The dialog takes the face by reference, so a triangle without one is turned away first; the
  // caller sees the same false as after Cancel.
  if (!triangle.face) return false;
  return vFaceDialog(*triangle.face, host, parent).RunModal() == kIdOk;
}
