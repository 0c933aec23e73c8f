#include "ui/qt_app_shell.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "app/app.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/person_interface.h"
#include "ui/main_frame.h"
#include "ui/tool_pictures.h"
#include "app/wizard_input.h"
#include "dialogs/area_wizard.h"
#include "dialogs/area_wizard_sheet.h"
#include "dialogs/lens_wizard_sheet.h"
#include "dialogs/new_project_dialog.h"

namespace {

// Input that may run a command or change the edit mode (a shortcut reaches
// its action as its own event).
bool IsCommandInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: return true;
    default: return false;
  }
}

bool IsPress(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: return true;
    default: return false;
  }
}

}  // namespace

vQtAppShell::vQtAppShell() {
  idle_ = new QTimer(this);
  idle_->setInterval(kIdleIntervalMs);
  connect(idle_, &QTimer::timeout, this, &vQtAppShell::RunIdle);
  afterInput_ = new QTimer(this);
  afterInput_->setSingleShot(true);
  afterInput_->setInterval(0);
  connect(afterInput_, &QTimer::timeout, this, &vQtAppShell::RunIdle);
  qApp->installEventFilter(this);
}

vQtAppShell::~vQtAppShell() {
  qApp->removeEventFilter(this);
  Shutdown();
}

void vQtAppShell::Shutdown() {
  idle_->stop();
  afterInput_->stop();
  if (AreaWizardTools() == &wizardTools_) InstallAreaWizardTools(nullptr);
  if (lensWizard_ && WizardInput(kModeLensWizard) == lensWizard_.get()) InstallWizardInput(kModeLensWizard, nullptr);
  if (frame_) frame_->CloseProjectWindows();
  doc_.reset();
  delete splash_;
  delete frame_;
}

void vQtAppShell::ShowSplash() {
  auto* splash = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  const QPixmap picture = SplashPicture();
  splash->setPixmap(picture);
  splash->resize(picture.size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    splash->move(area.x() + (area.width() - picture.width()) / 2, area.y() + (area.height() - picture.height()) / 2);
  }
  splash->show();
  splash_ = splash;
}

void vQtAppShell::RemoveSplash() { delete splash_; }

bool vQtAppShell::eventFilter(QObject* watched, QEvent* event) {
  if (splash_ && TheApp() && IsPress(event->type()) && watched->isWidgetType()) {
    TheApp()->OnInputWhileSplash(watched == splash_.data());
  }
  // The periodic pass alone would leave a pressed tool button dark for up
  // to its interval. Events reach here while the frame is being destroyed,
  // so it is only asked whether it is there, never cast to its class.
  if (!frame_.isNull() && idle_->isActive() && IsCommandInput(event->type())) afterInput_->start();
  return QObject::eventFilter(watched, event);
}

bool vQtAppShell::CreateMainFrame(int toolbarPlacement) {
  frame_ = new vMainFrame(toolbarPlacement);
  frame_->Install();
  // Commands that waited for an open run from the event loop, once the
  // open's own steps (and the dialog it came from) have returned.
  if (vApp* app = TheApp()) {
    app->HeldCommands().SetPoster(
        [](std::function<void()> call) { QTimer::singleShot(0, qApp, std::move(call)); });
    app->HeldCommands().SetInputDelivery([] { QCoreApplication::processEvents(); });
  }
  idle_->start();
  return true;
}

void vQtAppShell::ShowMainWindow() {
  if (!frame_) return;
  // Without a window manager a maximised window keeps its size: it is
  // given the screen's free area as well.
  if (QScreen* screen = QGuiApplication::primaryScreen()) frame_->setGeometry(screen->availableGeometry());
  frame_->showMaximized();
  frame_->raise();
}

void vQtAppShell::CloseMainWindow() {
  if (frame_) frame_->close();
}

void vQtAppShell::CloseProject() {
  if (!doc_ || !doc_->CloseDocument()) return;
  DropDocument();
}

void vQtAppShell::DropDocument() {
  if (frame_) frame_->CloseProjectWindows();
  doc_.reset();
  g_toolId = kModeSelect;
  if (frame_) {
    frame_->ShowProjectMenus(false);
    frame_->setWindowTitle(QStringLiteral("Tessary"));
    // What the last selection said belongs to the project that went.
    frame_->SetPaneText(0, {});
    frame_->ShowToolbarsForMode(g_toolId);
  }
}

bool vQtAppShell::NewProjectWindow() {
  doc_ = std::make_unique<vDoc>();
  if (!doc_->OnNewDocument()) {
    doc_.reset();
    return false;
  }
  ShowProject();
  return true;
}

bool vQtAppShell::OpenProjectWindow(const std::string& path) {
  // The wait cursor, as for Insert Photo; changing it also tells the window
  // system at once that the Open dialog before has gone, so that it gives
  // the keyboard back to the main window while the project opens.
  if (frame_) frame_->BeginWaitCursor();
  doc_ = std::make_unique<vDoc>();
  const bool opened = doc_->ReadDocument(path);
  if (opened) {
    ShowProject();
  } else {
    doc_.reset();
  }
  if (frame_) frame_->EndWaitCursor();
  // Over the project's window, whose keys are in force by then: keys typed
  // during the open reach it before the warnings come up, and mean there
  // what they mean after an open without a warning.
  if (opened) doc_->EndOpen();
  return opened;
}

void vQtAppShell::ShowProject() {
  if (!frame_) return;
  frame_->ShowProjectMenus(true);
  frame_->UpdateFrameTitles();
  frame_->FillObjectCombo();
  frame_->FillGridCombo();
  frame_->FillMaterialCombo(2);
  frame_->OpenProjectWindow(*doc_);
}

std::optional<int> vQtAppShell::RunNewProjectDialog(int projectType) {
  return vNewProjectDialog::Run(projectType, frame_);
}

void vQtAppShell::RunAboutBox() {
  vMessageRequest about;
  about.text =
      "About Tessary\n\nTessary Version 3.0 (build 317)\n3D MODELS FROM PHOTOS\n\n"
      "Made by the Tessary developers.";
  about.icon = vIcon::kInformation;
  Person().ShowMessage(about);
}

// The person's printer and page choices are kept with the person-facing
// interface, so the next print starts from them.
void vQtAppShell::RunPrintSetup() { Person().PrintSetup(); }

void vQtAppShell::StartLensWizard(bool calibration) {
  if (!lensWizard_) {
    lensWizard_ = std::make_unique<vLensWizard>(wizardTools_);
    InstallWizardInput(kModeLensWizard, lensWizard_.get());
  }
  lensWizard_->Reset();
  SetEditMode(kModeLensWizard);
  auto* sheet = new vLensWizardSheet(calibration, lensWizard_.get(), doc_.get(), frame_);
  sheet->Create();
}

void vQtAppShell::StartAreaWizard() {
  InstallWizardInput(kModeAreaWizard, &AreaWizard());
  InstallAreaWizardTools(&wizardTools_);
  vAreaWizardSheet* sheet = ::StartAreaWizard(frame_);
  if (!sheet) return;
  // Clicks in mode 14 reach the tools only while the sheet is open.
  connect(sheet, &QObject::destroyed, this, [this] {
    if (AreaWizardTools() == &wizardTools_) InstallAreaWizardTools(nullptr);
  });
}

void vQtAppShell::StartPostOpenTimer() {
  if (frame_) frame_->StartPostOpenTimer();
}

void vQtAppShell::RefreshObjectCombo() {
  if (frame_) frame_->FillObjectCombo();
}

void vQtAppShell::SetStatusText(int pane, const std::string& text) {
  if (frame_) frame_->SetPaneText(pane, text);
}

void vQtAppShell::DocumentIdle(int idleCount) {
  if (doc_) doc_->OnIdle(idleCount);
}

bool vQtAppShell::PumpMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !(TheApp() && TheApp()->QuitRequested());
}

void vQtAppShell::RunIdle() {
  if (TheApp()) TheApp()->OnIdle(idleCount_++);
  if (frame_) frame_->UpdateToolbars();
}
