#pragma once
// The program's main window: the menus (a short set while no project is
// open, the project set while one is), the accelerators, the thirteen tool
// bars placed per edit mode, the floating grid-point bar, the status bar
// with its three panes, the object, material and grid lists, the one-shot
// timer after a project was opened, the Window and Tutorial commands, and
// the MDI area with the project windows, the project tree and the 3D
// preview. It is the main frame the document and the edit-mode switch talk
// to (vDocumentHost, vEditModeHost) and the last link of the command chain.
// What it decides comes from app/: the tool-bar table and mode rules
// (toolbar_layout.h), the menus (main_menus.h), the lists (frame_combos.h).

#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/command_router.h"
#include "app/command_target.h"
#include "app/document_host.h"
#include "app/edit_mode.h"
#include "app/frame_combos.h"
#include "app/grid_bar.h"
#include "app/toolbar_layout.h"
#include "model/library_material.h"
#include "model/object.h"

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class vDoc;
class vGridPicture;
class vPreviewWindow;
class vProjectTreeWidget;
class vProjectWindowWidget;
class vProjectTools;

class vMainFrame : public QMainWindow,
                   public vCommandTarget,
                   public vDocumentHost,
                   public vEditModeHost,
                   public vObjectListHost,
                   public vMaterialListHost {
  Q_OBJECT

 public:
  // How many 3D previews one run may open; the last few warn first.
  static constexpr int kPreviewLimit = 24;
  static constexpr int kPreviewWarnAfter = 20;
  static constexpr int kPostOpenDelayMs = 1000;

  using ToolsFactory = std::function<std::unique_ptr<vProjectTools>()>;

  explicit vMainFrame(int toolbarPlacement, QWidget* parent = nullptr);
  ~vMainFrame() override;

  // Installs this frame as the document's host, the edit-mode host and the
  // model's list hosts, and makes the command router ask along its chain.
  void Install();
  void Uninstall();
  // What a new project window's tools are made by (default: one set of
  // the image tools).
  void SetToolsFactory(ToolsFactory factory) { toolsFactory_ = std::move(factory); }

  // ---- Commands ----
  // Runs a command through the router; false when nothing handled it.
  bool Execute(int id);
  // A command the person gives with a key, a menu item or a tool bar
  // button: it waits while a project is chosen and opened (then running
  // only if still enabled); a key's command runs only while enabled.
  void GiveCommand(int id, bool onlyWhenEnabled);
  // The chain as it stands: the active window's view (the photo view, the
  // tree or the 3D preview) and frame, the open document, the application,
  // the current tool, this frame.
  vCommandChain Chain();
  // The idle pass of the tool bars: every button shows its command's state.
  void UpdateToolbars();
  QAction* ToolbarAction(int id) const;
  QToolBar* Toolbar(vToolbarId id) const { return toolbars_[static_cast<int>(id)]; }
  QDockWidget* GridBar() const { return gridBar_; }
  QComboBox& ObjectCombo() const { return *objectCombo_; }
  QComboBox& MaterialCombo() const { return *materialCombo_; }
  QComboBox& GridCombo() const { return *gridCombo_; }
  vGridPicture& GridPicture() const { return *gridPicture_; }
  QLabel& Pane(int index) const { return *panes_[index]; }
  QLabel& LineKindLabel() const { return *lineKindLabel_; }

  // ---- Project windows ----
  // A new project window on the open document (the first, or Window > New
  // Window); it shows a photo that no other window shows.
  vProjectWindowWidget* OpenProjectWindow(vDoc& doc);
  std::vector<vProjectWindowWidget*> ProjectWindows() const;
  vProjectWindowWidget* ActiveProjectWindow() const;
  vProjectTreeWidget* TreeWindow() const;
  vPreviewWindow* PreviewWindow() const;
  // Every window of the project goes (the project was closed).
  void CloseProjectWindows();
  // The menu set: the project's while one is open.
  void ShowProjectMenus(bool projectOpen);
  void OpenNewWindowTiled();
  void OpenProjectTree();
  void OpenPreview();
  QMdiArea& MdiArea() const { return *mdi_; }

  // ---- Main frame services ----
  void FillMaterialCombo(int blankMode);
  void FillObjectCombo() override;
  void FillGridCombo() override;
  void RefreshMaterialCombo() override { FillMaterialCombo(2); }
  void SetMarkKind(int kind);
  void SelectMaterialEntry(vLibraryMaterial* material);
  void SelectObjectEntry(vObject* object);
  void SetPaneText(int pane, const std::string& text);
  // Opens a tutorial page of the help folder in the browser.
  void OpenTutorial(const std::string& page);
  void StartPostOpenTimer() override;
  void UpdateFrameTitles() override;
  bool PostOpenTimerPending() const { return postOpenTimer_ != 0; }
  // The post-open timer fired: the document's picture and texture checks,
  // then one more project window for each further photo that was shown.
  void OnPostOpenTimer();
  // The placement the profile keeps: from where the draw bar is.
  int CurrentToolbarPlacement() const;

  // ---- vDocumentHost ----
  int EditMode() const override { return g_toolId; }
  void RefillObjectCombo() override { FillObjectCombo(); }
  void RefillGridCombo() override { FillGridCombo(); }
  void RefillMaterialCombo(int mode) override { FillMaterialCombo(mode); }
  void ShowStatusText(int pane, const std::string& text) override { SetPaneText(pane, text); }
  void ShowSelectionMaterial(vLibraryMaterial* material) override { SelectMaterialEntry(material); }
  void ShowSelectionObject(vObject* object) override { SelectObjectEntry(object); }
  void ShowApproximateButton(int state) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void CurveToolSettings(int& planar, int& kind, int& closed) const override;
  bool SweepPathSwitch() const override;
  void ShowLineKindCaption(const std::string& text) override;
  bool GridPointTarget(vGrid*& grid, int& column, int& row) const override;
  void AdvanceGridPoint() override;
  void OpenPhotoWindowTiled() override { OpenNewWindowTiled(); }

  // ---- vEditModeHost ----
  bool IsPrimitivePaletteOpen() const override;
  void OpenPrimitivePalette() override;
  void ClosePrimitivePalette() override;
  bool IsPickColorWindowOpen() const override;
  void OpenPickColorWindow() override;
  void ClosePickColorWindow() override;
  void ForgetLastPlacedMark() override;
  void ShowToolbarsForMode(int mode) override;
  void SetStatusText(int pane, const std::string& text) override { SetPaneText(pane, text); }


 protected:
  bool event(QEvent* event) override;
  // The window system's close of this window, seen before Qt acts on it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // A project file dropped on the window opens.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // A close asked for while a project closes, the end asks or a modal window
  // is up waits for the answers: the person is shown what waits.
  bool CloseMustWait() const;
  void ShowWhatTheCloseWaitsFor();
  // The program ends with this window, its own floating windows with it.
  void EndTheProgram();
  void RegisterCommands();
  void CreateToolbars();
  void CreateGridBar();
  // Moves the grid-point bar, about to open, beside the photo view.
  void PlaceGridBar();
  void CreateStatusBar();
  void BuildMenus(const std::vector<struct vMenu>& menus);
  void FillMenu(QMenu& menu, const std::vector<struct vMenuItem>& items);
  void UpdateMenu(QMenu& menu);
  void InstallAccelerators(const std::vector<struct vAccelerator>& keys);
  QAction* CommandAction(int id, const QString& text, QObject* owner);
  void ApplyState(QAction& action, int id);
  void AddSubWindow(QWidget* content, const QSize& firstSize, bool maximized);
  void OnMaterialActivated(int index);
  void OnObjectActivated(int index);
  void OnGridActivated(int index);
  // The picture shows the bar's chosen grid and the lattice point, or nothing.
  void ShowGridChoice(const vLatticeChoice& point);
  QMdiSubWindow* ActiveSubWindow() const;

  int toolbarPlacement_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolbars_[kToolbarCount] = {};
  std::map<int, QAction*> toolbarActions_;
  std::vector<std::pair<int, QAction*>> allToolbarActions_;
  QComboBox* objectCombo_ = nullptr;
  QComboBox* materialCombo_ = nullptr;
  QLabel* lineKindLabel_ = nullptr;
  QDockWidget* gridBar_ = nullptr;
  QComboBox* gridCombo_ = nullptr;
  vGridPicture* gridPicture_ = nullptr;
  std::optional<QPoint> gridBarPlace_;  // where the bar was last placed
  QLabel* panes_[3] = {};
  QString paneZeroText_;  // what pane 0 shows when no prompt does
  std::vector<QAction*> accelerators_;
  vFrameCombos combos_;
  vGridBar gridChoice_;
  int markKind_ = 6;
  int postOpenTimer_ = 0;
  int waitDepth_ = 0;
  bool approximateEnabled_ = true;
  bool quitWhenIdle_ = false;
  ToolsFactory toolsFactory_;
  bool installed_ = false;
};
