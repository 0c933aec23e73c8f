/*
 * Lists the project's objects and shows the point's coordinates in the selected one, as text
 * fields or as a pickable grid. A selection change drives everything: the fields are read for the
 * old object, the settings commit it and load the new one, and the controls are then refilled.
 * Initial selection and leaving the page go through that same path.
 */
#include "dialogs/point_object_page.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QListWidget>

#include "dialogs/control_id.h"
#include "dialogs/coordinate_group.h"
#include "dialogs/grid_picture.h"
#include "model/grid.h"
#include "model/object.h"

namespace {

constexpr int kIdObjects = 1405;
constexpr int kIdGridPicture = 1471;
constexpr int kIdLocalGroup = 1472;

// The item data holds a vObject* stored as void*, so it has to be read back as exactly that type.
// No item gives null, which means no selection.
vObject* ObjectOf(const QListWidgetItem* item) {
  return item ? static_cast<vObject*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

}  // namespace

vPointObjectsConstraintsPage::vPointObjectsConstraintsPage(vPoint* point, QWidget* parent)
    : vPropertyPage(kTemplateId, "Object", parent),
      settings_(point),
      list_(WithId(new QListWidget(this), kIdObjects)),
      picture_(WithId(new vGridPicture(this), kIdGridPicture)) {
  picture_->picking = true;
  picture_->showCaptions = false;
  auto* group = WithId(MakeCoordinateGroup(tr("Object Local Coordinates"), this), kIdLocalGroup);
  coordinates_ = group;

  auto* right = new QVBoxLayout;
  right->addWidget(picture_, 1);
  right->addWidget(group);
  right->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(right, 1);
  connect(list_, &QListWidget::currentItemChanged, this, [this] { OnObjectSelChange(); });
  connect(picture_, &vGridPicture::LatticePointPicked, this, [this] {
    // A pick only updates the settings; the model is written when they next commit, on a selection
    // change or on leaving the page.
    settings_.column = picture_->pickedColumn;
    settings_.row = picture_->pickedRow;
  });
}

void vPointObjectsConstraintsPage::DoDataExchange(vDataExchange& dx) {
  // The text fields belong to plain objects only, so for a grid or no selection nothing is
  // exchanged.
  if (settings_.SelectedKind() != vObject::kCode) return;
  ExchangeCoordinates(dx, settings_.measured, settings_.calculated);
}

void vPointObjectsConstraintsPage::OnInitDialog() {
  vPropertyPage::OnInitDialog();
  {
    // Keeps the list from reporting a current item while it is half filled; signals resume at the
    // end of this block.
    const QSignalBlocker quiet(list_);
    for (const vPointObjectSettings::vEntry& entry : settings_.Entries()) {
      auto* item = new QListWidgetItem(QString::fromStdString(entry.name), list_);
      item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(entry.object)));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(entry.member ? Qt::Checked : Qt::Unchecked);
    }
  }
  // Both stay hidden when the point belongs to no object, as nothing is selected then.
  picture_->hide();
  coordinates_->hide();
  // Selected with the list's signals on, so the object's coordinates show.
  if (vObject* first = settings_.FirstObject()) SelectObject(first);
}

void vPointObjectsConstraintsPage::SelectObject(vObject* object) {
  for (int i = 0; i < list_->count(); ++i) {
    if (ObjectOf(list_->item(i)) == object) {
      list_->setCurrentRow(i);
      return;
    }
  }
}

void vPointObjectsConstraintsPage::OnObjectSelChange() {
  // Must run before Select, while the settings still refer to the previous object; otherwise its
  // typed text would miss the commit.
  UpdateData(true);
  settings_.Select(ObjectOf(list_->currentItem()));
  const int kind = settings_.SelectedKind();
  picture_->setVisible(kind == vGrid::kCode || kind == 10);
  coordinates_->setVisible(kind == vObject::kCode);
  if (auto* grid = dynamic_cast<vGrid*>(settings_.Selected())) {
    picture_->gridKind = kind;
    picture_->rows = grid->rowCount;
    picture_->columns = grid->columnCount;
    picture_->planeKind = grid->planeKind;
    picture_->pickedColumn = settings_.column;
    picture_->pickedRow = settings_.row;
    picture_->update();
  }
  // Runs last, so the fields are filled from the newly selected object's values.
  UpdateData(false);
}

bool vPointObjectsConstraintsPage::OnKillActive() {
  // Selecting the current object again commits its pending edits and reloads it.
  OnObjectSelChange();
  return true;
}
