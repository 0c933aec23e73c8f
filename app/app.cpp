#include "app/app.h"

#include <QLocale>
#include <chrono>

#include "app/app_shell.h"
#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/library_saving.h"
#include "app/memory_status.h"
#include "app/person_interface.h"
#include "model/camera.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/project.h"
#include "objects/record_classes.h"
#include "platform/log_stream.h"
#include "platform/printable_path.h"
#include "resources/text_format.h"
#include "resources/translation.h"
#include "solver/calc_progress.h"

namespace {

vApp* g_app = nullptr;

// The splash window stays at least this long unless a key or click ends it.
constexpr uint32_t kSplashMilliseconds = 3000;
constexpr int kMemoryPane = 2;

uint32_t SteadyTickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The solver's progress steps pump through the application.
int16_t PumpForSolver() { return g_app && !g_app->PumpPendingMessages() ? 0 : 1; }

}  // namespace

vApp* TheApp() { return g_app; }

vApp::vApp(vAppShell& shell, vAppOptions options)
    : shell_(shell),
      options_(std::move(options)),
      profile_(std::make_unique<vProfile>(options_.profilePath.empty() ? vProfile::DefaultPath()
                                                                       : options_.profilePath)),
      router_(this) {
  if (!options_.tickCount) options_.tickCount = SteadyTickCount;
  g_app = this;
  InstallMessagePump(&PumpForSolver);
  RegisterCommands();
}

vApp::~vApp() {
  InstallMessagePump(nullptr);
  if (g_app == this) g_app = nullptr;
  // The libraries outlive every project but not the application.
  EmptyMaterialLibrary();
  EmptyLensLibrary();
  g_cameras.DeleteAll();
  CloseLogStream();
}

void vApp::RegisterCommands() {
  OnCommand(kCmdAppAbout, [this] { shell_.RunAboutBox(); });
  OnCommand(kCmdCalibrateLens, [this] { OnCalibrateLens(); });
  OnUpdate(kCmdCalibrateLens, [](vCommandUI& ui) { ui.Enable(true); });
  OnCommand(kCmdNewProject, [this] { OnNewProject(); });
  OnCommand(kCmdCameraLens, [this] { OnCameraLens(); });
  OnCommand(kCmdFileNew, [this] { OnFileNew(); });
  OnCommand(kCmdFileOpen, [this] { OnFileOpen(); });
  OnCommand(kCmdFileClose, [this] { CloseOpenProject(); });
  OnUpdate(kCmdFileClose, [this](vCommandUI& ui) { ui.Enable(openDocument_ != nullptr); });
  OnCommand(kCmdFilePrintSetup, [this] { shell_.RunPrintSetup(); });
  OnCommand(kCmdAppExit, [this] { shell_.CloseMainWindow(); });
  OnCommandRange(kCmdRecentFile1, kCmdRecentFile8, [this](int id) { OnOpenRecentFile(id); });
  OnUpdateRange(kCmdRecentFile1, kCmdRecentFile8, [this](vCommandUI& ui) {
    ui.Enable(!recentFiles_.Entry(ui.Id() - kCmdRecentFile1).empty());
  });
}

bool vApp::InitInstance() {
  shell_.ShowSplash();
  splashShown_ = true;
  splashStart_ = options_.tickCount();

  std::vector<std::string> folderProblems;
  dataPaths_ = ResolveDataPaths(options_.programFolder,
                                options_.userFolder.empty() ? DefaultUserDataFolder() : options_.userFolder,
                                &folderProblems, options_.dataFolderWriter);
  LoadLanguageResources();

  // Curves, circles and constraints are kept in project files by makers
  // their own layer registers; without them such a project cannot be opened
  // again, nor its circles adjusted by Calculate 3D.
  RegisterObjectRecordClasses();

  recentFiles_.Load(*profile_);
  LoadProfileSettings(*profile_, settings_);
  // The 3D preview's switches are the person's, not a project's: the 3D
  // Solid and 3D Wireframe commands change them and exit keeps them.
  g_show3DSolid = settings_.show3DSolid != 0 ? 1 : 0;
  g_show3DWire = settings_.show3DWire != 0 ? 1 : 0;
  // Told once, before the libraries are read: what the person changes in
  // them this time is lost at the end.
  if (!folderProblems.empty()) ReportUnusableDataFolder(folderProblems);
  dataFileResults_ = LoadDataFiles(dataPaths_);
  // The log is open only now (when the folder allows): the folder's
  // problems go there too.
  for (const std::string& problem : folderProblems) {
    GetLogStream() << "The data folder " << dataPaths_.writableFolder << ": " << problem << std::endl;
  }

  if (!shell_.CreateMainFrame(settings_.toolbarPlacement)) return false;
  commandLine_ = ParseCommandLine(options_.arguments);
  ProcessShellCommand();
  shell_.ShowMainWindow();
  return true;
}

void vApp::ReportUnusableDataFolder(const std::vector<std::string>& problems) {
  vMessageRequest request;
  request.text = FormatTextId(60580, {PrintablePath(dataPaths_.writableFolder)});
  for (const std::string& problem : problems) {
    if (!request.detail.empty()) request.detail += '\n';
    request.detail += problem;
  }
  Person().ShowMessage(request);
}

void vApp::LoadLanguageResources() {
  // A language without a translation file keeps the built-in texts, silently.
  LoadLanguageTranslation(dataPaths_.shippedFolder, QLocale::system().language());
}

void vApp::ProcessShellCommand() {
  if (commandLine_.fileToOpen.empty()) {
    OnFileNew();
    return;
  }
  // A project that cannot be read has said why; the program stays open
  // without a project, as after a File > Open that failed, so that the
  // person can open another one or start anew.
  OpenDocumentFile(commandLine_.fileToOpen);
}

void vApp::ExitInstance() {
  settings_.show3DSolid = g_show3DSolid;
  settings_.show3DWire = g_show3DWire;
  SaveProfileSettings(*profile_, settings_);
  recentFiles_.Save(*profile_);
  if (!profile_->Flush()) {
    GetLogStream() << "could not write the settings to " << profile_->Path() << std::endl;
  }
}

void vApp::OnIdle(int idleCount) {
  // Unsigned difference: right also when the tick count wraps.
  if (splashShown_ && options_.tickCount() - splashStart_ >= kSplashMilliseconds) {
    shell_.RemoveSplash();
    splashShown_ = false;
  }
  const int load = MemoryLoadPercent();
  if (load >= 0) shell_.SetStatusText(kMemoryPane, FormatTextId(60256, {load}));
  if (openDocument_) shell_.DocumentIdle(idleCount);
}

void vApp::OnInputWhileSplash(bool onSplashWindow) {
  if (!splashShown_) return;
  if (onSplashWindow) {
    splashStart_ -= kSplashMilliseconds;
    return;
  }
  shell_.RemoveSplash();
  splashShown_ = false;
}

bool vApp::PumpPendingMessages() {
  if (quitRequested_) return false;
  if (!shell_.PumpMessages()) quitRequested_ = true;
  return !quitRequested_;
}

namespace {

// Counts a close in progress for as long as it asks.
class vClosingSpan {
 public:
  explicit vClosingSpan(int& depth) : depth_(depth) { ++depth_; }
  ~vClosingSpan() { --depth_; }
  vClosingSpan(const vClosingSpan&) = delete;
  vClosingSpan& operator=(const vClosingSpan&) = delete;

 private:
  int& depth_;
};

}  // namespace

bool vApp::CloseOpenProject() {
  const vClosingSpan closing(closingDepth_);
  if (openDocument_) shell_.CloseProject();
  return openDocument_ == nullptr;
}

bool vApp::QueryEnd() {
  const vClosingSpan closing(closingDepth_);
  return CloseOpenProject() && SettleLibrariesBeforeExit();
}

bool vApp::SettleLibrariesBeforeExit() {
  const vLibraryFiles files{dataPaths_.lensFile, dataPaths_.LensReadFile(), dataPaths_.materialFile,
                            dataPaths_.MaterialReadFile()};
  // With the text report switch the lens library is never asked about, as
  // at a project's close.
  return SettlePendingLibraries(files, !TextReport());
}

bool vApp::NewDocument() {
  if (!CloseOpenProject()) return false;
  return shell_.NewProjectWindow();
}

bool vApp::OpenDocumentFile(const std::string& path) {
  const vHeldCommands::vOpening opening(heldCommands_);
  if (!CloseOpenProject()) return false;
  const vHeldCommands::vReading reading(heldCommands_);
  if (!shell_.OpenProjectWindow(path)) return false;
  recentFiles_.Add(path);
  return true;
}

void vApp::OnFileNew() { FileNew(); }

bool vApp::FileNew() {
  if (!CloseOpenProject()) return false;
  // A new project starts from the material library as saved, dropping
  // changes that were not saved, but not those a save could not write.
  ReadMaterialLibraryAgain(dataPaths_.MaterialReadFile());
  return NewDocument();
}

void vApp::OnFileOpen() {
  // From the dialog's answer on: keys typed right after its Return come
  // while it is still closing.
  const vHeldCommands::vOpening opening(heldCommands_);
  if (!CloseOpenProject()) return;
  vFileRequest request;
  request.filter = kProjectFileFilter;
  request.mustExist = true;
  const vFileAnswer answer = Person().ChooseOpenFiles(request);
  if (!answer.accepted || answer.paths.empty()) return;
  OpenDocumentFile(answer.paths.front());
}

void vApp::OnOpenRecentFile(int id) {
  const int index = id - kCmdRecentFile1;
  const std::string path = recentFiles_.Entry(index);
  if (path.empty()) return;
  // A project the person kept open is no reason to forget the entry; only a
  // file that could not be read leaves the list.
  const vHeldCommands::vOpening opening(heldCommands_);
  if (!CloseOpenProject()) return;
  if (!OpenDocumentFile(path)) recentFiles_.Remove(index);
}

void vApp::OnNewProject() {
  const int preset = profile_->GetInt(kSectionWorkspace, kKeyProjectType, 0);
  const std::optional<int> chosen = shell_.RunNewProjectDialog(preset);
  if (!chosen) return;
  profile_->WriteInt(kSectionWorkspace, kKeyProjectType, *chosen);
  switch (*chosen) {
    case 1:
      OnCalibrateLens();
      break;
    case 2:
      // The wizard needs the fresh project: when the person kept the old
      // one, nothing starts.
      if (FileNew()) shell_.StartAreaWizard();
      break;
    default:
      OnFileNew();
      break;
  }
}

void vApp::OnCalibrateLens() {
  if (!shell_.HasMainFrame()) return;
  // The project's tool-lock word (reservedWord in the model): a locked
  // project is calibrated in place.
  const bool locked = openDocument_ && g_project && g_project->reservedWord != 0;
  if (!locked) {
    // When the person keeps the open project, or no new one could be made,
    // there is no fresh project for the calibration photos: nothing starts.
    if (!FileNew()) return;
  }
  shell_.StartLensWizard(true);
}

void vApp::StartPostOpenTimer() {
  if (shell_.HasMainFrame()) shell_.StartPostOpenTimer();
}

void vApp::RefreshObjectCombo() {
  if (shell_.HasMainFrame()) shell_.RefreshObjectCombo();
}

void vApp::OnCameraLens() { shell_.StartLensWizard(false); }
