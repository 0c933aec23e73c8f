#include "app/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "app/app_shell.h"
#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/library_saving.h"
#include "app/memory_status.h"
#include "app/profile.h"
#include "model/camera.h"
#include "model/curve_object.h"
#include "model/record_registry.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/project.h"
#include "model/solver_constants.h"
#include "platform/log_stream.h"
#include "platform/regular_file.h"
#include "solver/calc_progress.h"
#include "testing/child_process.h"
#include "testing/library_lock_wait.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace app_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::ReadFile;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::WriteFile;

// The window layer as the tests play it: records the calls and keeps the
// open document the way the real document does (it registers itself with
// the application when made and unregisters when it goes).
class FakeShell : public vAppShell {
 public:
  std::vector<std::string> calls;
  vApp* app = nullptr;
  bool cancelClose = false;     // the person cancels the project's close
  std::vector<bool> closingSeen;  // what the application said at each close
  bool frameFails = false;
  bool readFails = false;
  std::optional<int> newProjectChoice;
  int nextPump = 0;
  std::vector<bool> pumpResults;
  // What the person does while the next project opens (once).
  std::function<void()> whileOpening;

  void ShowSplash() override { calls.push_back("splash"); }
  void RemoveSplash() override { calls.push_back("remove splash"); }
  bool CreateMainFrame(int placement) override {
    calls.push_back("main frame " + std::to_string(placement));
    frame = !frameFails;
    return frame;
  }
  bool HasMainFrame() const override { return frame; }
  void ShowMainWindow() override { calls.push_back("show"); }
  void CloseMainWindow() override { calls.push_back("exit"); }
  void CloseProject() override {
    calls.push_back("close");
    // Where the project's questions would be asked.
    if (app) closingSeen.push_back(app->Closing());
    if (!cancelClose) Drop();
  }
  bool NewProjectWindow() override {
    calls.push_back("new");
    Make();
    return true;
  }
  bool OpenProjectWindow(const std::string& path) override {
    calls.push_back("open " + path);
    if (std::function<void()> act = std::exchange(whileOpening, nullptr)) act();
    if (readFails) return false;
    Make();
    calls.push_back("opened " + path);
    return true;
  }
  std::optional<int> RunNewProjectDialog(int preset) override {
    calls.push_back("new project dialog " + std::to_string(preset));
    return newProjectChoice;
  }
  void RunAboutBox() override { calls.push_back("about"); }
  void RunPrintSetup() override { calls.push_back("print setup"); }
  void StartLensWizard(bool calibration) override {
    calls.push_back(calibration ? "calibration wizard" : "new lens wizard");
  }
  void StartAreaWizard() override { calls.push_back("area wizard"); }
  void StartPostOpenTimer() override { calls.push_back("post-open timer"); }
  void RefreshObjectCombo() override { calls.push_back("object combo"); }
  void SetStatusText(int pane, const std::string& text) override {
    status[pane] = text;
  }
  void DocumentIdle(int) override { calls.push_back("document idle"); }
  bool PumpMessages() override {
    calls.push_back("pump");
    return nextPump < static_cast<int>(pumpResults.size()) ? pumpResults[nextPump++] : true;
  }

  bool HasProject() const { return project != nullptr; }
  std::map<int, std::string> status;

 private:
  void Make() {
    Drop();
    project = std::make_unique<vProject>();
    app->SetOpenDocument(reinterpret_cast<vDoc*>(project.get()));
  }
  void Drop() {
    project.reset();
    app->SetOpenDocument(nullptr);
  }
  bool frame = false;
  std::unique_ptr<vProject> project;
};

fs::path ShippedData(const std::string& name) { return tsy::testing::SourceDir() / "data" / name; }

// A program folder with the shipped data files, a user folder and a profile.
struct Install {
  ScratchDir program;
  ScratchDir user;
  FakeShell shell;
  ScriptedPerson person;
  std::uint32_t now = 100000;

  // Where the program writes: the user's data folder (made here when a
  // test leaves a file there before the start).
  fs::path Written(const char* name) const {
    fs::create_directories(user / "data");
    return user / "data" / name;
  }

  Install() {
    for (const char* name : {"fact.dat", "camera.dat", "lens.dat", "material.dat"}) {
      fs::copy_file(ShippedData(name), program / name);
    }
    g_solverConstants = vSolverConstants{};
  }
  ~Install() {
    g_solverConstants = vSolverConstants{};
    g_show3DSolid = show3DSolid;
    g_show3DWire = show3DWire;
  }
  // The start-up takes the 3D switches from the profile.
  const int show3DSolid = g_show3DSolid;
  const int show3DWire = g_show3DWire;

  vAppOptions Options(std::vector<std::string> arguments = {}) {
    vAppOptions options;
    options.programFolder = program.Path().string();
    options.userFolder = (user / "data").string();
    options.profilePath = (user / "tessary.ini").string();
    options.arguments = std::move(arguments);
    options.tickCount = [this] { return now; };
    return options;
  }

  std::unique_ptr<vApp> Start(std::vector<std::string> arguments = {}) {
    auto app = std::make_unique<vApp>(shell, Options(std::move(arguments)));
    shell.app = app.get();
    EXPECT_TRUE(app->InitInstance());
    return app;
  }
};

TEST(AppStartUp, RunsItsStepsInOrderAndStartsWithANewProject) {
  Install install;
  WriteFile(install.Written("logfile.txt"), "the last run\n");
  auto app = install.Start();
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"splash", "main frame 0", "new", "show"}));
  EXPECT_TRUE(install.person.Messages().empty());
  EXPECT_TRUE(app->DataFileResults().constants);
  EXPECT_GT(g_cameras.Count(), 0);
  EXPECT_GT(g_lenses.Count(), 0);
  EXPECT_GT(g_materials.Count(), 0);
  // The shipped constants do not ask for appending: the log starts empty.
  GetLogStream() << "this run" << std::endl;
  EXPECT_EQ(ReadFile(install.Written("logfile.txt")), "this run\n");
  EXPECT_EQ(TheApp(), app.get());
  app.reset();
  EXPECT_EQ(TheApp(), nullptr);
  EXPECT_EQ(g_cameras.Count(), 0);
  EXPECT_EQ(g_lenses.Count(), 0);
  EXPECT_EQ(g_materials.Count(), 0);
}

TEST(AppStartUp, RegistersTheCurvesCirclesAndConstraintsThatProjectFilesHold) {
  // As in a fresh process: a project with any of them could not be read.
  const int16_t curves[] = {vCurveObject::kCodeCurve, vCurveObject::kCodeCircle, vCurveObject::kCodeFreeFormCurve};
  for (int16_t code : curves) RegisterCurveObjectMaker(code, nullptr);
  for (int16_t code = 50; code <= 54; ++code) RegisterConstraintMaker(code, nullptr);
  RegisterPlaneObjectMaker(55, nullptr);
  Install install;
  auto app = install.Start();
  for (int16_t code : curves) EXPECT_NE(FindCurveObjectMaker(code), nullptr) << code;
  for (int16_t code = 50; code <= 54; ++code) EXPECT_NE(FindConstraintMaker(code), nullptr) << code;
  EXPECT_NE(FindPlaneObjectMaker(55), nullptr);
}

TEST(AppStartUp, AMissingFactFileIsReportedAndTheBuiltInConstantsStay) {
  Install install;
  fs::remove(install.program / "fact.dat");
  WriteFile(install.Written("logfile.txt"), "the last run\n");
  auto app = install.Start();
  EXPECT_EQ(install.person.MessageTexts(),
            std::vector<std::string>{"Unable to find or read file FACT.DAT."});
  EXPECT_EQ(fs::path(install.person.Messages()[0].detail), install.program / "fact.dat");
  EXPECT_EQ(g_solverConstants, vSolverConstants{});
  EXPECT_EQ(ReadFile(install.Written("logfile.txt")), "");
  EXPECT_EQ(install.shell.calls.back(), "show");
}

TEST(AppStartUp, TheConstantsCanAskForTheLogToBeAppended) {
  Install install;
  std::string fact = ReadFile(ShippedData("fact.dat"));
  ASSERT_EQ(fact.rfind("4711 0 0 ", 0), 0u);
  fact.replace(0, 9, "4711 0 1 ");
  WriteFile(install.program / "fact.dat", fact);
  WriteFile(install.Written("logfile.txt"), "the last run\n");
  auto app = install.Start();
  GetLogStream() << "this run" << std::endl;
  EXPECT_EQ(ReadFile(install.Written("logfile.txt")), "the last run\nthis run\n");
}

TEST(AppStartUp, EachMissingLibraryIsReportedAndStartUpGoesOn) {
  Install install;
  for (const char* name : {"camera.dat", "lens.dat", "material.dat"}) fs::remove(install.program / name);
  auto app = install.Start();
  EXPECT_EQ(install.person.MessageTexts(),
            (std::vector<std::string>{"Unable to read CAMERA.DAT file", "Unable to read LENS.DAT file",
                                      "Unable to read MATERIAL.DAT file"}));
  EXPECT_EQ(install.shell.calls.back(), "show");
}

TEST(AppStartUp, TheProgramKeepsItsWrittenFilesInTheUserFolderEvenWhereItsOwnIsWritable) {
  Install install;
  const std::string shippedMaterials = ReadFile(install.program / "material.dat");
  auto app = install.Start();
  const fs::path user = install.user / "data";
  EXPECT_EQ(app->DataPaths().lensFile, (user / "lens.dat").string());
  EXPECT_TRUE(fs::exists(user / "material.dat"));
  EXPECT_TRUE(fs::exists(user / "logfile.txt"));
  EXPECT_FALSE(fs::exists(install.program / "logfile.txt"));
  EXPECT_TRUE(install.person.Messages().empty());
  // A saved lens library is read from the user's copy at the next start.
  g_lenses.Head()->item->name = "Renamed lens";
  ASSERT_EQ(WriteLensFile(app->DataPaths().lensFile), 1);
  EXPECT_EQ(app->DataPaths().materialFile, (user / "material.dat").string());
  ASSERT_TRUE(SaveMaterialLibrary(app->DataPaths().materialFile, nullptr));
  app.reset();
  auto again = install.Start();
  EXPECT_EQ(g_lenses.Head()->item->name, "Renamed lens");
  EXPECT_EQ(ReadFile(install.program / "lens.dat"), ReadFile(ShippedData("lens.dat")));
  EXPECT_EQ(ReadFile(install.program / "material.dat"), shippedMaterials);
}

// What a program folder holds, name and bytes, to show it was not written.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return contents;
}

TEST(AppStartUp, AnUnusableDataFolderIsToldOnceAndTheShippedFilesAreNeverWritten) {
  Install install;
  // A file where the user's data folder should be.
  WriteFile(install.user / "data", "");
  const auto shipped = FolderContents(install.program.Path());
  auto app = install.Start();
  ASSERT_EQ(install.person.Messages().size(), 1u);
  const vMessageRequest& told = install.person.Messages()[0];
  EXPECT_EQ(told.text, "Changes to the lens and material libraries cannot be kept: the data folder " +
                           (install.user / "data").string() + "/ cannot be used.");
  EXPECT_EQ(told.detail, "It cannot be made: a file is in its place");
  // The shipped libraries are there to use.
  EXPECT_GT(g_lenses.Count(), 0);
  EXPECT_GT(g_materials.Count(), 0);

  // A lens and a material edit, saved on close: the save fails with its
  // reason, and the program's folder is as shipped.
  {
    vDoc doc;
    g_lenses.Head()->item->focalLength = 99.0;
    g_lensLibraryChanged = 1;
    g_materials.Head()->item->name = "Edited";
    g_materialLibraryChanged = 1;
    install.person.QueueAnswer(kAnswerYes);
    install.person.QueueAnswer(kAnswerYes);
    ASSERT_TRUE(doc.CloseDocument());
  }
  const std::vector<std::string> texts = install.person.MessageTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_TRUE(texts[2].starts_with("Unable to write " + app->DataPaths().lensFile + ": ")) << texts[2];
  EXPECT_TRUE(texts[4].starts_with("Unable to write " + app->DataPaths().materialFile + ": ")) << texts[4];
  EXPECT_EQ(FolderContents(install.program.Path()), shipped);
}

TEST(AppStartUp, AFolderThatRefusesWritesIsToldWithItsReason) {
  for (const char* reason : {"permission denied", "the disk is full"}) {
    SCOPED_TRACE(reason);
    Install install;
    vAppOptions options = install.Options();
    options.dataFolderWriter = [&](const std::string&, std::string_view, vFileFailure& failure) {
      failure.reason = reason;
      return false;
    };
    vApp app(install.shell, options);
    install.shell.app = &app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_EQ(install.person.Messages().size(), 1u);
    EXPECT_TRUE(install.person.Messages()[0].text.starts_with("Changes to the lens and material libraries cannot be kept"));
    EXPECT_EQ(install.person.Messages()[0].detail,
              std::string("lens.dat could not be copied into it: ") + reason +
                  "\nmaterial.dat could not be copied into it: " + reason);
    EXPECT_GT(g_lenses.Count(), 0);
  }
}

TEST(AppStartUp, ALibraryThatDidNotLoadWholeSaysWhyAtStartUp) {
  Install install;
  // The person's lens.dat past the size the reader takes (sparse: no disk
  // used), and a material.dat with a line the reader cannot take.
  const fs::path lenses = install.Written("lens.dat");
  WriteFile(lenses, ReadFile(ShippedData("lens.dat")));
  fs::resize_file(lenses, (std::uintmax_t{64} << 20) + 1);
  WriteFile(install.Written("material.dat"),
            ReadFile(ShippedData("material.dat")) + "5 1 4 Roof 0.2 0.2\n");
  auto app = install.Start();
  const std::vector<vMessageRequest>& told = install.person.Messages();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].text, "Unable to read LENS.DAT file");
  EXPECT_TRUE(told[0].detail.starts_with(lenses.string() + ": it is too large")) << told[0].detail;
  EXPECT_TRUE(told[0].detail.ends_with(
      "\nThe file is left as it is: changes to the library are not saved over it."))
      << told[0].detail;
  EXPECT_EQ(told[1].text, "Some lines of " + app->DataPaths().materialFile +
                              " were not read into the library.  The file keeps them as they are.");
  EXPECT_TRUE(told[1].detail.starts_with("material.dat line ")) << told[1].detail;
  EXPECT_NE(told[1].detail.find("is missing"), std::string::npos) << told[1].detail;
}

TEST(AppStartUp, TheCommandLineOpensItsFileAndSetsTheReportSwitch) {
  Install install;
  auto app = install.Start({"-t", "/projects/house.tsy"});
  EXPECT_TRUE(app->TextReport());
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"splash", "main frame 0", "open /projects/house.tsy", "opened /projects/house.tsy",
                                      "show"}));
  EXPECT_EQ(app->RecentFiles().Entry(0), "/projects/house.tsy");
}

TEST(AppStartUp, AFailingMainFrameEndsTheStartUp) {
  Install install;
  install.shell.frameFails = true;
  vApp app(install.shell, install.Options());
  install.shell.app = &app;
  EXPECT_FALSE(app.InitInstance());
  // Without a main frame the document's requests go nowhere.
  install.shell.calls.clear();
  app.StartPostOpenTimer();
  app.RefreshObjectCombo();
  EXPECT_TRUE(install.shell.calls.empty());
}

// A damaged project named on the command line once ended the program after
// its error: the window stays, without a project, as after a File > Open
// that failed, and the settings are still written at the end.
TEST(AppStartUp, AProjectOnTheCommandLineThatCannotBeReadLeavesTheProgramOpen) {
  Install install;
  install.shell.readFails = true;
  auto app = install.Start({"/projects/broken.tsy"});
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"splash", "main frame 0", "open /projects/broken.tsy", "show"}));
  EXPECT_FALSE(install.shell.HasProject());
  EXPECT_TRUE(app->RecentFiles().Entries().empty());

  // The person goes on from there.
  install.shell.readFails = false;
  install.person.QueueFiles({"/projects/other.tsy"});
  app->Router().Execute(kCmdFileOpen);
  EXPECT_TRUE(install.shell.HasProject());
  app->ExitInstance();
  EXPECT_TRUE(fs::exists(install.user / "tessary.ini"));
}

TEST(AppSettings, ReadAtStartAndWrittenAtExit) {
  Install install;
  {
    auto app = install.Start();
    EXPECT_EQ(app->Settings().cameraType, "35mm film camera");
    // Both 3D switches start on without a profile.
    EXPECT_EQ(g_show3DSolid, 1);
    EXPECT_EQ(g_show3DWire, 1);
    app->Settings().lineWeight = 4;
    app->Settings().toolbarPlacement = 2;
    app->RecentFiles().Add("/p/a.tsy");
    // As the 3D Wireframe command leaves it.
    g_show3DWire = 0;
    app->ExitInstance();
  }
  g_show3DWire = 1;
  install.shell.calls.clear();
  auto app = install.Start();
  EXPECT_EQ(app->Settings().lineWeight, 4);
  EXPECT_EQ(install.shell.calls[1], "main frame 2");
  EXPECT_EQ(app->RecentFiles().Entry(0), "/p/a.tsy");
  EXPECT_EQ(g_show3DSolid, 1);
  EXPECT_EQ(g_show3DWire, 0);
}

// The one-project rule: every way to a new or another project first closes
// the open one, and stops when the person keeps it.
TEST(AppOneProject, ACancelledCloseKeepsTheProjectAndOpensNothing) {
  Install install;
  auto app = install.Start();
  app->RecentFiles().Add("/p/recent.tsy");
  install.shell.cancelClose = true;
  install.shell.calls.clear();
  install.person.QueueFiles({"/p/chosen.tsy"});

  app->Router().Execute(kCmdFileNew);
  app->Router().Execute(kCmdFileOpen);
  app->Router().Execute(kCmdRecentFile1);
  EXPECT_FALSE(app->OpenDocumentFile("/p/dropped.tsy"));
  EXPECT_EQ(install.shell.calls, (std::vector<std::string>{"close", "close", "close", "close"}));
  EXPECT_TRUE(install.person.OpenRequests().empty());
  EXPECT_TRUE(install.shell.HasProject());
  // The entry stays: the file was never tried.
  EXPECT_EQ(app->RecentFiles().Entry(0), "/p/recent.tsy");
}

TEST(AppOneProject, OpenCloseThenChooseThenRead) {
  Install install;
  auto app = install.Start();
  install.shell.calls.clear();
  install.person.QueueFiles({"/p/chosen.tsy"});
  app->Router().Execute(kCmdFileOpen);
  EXPECT_EQ(install.shell.calls, (std::vector<std::string>{"close", "open /p/chosen.tsy", "opened /p/chosen.tsy"}));
  ASSERT_EQ(install.person.OpenRequests().size(), 1u);
  EXPECT_EQ(install.person.OpenRequests()[0].filter, kProjectFileFilter);
  EXPECT_EQ(app->RecentFiles().Entry(0), "/p/chosen.tsy");

  // A recent file that cannot be read leaves the list.
  app->RecentFiles().Add("/p/gone.tsy");
  install.shell.readFails = true;
  app->Router().Execute(kCmdRecentFile1);
  EXPECT_EQ(app->RecentFiles().Entry(0), "/p/chosen.tsy");
}

// The person gives commands as the window layer passes them on: through the
// held commands.
void Give(vApp& app, int id) {
  app.HeldCommands().Submit([&app, id] { app.Router().Execute(id); });
}

// Ctrl+O typed together with the Open dialog's Return arrives while the
// dialog closes; keys typed on arrive while the chosen project opens. They
// wait, the chosen project opens, and then they run in the order typed:
// here the second Open, which closes that project first as every Open does,
// and whose dialog the person cancels.
TEST(AppOneProject, CommandsGivenWhileAProjectIsChosenAndOpenedRunAfterTheOpenInOrder) {
  Install install;
  auto app = install.Start();
  std::vector<std::function<void()>> posted;
  app->HeldCommands().SetPoster([&](std::function<void()> call) { posted.push_back(std::move(call)); });
  install.shell.calls.clear();
  install.person.QueueFiles({"/p/chosen.tsy"});
  install.person.QueueFileCancel();
  install.person.WhenNextFileChooserCloses([&] { Give(*app, kCmdFileOpen); });
  install.shell.whileOpening = [&] {
    Give(*app, kCmdAppAbout);
    Give(*app, kCmdFilePrintSetup);
  };

  Give(*app, kCmdFileOpen);
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"close", "open /p/chosen.tsy", "opened /p/chosen.tsy"}));
  EXPECT_EQ(install.person.OpenRequests().size(), 1u);
  EXPECT_EQ(app->RecentFiles().Entry(0), "/p/chosen.tsy");
  EXPECT_EQ(app->HeldCommands().WaitingCount(), 3u);
  // Given meanwhile, a command waits behind those before it.
  Give(*app, kCmdAppAbout);
  EXPECT_EQ(app->HeldCommands().WaitingCount(), 4u);

  // Once the open's steps have returned.
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"close", "open /p/chosen.tsy", "opened /p/chosen.tsy", "close",
                                      "about", "print setup", "about"}));
  EXPECT_EQ(install.person.OpenRequests().size(), 2u);
  EXPECT_FALSE(app->HeldCommands().IsHolding());
  EXPECT_EQ(posted.size(), 1u);

  // Nothing waits now: a command runs at once.
  Give(*app, kCmdAppAbout);
  EXPECT_EQ(install.shell.calls.back(), "about");
}

// A command that waited and opens a project itself holds those behind it
// until its own open is over.
TEST(AppOneProject, AWaitingOpenHoldsTheCommandsBehindItUntilItsProjectIsOpen) {
  Install install;
  auto app = install.Start();
  app->RecentFiles().Add("/p/recent.tsy");
  install.shell.calls.clear();
  install.person.QueueFiles({"/p/chosen.tsy"});
  install.shell.whileOpening = [&] {
    // The chosen file goes first in the list as it opens.
    Give(*app, kCmdRecentFile1 + 1);
    Give(*app, kCmdAppAbout);
    // Typed while the recent file opens.
    install.shell.whileOpening = [&] { Give(*app, kCmdFilePrintSetup); };
  };
  // Without a poster the waiting commands run as the open ends.
  Give(*app, kCmdFileOpen);
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"close", "open /p/chosen.tsy", "opened /p/chosen.tsy", "close",
                                      "open /p/recent.tsy", "opened /p/recent.tsy", "about", "print setup"}));
  EXPECT_FALSE(app->HeldCommands().IsHolding());
}

// A message that comes up while the chosen project is read and shown would
// take the input the person gave meanwhile: the window layer delivers it to
// the windows first, and the commands in it wait for the open's end as
// others do. The questions before the read keep the keys typed ahead for
// them, and a message that the delivered input brings delivers nothing more.
TEST(AppOneProject, InputGivenBeforeAMessageOfTheReadIsDeliveredFirstAndItsCommandsWait) {
  Install install;
  auto app = install.Start();
  std::vector<int> pending;
  int deliveries = 0;
  app->HeldCommands().SetInputDelivery([&] {
    ++deliveries;
    for (const int id : std::exchange(pending, {})) Give(*app, id);
    app->HeldCommands().BeforeMessage();
  });
  const auto message = [&] { app->HeldCommands().BeforeMessage(); };
  install.shell.calls.clear();
  pending = {kCmdAppAbout, kCmdFilePrintSetup};
  message();
  install.person.QueueFiles({"/p/chosen.tsy"});
  install.person.WhenNextFileChooserCloses(message);
  install.shell.whileOpening = [&] {
    message();
    EXPECT_EQ(app->HeldCommands().WaitingCount(), 2u);
  };

  Give(*app, kCmdFileOpen);
  EXPECT_EQ(deliveries, 1);
  EXPECT_EQ(install.shell.calls, (std::vector<std::string>{"close", "open /p/chosen.tsy", "opened /p/chosen.tsy",
                                                           "about", "print setup"}));
  EXPECT_FALSE(app->HeldCommands().IsHolding());
  message();
  EXPECT_EQ(deliveries, 1);
}

TEST(AppOneProject, FileNewReadsTheMaterialLibraryAgain) {
  Install install;
  auto app = install.Start();
  const int count = g_materials.Count();
  g_materials.Head()->item->name = "unsaved change";
  app->Router().Execute(kCmdFileNew);
  EXPECT_EQ(g_materials.Count(), count);
  EXPECT_NE(g_materials.Head()->item->name, "unsaved change");
}

// A library save refused while another program held the file (at a close
// that asked, or any other) leaves the change pending, and every later way
// the program ends or reads the library knows it.
struct RefusedLibrarySave {
  explicit RefusedLibrarySave(const std::string& path) : other(path + ".lock") {}
  tsy::testing::LibraryLockWaitOf shortWait{std::chrono::milliseconds(20)};
  tsy::testing::LockHeldByAnotherProcess other;
};

// Close Project, then Exit: with no project left to close, the end still
// asks about the lens that could not be written; Cancel keeps the program,
// and Yes once the other program is done writes it.
TEST(AppLibraries, ExitAfterCloseProjectAsksAboutTheLensASaveCouldNotWrite) {
  Install install;
  auto app = install.Start();
  const std::string path = app->DataPaths().lensFile;
  auto* lens = new vLens();
  lens->name = "Canon EF 50mm f/1.8 Zz";
  lens->AddToList();
  g_lensLibraryChanged = 1;
  RefusedLibrarySave refused(path);
  ASSERT_TRUE(refused.other.Holding());
  ASSERT_FALSE(SaveLensLibraryTelling(path));
  app->Router().Execute(kCmdFileClose);
  ASSERT_FALSE(install.shell.HasProject());

  install.person.QueueAnswer(kAnswerCancel);
  EXPECT_FALSE(app->SettleLibrariesBeforeExit());
  ASSERT_EQ(install.person.MessageTexts().size(), 2u);
  EXPECT_TRUE(install.person.MessageTexts()[1].starts_with("The changes to the master lens file are still not saved"));
  refused.other.Release();
  install.person.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(app->SettleLibrariesBeforeExit());
  EXPECT_NE(ReadFile(path).find("Canon EF 50mm f/1.8 Zz"), std::string::npos);
  EXPECT_EQ(install.person.MessageTexts().size(), 3u);
  EmptyLensLibrary();
}

// While the project's close or the end asks, the application says it is
// closing, so that a close of the main window asked for meanwhile waits;
// once the person has answered, whichever way, it no longer is.
TEST(AppLibraries, TheEndIsClosingWhileItsQuestionsAreAsked) {
  Install install;
  auto app = install.Start();
  ASSERT_TRUE(install.shell.HasProject());
  EXPECT_FALSE(app->Closing());

  install.shell.cancelClose = true;
  EXPECT_FALSE(app->QueryEnd());
  EXPECT_FALSE(app->Closing());
  install.shell.cancelClose = false;
  EXPECT_TRUE(app->CloseOpenProject());
  EXPECT_FALSE(app->Closing());
  EXPECT_EQ(install.shell.closingSeen, (std::vector<bool>{true, true}));

  // The libraries' questions come after the project's close.
  const std::string path = app->DataPaths().lensFile;
  auto* lens = new vLens();
  lens->name = "Canon EF 50mm f/1.8 Zz";
  lens->AddToList();
  g_lensLibraryChanged = 1;
  install.person.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(app->QueryEnd());
  EXPECT_FALSE(app->Closing());
  EXPECT_NE(ReadFile(path).find("Canon EF 50mm f/1.8 Zz"), std::string::npos);
  EmptyLensLibrary();
}

// File New reads material.dat again: what another program saved there
// meanwhile comes in, and the material a refused save could not write
// stays, still to be saved.
TEST(AppLibraries, FileNewKeepsTheMaterialASaveCouldNotWrite) {
  Install install;
  auto app = install.Start();
  const std::string path = app->DataPaths().materialFile;
  (new vLibraryMaterial("Added"))->Register();
  g_materialLibraryChanged = 1;
  {
    RefusedLibrarySave refused(path);
    ASSERT_TRUE(refused.other.Holding());
    ASSERT_FALSE(SaveMaterialLibraryTelling(path));
  }
  const tsy::testing::ChildEnd other = tsy::testing::RunInChildProcess([&] {
    if (!LoadMaterialLibrary(path)) return 1;
    (new vLibraryMaterial("Theirs"))->Register();
    return SaveMaterialLibrary(path) ? 0 : 2;
  });
  ASSERT_EQ(other.code, 0);

  app->Router().Execute(kCmdFileNew);
  std::vector<std::string> names;
  for (const vLibraryMaterial* material : g_materials) names.push_back(material->name);
  EXPECT_NE(std::find(names.begin(), names.end(), "Theirs"), names.end());
  EXPECT_EQ(names.back(), "Added");
  EXPECT_EQ(g_materialLibraryChanged, 1);
  install.person.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(app->SettleLibrariesBeforeExit());
  EXPECT_NE(ReadFile(path).find("Added"), std::string::npos);
}

TEST(AppWizards, CalibrateLensNeedsAFreshProjectUnlessTheProjectIsLocked) {
  const struct {
    const char* name;
    bool projectOpen;
    bool locked;
    bool cancelClose;
    std::vector<std::string> calls;
  } cases[] = {
      {"no project", false, false, false, {"new", "calibration wizard"}},
      {"open project", true, false, false, {"close", "new", "calibration wizard"}},
      // The person keeps the project: the wizard must not run on it.
      {"close cancelled", true, false, true, {"close"}},
      {"locked project", true, true, false, {"calibration wizard"}},
  };
  for (const auto& c : cases) {
    Install install;
    auto app = install.Start();
    if (!c.projectOpen) app->CloseOpenProject();
    if (c.locked) g_project->reservedWord = 1;
    install.shell.cancelClose = c.cancelClose;
    install.shell.calls.clear();
    EXPECT_TRUE(app->Router().IsEnabled(kCmdCalibrateLens));
    app->Router().Execute(kCmdCalibrateLens);
    EXPECT_EQ(install.shell.calls, c.calls) << c.name;
  }
}

TEST(AppWizards, NewProjectRunsTheChosenKindAndRemembersIt) {
  const struct {
    std::optional<int> choice;
    bool cancelClose;
    std::vector<std::string> calls;
  } cases[] = {
      {std::nullopt, false, {"new project dialog 0"}},
      {0, false, {"new project dialog 0", "close", "new"}},
      {1, false, {"new project dialog 0", "close", "new", "calibration wizard"}},
      {1, true, {"new project dialog 0", "close"}},
      {2, false, {"new project dialog 0", "close", "new", "area wizard"}},
      {2, true, {"new project dialog 0", "close"}},
  };
  for (const auto& c : cases) {
    Install install;
    auto app = install.Start();
    install.shell.newProjectChoice = c.choice;
    install.shell.cancelClose = c.cancelClose;
    install.shell.calls.clear();
    app->Router().Execute(kCmdNewProject);
    EXPECT_EQ(install.shell.calls, c.calls) << c.choice.value_or(-1) << " " << c.cancelClose;
    EXPECT_EQ(app->Profile().GetInt("Workspace", "project type", -1), c.choice.value_or(-1));
  }
}

TEST(AppCommands, TheApplicationsOwnCommandsReachTheirTargets) {
  Install install;
  auto app = install.Start();
  install.shell.calls.clear();
  for (int id : {kCmdCameraLens, kCmdAppAbout, kCmdFilePrintSetup, kCmdAppExit}) {
    EXPECT_TRUE(app->Router().Execute(id)) << id;
  }
  app->StartPostOpenTimer();
  app->RefreshObjectCombo();
  EXPECT_EQ(install.shell.calls, (std::vector<std::string>{"new lens wizard", "about", "print setup",
                                                           "exit", "post-open timer", "object combo"}));
  // The camera-lens wizard keeps the open project.
  EXPECT_TRUE(install.shell.HasProject());
  // Recent-file items are enabled only where there is an entry; commands
  // nobody handles are disabled.
  app->RecentFiles().Add("/p/a.tsy");
  EXPECT_TRUE(app->Router().IsEnabled(kCmdRecentFile1));
  EXPECT_FALSE(app->Router().IsEnabled(kCmdRecentFile1 + 1));
  EXPECT_FALSE(app->Router().IsEnabled(kCmdCalculate3D));
  EXPECT_FALSE(app->Router().Execute(kCmdCalculate3D));
}

TEST(AppCommands, CloseProjectClosesTheOpenProjectUnlessThePersonCancels) {
  Install install;
  auto app = install.Start();
  install.shell.cancelClose = true;
  EXPECT_TRUE(app->Router().Execute(kCmdFileClose));
  EXPECT_TRUE(install.shell.HasProject());
  install.shell.cancelClose = false;
  install.shell.calls.clear();
  EXPECT_TRUE(app->Router().Execute(kCmdFileClose));
  EXPECT_FALSE(install.shell.HasProject());
  EXPECT_EQ(install.shell.calls, std::vector<std::string>{"close"});
  // Without a project there is nothing to close.
  EXPECT_FALSE(app->Router().IsEnabled(kCmdFileClose));
}

// A project saved under a new name is the one the person works on now: it
// goes first in the recent files, and the profile keeps it there.
TEST(AppRecentFiles, SaveAsPutsTheNewNameFirst) {
  Install install;
  const vAppOptions options = install.Options();
  {
    vApp app(install.shell, options);
    app.RecentFiles().Add("/p/older.tsy");
    app.RecentFiles().Add("/p/opened.tsy");
    vDoc doc;
    install.person.QueueFileCancel();
    EXPECT_FALSE(doc.DoSave(true));
    EXPECT_EQ(app.RecentFiles().Entries(), (std::vector<std::string>{"/p/opened.tsy", "/p/older.tsy"}));
    const std::string saved = (install.user / "saved as.tsy").string();
    install.person.QueueFiles({saved});
    ASSERT_TRUE(doc.DoSave(true));
    EXPECT_EQ(app.RecentFiles().Entries(),
              (std::vector<std::string>{saved, "/p/opened.tsy", "/p/older.tsy"}));
    app.ExitInstance();
  }
  const vProfile profile(options.profilePath);
  EXPECT_EQ(profile.GetString("Recent File List", "File1"), (install.user / "saved as.tsy").string());
  EXPECT_EQ(profile.GetString("Recent File List", "File2"), "/p/opened.tsy");
}

TEST(AppIdle, TheSplashGoesAfter3000MillisecondsOrAtTheFirstPress) {
  Install install;
  auto app = install.Start();
  install.shell.calls.clear();
  install.now += 2999;
  app->OnIdle(0);
  EXPECT_TRUE(app->SplashShown());
  install.now += 1;
  app->OnIdle(1);
  EXPECT_FALSE(app->SplashShown());
  EXPECT_EQ(install.shell.calls,
            (std::vector<std::string>{"document idle", "remove splash", "document idle"}));

  // A press on the splash window: gone at the next idle pass.
  Install second;
  auto other = second.Start();
  other->OnInputWhileSplash(true);
  EXPECT_TRUE(other->SplashShown());
  other->OnIdle(0);
  EXPECT_FALSE(other->SplashShown());

  // A press anywhere else: gone at once.
  Install third;
  auto another = third.Start();
  another->OnInputWhileSplash(false);
  EXPECT_FALSE(another->SplashShown());
}

TEST(AppIdle, TheSplashClockMayWrap) {
  Install install;
  install.now = 0xFFFFFF00u;
  auto app = install.Start();
  install.now = 3000 - 0x100;  // 3000 ms later, past the wrap
  app->OnIdle(0);
  EXPECT_FALSE(app->SplashShown());
}

TEST(AppIdle, ShowsTheMemoryLoadAndSkipsTheDocumentWithoutOne) {
  Install install;
  auto app = install.Start();
  app->CloseOpenProject();
  install.shell.calls.clear();
  app->OnIdle(0);
  EXPECT_EQ(install.shell.calls, std::vector<std::string>{});
  if (MemoryLoadPercent() >= 0) {
    const std::string text = install.shell.status[2];
    EXPECT_EQ(text.rfind("Memory ", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 6), "% used") << text;
  }
  EXPECT_EQ(MemoryLoadFromMeminfo("MemTotal: 1000 kB\nMemFree: 10 kB\nMemAvailable: 250 kB\n"), 75);
  EXPECT_EQ(MemoryLoadFromMeminfo("MemTotal: 1000 kB\n"), -1);
}

TEST(AppPump, AQuitStopsTheCalculationAndStaysSeen) {
  Install install;
  auto app = install.Start();
  install.shell.pumpResults = {true, false};
  install.shell.calls.clear();
  vCalcProgress sink;
  EXPECT_EQ(CalcProgressStep(1), 0);  // pumped, nothing asked to stop
  EXPECT_EQ(CalcProgressStep(1), 1);  // the quit stops the calculation
  EXPECT_FALSE(app->PumpPendingMessages());
  EXPECT_FALSE(app->PumpPendingMessages());
  // Once the quit is seen, nothing more is pumped.
  EXPECT_EQ(install.shell.calls, (std::vector<std::string>{"pump", "pump"}));
  EXPECT_TRUE(app->QuitRequested());
}

}  // namespace

}  // namespace app_test
