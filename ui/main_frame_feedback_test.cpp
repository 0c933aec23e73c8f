// What the main window tells and lets a person do beyond the commands: the
// Approximate Point button showing the point tool's switch, a project file
// dropped on the window, the Pick Color window following the material
// list, F6 between the panes, and Tools > Settings reaching the open photo
// windows.

#include "ui/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QSplitter>
#include <QUrl>

#include "app/command_ids.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/settings.h"
#include "app/tools/image_tool_set.h"
#include "app/tools/point_tool.h"
#include "ui/image_view.h"
#include "ui/project_window_widget.h"
#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/pick_color_dialog.h"
#include "dialogs/project_settings.h"
#include "model/library_material.h"
#include "testing/document_stand_ins.h"
#include "testing/running_program.h"

namespace main_frame_feedback_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::SaveBoxProject;
using tsy::testing::ScratchDir;

// Each test runs against a live program that has opened a small saved project. The tool switches,
// the edit mode and the current material are globals that outlive a program, so they are put back
// between tests.
class MainFrameFeedbackTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the program still exists while the edit
  // mode goes back to Select. The current material is cleared so that the next test does not start
  // with a pointer into this test's materials.
  ~MainFrameFeedbackTest() override {
    ResetImageToolState();
    SetEditMode(kModeSelect);
    g_currentMaterial = nullptr;
  }

  vMainFrame& Frame() { return *program.Frame(); }
  vProjectWindowWidget& Window() { return *Frame().ProjectWindows().at(0); }

  // Declared first because the initialisers of both members below use its path. It is therefore
  // also destroyed last, after the program.
  ScratchDir dir;
  // Written before the program starts: writing a project uses the model's lists.
  std::string other = SaveBoxProject(dir.Path(), "other.tsy");
  RunningProgram program{SaveBoxProject(dir.Path())};
};

// The button is compared with g_approximatePoints after each change. UpdateToolbars is called by
// hand before each look, so the test does not depend on when the program would refresh its
// buttons.
TEST_F(MainFrameFeedbackTest, TheApproximateButtonShowsThePointToolsSwitch) {
  QAction* button = Frame().ToolbarAction(kCmdApproximatePoint);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(Frame().Execute(kCmdPoint));
  ASSERT_TRUE(Frame().Execute(kCmdApproximatePoint));
  ASSERT_EQ(g_approximatePoints, 1);
  Frame().UpdateToolbars();
  EXPECT_TRUE(button->isChecked());
  // Away and back: the switch stays on, and so does the button.
  ASSERT_TRUE(Frame().Execute(kCmdSelect));
  ASSERT_TRUE(Frame().Execute(kCmdPoint));
  Frame().UpdateToolbars();
  EXPECT_TRUE(button->isChecked());
  // The same command works as a toggle: the first run set the switch to 1, this second one clears
  // it.
  ASSERT_TRUE(Frame().Execute(kCmdApproximatePoint));
  Frame().UpdateToolbars();
  EXPECT_FALSE(button->isChecked());
}

// Enter and drop are sent straight to the frame, as a drag from a file manager would deliver them.
// sendEvent returns only after the handler has run, so the mime data may live on the stack.
TEST_F(MainFrameFeedbackTest, ADroppedProjectFileOpens) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
  const QPointF at(Frame().width() / 2.0, Frame().height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Frame(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Frame(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Lets posted work finish before the document is looked at.
  QApplication::processEvents();
  ASSERT_NE(program.Document(), nullptr);
  EXPECT_EQ(program.Document()->PathName(), other);

  // Text that names no file is not taken.
  QMimeData text;
  text.setText("box");
  QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Starts the event as not accepted, so that only a handler taking it could turn the flag on.
  refused.setAccepted(false);
  QApplication::sendEvent(&Frame(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

// The window stays open while the material changes, and its swatch must change with it. The two
// materials get different colours because equal ones would hide a missed update.
TEST_F(MainFrameFeedbackTest, ThePickColorWindowFollowsTheMaterialList) {
  QComboBox& list = Frame().MaterialCombo();
  Frame().FillMaterialCombo(2);
  std::vector<vLibraryMaterial*> materials;
  for (vLibraryMaterial* material : g_materials) materials.push_back(material);
  ASSERT_GE(materials.size(), 2u);
  materials[0]->ambient = vColor(0x102030);
  materials[1]->ambient = vColor(0x405060);
  // setCurrentIndex alone does not emit activated, which Qt keeps for picks by a person, so the
  // signal is emitted by hand. A failed ASSERT in here leaves only the lambda, not the test.
  const auto pick = [&list](const vLibraryMaterial* material) {
    const int entry = list.findText(QString::fromStdString(material->name));
    ASSERT_GE(entry, 0);
    list.setCurrentIndex(entry);
    emit list.activated(entry);
  };
  pick(materials[0]);
  SetEditMode(kModePickColor);
  vPickMaterialColorDialog* window = vPickMaterialColorDialog::Current();
  ASSERT_NE(window, nullptr);
  auto* ambient = FindControl<vColorSwatch>(window, 1284);
  ASSERT_NE(ambient, nullptr);
  EXPECT_EQ(ambient->color, 0x102030u);
  // The same swatch pointer is read again: the window is refreshed in place, not opened anew.
  pick(materials[1]);
  EXPECT_EQ(g_currentMaterial, materials[1]);
  EXPECT_EQ(ambient->color, 0x405060u);
}

TEST_F(MainFrameFeedbackTest, F6StepsRoundThePanesOfTheActiveWindow) {
  // A widget reports hasFocus only in the active window, so the frame is activated and the event
  // queue run first.
  Frame().activateWindow();
  QApplication::processEvents();
  vProjectWindowWidget& window = Window();
  // Makes the window tall enough for the overview to have a height; the last part of the test
  // shows that a closed overview is no stop for F6.
  window.resize(400, 600);
  QApplication::processEvents();
  ASSERT_GT(window.Overview().height(), 0);
  QWidget* lensList = &window.Overview().LensCombo();
  QWidget* photo = &window.PhotoView();
  photo->setFocus();
  ASSERT_TRUE(photo->hasFocus());
  // Starting from the photo view, two steps forward and two steps back each end on the photo view
  // again, so both directions are seen to wrap round.
  const struct {
    int command;
    QWidget* focus;
  } steps[] = {{kCmdNextPane, lensList}, {kCmdNextPane, photo}, {kCmdPrevPane, lensList}, {kCmdPrevPane, photo}};
  for (const auto& step : steps) {
    ASSERT_TRUE(Frame().Execute(step.command));
    EXPECT_EQ(QApplication::focusWidget(), step.focus) << step.command;
  }
  // With the overview closed the photo view is the only pane.
  window.Splitter().setSizes({0, 600});
  ASSERT_TRUE(Frame().Execute(kCmdNextPane));
  EXPECT_EQ(QApplication::focusWidget(), photo);
}

// The second window is opened before the change, so the loop below covers windows that have to be
// told, not ones that read the settings while being made.
TEST_F(MainFrameFeedbackTest, SettingsReachThePhotoWindowsAlreadyOpen) {
  ASSERT_TRUE(Frame().Execute(kCmdWindowNew));
  vSettings& settings = program.app->Settings();
  vColorSettings colors(settings);
  colors.points = vColor(0x0000C0);
  colors.lineWidthIndex = 2;
  colors.font.SetFaceName("DejaVu Serif");
  colors.font.height = -15;
  colors.font.weight = 700;
  colors.font.italic = 1;
  // Stored values and drawn values differ in form: line width index 2 gives a weight of 3, font
  // height -15 gives 15 pixels, and weight 700 counts as bold.
  colors.Apply(settings, *program.Document());
  for (vProjectWindowWidget* window : Frame().ProjectWindows()) {
    const vImageView& view = window->PhotoView();
    EXPECT_EQ(view.DrawStyle().points, 0x0000C0u);
    EXPECT_EQ(view.DrawStyle().lineWeight, 3);
    const QFont& font = view.LabelFont();
    EXPECT_EQ(font.family(), "DejaVu Serif");
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
  }
}

// A prompt covers the pane's own text only for a while. The text set here must come back once the
// mouse has left.
TEST_F(MainFrameFeedbackTest, TheStatusBarPromptsForTheButtonOrMenuItemUnderTheMouse) {
  Frame().SetPaneText(0, "Face 1 selected");
  QAction* button = Frame().ToolbarAction(kCmdCalculate3D);
  ASSERT_NE(button, nullptr);
  QWidget* buttonWidget = Frame().Toolbar(vToolbarId::kMain)->widgetForAction(button);
  ASSERT_NE(buttonWidget, nullptr);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(buttonWidget, &enter);
  EXPECT_EQ(Frame().Pane(0).text(), "Locate the cameras and the points in 3D");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(buttonWidget, &leave);
  EXPECT_EQ(Frame().Pane(0).text(), "Face 1 selected");

  // A menu item: the File menu's Save Project (a menu tells the bar it
  // drops from).
  QMenu* file = Frame().menuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  QAction* save = nullptr;
  for (QAction* action : file->actions()) {
    if (action->text().startsWith("&Save Project")) save = action;
  }
  ASSERT_NE(save, nullptr);
  save->showStatusText(Frame().menuBar());
  EXPECT_EQ(Frame().Pane(0).text(), "Save the project");
  // An empty status tip is how Qt says that nothing is under the mouse any more.
  QStatusTipEvent none{QString()};
  QApplication::sendEvent(&Frame(), &none);
  EXPECT_EQ(Frame().Pane(0).text(), "Face 1 selected");
}

}  // namespace

}  // namespace main_frame_feedback_test
