#pragma once
// The whole program as a window test drives it: a program folder with the
// shipped data files, a profile of its own, the Qt shell and the
// application started on a project file (or a new project), the dialogs
// and the scene nodes installed as the program installs them. Header-only,
// for test programs that link the window layer.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/display_state.h"
#include "app/document.h"
#include "ui/main_frame.h"
#include "ui/qt_app_shell.h"
#include "dialogs/program_dialogs.h"
#include "model/solver_constants.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace tsy::testing {

class RunningProgram : public WithQtApplication {
 public:
  // Starts on the project file, or on a new project when it is empty.
  explicit RunningProgram(const std::string& project = {}) {
    namespace fs = std::filesystem;
    for (const char* name : {"fact.dat", "camera.dat", "lens.dat", "material.dat", "tessary.dat"}) {
      fs::copy_file(SourceDir() / "data" / name, program / name);
    }
    vAppOptions options;
    options.programFolder = program.Path().string() + "/";
    options.userFolder = (program / "user").string();
    options.profilePath = (program / "tessary.ini").string();
    if (!project.empty()) options.arguments = {project};
    app = std::make_unique<vApp>(shell, options);
    started = app->InitInstance();
    if (Frame()) programDialogs.dialogs.SetParentWindow(Frame());
  }
  ~RunningProgram() {
    shell.Shutdown();
    app.reset();
    g_solverConstants = vSolverConstants{};
    // The start-up took the 3D switches from this profile.
    g_show3DSolid = show3DSolid_;
    g_show3DWire = show3DWire_;
  }

  vMainFrame* Frame() const { return shell.MainFrame(); }
  vDoc* Document() const { return shell.Document(); }

  ScratchDir program;
  ScriptedPerson person;
  vProgramDialogs programDialogs;
  vQtAppShell shell;
  std::unique_ptr<vApp> app;
  bool started = false;

 private:
  int show3DSolid_ = g_show3DSolid;
  int show3DWire_ = g_show3DWire;
};

}  // namespace tsy::testing
