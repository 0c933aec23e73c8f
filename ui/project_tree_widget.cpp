/*
 * Shows the document's contents as a tree and keeps the rows in step with the model. Document
 * hints lead to FillTree, which renews the rows in place when the structure is unchanged and
 * otherwise rebuilds them, restoring open branches, current item and scroll position. Between
 * hints, EntityDeleted detaches rows from entities that go away and marks the tree stale.
 * Selecting, double-clicking and deleting act on the entity pointer stored in each row.
 */
#include "ui/project_tree_widget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <set>

#include "app/command_ids.h"
#include "app/document.h"
#include "ui/tool_pictures.h"
#include "model/model_entity.h"

namespace {

vProjectTreeWidget* g_openTree = nullptr;

// An item's place that outlives a rebuild: its category's text and the
// entity it stands for (compared, never followed).
using ItemKey = std::pair<QString, const void*>;

// The category is part of the key so that one entity listed under two categories gives two
// different keys. The item must not be null.
ItemKey KeyOf(const QTreeWidgetItem* item) {
  const QTreeWidgetItem* top = item;
  while (top->parent()) top = top->parent();
  return {top->text(0), vProjectTreeWidget::EntityOf(item)};
}

// An entity whose text or picture changed still has the same shape, as Renew can update those. A
// different entity, order or number of children does not.
bool SameShape(const QTreeWidgetItem* row, const vTreeItem& item) {
  if (vProjectTreeWidget::EntityOf(row) != item.entity) return false;
  // Categories are known by their texts.
  if (!item.entity && row->text(0) != QString::fromStdString(item.text)) return false;
  // Equal counts keep the index into item.children valid, both in the loop below and later in
  // Renew.
  if (row->childCount() != static_cast<int>(item.children.size())) return false;
  for (int i = 0; i < row->childCount(); ++i) {
    if (!SameShape(row->child(i), item.children[i])) return false;
  }
  return true;
}

void Renew(QTreeWidgetItem* row, const vTreeItem& item) {
  const QString text = QString::fromStdString(item.text);
  if (row->text(0) != text) row->setText(0, text);
  row->setIcon(0, TreeIcon(item.image));
  for (int i = 0; i < row->childCount(); ++i) Renew(row->child(i), item.children[i]);
}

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
  AddEntityDeletionSink(this);
  FillTree();
}

vProjectTreeWidget::~vProjectTreeWidget() {
  RemoveEntityDeletionSink(this);
  doc_.RemoveView(this);
  // A newer tree may have taken the pointer since, and then it must stay.
  if (g_openTree == this) g_openTree = nullptr;
}

void vProjectTreeWidget::FillTree() {
  stale_ = false;
  contents_.Fill(doc_, doc_.ChangeCount());
  // When the rows are kept, rows_ stays valid too, since each row still stands for the same
  // entity. A row emptied by EntityDeleted does not match an item that has an entity, so it leads
  // to a rebuild.
  if (RefreshInPlace()) return;
  // The branches the person opened and the item chosen stay so where they
  // still exist.
  std::set<ItemKey> expanded;
  std::set<ItemKey> selected;
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    if ((*it)->isExpanded()) expanded.insert(KeyOf(*it));
  }
  const QTreeWidgetItem* current = currentItem();
  if (current) selected.insert(KeyOf(current));
  // The item Qt makes current at first is not chosen by the person: it
  // stays unselected.
  const bool chosen = current && current->isSelected();
  const int scrolled = verticalScrollBar()->value();

  // Clearing and setting the current item can emit selection signals. The flag keeps
  // OnSelectionChanged from passing them to the document as the person's choice.
  filling_ = true;
  clear();
  // clear() has deleted the rows, so the pointers kept here would dangle.
  rows_.clear();
  AddItems(nullptr, contents_.Roots());
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    const ItemKey key = KeyOf(*it);
    if (expanded.count(key)) (*it)->setExpanded(true);
    if (selected.count(key)) {
      setCurrentItem(*it, 0, chosen ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    }
  }
  // Comes last, because opening branches and setting the current item can move the scroll
  // position.
  verticalScrollBar()->setValue(scrolled);
  filling_ = false;
}

// All the roots are compared before any row is touched, so a false result leaves the tree as it
// was for FillTree to record.
bool vProjectTreeWidget::RefreshInPlace() {
  const std::vector<vTreeItem>& roots = contents_.Roots();
  if (topLevelItemCount() != static_cast<int>(roots.size())) return false;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    if (!SameShape(topLevelItem(i), roots[i])) return false;
  }
  for (int i = 0; i < topLevelItemCount(); ++i) Renew(topLevelItem(i), roots[i]);
  return true;
}

void vProjectTreeWidget::AddItems(QTreeWidgetItem* parent, const std::vector<vTreeItem>& items) {
  for (const vTreeItem& item : items) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    row->setText(0, QString::fromStdString(item.text));
    row->setIcon(0, TreeIcon(item.image));
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(item.entity)));
    // An entity may have several rows, and EntityDeleted needs to reach each of them.
    if (item.entity) rows_[item.entity].push_back(row);
    AddItems(row, item.children);
  }
}

vModelEntity* vProjectTreeWidget::EntityOf(const QTreeWidgetItem* item) {
  return item ? static_cast<vModelEntity*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

vModelEntity* vProjectTreeWidget::SelectedEntity() const { return EntityOf(currentItem()); }

void vProjectTreeWidget::OnUpdate(vDocumentView* /*sender*/, int hint, void* /*object*/) {
  // A stale tree is refilled on the next hint of whatever kind, even one that contents_ would
  // ignore.
  if (stale_ || contents_.FillsOn(hint, doc_.ChangeCount())) FillTree();
}

void vProjectTreeWidget::EntityDeleted(const vModelEntity* entity) {
  const auto found = rows_.find(entity);
  if (found == rows_.end()) return;
  // Not rebuilt here: the deletion may be one of many (a project closing)
  // and the model half way through it. The rows only stop pointing at it.
  for (QTreeWidgetItem* row : found->second) row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(nullptr));
  // The address may be reused by a later entity, so the entry must not remain. The pointer serves
  // only as a key here.
  rows_.erase(found);
  stale_ = true;
}

void vProjectTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  // A row with an entity opens its properties and skips Qt's own handling, which would open or
  // close the branch. Categories and blank space give null and go to Qt.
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
  // Choosing a category passes a null entity on to SelectTreeEntity.
  if (filling_) return;
  SelectTreeEntity(doc_, SelectedEntity());
}

void vProjectTreeWidget::DeleteSelected() {
  vModelEntity* entity = SelectedEntity();
  // Returning before the wait cursor is set keeps the set and restore calls paired.
  if (!entity) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The tree is rebuilt by the hint the deletion sends.
  DeleteTreeEntity(doc_, entity);
  QApplication::restoreOverrideCursor();
}
