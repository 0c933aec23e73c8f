/*
 * Drives the main window of a running program and checks what it then shows: menus, tool bars,
 * status panes, lists, the Grid Point window, the project tree and the project windows. Input goes
 * in as commands through Execute, or as Qt events and signals sent straight to a widget. Work the
 * program would put off is run on demand, by an idle pass, the event queue or a direct refresh, so
 * results can be read at once. Display mode, tool and current material are globals shared by all
 * tests, so a test or its fixture has to restore what it changes.
 */
#include "ui/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QSplitter>
#include <QToolBar>
#include <functional>
#include <set>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/document_texts.h"
#include "app/edit_mode.h"
#include "app/help_pages.h"
#include "app/tools/image_tool_set.h"
#include "app/update_hints.h"
#include "ui/image_view.h"
#include "ui/project_tree_widget.h"
#include "ui/project_window_widget.h"
#include "dialogs/control_id.h"
#include "dialogs/grid_picture.h"
#include "model/edge.h"
#include "model/calibration_grid.h"
#include "model/grid.h"
#include "model/library_material.h"
#include "model/model_hooks.h"
#include "model/object.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/photo.h"
#include "model/point_position.h"
#include "model/texture.h"
#include "testing/document_stand_ins.h"
#include "resources/text_table.h"
#include "testing/running_program.h"

namespace main_frame_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::SaveBoxProject;
using tsy::testing::ScratchDir;

// Records which entity asked for its property dialog.
class RecordingEntityDialogs final : public vEntityDialogHost {
 public:
  // The object is the installed host for exactly as long as it lives. The destructor installs null
  // and not an earlier host, so two of these must not overlap.
  RecordingEntityDialogs() { InstallEntityDialogHost(this); }
  ~RecordingEntityDialogs() override { InstallEntityDialogHost(nullptr); }
  // Notes the entity and returns without opening a window, so no modal loop holds up the test.
  void ShowProperties(vModelEntity& entity) override { shown.push_back(&entity); }
  // Entities in the order they asked. The pointers are not owned and are only compared, since an
  // entity may be deleted later.
  std::vector<vModelEntity*> shown;
};

class MainFrameTest : public ::testing::Test {
 protected:
  // Runs while the program member still exists. It writes the globals directly and does not go
  // through SetEditMode, so no window is asked to follow.
  ~MainFrameTest() override {
    g_displayMode = kDisplayAsInput;
    g_toolId = kModeSelect;
  }

  vMainFrame& Frame() { return *program.Frame(); }

  // Must stay above the program: the project is saved into this folder before the program opens
  // it, and the folder outlives the program.
  ScratchDir dir;
  RunningProgram program{SaveBoxProject(dir.Path())};
};

TEST_F(MainFrameTest, StartsOnTheProjectWithItsWindowAndMenus) {
  ASSERT_TRUE(program.started);
  ASSERT_NE(program.Document(), nullptr);
  ASSERT_EQ(Frame().ProjectWindows().size(), 1u);
  vProjectWindowWidget& window = *Frame().ProjectWindows()[0];
  EXPECT_NE(window.Logic().CurrentPhoto(), nullptr);
  // The photo view leads the command chain, its project window follows.
  const vCommandChain chain = Frame().Chain();
  // The cast gives the view the base type the chain holds, so that both sides are pointers to the
  // same kind of object.
  EXPECT_EQ(chain.view, static_cast<vCommandTarget*>(&window.PhotoView()));
  EXPECT_EQ(chain.projectWindow, &window.Logic());
  EXPECT_EQ(chain.document, program.Document());
  // Nine menus belong to an open project. Once the project is closed only three remain, as
  // ClosingTheLastProjectWindowClosesTheProject checks.
  EXPECT_EQ(Frame().menuBar()->actions().size(), 9);
  // The memory pane is read after an idle pass. Its figure varies from run to run, so only the
  // seven characters in front of it are compared.
  program.shell.RunIdle();
  EXPECT_EQ(Frame().Pane(2).text().left(7), "Memory ");
}

TEST_F(MainFrameTest, TheDisplayModePaneShowsItsTextsWhole) {
  const QLabel& pane = Frame().Pane(1);
  for (const int id : {kTextAsInput, kTextAsCalculated}) {
    const QString text = QString::fromStdString(LoadText(id));
    // Compares the room inside the pane's frame with the width of the text in the pane's own font,
    // so a change of font or margin that would cut a text off is noticed.
    EXPECT_GE(pane.contentsRect().width(), pane.fontMetrics().horizontalAdvance(text)) << text.toStdString();
  }
}

TEST_F(MainFrameTest, ToolBarsFollowTheEditMode) {
  const struct {
    int command;
    vToolbarId shown;
  } cases[] = {{kCmdPoint, vToolbarId::kPoint},
               {kCmdLine, vToolbarId::kLine},
               {kCmdPolygon, vToolbarId::kFace},
               {kCmdSelect, vToolbarId::kMakeAxis}};
  // Each round checks all four mode bars, not just the expected one, so a bar left over from the
  // round before fails the test. The main bar has to stay through every mode.
  for (const auto& c : cases) {
    ASSERT_TRUE(Frame().Execute(c.command)) << c.command;
    for (vToolbarId bar : {vToolbarId::kPoint, vToolbarId::kLine, vToolbarId::kFace, vToolbarId::kMakeAxis}) {
      EXPECT_EQ(Frame().Toolbar(bar)->isVisible(), bar == c.shown) << c.command;
    }
    EXPECT_TRUE(Frame().Toolbar(vToolbarId::kMain)->isVisible());
  }
  // Marking grid points needs two bars at once: the grid window and the point tool's bar.
  SetEditMode(kModeGridPoint);
  EXPECT_TRUE(Frame().GridBar()->isVisible());
  EXPECT_TRUE(Frame().Toolbar(vToolbarId::kPoint)->isVisible());
  SetEditMode(kModeSelect);
  EXPECT_FALSE(Frame().GridBar()->isVisible());
}

// The Grid Point window opens beside the photo view, over no menu and no
// tool bar, whatever the main window's size; moved by the person, it opens
// again where they left it.
TEST_F(MainFrameTest, TheGridPointWindowOpensOverNoMenuAndNoToolBar) {
  // A new grid enters the model's list by itself; FillGridCombo then reads that list.
  new vGrid();
  Frame().FillGridCombo();
  QDockWidget& bar = *Frame().GridBar();
  // The widget's rectangle in screen coordinates, without any window frame. The bar and the tool
  // bars have different parents, so only screen coordinates can be compared.
  auto onScreen = [](const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); };
  const QRect screen = Frame().screen()->availableGeometry();
  // The whole screen, a small window in the corner, and a small window a little away from it. The
  // place for the bar has to be found anew for each.
  for (const QRect& place : {screen, QRect(screen.topLeft(), QSize(640, 480)),
                             QRect(screen.topLeft() + QPoint(60, 40), QSize(700, 520))}) {
    Frame().setGeometry(place);
    // The new size must have reached the layout before the bar opens, since the bar is placed by
    // where the photo view stands. The second call lets the bar itself settle before it is
    // measured.
    QCoreApplication::processEvents();
    SetEditMode(kModeGridPoint);
    QCoreApplication::processEvents();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_TRUE(bar.isFloating());
    // frameGeometry includes the title bar, which must not cover a menu either.
    const QRect shown = bar.frameGeometry();
    SCOPED_TRACE(testing::Message() << "window " << place.width() << " x " << place.height() << ", bar at "
                                    << shown.x() << ", " << shown.y());
    EXPECT_TRUE(screen.contains(shown));
    EXPECT_FALSE(shown.intersects(onScreen(*Frame().menuBar())));
    int toolbars = 0;
    for (int id = 0; id < kToolbarCount; ++id) {
      const QToolBar& toolbar = *Frame().Toolbar(static_cast<vToolbarId>(id));
      if (!toolbar.isVisible()) continue;
      ++toolbars;
      EXPECT_FALSE(shown.intersects(onScreen(toolbar))) << toolbar.windowTitle().toStdString();
    }
    // Keeps the loop above from passing without having compared anything.
    EXPECT_GE(toolbars, 4);
    // Inside the window it stands at the photo view's corner, below the
    // overview.
    const QRect view = onScreen(Frame().ProjectWindows()[0]->PhotoView());
    // The corner rule holds only where bar and main window overlap; a bar that stands clear of the
    // window has no photo view under it.
    if (Frame().frameGeometry().intersects(shown)) {
      EXPECT_TRUE(view.contains(shown.topLeft()));
    }
    // Closes the bar so that the next round opens it afresh for the new window size.
    SetEditMode(kModeSelect);
  }

  SetEditMode(kModeGridPoint);
  // An odd offset from the automatic place, so that opening at the old place again cannot be
  // mistaken for remembering the move.
  const QPoint moved = bar.pos() + QPoint(37, 23);
  bar.move(moved);
  SetEditMode(kModeSelect);
  SetEditMode(kModeGridPoint);
  EXPECT_EQ(bar.pos(), moved);
  SetEditMode(kModeSelect);
}

TEST_F(MainFrameTest, TheToolOfTheEditModeTakesItsOptionCommands) {
  ASSERT_TRUE(Frame().Execute(kCmdSelect));
  // Execute returns false when nothing takes the command: with Select active, no tool knows
  // Polyline.
  EXPECT_FALSE(Frame().Execute(kCmdPolyline));
  ASSERT_TRUE(Frame().Execute(kCmdLine));
  EXPECT_TRUE(Frame().Execute(kCmdPolyline));
  EXPECT_EQ(g_polyline, 1);
  // The fixture resets only the display mode and the tool, so the polyline switch has to be
  // cleared here.
  ResetImageToolState();
}

// Only the tools that draw are blocked. Select stays usable and checked, and going back to As
// Input must free the drawing buttons again.
TEST_F(MainFrameTest, AsCalculatedDisablesTheDrawingButtons) {
  g_displayMode = kDisplayAsCalculated;
  Frame().UpdateToolbars();
  for (int id : {kCmdPoint, kCmdLine, kCmdPolygon, kCmdTextureMap}) {
    EXPECT_FALSE(Frame().ToolbarAction(id)->isEnabled()) << id;
  }
  EXPECT_TRUE(Frame().ToolbarAction(kCmdSelect)->isEnabled());
  EXPECT_TRUE(Frame().ToolbarAction(kCmdSelect)->isChecked());
  g_displayMode = kDisplayAsInput;
  Frame().UpdateToolbars();
  EXPECT_TRUE(Frame().ToolbarAction(kCmdPoint)->isEnabled());
}

TEST_F(MainFrameTest, TheMaterialListReactsToPicksNotToRefills) {
  QComboBox& list = Frame().MaterialCombo();
  g_currentMaterial = nullptr;
  Frame().FillMaterialCombo(1);
  ASSERT_GT(list.count(), 2);
  // Changing the index from code emits no activated signal, as a refill does not, so the current
  // material must stay null. Emitting the signal in the next step stands for the person's pick.
  list.setCurrentIndex(2);
  EXPECT_EQ(g_currentMaterial, nullptr);
  emit list.activated(2);
  ASSERT_NE(g_currentMaterial, nullptr);
  EXPECT_EQ(QString::fromStdString(g_currentMaterial->name), list.itemText(2));
  // A refill keeps the pick.
  vLibraryMaterial* picked = g_currentMaterial;
  Frame().FillMaterialCombo(2);
  EXPECT_EQ(g_currentMaterial, picked);
  EXPECT_EQ(list.currentText(), list.itemText(2));
  // The material belongs to this test's program, and the fixture does not clear the pointer.
  g_currentMaterial = nullptr;
}

// Follows one lattice point through a click, the arrow buttons and the point tool's own step. A
// grid of 4 columns and 3 rows of cells has lattice points 0 to 4 across and 0 to 3 down, so 4 is
// still a valid column.
TEST_F(MainFrameTest, TheGridBarChoosesAndStepsTheLatticePointThePointToolMarksNext) {
  auto* grid = new vGrid();
  grid->name = "wall grid";
  grid->rowCount = 3;
  grid->columnCount = 4;
  Frame().FillGridCombo();
  QComboBox& list = Frame().GridCombo();
  const int entry = list.findText("wall grid");
  ASSERT_GE(entry, 0);
  emit list.activated(entry);

  vGridPicture& picture = Frame().GridPicture();
  // Gives the picture its real size first, because the click position below is worked out from it.
  picture.resize(picture.sizeHint());
  vGrid* target = nullptr;
  int column = -1;
  int row = -1;
  // The refill chose the first lattice point, so that clicks mark at once.
  ASSERT_TRUE(Frame().GridPointTarget(target, column, row));
  EXPECT_EQ(QPoint(column, row), QPoint(0, 0));
  const QPointF at = picture.WindowPointOf(2, 1);
  QMouseEvent release(QEvent::MouseButtonRelease, at, picture.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // The release alone makes the pick; no press is sent before it.
  QCoreApplication::sendEvent(&picture, &release);
  ASSERT_TRUE(Frame().GridPointTarget(target, column, row));
  EXPECT_EQ(target, grid);
  EXPECT_EQ(QPoint(column, row), QPoint(2, 1));

  // Right, Right, Right stops at the last column; Down; then the point tool's
  // step goes on in reading order.
  for (int i = 0; i < 3; ++i) FindControl<QPushButton>(Frame().GridBar(), 1538)->click();
  FindControl<QPushButton>(Frame().GridBar(), 1539)->click();
  ASSERT_TRUE(Frame().GridPointTarget(target, column, row));
  EXPECT_EQ(QPoint(column, row), QPoint(4, 2));
  // Past the last column the step goes to the start of the next row: (4, 2) becomes (0, 3).
  Frame().AdvanceGridPoint();
  ASSERT_TRUE(Frame().GridPointTarget(target, column, row));
  EXPECT_EQ(QPoint(column, row), QPoint(0, 3));
}

// A refill of the grid list (as after the Grid dialog) keeps the chosen
// grid, and the chosen lattice point only where it lies in the grid: a
// column past a narrower grid becomes 0, the row stays. A pick does the same.
TEST_F(MainFrameTest, TheGridBarKeepsItsGridAndItsPointInsideTheGrid) {
  // Made before the other grid, and the first fill shows it in the picture. gridKind has to change
  // along with the grid pointer, because the two kinds of grid are different classes.
  auto* calibration = new vCalibrationGrid();
  auto* grid = new vGrid();
  grid->name = "wall grid";
  Frame().FillGridCombo();
  vGridPicture& picture = Frame().GridPicture();
  EXPECT_EQ(picture.grid, calibration);
  EXPECT_EQ(picture.gridKind, vCalibrationGrid::kCode);
  EXPECT_EQ(QPoint(picture.pickedColumn, picture.pickedRow), QPoint(0, 0));
  QComboBox& list = Frame().GridCombo();
  emit list.activated(list.findText("wall grid"));
  EXPECT_EQ(picture.grid, grid);
  EXPECT_EQ(picture.gridKind, vGrid::kCode);

  // Another grid made: the list is refilled and the wall grid stays chosen.
  auto* small = new vGrid();
  small->name = "small grid";
  small->columnCount = 2;
  small->rowCount = 2;
  Frame().FillGridCombo();
  EXPECT_EQ(list.currentText(), "wall grid");
  EXPECT_EQ(picture.grid, grid);

  // Sets a point directly and then narrows the grid, without telling the bar. With 3 columns the
  // valid range is 0 to 3, so column 8 falls outside it, while row 4 still fits.
  picture.pickedColumn = 8;
  picture.pickedRow = 4;
  grid->columnCount = 3;
  // Deleting one grid must not disturb another that is chosen, even though the list is filled
  // again and its entries move up.
  delete calibration;  // refills the list
  EXPECT_EQ(picture.grid, grid);
  EXPECT_EQ(list.currentText(), "wall grid");
  EXPECT_EQ(picture.columns, 3);
  EXPECT_EQ(QPoint(picture.pickedColumn, picture.pickedRow), QPoint(0, 4));

  // Picking the smaller grid brings the row back into it: the next click
  // marks the point the bar shows.
  picture.pickedColumn = 1;
  emit list.activated(list.findText("small grid"));
  EXPECT_EQ(picture.grid, small);
  vGrid* target = nullptr;
  int column = -1;
  int row = -1;
  ASSERT_TRUE(Frame().GridPointTarget(target, column, row));
  EXPECT_EQ(target, small);
  EXPECT_EQ(QPoint(column, row), QPoint(1, 0));

  // With the last grid gone the bar holds none, and the point tool nothing.
  delete grid;
  delete small;
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(picture.grid, nullptr);
  EXPECT_FALSE(Frame().GridPointTarget(target, column, row));
}

// The bar draws the chosen grid as what it is - a calibration grid as its
// grey target boards with white squares and black dots, a grid as its
// lattice - with the chosen point in red, and nothing beside an empty list.
TEST_F(MainFrameTest, TheGridBarDrawsOnlyTheChosenGridOfItsList) {
  auto* calibration = new vCalibrationGrid();
  auto* grid = new vGrid();
  grid->name = "wall grid";
  Frame().FillGridCombo();
  vGridPicture& picture = Frame().GridPicture();
  picture.resize(picture.sizeHint());
  // Paints the picture anew on each call and counts the pixels of exactly this colour. The
  // conversion to RGB32 makes every pixel opaque, as qRgb values are, so the two can be compared
  // directly.
  auto count = [&picture](QRgb colour) {
    const QImage shot = picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int found = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) found += shot.pixel(x, y) == colour;
    }
    return found;
  };
  const QRgb board = qRgb(128, 128, 128);
  const QRgb white = qRgb(255, 255, 255);
  const QRgb black = qRgb(0, 0, 0);
  const QRgb red = qRgb(255, 0, 0);
  const QRgb background = qRgb(192, 192, 192);
  ASSERT_EQ(picture.grid, calibration);
  // Lower bounds, not exact counts, leave room for small differences in drawing while still
  // proving that each part is there.
  EXPECT_GT(count(board), 2000);
  EXPECT_GT(count(white), 100);
  EXPECT_GT(count(black), 100);
  EXPECT_GT(count(red), 20);

  QComboBox& list = Frame().GridCombo();
  emit list.activated(list.findText("wall grid"));
  // Not one grey or white pixel may be left, or the calibration grid would still be showing
  // through the lattice.
  EXPECT_EQ(count(board), 0);
  EXPECT_EQ(count(white), 0);
  EXPECT_GT(count(black), 300);  // the lattice's lines
  EXPECT_GT(count(red), 20);

  delete grid;
  delete calibration;
  const int area = picture.width() * picture.height();
  // Every pixel is background, so neither lines nor the red point remain after the last grid is
  // deleted.
  EXPECT_EQ(count(background), area);
}

TEST_F(MainFrameTest, PickingTheBlankObjectShowsTheCurrentObjectAgain) {
  QComboBox& list = Frame().ObjectCombo();
  vDoc& doc = *program.Document();
  ASSERT_GT(list.count(), 1);
  ASSERT_EQ(list.itemText(0), " ");
  const QString current = QString::fromStdString(doc.currentObject->name);
  EXPECT_EQ(list.currentText(), current);
  // The list now really shows the blank entry, so the name can only come back through the handler
  // of the pick that follows.
  list.setCurrentIndex(0);
  emit list.activated(0);
  EXPECT_EQ(list.currentText(), current);
}

// Two windows on the same photo would be of little use, so the new one has to find a photo that
// differs from the one already shown.
TEST_F(MainFrameTest, ASecondWindowShowsAnotherPhoto) {
  ASSERT_TRUE(Frame().Execute(kCmdWindowNew));
  const auto windows = Frame().ProjectWindows();
  ASSERT_EQ(windows.size(), 2u);
  ASSERT_NE(windows[1]->Logic().CurrentPhoto(), nullptr);
  EXPECT_NE(windows[0]->Logic().CurrentPhoto(), windows[1]->Logic().CurrentPhoto());
}

// Adds the tree and ways to work it as a person does. The helpers send events to the widget, so
// the tree's own handlers run and not just its methods.
class TreeTest : public MainFrameTest {
 protected:
  // Uses EXPECT because ASSERT works only in functions that return void. All branches are opened,
  // since an item in a closed branch has no rectangle to click on.
  vProjectTreeWidget& OpenTree() {
    EXPECT_TRUE(Frame().Execute(kCmdProjectTree));
    vProjectTreeWidget* tree = Frame().TreeWindow();
    EXPECT_NE(tree, nullptr);
    tree->expandAll();
    return *tree;
  }
  // Without MatchRecursive the search sees only the top level, where the categories are, so an
  // entity with the same text is not found. Gives null when there is no such category. A rebuild
  // replaces the rows, so tests ask again after one.
  static QTreeWidgetItem* Category(vProjectTreeWidget& tree, const QString& text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  }
  // visualItemRect works in the viewport's coordinates and mouse events are handled there, so the
  // event goes to the viewport and not to the tree. Keys go to the tree itself.
  static void DoubleClick(vProjectTreeWidget& tree, QTreeWidgetItem* item) {
    const QPoint at = tree.visualItemRect(item).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), tree.viewport()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &click);
  }
  static void PressDelete(vProjectTreeWidget& tree) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&tree, &key);
  }
};

TEST_F(TreeTest, DoubleClickOpensTheItemsPropertiesAndNothingForACategory) {
  RecordingEntityDialogs dialogs;
  vProjectTreeWidget& tree = OpenTree();
  // Only one tree at a time.
  Frame().UpdateToolbars();
  EXPECT_FALSE(Frame().ToolbarAction(kCmdProjectTree)->isEnabled());
  QTreeWidgetItem* points = Category(tree, "Points");
  ASSERT_NE(points, nullptr);
  ASSERT_GT(points->childCount(), 0);
  DoubleClick(tree, points);
  // A category row stands for no entity, so nobody is asked for a dialog. The child row below must
  // then give exactly one call.
  EXPECT_TRUE(dialogs.shown.empty());
  DoubleClick(tree, points->child(0));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0], vProjectTreeWidget::EntityOf(points->child(0)));
}

TEST_F(TreeTest, DeleteDeletesTheSelectedItemsEntityAndNothingForACategory) {
  vProjectTreeWidget& tree = OpenTree();
  vDoc& doc = *program.Document();
  const int lines = doc.lines.Count();
  tree.setCurrentItem(Category(tree, "Lines"));
  PressDelete(tree);
  EXPECT_EQ(doc.lines.Count(), lines);

  QTreeWidgetItem* first = Category(tree, "Lines")->child(0);
  ASSERT_NE(first, nullptr);
  // Copied before the deletion, because the rebuild does away with the row.
  const QString text = first->text(0);
  tree.setCurrentItem(first);
  PressDelete(tree);
  // Exactly one line may go, not the lines that share its points.
  EXPECT_EQ(doc.lines.Count(), lines - 1);
  // The tree was rebuilt without it.
  tree.expandAll();
  EXPECT_TRUE(tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

// Whoever deletes an entity, with a hint or without (a dialog's OK, a
// texture cut again), the tree lets go of it at once: its rows stand for
// nothing, so a click, a double-click or Delete on them follows no pointer,
// and the next idle pass drops them.
TEST_F(TreeTest, AnEntityDeletedElsewhereLeavesNoRowThatPointsAtIt) {
  RecordingEntityDialogs dialogs;
  vDoc& doc = *program.Document();
  ASSERT_FALSE(doc.points.IsEmpty());
  // All entities are made before the tree opens, so that its first fill lists them. The material
  // alone needs a separate call to get onto its list.
  auto* photo = new vPhoto((dir.Path() / "extra.jpg").string(), nullptr, nullptr, 0);
  auto* texture = new vTexture(*doc.photos.Head()->item, v2DRect(0.0, 0.0, 0.5, 0.5), {8, 8},
                               (dir.Path() / "wall.bmp").string());
  auto* material = new vLibraryMaterial("doomed material");
  material->Register();
  auto* object = new vObject("doomed object");
  auto* grid = new vGrid();
  grid->name = "doomed grid";
  vPoint* point = doc.points.Tail()->item;
  // The tree lists a point by its position, so the row is looked up by the position while the
  // point is what gets deleted.
  vModelEntity* position = point->GetPosition(0);
  vProjectTreeWidget& tree = OpenTree();

  const struct {
    const char* what;
    vModelEntity* listed;
    // Holds the deletion back until its own case runs, so every entity is still alive when its
    // rows are collected.
    std::function<void()> erase;
  } cases[] = {
      {"a photo", photo, [&] { delete photo; }},
      {"a texture", texture, [&] { delete texture; }},
      {"a material", material, [&] { delete material; }},
      {"an object", object, [&] { delete object; }},
      {"a grid", grid, [&] { delete grid; }},
      {"a point", position, [&] { delete point; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree.expandAll();
    std::vector<QTreeWidgetItem*> rows;
    QStringList texts;
    // Gathers every row of the entity, as it may stand in more than one place. The texts are kept
    // apart from the rows, which will be gone when they are needed.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
      if (vProjectTreeWidget::EntityOf(*it) != c.listed) continue;
      rows.push_back(*it);
      texts.push_back((*it)->text(0));
    }
    ASSERT_FALSE(rows.empty());
    // Between this deletion and the idle pass the rows still exist but must stand for nothing. The
    // inner loop selects, double-clicks and presses Delete on each of them in just that gap.
    c.erase();
    for (QTreeWidgetItem* row : rows) {
      EXPECT_EQ(vProjectTreeWidget::EntityOf(row), nullptr);
      tree.setCurrentItem(row);
      EXPECT_EQ(tree.SelectedEntity(), nullptr);
      DoubleClick(tree, row);
      PressDelete(tree);
    }
    EXPECT_TRUE(dialogs.shown.empty());
    // The idle pass rebuilds the tree, and from here on the collected row pointers must not be
    // used.
    program.shell.RunIdle();
    tree.expandAll();
    for (const QString& text : texts) {
      EXPECT_TRUE(tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty()) << text.toStdString();
    }
  }
}

TEST_F(TreeTest, AnEditRenewsTheItemsAndARebuildKeepsTheOpenBranchesAndTheSelection) {
  vProjectTreeWidget& tree = OpenTree();
  vDoc& doc = *program.Document();
  tree.collapseAll();
  QTreeWidgetItem* lines = Category(tree, "Lines");
  ASSERT_NE(lines, nullptr);
  ASSERT_GE(lines->childCount(), 2);
  // Only this branch is open, so the checks below can tell a restored state from a tree that opens
  // everything or nothing.
  lines->setExpanded(true);
  // The second line is chosen so that another one is left to delete. The selection is followed by
  // entity and not by row, as a rebuild makes new rows.
  vModelEntity* chosen = vProjectTreeWidget::EntityOf(lines->child(1));
  tree.setCurrentItem(lines->child(1));
  auto* line = static_cast<vEdge*>(chosen);

  // Line Properties sends 908 after a new axis: the item says so.
  line->SetAxisType(3);
  // This hint renews the text in place: the current item is still the same line and now ends with
  // its new axis.
  doc.UpdateAllViews(nullptr, kHintModelEdited);
  EXPECT_TRUE(tree.currentItem()->text(0).endsWith("Z axis")) << tree.currentItem()->text(0).toStdString();

  // A calculation and a deletion rebuild the tree: what was open stays open.
  for (int hint : {kHintCalculated, kHintPhotosChanged}) {
    if (hint == kHintPhotosChanged) {
      vModelEntity* other = vProjectTreeWidget::EntityOf(Category(tree, "Lines")->child(0));
      // The order of rows may have changed, so the victim is checked against the chosen line,
      // which has to survive.
      if (other == chosen) other = vProjectTreeWidget::EntityOf(Category(tree, "Lines")->child(1));
      delete other;
    }
    doc.UpdateAllViews(nullptr, hint);
    EXPECT_TRUE(Category(tree, "Lines")->isExpanded()) << hint;
    EXPECT_FALSE(Category(tree, "Points")->isExpanded()) << hint;
    EXPECT_EQ(tree.SelectedEntity(), chosen) << hint;
  }
}

TEST_F(TreeTest, APointMarkedInAPhotoShowsOnTheNextIdlePassKeepingWhatWasOpen) {
  vProjectTreeWidget& tree = OpenTree();
  vDoc& doc = *program.Document();
  tree.collapseAll();
  Category(tree, "Points")->setExpanded(true);
  Category(tree, "Lines")->setExpanded(true);
  const int points = Category(tree, "Points")->childCount();
  vProjectImage* photo = Frame().ProjectWindows()[0]->Logic().CurrentPhoto();
  ASSERT_NE(photo, nullptr);
  // What the point tool does with a click: a new point with its mark, the
  // document marked changed, and no hint the tree fills on.
  const auto markPoint = [&] {
    CreatePointWithMark(photo, 0, kMarkExact, 0.5, 0.5);
    doc.SetModifiedFlag();
    program.shell.RunIdle();
  };

  // Qt's first current item, which nobody chose, stays unselected.
  tree.setCurrentItem(Category(tree, "Cameras/Lenses"), 0, QItemSelectionModel::NoUpdate);
  markPoint();
  EXPECT_EQ(Category(tree, "Points")->childCount(), points + 1);
  EXPECT_TRUE(tree.selectedItems().isEmpty());

  QTreeWidgetItem* line = Category(tree, "Lines")->child(0);
  ASSERT_NE(line, nullptr);
  vModelEntity* chosen = vProjectTreeWidget::EntityOf(line);
  tree.setCurrentItem(line);
  markPoint();
  EXPECT_EQ(Category(tree, "Points")->childCount(), points + 2);
  EXPECT_TRUE(Category(tree, "Points")->isExpanded());
  EXPECT_TRUE(Category(tree, "Lines")->isExpanded());
  // A branch that was closed stays closed even while its neighbours are opened again.
  EXPECT_FALSE(Category(tree, "Objects")->isExpanded());
  EXPECT_EQ(tree.SelectedEntity(), chosen);
  EXPECT_EQ(tree.selectedItems().size(), 1);
}

TEST_F(TreeTest, LinePropertiesOpensOnTheScreenOverTheMainWindowEachTime) {
  vProjectTreeWidget& tree = OpenTree();
  QTreeWidgetItem* line = Category(tree, "Lines")->child(0);
  ASSERT_NE(line, nullptr);
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // Wherever the main window stands, a sheet without a parent (the tree's
  // are) opens over it and wholly on the screen.
  const QRect frames[] = {screen, QRect(screen.right() - 300, screen.bottom() - 250, 300, 250),
                          QRect(screen.topLeft(), QSize(200, 150))};
  for (const QRect& frame : frames) {
    // A maximised window would not take the geometry set next.
    Frame().showNormal();
    Frame().setGeometry(frame);
    for (int time = 1; time <= 2; ++time) {
      QRect placed;
      // Has to be queued before the double-click, which does not return until the modal sheet
      // closes. The timer fires inside the sheet's own event loop, notes its place and cancels it.
      // If no sheet opened, placed stays null and the ASSERT below stops the test.
      QTimer::singleShot(0, [&] {
        if (QWidget* sheet = QApplication::activeModalWidget()) {
          placed = sheet->frameGeometry();
          FindControl<QPushButton>(sheet, kIdCancel)->click();
        }
      });
      DoubleClick(tree, line);
      ASSERT_FALSE(placed.isNull()) << time;
      EXPECT_TRUE(screen.contains(placed)) << time;
      EXPECT_TRUE(Frame().frameGeometry().intersects(placed)) << time;
    }
  }
}

// Starts without a project file, so the fixture is not used. The tree is opened to have a second
// window whose title must follow the name.
TEST(MainFrameTitleTest, SavingUnderANewNameRenamesEveryWindowOfTheProject) {
  RunningProgram program;
  vMainFrame& frame = *program.Frame();
  frame.OpenProjectTree();
  for (const char* name : {"first.tsy", "second.tsy"}) {
    // The name must be waiting before the command runs, since the save asks for it on the way.
    program.person.QueueFiles({(program.program / name).string()});
    // The first save of a new project asks for a name as Save As does.
    EXPECT_TRUE(frame.Execute(std::string(name) == "first.tsy" ? kCmdFileSave : kCmdFileSaveAs));
    EXPECT_EQ(frame.windowTitle(), QString("Tessary - ") + name);
    const QList<QMdiSubWindow*> windows = frame.MdiArea().subWindowList();
    // The project window and the tree; with no photo loaded, both carry the file name.
    ASSERT_EQ(windows.size(), 2);
    // Without a photo the project window is named by the project.
    for (QMdiSubWindow* window : windows) EXPECT_EQ(window->windowTitle(), name);
  }
}

TEST_F(MainFrameTest, ClosingTheLastProjectWindowClosesTheProject) {
  // Queued before the close, so that a question asked on the way finds its answer ready.
  program.person.QueueAnswer(kAnswerNo);
  Frame().SetPaneText(0, "Face 1 selected");
  QMdiSubWindow* window = Frame().MdiArea().subWindowList().front();
  window->close();
  // Closing a window only starts the work. Pending events are run and the closed windows deleted
  // before the frame is asked what is left.
  QApplication::processEvents();
  tsy::testing::DeleteClosedWindows();
  EXPECT_EQ(program.Document(), nullptr);
  EXPECT_TRUE(Frame().ProjectWindows().empty());
  EXPECT_EQ(Frame().menuBar()->actions().size(), 3);
  // The text spoke of a face in the project, so it must not outlive it.
  EXPECT_EQ(Frame().Pane(0).text(), "");
}

}  // namespace

namespace {

TEST_F(MainFrameTest, TheOverviewKeepsToAQuarterOfTheWindow) {
  vProjectWindowWidget& window = *Frame().ProjectWindows()[0];
  QApplication::processEvents();
  // A quarter of 200 is 50. At 600 the overview has its full fixed height, and at 100 a quarter
  // would be only 25, so it is closed altogether.
  const struct {
    int height, overview;
  } cases[] = {{600, vProjectWindowWidget::kOverviewHeight}, {200, 50}, {100, 0}};
  for (const auto& c : cases) {
    window.resize(400, c.height);
    EXPECT_EQ(window.Splitter().sizes().value(0), c.overview) << c.height;
  }
}

TEST_F(MainFrameTest, APhotoShownWhenSavedGetsAWindowOfItsOwnAfterOpening) {
  vDoc& doc = *program.Document();
  ASSERT_GE(doc.photos.Count(), 3);
  int shown = 0;
  // The counter marks the first three photos as shown and clears the rest: 0, 1 and 2 are below 3.
  for (vPhoto* photo : doc.photos) photo->shown = shown++ < 3 ? 1 : 0;
  Frame().StartPostOpenTimer();
  // Calls the handler directly instead of waiting for the timer, and it must also leave no timer
  // running.
  Frame().OnPostOpenTimer();
  EXPECT_FALSE(Frame().PostOpenTimerPending());
  const auto windows = Frame().ProjectWindows();
  // The window that was already open counts as one of the three, so only two are added.
  ASSERT_EQ(windows.size(), 3u);
  // A set drops duplicates, so three entries mean that no two windows share a photo. A null would
  // count as an entry too, hence the separate check for it.
  std::set<vPhoto*> photos;
  for (vProjectWindowWidget* window : windows) photos.insert(window->Logic().CurrentPhoto());
  EXPECT_EQ(photos.size(), 3u);
  EXPECT_EQ(photos.count(nullptr), 0u);
}

TEST_F(MainFrameTest, TutorialsOpenTheirPageOfTheHelpFolderWhenItIsThere) {
  // The command counts as handled even though the page is missing; the person gets a message whose
  // detail names the full path.
  EXPECT_TRUE(Frame().Execute(kCmdTutorial1));
  EXPECT_EQ(program.person.MessageTexts(), std::vector<std::string>{"File not found"});
  const std::filesystem::path help = program.program / "help";
  EXPECT_EQ(std::filesystem::path(program.person.Messages()[0].detail), help / "tutorial1.html");
  std::filesystem::create_directories(help);
  tsy::testing::WriteFile(help / "tutorial2.html", "<html></html>");
  tsy::testing::WriteFile(help / "tutorial5.html", "<html></html>");
  EXPECT_TRUE(Frame().Execute(kCmdTutorial2));
  // The fifth tutorial is there as well.
  EXPECT_TRUE(Frame().Execute(kCmdTutorial5));
  // Only the two pages that exist were opened, in the order asked for. The missing first page left
  // no entry.
  ASSERT_EQ(program.person.Opened().size(), 2u);
  EXPECT_EQ(std::filesystem::path(program.person.Opened()[0]), help / "tutorial2.html");
  EXPECT_EQ(std::filesystem::path(program.person.Opened()[1]), help / "tutorial5.html");
}

TEST_F(MainFrameTest, HelpCommandsAskForTheirPages) {
  const struct {
    int command;
    vHelpRequest::Kind kind;
    uint32_t context;
  } cases[] = {{kCmdHelpIndex, vHelpRequest::kIndex, 0},
               {kCmdHelpUsing, vHelpRequest::kUsingHelp, 0},
               {kCmdHelp, vHelpRequest::kContext, kHelpProjectWindow},
               {kCmdContextHelp, vHelpRequest::kContext, kHelpMenus}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Frame().Execute(c.command)) << c.command;
    ASSERT_FALSE(program.person.HelpRequests().empty()) << c.command;
    EXPECT_EQ(program.person.HelpRequests().back().kind, c.kind) << c.command;
    // The context number matters only for a request of this kind, so the zeros in the first two
    // rows are never compared.
    if (c.kind == vHelpRequest::kContext) {
      EXPECT_EQ(program.person.HelpRequests().back().context, c.context);
    }
  }
}

}  // namespace

}  // namespace main_frame_test
