// Tessary: the program. Brings up Qt with numbers in the "C" format,
// installs the person-facing interface, the window layer, the dialogs and
// the scene nodes, and runs the application's start-up and message loop.
// Without a display it says so and ends, instead of crashing in Qt.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/person_interface.h"
#include "ui/background_pictures.h"
#include "ui/lock_wait_window.h"
#include "ui/main_frame.h"
#include "ui/qt_app_shell.h"
#include "dialogs/program_dialogs.h"
#include "dialogs/qt_person.h"
#include "platform/regular_file.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Why no window can be shown, or an empty text when one can. Qt ends the
// process when its platform cannot reach a display, so the usual cases
// are caught before it starts.
std::string DisplayProblem() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0) return "";
  if (!Env("WAYLAND_DISPLAY").empty() && platform.rfind("xcb", 0) != 0) return "";
  const std::string display = Env("DISPLAY");
  if (display.empty()) return "no display is set (DISPLAY is empty)";
  // A local display ":N" has its socket; a missing one means no X server.
  if (display[0] == ':') {
    const std::string number = display.substr(1, display.find('.') - 1);
    if (!std::filesystem::exists("/tmp/.X11-unix/X" + number)) return "the display " + display + " is not running";
  }
  return "";
}

// The folder of the shipped files: TSY_DATA_DIR, else a "data" folder
// beside the program, else the source tree's.
std::string DataFolder(const QString& programFolder) {
  std::string folder = Env("TSY_DATA_DIR");
  if (folder.empty()) {
    const QString beside = QDir(programFolder).filePath(QStringLiteral("data"));
    folder = QFileInfo::exists(beside + QStringLiteral("/fact.dat")) ? beside.toStdString() : TSY_SOURCE_DATA_DIR;
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  // A save past the file size limit (ulimit -f) would otherwise end the
  // program with the person's unsaved work; it fails with its reason instead.
  IgnoreFileSizeSignal();
  if (const std::string problem = DisplayProblem(); !problem.empty()) {
    std::cerr << "Tessary needs a graphical display, but " << problem
              << ".\nStart it from a desktop session, or under a virtual display (xvfb-run).\n";
    return 2;
  }

  QApplication qt(argc, argv);
  // The application's name alone names its data folder (~/.local/share/Tessary,
  // where lens.dat, material.dat and logfile.txt live).
  QApplication::setApplicationName(QStringLiteral("Tessary"));
  // Project files, library files and text fields use the "C" number format
  // whatever the person's language.
  std::setlocale(LC_NUMERIC, "C");

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

  const std::string data = DataFolder(QCoreApplication::applicationDirPath());
  vQtPerson person(data + "help/");
  InstallPersonInterface(&person);
  vProgramDialogs programDialogs;
  // A library save that waits for another program's shows it and may stop.
  vLockWaitWindow lockWait;

  // Photos are decoded on worker threads; the window answers meanwhile.
  vBackgroundPictures backgroundPictures;
  int result = 1;
  {
    vQtAppShell shell;
    vAppOptions options;
    options.programFolder = data;
    options.arguments = arguments;
    vApp app(shell, options);
    if (app.InitInstance()) {
      person.SetParentWindow(shell.MainFrame());
      programDialogs.dialogs.SetParentWindow(shell.MainFrame());
      lockWait.SetParentWindow(shell.MainFrame());
      result = qt.exec();
      app.ExitInstance();
    }
    shell.Shutdown();
  }

  InstallPersonInterface(nullptr);
  return result;
}
