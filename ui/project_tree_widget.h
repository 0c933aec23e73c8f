#pragma once
// The project tree's window: a tree control over the project's contents
// (app/project_tree.h). It is refilled on the hints that change what it
// lists, on an edit of the model (hint 908) and on the idle pass after a
// change the image tools made: in place, texts and pictures only, while
// the same entities stand in the same places; otherwise rebuilt, keeping
// the branches that were open, the selection and the scroll position. A
// double-click opens an item's properties, a new selection selects the
// item in the photos, and Delete deletes the selected item's entity. An
// entity deleted by anyone, with or without a hint, is let go at once (its
// items stand for nothing until the next hint or idle pass fills the tree
// again).

#include <QTreeWidget>
#include <unordered_map>
#include <vector>

#include "app/command_target.h"
#include "app/document_view.h"
#include "app/project_tree.h"
#include "model/model_hooks.h"

class vDoc;
class vModelEntity;

class vProjectTreeWidget : public QTreeWidget,
                           public vDocumentView,
                           public vCommandTarget,
                           public vEntityDeletionSink {
  Q_OBJECT

 public:
  // The tree frame opens this size.
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 440;

  explicit vProjectTreeWidget(vDoc& doc, QWidget* parent = nullptr);
  ~vProjectTreeWidget() override;

  // The open tree, or null: only one exists at a time.
  static vProjectTreeWidget* Open();

  void FillTree();
  void OnUpdate(vDocumentView* sender, int hint, void* object) override;
  void EntityDeleted(const vModelEntity* entity) override;
  vModelEntity* SelectedEntity() const;
  // The entity an item stands for (null for a category).
  static vModelEntity* EntityOf(const QTreeWidgetItem* item);

  QSize sizeHint() const override { return QSize(kWidth, kHeight); }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AddItems(QTreeWidgetItem* parent, const std::vector<vTreeItem>& items);
  // Renews the items from the contents when they still list the same
  // entities in the same places; false (nothing changed) otherwise.
  bool RefreshInPlace();
  void OnSelectionChanged();
  void DeleteSelected();

  vDoc& doc_;
  vProjectTreeContents contents_;
  bool filling_ = false;
  // The rows that stand for each entity (a photo is listed under Images and
  // under its station).
  std::unordered_map<const vModelEntity*, std::vector<QTreeWidgetItem*>> rows_;
  // An entity listed here was deleted: the next hint fills the tree again.
  bool stale_ = false;
};
