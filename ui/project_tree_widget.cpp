#include "ui/project_tree_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/command_ids.h"
#include "app/document.h"
#include "ui/tool_pictures.h"
#include "model/model_entity.h"

namespace {

vProjectTreeWidget* g_openTree = nullptr;

}  // namespace

vProjectTreeWidget* vProjectTreeWidget::Open() { return g_openTree; }

vProjectTreeWidget::vProjectTreeWidget(vDoc& doc, QWidget* parent) : QTreeWidget(parent), doc_(doc) {
  g_openTree = this;
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setIconSize(QSize(16, 16));
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &vProjectTreeWidget::OnSelectionChanged);
  OnCommand(kCmdDelete, [this] { DeleteSelected(); });
  doc_.AddView(this);
  FillTree();
}

vProjectTreeWidget::~vProjectTreeWidget() {
  doc_.RemoveView(this);
  if (g_openTree == this) g_openTree = nullptr;
}

void vProjectTreeWidget::FillTree() {
  filling_ = true;
  clear();
  contents_.Fill(doc_);
  AddItems(nullptr, contents_.Roots());
  filling_ = false;
}

void vProjectTreeWidget::AddItems(QTreeWidgetItem* parent, const std::vector<vTreeItem>& items) {
  for (const vTreeItem& item : items) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    row->setText(0, QString::fromStdString(item.text));
    row->setIcon(0, TreeIcon(item.image));
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.entity)));
    AddItems(row, item.children);
  }
}

vModelEntity* vProjectTreeWidget::EntityOf(const QTreeWidgetItem* item) {
  return item ? static_cast<vModelEntity*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

vModelEntity* vProjectTreeWidget::SelectedEntity() const { return EntityOf(currentItem()); }

void vProjectTreeWidget::OnUpdate(vDocumentView* /*sender*/, int hint, void* /*object*/) {
  if (vProjectTreeContents::RebuildsOnHint(hint)) FillTree();
}

void vProjectTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (vModelEntity* entity = EntityOf(item)) {
    entity->ShowProperties();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

void vProjectTreeWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    DeleteSelected();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void vProjectTreeWidget::OnSelectionChanged() {
  if (filling_) return;
  SelectTreeEntity(doc_, SelectedEntity());
}

void vProjectTreeWidget::DeleteSelected() {
  vModelEntity* entity = SelectedEntity();
  if (!entity) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The tree is rebuilt by the hint the deletion sends.
  DeleteTreeEntity(doc_, entity);
  QApplication::restoreOverrideCursor();
}
