// Help in the running program: the Help buttons and F1 of a property sheet,
// of the New Project dialog and of the Calculate 3D window ask for pages
// that the shipped help holds, the Calculate 3D window's for the problem it
// shows; the tool bar holds the buttons the pages name. With
// TSY_SCREENSHOT_DIR set the test saves the help pages' pictures there
// (camera_lens_page.png, calculate_dialog.png, line_tool_bar.png; data/help
// holds them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QAction>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/help_pages.h"
#include "dialogs/calc_problem_messages.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/control_id.h"
#include "model/edge.h"
#include "ui/main_frame.h"
#include "testing/running_program.h"
#include "testing/test_support.h"
#include "testing/window_actions.h"

namespace help_buttons_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;
using tsy::testing::Settle;
using tsy::testing::WithModal;

constexpr int kNextProblemButton = 1029;

void SavePicture(QWidget& widget, const std::string& name) {
  const std::optional<fs::path> folder = tsy::testing::ScreenshotFolder();
  if (!folder) return;
  widget.grab().toImage().save(QString::fromStdString((*folder / name).string()));
}

// The shortcut that F1 triggers in the window, or none.
QShortcut* HelpKey(QWidget& window) {
  for (QShortcut* key : window.findChildren<QShortcut*>()) {
    if (key->key() == QKeySequence(Qt::Key_F1)) return key;
  }
  return nullptr;
}

class HelpButtonsTest : public ::testing::Test {
 protected:
  HelpButtonsTest() {
    program.Frame()->OnPostOpenTimer();
    program.Frame()->resize(1000, 800);
    program.Frame()->show();
    Settle();
  }
  ~HelpButtonsTest() override {
    g_displayMode = kDisplayAsInput;
    g_toolId = kModeSelect;
    tsy::testing::DeleteClosedWindows();
  }

  // The page the last help request asks for exists in the shipped help.
  ::testing::AssertionResult LastRequestHasItsPage() const {
    const auto& requests = program.person.HelpRequests();
    if (requests.empty()) return ::testing::AssertionFailure() << "no help was asked for";
    if (requests.back().kind != vHelpRequest::kContext) return ::testing::AssertionFailure() << "not a topic";
    const std::string page = HelpTopicPage(requests.back().context);
    if (!fs::is_regular_file(tsy::testing::SourceDir() / "data" / "help" / page)) {
      return ::testing::AssertionFailure() << page << " is not in data/help";
    }
    return ::testing::AssertionSuccess() << page;
  }

  ScratchDir dir;
  RunningProgram program{tsy::testing::CopySampleProject(dir)};
};

TEST_F(HelpButtonsTest, ASheetsHelpAndF1AskForThePageOfTheTabInFront) {
  std::set<uint32_t> topics;
  const bool opened = WithModal([&] { program.Frame()->Execute(kCmdImageProperties); },
                                [&](QWidget& sheet) {
                                  auto* tabs = sheet.findChild<QTabWidget*>();
                                  auto* help = FindControl<QPushButton>(&sheet, kIdHelp);
                                  QShortcut* f1 = HelpKey(sheet);
                                  ASSERT_TRUE(tabs && help && f1);
                                  for (int tab = tabs->count() - 1; tab >= 0; --tab) {
                                    tabs->setCurrentIndex(tab);
                                    help->click();
                                    EXPECT_TRUE(LastRequestHasItsPage()) << tab;
                                    topics.insert(program.person.HelpRequests().back().context);
                                    const std::size_t asked = program.person.HelpRequests().size();
                                    emit f1->activated();
                                    ASSERT_EQ(program.person.HelpRequests().size(), asked + 1);
                                    EXPECT_EQ(program.person.HelpRequests().back().context,
                                              program.person.HelpRequests()[asked - 1].context);
                                  }
                                  // The first tab, Camera Lens, is the one the pages show.
                                  SavePicture(sheet, "camera_lens_page.png");
                                  FindControl<QPushButton>(&sheet, kIdCancel)->click();
                                });
  ASSERT_TRUE(opened);
  EXPECT_EQ(topics.size(), 3u);
}

TEST_F(HelpButtonsTest, TheNewProjectDialogsHelpAndF1AskForItsPage) {
  std::size_t asked = 0;
  const bool opened = WithModal([&] { program.Frame()->Execute(kCmdNewProject); },
                                [&](QWidget& dialog) {
                                  EXPECT_EQ(dialog.windowTitle(), "New Project");
                                  auto* help = FindControl<QPushButton>(&dialog, kIdHelp);
                                  QShortcut* f1 = HelpKey(dialog);
                                  ASSERT_TRUE(help && f1);
                                  help->click();
                                  EXPECT_TRUE(LastRequestHasItsPage());
                                  asked = program.person.HelpRequests().size();
                                  emit f1->activated();
                                  ASSERT_EQ(program.person.HelpRequests().size(), asked + 1);
                                  EXPECT_EQ(program.person.HelpRequests().back().context,
                                            program.person.HelpRequests()[asked - 1].context);
                                  FindControl<QPushButton>(&dialog, kIdCancel)->click();
                                });
  ASSERT_TRUE(opened);
  EXPECT_EQ(asked, 1u);
  // Cancel kept the project.
  EXPECT_NE(program.Document(), nullptr);
}

TEST_F(HelpButtonsTest, CalculateHelpAsksForThePageOfEachProblemItShows) {
  // Without axis lines no photo of the sample can be turned: every photo
  // says what it lacks, and the calculation that nothing could be located.
  vDoc& doc = *program.Document();
  for (vEdge* line : doc.lines) line->SetAxisType(0);
  ASSERT_TRUE(program.Frame()->Execute(kCmdCalculate3D));
  Settle();
  ASSERT_TRUE(vCalculateDialog::IsOpen());
  QWidget& dialog = *g_calcDialog;
  auto* help = FindControl<QPushButton>(&dialog, kIdHelp);
  auto* next = FindControl<QPushButton>(&dialog, kNextProblemButton);
  QShortcut* f1 = HelpKey(dialog);
  ASSERT_TRUE(help && next && f1);

  std::set<uint32_t> topics;
  for (int shown = 0; shown < 12; ++shown) {
    help->click();
    ASSERT_TRUE(LastRequestHasItsPage()) << shown;
    topics.insert(program.person.HelpRequests().back().context);
    // The pages show the window with the problem of the whole calculation.
    if (program.person.HelpRequests().back().context == CalcProblemHelpContext(29)) {
      SavePicture(dialog, "calculate_dialog.png");
    }
    if (!next->isEnabled()) break;
    next->click();
    Settle();
  }
  EXPECT_TRUE(topics.count(CalcProblemHelpContext(29))) << "no photo located";
  EXPECT_GE(topics.size(), 2u);
  const std::size_t asked = program.person.HelpRequests().size();
  emit f1->activated();
  EXPECT_EQ(program.person.HelpRequests().size(), asked + 1);
  EXPECT_TRUE(LastRequestHasItsPage());
  FindControl<QPushButton>(&dialog, kIdCancel)->click();
  Settle();
}

TEST_F(HelpButtonsTest, TheLineToolBarHasTheAxisLineButtonsThePagesName) {
  ASSERT_TRUE(program.Frame()->Execute(kCmdLine));
  Settle();
  auto* bar = program.Frame()->findChild<QToolBar*>(QStringLiteral("Line"));
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  std::set<std::string> names;
  for (const QAction* action : bar->actions()) names.insert(action->text().toStdString());
  for (const char* name : {"X axis line", "Y axis line", "Z axis line", "Skew line"}) {
    EXPECT_TRUE(names.count(name)) << name;
  }
  SavePicture(*bar, "line_tool_bar.png");
}

}  // namespace

}  // namespace help_buttons_test
