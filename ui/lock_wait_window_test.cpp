#include "ui/lock_wait_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <string>

#include "app/person_interface.h"
#include "model/lens.h"
#include "testing/child_process.h"
#include "testing/document_stand_ins.h"
#include "testing/library_lock_wait.h"
#include "testing/running_program.h"
#include "ui/main_frame.h"

namespace lock_wait_window_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::LibraryLockWaitOf;
using tsy::testing::LockHeldByAnotherProcess;
using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;

QDialog* ShownWaitWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "lockWaitWindow" && widget->isVisible()) return qobject_cast<QDialog*>(widget);
  }
  return nullptr;
}

// A lens the person added, which the library has not saved.
void AddLens() {
  auto* lens = new vLens();
  lens->name = "Canon EF 50mm f/1.8 Zz";
  lens->AddToList();
  g_lensLibraryChanged = 1;
}

bool FileHoldsTheLens(const std::string& path) {
  return tsy::testing::ReadFile(path).find("Canon EF 50mm f/1.8 Zz") != std::string::npos;
}

// The library flags are the program's own: a change left pending here
// would bring its question into the next test's close.
class LockWaitWindow : public ::testing::Test {
 protected:
  ~LockWaitWindow() override { g_lensLibraryChanged = 0; }
};

// While another program holds lens.dat the save's window shows, says what
// it waits for, and the program goes on answering: Stop Waiting ends the
// wait at once, the lens not written and still to be saved.
TEST_F(LockWaitWindow, ShowsWhatTheSaveWaitsForAndStopWaitingEndsIt) {
  RunningProgram program;
  vLockWaitWindow sink;
  sink.SetParentWindow(program.Frame());
  const std::string path = program.app->DataPaths().lensFile;
  AddLens();
  LockHeldByAnotherProcess other(path + ".lock");
  ASSERT_TRUE(other.Holding());
  const LibraryLockWaitOf wait(std::chrono::seconds(20));

  std::string shownText;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QDialog* window = ShownWaitWindow();
    if (!window) return;
    look.stop();
    shownText = window->findChild<QLabel*>()->text().toStdString();
    window->findChild<QPushButton*>("stopWaiting")->click();
  });
  look.start(20);
  std::string error;
  EXPECT_EQ(WriteLensFile(path, &error), 0);
  EXPECT_EQ(shownText, "Another program is saving " + path + ".  Waiting for it to finish; Stop Waiting keeps your changes to be saved later.");
  EXPECT_EQ(error, "another program was saving it and you stopped waiting for it; try again when it has finished");
  EXPECT_EQ(ShownWaitWindow(), nullptr);
  EXPECT_EQ(g_lensLibraryChanged, 1);
  EXPECT_FALSE(FileHoldsTheLens(path));
}

// File > Exit while another program saves lens.dat, on a project whose
// open added a lens to the library: the close's save is refused, and the
// end asks again; Cancel keeps the window open with the lens, and Exit once
// the other program is done saves it and ends.
TEST_F(LockWaitWindow, ExitAsksAgainAboutALensTheCloseCouldNotSave) {
  ScratchDir dir;
  tsy::testing::CopySampleProject(dir);
  const fs::path project = dir / "zz.tsy";
  fs::copy_file(tsy::testing::FixturePath("damaged/library-lock-busy-project-adding-lens-Zz.tsy"), project);
  RunningProgram program(project.string());
  ASSERT_NE(program.Document(), nullptr);
  ASSERT_TRUE(program.person.MessageTexts().empty());
  ASSERT_EQ(g_lensLibraryChanged, 1);
  const std::string path = program.app->DataPaths().lensFile;
  LockHeldByAnotherProcess other(path + ".lock");
  ASSERT_TRUE(other.Holding());
  const LibraryLockWaitOf wait(std::chrono::milliseconds(20));

  program.person.QueueAnswer(kAnswerYes);     // save the master lens file
  program.person.QueueAnswer(kAnswerCancel);  // and, refused, stay
  EXPECT_FALSE(program.Frame()->close());
  ASSERT_EQ(program.person.MessageTexts().size(), 3u);
  EXPECT_TRUE(program.person.MessageTexts()[1].starts_with("Unable to write " + path + ": another program"));
  EXPECT_TRUE(program.person.MessageTexts()[2].starts_with("The changes to the master lens file are still"));
  EXPECT_EQ(program.Document(), nullptr);
  EXPECT_TRUE(program.Frame()->isVisible());
  EXPECT_FALSE(FileHoldsTheLens(path));

  other.Release();
  program.person.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(program.Frame()->close());
  EXPECT_EQ(program.person.MessageTexts().size(), 4u);
  EXPECT_TRUE(FileHoldsTheLens(path));
  EXPECT_EQ(g_lensLibraryChanged, 0);
}

}  // namespace

}  // namespace lock_wait_window_test
