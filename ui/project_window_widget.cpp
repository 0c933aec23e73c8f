#include "ui/project_window_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QComboBox>
#include <vector>

#include "app/document.h"
#include "app/document_host.h"
#include "app/photo_draw_list.h"
#include "ui/image_view.h"
#include "dialogs/tips_dialog.h"

vProjectWindowWidget::vProjectWindowWidget(vDoc& doc, std::unique_ptr<vProjectTools> tools, QWidget* parent)
    : QWidget(parent), doc_(doc), tools_(std::move(tools)) {
  logic_ = std::make_unique<vProjectWindow>(doc_, *tools_, static_cast<vProjectWindowHost&>(*this));
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setChildrenCollapsible(true);
  overview_ = new vOverviewPane(doc_, splitter_);
  view_ = new vImageView(logic_.get(), splitter_);
  view_->TakeSettingsStyle();
  splitter_->addWidget(overview_);
  splitter_->addWidget(view_);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kOverviewHeight, 0});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter_);

  doc_.AddView(view_);
  logic_->SetPort(&view_->Port());
  overview_->SetLinks(&view_->Port(), logic_.get());
  logic_->SelectFirstStation();
  setWindowTitle(QString::fromStdString(logic_->Title()));
}

vProjectWindowWidget::~vProjectWindowWidget() {
  logic_->OnClose();
  doc_.RemoveView(view_);
  logic_->SetPort(nullptr);
  // The panes go while the logic they call on still exists.
  delete splitter_;
  while (waitDepth_ > 0) EndWaitCursor();
}

void vProjectWindowWidget::SetFrame(QMdiSubWindow* frame) {
  frame_ = frame;
  if (frame_) frame_->setWindowTitle(QString::fromStdString(logic_->Title()));
}

void vProjectWindowWidget::ActivateNextPane(bool forward) {
  // The overview takes the keyboard in its lens list; a pane the splitter
  // has closed is passed over.
  std::vector<QWidget*> open;
  QWidget* lensList = &overview_->LensCombo();
  if (lensList->isVisible() && overview_->height() > 0) open.push_back(lensList);
  if (view_->isVisible() && view_->height() > 0) open.push_back(view_);
  if (open.empty()) return;
  const int count = static_cast<int>(open.size());
  int at = forward ? -1 : count;  // from outside the panes: the first or the last
  for (int i = 0; i < count; ++i) {
    if (open[i]->hasFocus()) at = i;
  }
  const int next = ((forward ? at + 1 : at - 1) % count + count) % count;
  open[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void vProjectWindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (splitterReady_) ApplyQuarterRule(event->size().height());
}

void vProjectWindowWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (splitterReady_) return;
  // The sizes a new window passes through while it opens maximised do not
  // count: the rule starts from the size it opened at.
  QTimer::singleShot(0, this, [this] {
    splitterReady_ = true;
    ApplyQuarterRule(height());
  });
}

void vProjectWindowWidget::ApplyQuarterRule(int height) {
  // The splitter is laid out after this: the window's new height counts.
  const int current = splitter_->sizes().value(0);
  const int row = vProjectWindow::OverviewRowHeight(current, height);
  splitter_->resize(width(), height);
  splitter_->setSizes({row, std::max(0, height - row - splitter_->handleWidth())});
}

void vProjectWindowWidget::closeEvent(QCloseEvent* event) {
  // The last window of a project closes the project, with its questions;
  // the project's close then takes the window away.
  if (closeGuard_ && !closeGuard_()) {
    event->ignore();
    return;
  }
  logic_->OnClose();
  event->accept();
}

void vProjectWindowWidget::SetTitle(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
  if (frame_) frame_->setWindowTitle(windowTitle());
}

void vProjectWindowWidget::ShowOverviewPhoto(vPhoto* photo) { overview_->SetPhoto(photo); }

void vProjectWindowWidget::InvalidateOverview() { overview_->update(); }

void vProjectWindowWidget::StartTipTimer(int id) {
  QTimer::singleShot(100, this, [this, id] { logic_->OnTimer(id); });
}

void vProjectWindowWidget::RunTipsDialog(int id) {
  vTipsDialog dialog(id, DocumentHost().Settings(), this);
  dialog.RunModal();
}

void vProjectWindowWidget::BeginWaitCursor() {
  ++waitDepth_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void vProjectWindowWidget::EndWaitCursor() {
  if (waitDepth_ <= 0) return;
  --waitDepth_;
  QApplication::restoreOverrideCursor();
}

void vProjectWindowWidget::SetStatusText(const std::string& text) { DocumentHost().ShowStatusText(0, text); }
