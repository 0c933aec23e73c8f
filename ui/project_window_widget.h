#pragma once
// A project window: one photo of the open project in the photo view, below
// the overview pane, in a splitter that keeps the overview at most a
// quarter of the window's height. Everything it decides is the logic's
// (app/project_window.h); the widget holds the panes, runs the tip timers
// and dialogs, and carries the title.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/document_view.h"
#include "app/project_window.h"
#include "ui/overview_pane.h"

class QSplitter;
class QMdiSubWindow;
class vDoc;
class vImageView;


class vProjectWindowWidget : public QWidget, public vProjectWindowHost {
  Q_OBJECT

 public:
  // The overview row's first height.
  static constexpr int kOverviewHeight = 80;

  vProjectWindowWidget(vDoc& doc, std::unique_ptr<vProjectTools> tools, QWidget* parent = nullptr);
  ~vProjectWindowWidget() override;

  vProjectWindow& Logic() { return *logic_; }
  vImageView& PhotoView() { return *view_; }
  vOverviewPane& Overview() { return *overview_; }
  QSplitter& Splitter() { return *splitter_; }
  // The MDI frame around it, whose title it keeps.
  void SetFrame(QMdiSubWindow* frame);
  // F6 and Shift+F6: the keyboard goes to the next or the previous pane
  // that shows (overview, photo view), round the window.
  void ActivateNextPane(bool forward);
  // Names the window anew (its photo's file, else the project's).
  void RefreshTitle() { SetTitle(logic_->Title()); }
  // Asked before the window closes; false keeps it open.
  void SetCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyQuarterRule(int height);
  void SetTitle(const std::string& title) override;
  void ShowOverviewPhoto(vPhoto* photo) override;
  void InvalidateOverview() override;
  void StartTipTimer(int id) override;
  void RunTipsDialog(int id) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetStatusText(const std::string& text) override;

  vDoc& doc_;
  std::unique_ptr<vProjectTools> tools_;
  std::unique_ptr<vProjectWindow> logic_;
  QSplitter* splitter_ = nullptr;
  vOverviewPane* overview_ = nullptr;
  vImageView* view_ = nullptr;
  QPointer<QMdiSubWindow> frame_;
  std::function<bool()> closeGuard_;
  bool splitterReady_ = false;
  int waitDepth_ = 0;
};
