#pragma once
// The window steps the application's logic calls on: the splash window, the
// main frame, the project windows with their document, the dialogs the
// application's commands open and the message pump. The window layer
// implements it; tests use a stand-in that records the calls. Every call is
// made on the user-interface thread.

#include <optional>
#include <string>

class vAppShell {
 public:
  virtual ~vAppShell() = default;

  virtual void ShowSplash() = 0;
  virtual void RemoveSplash() = 0;
  // Creates the main frame (with its tool-bar placement) and the document
  // template; false ends the start-up.
  virtual bool CreateMainFrame(int toolbarPlacement) = 0;
  virtual bool HasMainFrame() const = 0;
  virtual void ShowMainWindow() = 0;
  // Closes the main window (the program then ends).
  virtual void CloseMainWindow() = 0;

  // Closes the open project with its questions (save the project, save the
  // libraries); the person may cancel, and the project then stays open.
  virtual void CloseProject() = 0;
  // Creates an empty project with its project window; false when it failed.
  virtual bool NewProjectWindow() = 0;
  // Reads a project file into a new document with its project window; false
  // when it could not be read (the reader has said why).
  virtual bool OpenProjectWindow(const std::string& path) = 0;

  // The New Project dialog, preset with a project type; the chosen type, or
  // nothing when the person cancelled.
  virtual std::optional<int> RunNewProjectDialog(int projectType) = 0;
  virtual void RunAboutBox() = 0;
  virtual void RunPrintSetup() = 0;
  // Starts a wizard: creates its controller when there is none, resets it,
  // makes it the current tool (edit mode 13 or 14) and opens its sheet.
  virtual void StartLensWizard(bool calibration) = 0;
  virtual void StartAreaWizard() = 0;

  // The main frame's one-shot timer that checks the pictures of a project
  // just opened, and its refill of the object list.
  virtual void StartPostOpenTimer() = 0;
  virtual void RefreshObjectCombo() = 0;

  // Shows a text in a pane of the main frame's status bar.
  virtual void SetStatusText(int pane, const std::string& text) = 0;
  // The document's idle pass (hint 906 and the selection read-outs).
  virtual void DocumentIdle(int idleCount) = 0;
  // Dispatches the waiting window messages; false when the program was
  // asked to quit.
  virtual bool PumpMessages() = 0;
};
