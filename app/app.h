#pragma once
// The application: the one object that brings the program up and down. It
// owns the settings, the profile, the recent files and the data paths,
// knows the one open project document, and handles the commands that create
// or open projects and start the lens wizards. Only one project is open at a
// time: every command that creates or opens one first closes the open one
// and goes on only when it was closed. The window steps are calls on a
// vAppShell, so tests drive the whole logic without a window.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_router.h"
#include "app/command_target.h"
#include "app/data_files.h"
#include "app/data_folder.h"
#include "app/held_commands.h"
#include "app/profile.h"
#include "app/recent_files.h"
#include "app/settings.h"

class vAppShell;
class vDoc;

struct vAppOptions {
  std::string programFolder;  // where the shipped data files are
  std::string userFolder;     // where the written files go; empty: the user's data folder
  std::string profilePath;    // the INI file of the settings
  std::vector<std::string> arguments;  // the command line, without the program's name
  // The millisecond clock of the splash window (tests give their own).
  std::function<uint32_t()> tickCount;
  // How the user's data folder is written (tests give one that fails).
  vFileWriter dataFolderWriter;
};

class vApp : public vCommandTarget {
 public:
  vApp(vAppShell& shell, vAppOptions options);
  ~vApp() override;
  vApp(const vApp&) = delete;
  vApp& operator=(const vApp&) = delete;

  // Start-up in its fixed order: splash, language, recent files, profile
  // settings, data files, main frame, command line, then a new project or
  // the project the command line names, and the main window. False (no main
  // frame) ends the program; a named project that cannot be read does not.
  bool InitInstance();
  // Writes the settings and the recent files back to the profile.
  void ExitInstance();

  // The idle pass: removes the splash window once it has been up 3000 ms,
  // shows the memory load, and lets the open document run its idle pass.
  void OnIdle(int idleCount);
  // A key or mouse press while the splash window is up: on the splash
  // window itself it goes at the next idle pass, elsewhere at once.
  void OnInputWhileSplash(bool onSplashWindow);
  bool SplashShown() const { return splashShown_; }

  // The message pump of long work: false once the program was asked to quit
  // (and on every later call), else true when the waiting messages are done.
  bool PumpPendingMessages();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // The one-project rule. Closes the open project (the person may cancel);
  // true when no project is open afterwards.
  bool CloseOpenProject();
  // Before the program ends (after its project closed): library changes a
  // save could not write are asked about again; false when the person keeps
  // the program open.
  bool SettleLibrariesBeforeExit();
  // The program's end as the main window's close asks for it: the open
  // project closes and the libraries are settled, each with its questions;
  // false when the person keeps the program open.
  bool QueryEnd();
  // While a project closes or the end asks its questions. Another close
  // asked for meanwhile (the window manager's close button, which still
  // reaches the main window) waits for their answers: run in the middle of
  // them it would end or hide the program before the person had answered.
  bool Closing() const { return closingDepth_ > 0; }
  // Opens a project file after closing the open project; false when a
  // project stayed open or the file could not be read. A file read is put
  // first in the recent files. Every open (menu, recent files, command line,
  // a dropped file) comes here.
  bool OpenDocumentFile(const std::string& path);

  // The open project's document: the document sets itself when it is made
  // and clears itself when it goes.
  void SetOpenDocument(vDoc* document) { openDocument_ = document; }
  vDoc* OpenDocument() const { return openDocument_; }

  // Asked by the document: after a project file was opened, the main frame
  // checks its pictures a second later; after loading and after objects
  // were added, the object list is refilled. Nothing without a main frame.
  void StartPostOpenTimer();
  void RefreshObjectCombo();

  // Set by the command-line switch "-t".
  bool TextReport() const { return commandLine_.textReport; }
  void SetTextReport(bool on) { commandLine_.textReport = on; }

  vSettings& Settings() { return settings_; }
  vProfile& Profile() { return *profile_; }
  vRecentFiles& RecentFiles() { return recentFiles_; }
  const vDataPaths& DataPaths() const { return dataPaths_; }
  const vDataFileResults& DataFileResults() const { return dataFileResults_; }
  vCommandRouter& Router() { return router_; }
  // Commands the person gives (keys, menus, tool bars) come through here:
  // while a project is chosen and opened they wait, and run after it in
  // order.
  vHeldCommands& HeldCommands() { return heldCommands_; }

  // The application's own commands (also reachable through the router).
  void OnFileNew();
  void OnFileOpen();
  void OnNewProject();
  void OnCalibrateLens();
  void OnCameraLens();
  void OnOpenRecentFile(int id);

 private:
  void RegisterCommands();
  // The one message that says the person's library changes cannot be kept.
  void ReportUnusableDataFolder(const std::vector<std::string>& problems);
  void LoadLanguageResources();
  // Opens the project the command line names, or makes a new one.
  void ProcessShellCommand();
  // Creates an empty project after closing the open one; false when a
  // project stayed open or the new one could not be made.
  bool NewDocument();
  // File New: also reads the material library again first.
  bool FileNew();

  vAppShell& shell_;
  vAppOptions options_;
  std::unique_ptr<vProfile> profile_;
  vSettings settings_;
  vRecentFiles recentFiles_;
  vDataPaths dataPaths_;
  vDataFileResults dataFileResults_;
  vCommandLine commandLine_;
  vCommandRouter router_;
  vHeldCommands heldCommands_;
  vDoc* openDocument_ = nullptr;
  bool splashShown_ = false;
  uint32_t splashStart_ = 0;
  bool quitRequested_ = false;
  int closingDepth_ = 0;
};

// The application while it exists, else null.
vApp* TheApp();

// The project filter of the open and save choosers.
inline constexpr char kProjectFileFilter[] = "Tessary Projects (*.tsy)|*.tsy|All files (*.*)|*.*||";
