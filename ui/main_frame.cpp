#include "ui/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QPointer>
#include <QGridLayout>
#include <QScreen>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/3d_view.h"
#include "app/app.h"
#include "app/command_ids.h"
#include "app/document.h"
#include "app/document_texts.h"
#include "app/floating_bar_place.h"
#include "app/help_pages.h"
#include "app/main_menus.h"
#include "app/person_interface.h"
#include "app/project_window.h"
#include "app/tools/image_tool_set.h"
#include "ui/3d_view_widget.h"
#include "ui/image_view.h"
#include "ui/preview_window.h"
#include "ui/project_tree_widget.h"
#include "ui/project_window_widget.h"
#include "app/tools/curve_tool.h"
#include "app/tools/sweep_tool.h"
#include "ui/tool_pictures.h"
#include "dialogs/calculate_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/document_edit_host.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/grid_picture.h"
#include "dialogs/name_combo_box.h"
#include "dialogs/pick_color_dialog.h"
#include "dialogs/primitive_tool_dialog.h"
#include "model/entity_lists.h"
#include "model/grid.h"
#include "model/project_image.h"
#include "resources/text_table.h"

namespace {

constexpr int kMemoryPaneWidth = 130;
// A close that waits for an answer says so as a blocked window does.
constexpr int kCloseWaitsBeepHz = 1000;
constexpr int kCloseWaitsBeepMs = 50;
constexpr char kCommandProperty[] = "tsyCommand";

QKeySequence KeysOf(const char* keys) {
  const std::string text = keys;
  if (text == "+") return QKeySequence(Qt::Key_Plus);
  if (text == "-") return QKeySequence(Qt::Key_Minus);
  return QKeySequence(QString::fromLatin1(keys));
}

int CommandOf(const QAction& action) { return action.property(kCommandProperty).toInt(); }

// The display-mode pane takes the longer of its two texts whole, in the
// pane's own font and whatever language the texts are in; the stored width
// is the least it gets.
int DisplayModePaneWidth(const QLabel& pane) {
  const QFontMetrics metrics = pane.fontMetrics();
  int widest = 0;
  for (const int id : {kTextAsInput, kTextAsCalculated}) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(LoadText(id))));
  }
  const QMargins margins = pane.contentsMargins();
  // A character's room beyond the text keeps it off the pane's edge.
  const int fitting = widest + margins.left() + margins.right() + 2 * (pane.frameWidth() + pane.margin()) +
                      metrics.averageCharWidth();
  return std::max(LayoutValue(kStatusPaneWidthText, LayoutFallback(kStatusPaneWidthText)), fitting);
}

}  // namespace

vMainFrame::vMainFrame(int toolbarPlacement, QWidget* parent)
    : QMainWindow(parent), toolbarPlacement_(toolbarPlacement) {
  setWindowTitle(QStringLiteral("Tessary"));
  setWindowIcon(ProgramIcon());
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  CreateToolbars();
  CreateGridBar();
  CreateStatusBar();
  ShowProjectMenus(false);
  RegisterCommands();
  ShowToolbarsForMode(g_toolId);
  setAcceptDrops(true);
}

vMainFrame::~vMainFrame() {
  CloseProjectWindows();
  Uninstall();
}

void vMainFrame::Install() {
  InstallDocumentHost(this);
  InstallEditModeHost(this);
  InstallObjectListHost(this);
  InstallMaterialListHost(this);
  if (TheApp()) TheApp()->Router().SetChainSource([this] { return Chain(); });
  // The window manager's close reaches this window's QWindow, which a
  // filter on the window alone would miss once Qt makes it anew.
  qApp->installEventFilter(this);
  installed_ = true;
}

void vMainFrame::Uninstall() {
  if (!installed_) return;
  InstallDocumentHost(nullptr);
  InstallEditModeHost(nullptr);
  InstallObjectListHost(nullptr);
  InstallMaterialListHost(nullptr);
  if (TheApp()) TheApp()->Router().SetChainSource(nullptr);
  qApp->removeEventFilter(this);
  installed_ = false;
}

// ---- Commands ----

bool vMainFrame::Execute(int id) {
  vCommandRouter router(TheApp());
  router.SetChainSource([this] { return Chain(); });
  return router.Execute(id);
}

void vMainFrame::GiveCommand(int id, bool onlyWhenEnabled) {
  vApp* app = TheApp();
  if (!app) {
    Execute(id);
    return;
  }
  // One that waits for an open to end is judged by the project that opened.
  const bool waits = app->HeldCommands().IsHolding();
  app->HeldCommands().Submit([frame = QPointer<vMainFrame>(this), id, check = onlyWhenEnabled || waits] {
    if (!frame) return;
    vCommandRouter router(TheApp());
    router.SetChainSource([window = frame.data()] { return window->Chain(); });
    if (check && !router.IsEnabled(id)) return;
    router.Execute(id);
  });
}

QMdiSubWindow* vMainFrame::ActiveSubWindow() const {
  if (QMdiSubWindow* current = mdi_->currentSubWindow()) return current;
  // Before any window was activated the first one counts.
  const QList<QMdiSubWindow*> all = mdi_->subWindowList();
  return all.isEmpty() ? nullptr : all.front();
}

vCommandChain vMainFrame::Chain() {
  vCommandChain chain;
  chain.application = TheApp();
  chain.mainFrame = this;
  chain.document = vDoc::Current();
  QMdiSubWindow* active = ActiveSubWindow();
  QWidget* content = active ? active->widget() : nullptr;
  if (auto* window = qobject_cast<vProjectWindowWidget*>(content)) {
    chain.view = &window->PhotoView();
    chain.projectWindow = &window->Logic();
    chain.tool = window->Logic().CurrentTool();
  } else if (auto* tree = qobject_cast<vProjectTreeWidget*>(content)) {
    chain.view = tree;
  } else if (auto* preview = qobject_cast<vPreviewWindow*>(content)) {
    chain.view = preview;
  }
  return chain;
}

void vMainFrame::RegisterCommands() {
  const auto needsDocument = [](vCommandUI& ui) { ui.Enable(vDoc::Current() != nullptr); };
  OnCommand(kCmdWindowNew, [this] { OpenNewWindowTiled(); });
  OnUpdate(kCmdWindowNew, needsDocument);
  OnCommand(kCmdProjectTree, [this] { OpenProjectTree(); });
  OnUpdate(kCmdProjectTree,
           [](vCommandUI& ui) { ui.Enable(vDoc::Current() && !vProjectTreeWidget::Open()); });
  OnCommand(kCmd3DPreview, [this] { OpenPreview(); });
  OnUpdate(kCmd3DPreview, [](vCommandUI& ui) {
    ui.Enable(vDoc::Current() && !g_v3DView && g_3DViewCount < kPreviewLimit);
  });
  OnCommand(kCmdWindowCascade, [this] { mdi_->cascadeSubWindows(); });
  OnCommand(kCmdWindowTile, [this] { mdi_->tileSubWindows(); });
  for (const int id : {kCmdNextPane, kCmdPrevPane}) {
    OnCommand(id, [this, id] {
      if (vProjectWindowWidget* window = ActiveProjectWindow()) window->ActivateNextPane(id == kCmdNextPane);
    });
    OnUpdate(id, [this](vCommandUI& ui) { ui.Enable(ActiveProjectWindow() != nullptr); });
  }

  const struct {
    int id;
    vHelpRequest::Kind kind;
  } help[] = {{kCmdHelpIndex, vHelpRequest::kIndex},
              {kCmdHelpFinder, vHelpRequest::kContents},
              {kCmdHelpUsing, vHelpRequest::kUsingHelp},
              {kCmdDefaultHelp, vHelpRequest::kContents}};
  for (const auto& entry : help) {
    OnCommand(entry.id, [kind = entry.kind] {
      vHelpRequest request;
      request.kind = kind;
      Person().ShowHelp(request);
    });
  }
  // F1 answers for the window in front; Shift+F1 and the tool bar's Help
  // button for the commands, which have no window of their own.
  OnCommand(kCmdHelp, [] {
    const uint32_t topic = vDoc::Current() ? kHelpProjectWindow : kHelpMainWindow;
    Person().ShowHelp(vHelpRequest{vHelpRequest::kContext, topic});
  });
  OnCommand(kCmdContextHelp, [] { Person().ShowHelp(vHelpRequest{vHelpRequest::kContext, kHelpMenus}); });

  const int tutorials[] = {kCmdTutorial1, kCmdTutorial2, kCmdTutorial3, kCmdTutorial4, kCmdTutorial5};
  for (int number = 1; number <= 5; ++number) {
    OnCommand(tutorials[number - 1], [this, number] { OpenTutorial(TutorialPage(number)); });
  }

  OnCommand(kCmdViewToolbar, [this] {
    QToolBar* bar = Toolbar(vToolbarId::kMain);
    bar->setVisible(!bar->isVisible());
  });
  OnUpdate(kCmdViewToolbar, [this](vCommandUI& ui) { ui.SetCheck(Toolbar(vToolbarId::kMain)->isVisible()); });
  OnCommand(kCmdViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  OnUpdate(kCmdViewStatusBar, [this](vCommandUI& ui) { ui.SetCheck(statusBar()->isVisible()); });
}

QAction* vMainFrame::CommandAction(int id, const QString& text, QObject* owner) {
  auto* action = new QAction(text, owner);
  action->setProperty(kCommandProperty, id);
  action->setStatusTip(QString::fromStdString(CommandPrompt(id)));
  connect(action, &QAction::triggered, this, [this, id] { GiveCommand(id, false); });
  return action;
}

void vMainFrame::ApplyState(QAction& action, int id) {
  vCommandRouter router(TheApp());
  router.SetChainSource([this] { return Chain(); });
  const vCommandUI ui = router.Update(id);
  bool enabled = ui.IsEnabled();
  if (id == kCmdApproximatePoint) {
    // Its pressed state is the selected marks' kind, set from outside; in
    // the point tool it is the switch that makes new marks approximate.
    action.setEnabled(enabled && approximateEnabled_);
    const bool on = ui.Check() != 0;
    if (g_toolId == kModePoint && action.isChecked() != on) ShowApproximateButton(on ? 1 : 0);
    return;
  }
  action.setEnabled(enabled);
  const bool marked = ui.Check() != 0 || ui.Radio();
  if (marked && !action.isCheckable()) action.setCheckable(true);
  if (action.isCheckable()) action.setChecked(marked);
  if (ui.Text()) action.setText(QString::fromStdString(*ui.Text()));
}

void vMainFrame::UpdateToolbars() {
  for (auto& [id, action] : allToolbarActions_) {
    // Each tool bar action is made with its bar as parent.
    const auto* bar = qobject_cast<const QWidget*>(action->parent());
    if (bar && bar->isVisible()) ApplyState(*action, id);
  }
  // Not while a message of the calculation's end is up: the close would
  // only wait for its answer, and the wish to end be lost.
  if (quitWhenIdle_ && !(vDoc::Current() && vDoc::Current()->IsCalculating()) && !CloseMustWait()) {
    quitWhenIdle_ = false;
    close();
  }
}

QAction* vMainFrame::ToolbarAction(int id) const {
  const auto found = toolbarActions_.find(id);
  return found == toolbarActions_.end() ? nullptr : found->second;
}

// ---- Tool bars, grid bar, status bar ----

void vMainFrame::CreateToolbars() {
  for (const vToolbarSpec& spec : ToolbarSpecs()) {
    auto* bar = new QToolBar(QString::fromLatin1(spec.title), this);
    bar->setObjectName(QString::fromLatin1(spec.title));
    bar->setIconSize(QSize(16, 16));
    for (const vToolbarItem& item : spec.items) {
      switch (item.kind) {
        case vToolbarItem::kSeparator: bar->addSeparator(); break;
        case vToolbarItem::kControl: {
          const int width = LayoutValue(item.widthTextId, LayoutFallback(item.widthTextId));
          QWidget* control = nullptr;
          if (item.id == kLineKindLabelId) {
            lineKindLabel_ = new QLabel(QString::fromStdString(LoadText(60409)), bar);
            lineKindLabel_->setFrameShape(QFrame::Box);
            control = lineKindLabel_;
          } else {
            auto* combo = new vNameComboBox(bar);
            combo->setMaxVisibleItems(std::max(1, (LayoutValue(kComboDropHeightText, 200) + 2) / 20));
            (item.id == kObjectComboId ? objectCombo_ : materialCombo_) = combo;
            control = combo;
          }
          control->setFixedWidth(width);
          bar->addWidget(control);
          break;
        }
        case vToolbarItem::kButton:
        case vToolbarItem::kCheck: {
          QAction* action = CommandAction(item.id, QString::fromLatin1(item.tip), bar);
          action->setIcon(CommandIcon(item.id));
          action->setToolTip(QString::fromLatin1(item.tip));
          action->setCheckable(item.kind == vToolbarItem::kCheck);
          bar->addAction(action);
          toolbarActions_.emplace(item.id, action);
          allToolbarActions_.emplace_back(item.id, action);
          break;
        }
      }
    }
    toolbars_[static_cast<int>(spec.id)] = bar;
  }
  connect(objectCombo_, &QComboBox::activated, this, &vMainFrame::OnObjectActivated);
  connect(materialCombo_, &QComboBox::activated, this, &vMainFrame::OnMaterialActivated);

  // First row: main, draw, display. Second row: the combo bar with the
  // curve-like mode bars beside it, then the make/axis bar with the face,
  // line and point bars beside it; a mode bar shows only in its modes.
  for (vToolbarId id : {vToolbarId::kMain, vToolbarId::kDraw, vToolbarId::kDisplay}) {
    addToolBar(Qt::TopToolBarArea, Toolbar(id));
  }
  addToolBarBreak(Qt::TopToolBarArea);
  for (vToolbarId id : {vToolbarId::kCombo, vToolbarId::kCurve, vToolbarId::kCircle, vToolbarId::kExtrude,
                        vToolbarId::kRevolve, vToolbarId::kSweep, vToolbarId::kMakeAxis, vToolbarId::kFace,
                        vToolbarId::kLine, vToolbarId::kPoint}) {
    addToolBar(Qt::TopToolBarArea, Toolbar(id));
  }
}

void vMainFrame::CreateGridBar() {
  gridBar_ = new QDockWidget(QStringLiteral("Grid Point"), this);
  gridBar_->setObjectName(QStringLiteral("GridPoint"));
  gridBar_->setAllowedAreas(Qt::LeftDockWidgetArea);
  auto* body = new QWidget(gridBar_);
  auto* layout = new QGridLayout(body);
  gridCombo_ = new vNameComboBox(body);
  gridPicture_ = new vGridPicture(body);
  layout->addWidget(gridCombo_, 0, 0, 1, 3);
  layout->addWidget(gridPicture_, 1, 0, 1, 3);
  // A click in the picture chooses the lattice point the point tool marks
  // next; the four buttons step it.
  gridPicture_->picking = true;
  const struct {
    const char* text;
    int id, row, column;
    void (vGridPicture::*step)();
  } buttons[] = {{"Up", 1537, 2, 1, &vGridPicture::RowUp},
                 {"Left", 1540, 3, 0, &vGridPicture::ColumnLeft},
                 {"Right", 1538, 3, 2, &vGridPicture::ColumnRight},
                 {"Down", 1539, 4, 1, &vGridPicture::RowDown}};
  for (const auto& button : buttons) {
    auto* push = WithId(new QPushButton(QString::fromLatin1(button.text), body), button.id);
    layout->addWidget(push, button.row, button.column);
    connect(push, &QPushButton::clicked, gridPicture_, [picture = gridPicture_, step = button.step] { (picture->*step)(); });
  }
  auto* hint = new QLabel(QStringLiteral("Mouse click in an image window at this grid point."), body);
  hint->setWordWrap(true);
  layout->addWidget(hint, 5, 0, 1, 3);
  gridBar_->setWidget(body);
  addDockWidget(Qt::LeftDockWidgetArea, gridBar_);
  gridBar_->setFloating(true);
  gridBar_->hide();
  connect(gridCombo_, &QComboBox::activated, this, &vMainFrame::OnGridActivated);
}

namespace {

vIntRect ScreenRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

vIntRect ScreenRectOf(const QWidget& widget) {
  return ScreenRect(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

}  // namespace

void vMainFrame::PlaceGridBar() {
  // A bar the person moved stays where they put it.
  if (gridBarPlace_ && gridBar_->pos() != *gridBarPlace_) return;
  vBarSurroundings around;
  const QScreen* shown = screen();
  around.screen = ScreenRect(shown ? shown->availableGeometry() : QRect(frameGeometry()));
  around.window = ScreenRect(frameGeometry());
  vProjectWindowWidget* project = ActiveProjectWindow();
  const QWidget* view = project ? static_cast<QWidget*>(&project->PhotoView()) : mdi_->viewport();
  around.photoView = ScreenRectOf(*view);
  if (menuBar()->isVisible()) around.keepClear.push_back(ScreenRectOf(*menuBar()));
  for (const QToolBar* bar : toolbars_) {
    if (bar->isVisible()) around.keepClear.push_back(ScreenRectOf(*bar));
  }
  // The bar's frame is not known before it is first shown: the window
  // manager's frame is taken to be that of the main window.
  QSize size = gridBar_->sizeHint().expandedTo(gridBar_->minimumSizeHint());
  if (gridBar_->isFloating() && gridBar_->testAttribute(Qt::WA_WState_Created) && gridBarPlace_) {
    size = gridBar_->frameGeometry().size();
  } else {
    size += frameGeometry().size() - geometry().size();
  }
  const vIntPoint at = FloatingBarPlace(around, size.width(), size.height());
  gridBarPlace_ = QPoint(at.x, at.y);
  gridBar_->move(*gridBarPlace_);
}

void vMainFrame::CreateStatusBar() {
  for (QLabel*& pane : panes_) pane = new QLabel(this);
  statusBar()->addWidget(panes_[0], 1);
  panes_[1]->setFixedWidth(DisplayModePaneWidth(*panes_[1]));
  panes_[2]->setFixedWidth(kMemoryPaneWidth);
  statusBar()->addPermanentWidget(panes_[1]);
  statusBar()->addPermanentWidget(panes_[2]);
}

void vMainFrame::ShowToolbarsForMode(int mode) {
  const vModeToolbars bars = ToolbarsForMode(mode);
  FillMaterialCombo(bars.materialBlank);
  for (int i = 0; i < kToolbarCount; ++i) toolbars_[i]->setVisible(bars.visible[i]);
  if (bars.gridBar && !gridBar_->isVisible()) PlaceGridBar();
  gridBar_->setVisible(bars.gridBar);
  if (bars.objectCombo) objectCombo_->setEnabled(*bars.objectCombo);
  if (bars.materialCombo) materialCombo_->setEnabled(*bars.materialCombo);
  if (bars.approximateButton) approximateEnabled_ = *bars.approximateButton;
}

// ---- Menus and accelerators ----

void vMainFrame::ShowProjectMenus(bool projectOpen) {
  BuildMenus(projectOpen ? ProjectMenus() : NoProjectMenus());
  InstallAccelerators(projectOpen ? ProjectAccelerators() : NoProjectAccelerators());
}

void vMainFrame::BuildMenus(const std::vector<vMenu>& menus) {
  menuBar()->clear();
  for (const vMenu& spec : menus) {
    QMenu* menu = menuBar()->addMenu(QString::fromStdString(spec.title));
    const std::vector<vMenuItem>* items = &spec.items;
    FillMenu(*menu, *items);
    // Rebuilt when it opens: the recent files change, and each item shows
    // its command's state.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, items] {
      menu->clear();
      FillMenu(*menu, *items);
      UpdateMenu(*menu);
    });
  }
}

void vMainFrame::FillMenu(QMenu& menu, const std::vector<vMenuItem>& items) {
  for (const vMenuItem& item : items) {
    if (item.recentFiles) {
      bool any = false;
      for (int i = 0; i < kRecentFileCount && TheApp(); ++i) {
        const std::string path = TheApp()->RecentFiles().Entry(i);
        if (path.empty()) continue;
        any = true;
        menu.addAction(CommandAction(kCmdRecentFile1 + i,
                                     QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(path)), &menu));
      }
      if (!any) menu.addAction(CommandAction(kCmdRecentFile1, QStringLiteral("Recent File"), &menu));
    } else if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
      FillMenu(*sub, item.items);
      connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(*sub); });
    } else if (item.id == 0) {
      menu.addSeparator();
    } else {
      menu.addAction(CommandAction(item.id, QString::fromStdString(item.text), &menu));
    }
  }
}

void vMainFrame::UpdateMenu(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || action->menu()) continue;
    ApplyState(*action, CommandOf(*action));
  }
}

void vMainFrame::InstallAccelerators(const std::vector<vAccelerator>& keys) {
  for (QAction* action : accelerators_) delete action;
  accelerators_.clear();
  for (const vAccelerator& key : keys) {
    auto* action = new QAction(this);
    action->setShortcut(KeysOf(key.keys));
    action->setShortcutContext(Qt::WindowShortcut);
    const int id = key.command;
    // A key runs its command only while the command is enabled.
    connect(action, &QAction::triggered, this, [this, id] { GiveCommand(id, true); });
    addAction(action);
    accelerators_.push_back(action);
  }
}

// ---- Windows ----

void vMainFrame::AddSubWindow(QWidget* content, const QSize& firstSize, bool maximized) {
  QMdiSubWindow* frame = mdi_->addSubWindow(content);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowIcon(ProgramIcon());
  // A window that opens maximised still gets its size for when it is
  // restored or tiled, which it passes through on the way.
  frame->resize(firstSize);
  if (maximized) {
    frame->showMaximized();
  } else {
    frame->resize(firstSize);
    frame->show();
  }
  mdi_->setActiveSubWindow(frame);
}

vProjectWindowWidget* vMainFrame::OpenProjectWindow(vDoc& doc) {
  auto* window = new vProjectWindowWidget(doc, toolsFactory_ ? toolsFactory_() : std::make_unique<vImageToolSet>());
  window->SetCloseGuard([this] {
    if (ProjectWindows().size() > 1 || !TheApp()) return true;
    // The last window closes the project, with its questions; the close
    // takes the windows away once this event is over. Given while a project
    // opens, it waits for the open, as commands do.
    QTimer::singleShot(0, this, [] {
      if (TheApp()) TheApp()->HeldCommands().Submit([] { if (TheApp()) TheApp()->CloseOpenProject(); });
    });
    return false;
  });
  AddSubWindow(window, QSize(640, 480), true);
  window->SetFrame(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
  return window;
}

std::vector<vProjectWindowWidget*> vMainFrame::ProjectWindows() const {
  std::vector<vProjectWindowWidget*> windows;
  for (QMdiSubWindow* frame : mdi_->subWindowList()) {
    if (auto* window = qobject_cast<vProjectWindowWidget*>(frame->widget())) windows.push_back(window);
  }
  return windows;
}

vProjectWindowWidget* vMainFrame::ActiveProjectWindow() const {
  QMdiSubWindow* active = ActiveSubWindow();
  return active ? qobject_cast<vProjectWindowWidget*>(active->widget()) : nullptr;
}

vProjectTreeWidget* vMainFrame::TreeWindow() const { return vProjectTreeWidget::Open(); }

vPreviewWindow* vMainFrame::PreviewWindow() const {
  for (QMdiSubWindow* frame : mdi_->subWindowList()) {
    if (auto* preview = qobject_cast<vPreviewWindow*>(frame->widget())) return preview;
  }
  return nullptr;
}

void vMainFrame::UpdateFrameTitles() {
  vDoc* doc = vDoc::Current();
  if (!doc) return;
  const QString title = QString::fromStdString(doc->Title());
  setWindowTitle(QStringLiteral("Tessary - %1").arg(title));
  // A project window showing a photo is named by the photo, not the project.
  for (vProjectWindowWidget* window : ProjectWindows()) window->RefreshTitle();
  if (vProjectTreeWidget* tree = TreeWindow()) {
    tree->setWindowTitle(title);
    if (QWidget* frame = tree->parentWidget()) frame->setWindowTitle(title);
  }
}

void vMainFrame::CloseProjectWindows() {
  // The windows go at once: the document they show goes right after, and
  // with it what the calculation dialog and the pick-colour window show.
  vCalculateDialog::CloseOpen();
  vPickMaterialColorDialog::Close();
  for (QMdiSubWindow* frame : mdi_->subWindowList()) delete frame;
}

void vMainFrame::OpenNewWindowTiled() {
  vDoc* doc = vDoc::Current();
  if (!doc) return;
  OpenProjectWindow(*doc);
  mdi_->tileSubWindows();
}

void vMainFrame::OpenProjectTree() {
  vDoc* doc = vDoc::Current();
  if (!doc || vProjectTreeWidget::Open()) return;
  auto* tree = new vProjectTreeWidget(*doc);
  tree->setWindowTitle(QString::fromStdString(doc->Title()));
  AddSubWindow(tree, QSize(vProjectTreeWidget::kWidth, vProjectTreeWidget::kHeight), false);
  mdi_->tileSubWindows();
}

void vMainFrame::OpenPreview() {
  vDoc* doc = vDoc::Current();
  if (!doc || g_v3DView || !TheApp()) return;
  if (g_3DViewCount > kPreviewWarnAfter) ShowMessageId(60359);
  // The photo view the person worked in: the active one, else the first.
  vProjectWindowWidget* photo = ActiveProjectWindow();
  if (!photo && !ProjectWindows().empty()) photo = ProjectWindows().front();
  QMdiSubWindow* workedIn = photo ? qobject_cast<QMdiSubWindow*>(photo->parentWidget()) : nullptr;
  // Out of maximised first: the area would maximise the new window too.
  mdi_->tileSubWindows();
  auto* preview = new vPreviewWindow(*doc, TheApp()->Settings());
  AddSubWindow(preview, QSize(vPreviewWindow::kFirstSide, vPreviewWindow::kFirstSide), false);
  // Beside the photo view at a size that shows the model, not a small
  // window over the others: the windows are tiled again. Tiling gives the
  // first and largest place to the window made last; the photo view takes
  // that place and the preview the one the photo view had.
  auto* previewFrame = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
  mdi_->tileSubWindows();
  if (workedIn && previewFrame && workedIn != previewFrame) {
    const QRect first = previewFrame->geometry();
    previewFrame->setGeometry(workedIn->geometry());
    workedIn->setGeometry(first);
  }
}

// ---- Lists ----

namespace {

void ShowEntries(QComboBox& combo, const vComboContents& contents) {
  combo.clear();
  for (const std::string& entry : contents.entries) combo.addItem(QString::fromStdString(entry));
  combo.setCurrentIndex(contents.selected);
}

}  // namespace

void vMainFrame::FillMaterialCombo(int blankMode) { ShowEntries(*materialCombo_, combos_.MaterialEntries(blankMode)); }

void vMainFrame::FillObjectCombo() {
  if (!g_project) return;
  ShowEntries(*objectCombo_, vFrameCombos::ObjectEntries());
}

void vMainFrame::FillGridCombo() {
  if (!g_project) return;
  vLatticeChoice point{gridPicture_->pickedColumn, gridPicture_->pickedRow};
  ShowEntries(*gridCombo_, gridChoice_.Refill(point));
  ShowGridChoice(point);
  if (!gridChoice_.Chosen() && g_toolId == kModeGridPoint) ShowToolbarsForMode(kModeGridPoint);
}

void vMainFrame::ShowGridChoice(const vLatticeChoice& point) {
  vGridPicture& picture = *gridPicture_;
  picture.grid = gridChoice_.Chosen();
  picture.blank = !picture.grid;
  if (picture.grid) {
    picture.rows = picture.grid->rowCount;
    picture.columns = picture.grid->columnCount;
    picture.planeKind = picture.grid->planeKind;
    picture.gridKind = picture.grid->typeCode;
  }
  picture.pickedColumn = point.column;
  picture.pickedRow = point.row;
  picture.update();
}

void vMainFrame::OnMaterialActivated(int index) {
  vFrameCombos::MaterialPicked(materialCombo_->itemText(index).toStdString());
  // The Pick Color window shows the current material's colours.
  if (vPickMaterialColorDialog* pick = vPickMaterialColorDialog::Current()) pick->RefreshSwatches();
}

void vMainFrame::OnObjectActivated(int index) {
  const std::optional<std::string> again = vFrameCombos::ObjectPicked(objectCombo_->itemText(index).toStdString());
  if (again) objectCombo_->setCurrentIndex(objectCombo_->findText(QString::fromStdString(*again)));
}

void vMainFrame::OnGridActivated(int index) {
  vLatticeChoice point{gridPicture_->pickedColumn, gridPicture_->pickedRow};
  if (gridChoice_.Pick(gridCombo_->itemText(index).toStdString(), point)) ShowGridChoice(point);
}

void vMainFrame::SelectMaterialEntry(vLibraryMaterial* material) {
  const QString name = material ? QString::fromStdString(material->name) : QString::fromStdString(BlankComboEntry());
  materialCombo_->setCurrentIndex(materialCombo_->findText(name));
  g_currentMaterial = material;
}

void vMainFrame::SelectObjectEntry(vObject* object) {
  const QString name = object ? QString::fromStdString(object->name) : QString::fromStdString(BlankComboEntry());
  objectCombo_->setCurrentIndex(objectCombo_->findText(name));
}

void vMainFrame::SetMarkKind(int kind) {
  markKind_ = kind;
  // Pressed unless the kind is 2; kinds 5 and 6 are undecided.
  ShowApproximateButton(kind == 2 ? 0 : (kind == 5 || kind == 6) ? 2 : 1);
}

void vMainFrame::ShowApproximateButton(int state) {
  QAction* button = ToolbarAction(kCmdApproximatePoint);
  if (!button) return;
  button->setChecked(state == 1);
  // An undecided state shows as a button neither up nor plainly pressed.
  button->setIcon(state == 2 ? QIcon(CommandIcon(kCmdApproximatePoint).pixmap(16, 16, QIcon::Disabled))
                             : CommandIcon(kCmdApproximatePoint));
}

void vMainFrame::SetPaneText(int pane, const std::string& text) {
  if (pane < 0 || pane >= 3) return;
  panes_[pane]->setText(QString::fromStdString(text));
  if (pane == 0) paneZeroText_ = panes_[0]->text();
}

bool vMainFrame::event(QEvent* event) {
  if (event->type() != QEvent::StatusTip) return QMainWindow::event(event);
  // Pane 0 shows the prompt of the menu item or button under the mouse,
  // and its own text again when the mouse leaves.
  const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
  panes_[0]->setText(tip.isEmpty() ? paneZeroText_ : tip);
  return true;
}

void vMainFrame::OpenTutorial(const std::string& page) {
  if (!TheApp()) return;
  const std::string path = TheApp()->DataPaths().HelpFolder() + page;
  if (!QFile::exists(QString::fromStdString(path))) {
    ShowMessageIdAbout(60236, path);
    return;
  }
  if (!Person().OpenInBrowser(path)) ShowMessageId(60365);
}

// ---- The post-open timer ----

void vMainFrame::StartPostOpenTimer() {
  if (postOpenTimer_) killTimer(postOpenTimer_);
  postOpenTimer_ = startTimer(kPostOpenDelayMs);
}

void vMainFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() != postOpenTimer_ || !postOpenTimer_) {
    QMainWindow::timerEvent(event);
    return;
  }
  OnPostOpenTimer();
}

void vMainFrame::OnPostOpenTimer() {
  if (postOpenTimer_) killTimer(postOpenTimer_);
  postOpenTimer_ = 0;
  vDoc* doc = vDoc::Current();
  // A project the person abandoned while its pictures were looked for is
  // closed already.
  if (!doc || !doc->RunPostOpenChecks()) return;
  int shown = 0;
  for (vProjectImage* image : doc->images) {
    if (image->shown) ++shown;
  }
  for (int i = 1; i < shown; ++i) OpenNewWindowTiled();
}

int vMainFrame::CurrentToolbarPlacement() const {
  const QToolBar* draw = Toolbar(vToolbarId::kDraw);
  return ToolbarPlacement(draw->isFloating(), draw->mapToGlobal(QPoint(0, 0)).x());
}

// ---- The edit-mode switch's windows ----

bool vMainFrame::IsPrimitivePaletteOpen() const { return vPrimitiveToolDialog::Palette() != nullptr; }

void vMainFrame::OpenPrimitivePalette() { vPrimitiveToolDialog::ShowPalette(); }

void vMainFrame::ClosePrimitivePalette() { vPrimitiveToolDialog::DestroyPalette(); }

bool vMainFrame::IsPickColorWindowOpen() const { return vPickMaterialColorDialog::Current() != nullptr; }

void vMainFrame::OpenPickColorWindow() {
  static vDocumentEditHost document;
  vPickMaterialColorDialog::Open(document);
}

void vMainFrame::ClosePickColorWindow() { vPickMaterialColorDialog::Close(); }

void vMainFrame::ForgetLastPlacedMark() {
  for (vProjectWindowWidget* window : ProjectWindows()) window->Logic().ForgetLastPlacedMark();
}

void vMainFrame::CurveToolSettings(int& planar, int& kind, int& closed) const {
  planar = g_planarCurve;
  kind = g_curvePlaneKind;
  closed = g_curveClosed;
}

bool vMainFrame::SweepPathSwitch() const { return g_sweepCurvedPath != 0; }

void vMainFrame::ShowLineKindCaption(const std::string& text) { lineKindLabel_->setText(QString::fromStdString(text)); }

bool vMainFrame::GridPointTarget(vGrid*& grid, int& column, int& row) const {
  if (!gridChoice_.Chosen() || gridPicture_->pickedColumn < 0 || gridPicture_->pickedRow < 0) return false;
  grid = gridChoice_.Chosen();
  column = gridPicture_->pickedColumn;
  row = gridPicture_->pickedRow;
  return true;
}

void vMainFrame::AdvanceGridPoint() { gridPicture_->Advance(); }

void vMainFrame::BeginWaitCursor() {
  ++waitDepth_;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void vMainFrame::EndWaitCursor() {
  if (waitDepth_ <= 0) return;
  --waitDepth_;
  QApplication::restoreOverrideCursor();
}

// ---- Closing ----

namespace {

// The first local file of a drag, or empty: the program has one project
// open at a time.
QString DroppedFile(const QMimeData* data) {
  if (!data) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

void vMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void vMainFrame::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  activateWindow();
  // Opened after the drop has finished: the save question of the open
  // project must not hold the program the file was dragged from.
  QTimer::singleShot(0, this, [path] {
    if (!TheApp()) return;
    TheApp()->HeldCommands().Submit([path] {
      vDoc* doc = vDoc::Current();
      if (TheApp() && !(doc && doc->IsCalculating())) TheApp()->OpenDocumentFile(path.toStdString());
    });
  });
}

bool vMainFrame::CloseMustWait() const {
  // One given while a project is chosen and opened is held until the open
  // is over instead, as commands are.
  if (TheApp() && TheApp()->HeldCommands().IsOpening()) return false;
  return (TheApp() && TheApp()->Closing()) || QApplication::activeModalWidget() != nullptr;
}

void vMainFrame::ShowWhatTheCloseWaitsFor() {
  if (QWidget* question = QApplication::activeModalWidget()) {
    question->raise();
    question->activateWindow();
  }
  Person().Beep(kCloseWaitsBeepHz, kCloseWaitsBeepMs);
}

bool vMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // While this window's own close asks its questions, Qt takes a second
  // close of the window for granted without asking it and takes the window
  // away, and with it the program's wish to go on: the questions' answers
  // were lost, or the process stayed on without a window.
  if (event->type() == QEvent::Close && watched == windowHandle() && CloseMustWait()) {
    event->ignore();
    ShowWhatTheCloseWaitsFor();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void vMainFrame::closeEvent(QCloseEvent* event) {
  // Input given during an open may reach the window before a warning of
  // the open comes up: a close then waits for the open, as commands do.
  if (TheApp() && TheApp()->HeldCommands().IsOpening()) {
    event->ignore();
    TheApp()->HeldCommands().Submit([frame = QPointer<vMainFrame>(this)] {
      if (frame) frame->close();
    });
    return;
  }
  if (CloseMustWait()) {
    event->ignore();
    ShowWhatTheCloseWaitsFor();
    return;
  }
  vDoc* doc = vDoc::Current();
  if (doc && doc->IsCalculating()) {
    // The calculation stops at its next step; the window closes after it.
    if (TheApp()) TheApp()->RequestQuit();
    quitWhenIdle_ = true;
    event->ignore();
    return;
  }
  if (TheApp() && !TheApp()->QueryEnd()) {
    event->ignore();
    return;
  }
  toolbarPlacement_ = CurrentToolbarPlacement();
  if (TheApp()) TheApp()->Settings().toolbarPlacement = toolbarPlacement_;
  gridBar_->hide();
  event->accept();
  EndTheProgram();
}

void vMainFrame::EndTheProgram() {
  // The Filter dialog and the Primitive Tool palette are made without a
  // parent, to float apart from this window: Qt would end the program only
  // once they were closed too, and left the Filter dialog alone on the
  // screen, the process running on behind it.
  vFilterDialog::CloseOpen();
  vPrimitiveToolDialog::DestroyPalette();
  vPickMaterialColorDialog::Close();
  // Once this close is over; quitting closes whatever other window is left.
  // Nothing happens where no event loop of the program runs (tests).
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
