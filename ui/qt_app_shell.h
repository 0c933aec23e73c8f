#pragma once
// The application's window steps on Qt: the splash window, the main frame,
// the one project document with its first project window, the New Project
// dialog, the About box, print setup, the post-open timer, the status bar,
// the idle pass and the message pump of long work.

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/app_shell.h"
#include "app/lens_wizard.h"
#include "app/tools/wizard_tool_adapter.h"

class QTimer;
class QWidget;
class vDoc;
class vMainFrame;

class vQtAppShell final : public QObject, public vAppShell {
  Q_OBJECT

 public:
  // How often the idle pass runs while the program waits for input.
  static constexpr int kIdleIntervalMs = 250;

  vQtAppShell();
  ~vQtAppShell() override;

  vMainFrame* MainFrame() const { return frame_; }
  vDoc* Document() const { return doc_.get(); }
  QWidget* Splash() const { return splash_; }

  void ShowSplash() override;
  void RemoveSplash() override;
  bool CreateMainFrame(int toolbarPlacement) override;
  bool HasMainFrame() const override { return frame_ != nullptr; }
  void ShowMainWindow() override;
  void CloseMainWindow() override;
  void CloseProject() override;
  bool NewProjectWindow() override;
  bool OpenProjectWindow(const std::string& path) override;
  std::optional<int> RunNewProjectDialog(int projectType) override;
  void RunAboutBox() override;
  void RunPrintSetup() override;
  void StartLensWizard(bool calibration) override;
  void StartAreaWizard() override;
  void StartPostOpenTimer() override;
  void RefreshObjectCombo() override;
  void SetStatusText(int pane, const std::string& text) override;
  void DocumentIdle(int idleCount) override;
  bool PumpMessages() override;

  // Runs the idle pass once (the timer does it while the program waits).
  void RunIdle();
  // Takes every window and the document away (before the application goes).
  void Shutdown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The project's windows and menus once a document is made or read.
  void ShowProject();
  void DropDocument();

  QPointer<vMainFrame> frame_;
  QPointer<QWidget> splash_;
  std::unique_ptr<vDoc> doc_;
  // The wizards' way to the project windows' point and face tools.
  vWizardToolAdapter wizardTools_;
  // The lens wizards' controller, made on first use and kept for the run.
  std::unique_ptr<vLensWizard> lensWizard_;
  QTimer* idle_ = nullptr;
  // The idle pass right after input, once the events it queued have run,
  // so that the tool bars follow a key or a click at once.
  QTimer* afterInput_ = nullptr;
  int idleCount_ = 0;
};
