/*
 * Hosts the 3D preview widget and connects it to the document, the settings and the command
 * system. The settings and the global switches fill preview_, from which the widget is built.
 * Document hints pass through OnUpdate to the view, and commands go to this window's handlers
 * first, then to the widget.
 */
#include "ui/preview_window.h"

#include <QVBoxLayout>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/person_interface.h"
#include "app/settings.h"
#include "ui/3d_view_widget.h"
#include "app/update_hints.h"
#include "resources/text_table.h"

vPreviewWindow::vPreviewWindow(vDoc& doc, vSettings& settings, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(settings) {
  // The background and the switches must be in preview_ before the widget is built from it.
  preview_.background = settings_.backgroundColor;
  ReadSwitches();
  widget_ = new v3DViewWidget(preview_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget_);
  setWindowTitle(QString::fromStdString(LoadText(kTitleText)));
  connect(widget_, &v3DViewWidget::messageRequested, this, [](int textId) { ShowMessageId(textId); });

  v3DView& view = widget_->View();
  OnCommand(kCmdZoomAll, [&view] { view.OnZoomAll(); });
  OnCommand(kCmdZoomIn, [&view] { view.OnZoomIn(); });
  OnCommand(kCmdZoomOut, [&view] { view.OnZoomOut(); });
  OnCommand(kCmd3DBackgroundColor, [this, &view] {
    // The chooser edits a copy and returns no colour when the person cancels. The line after the
    // call copies the background to the settings in either case.
    view.OnBackgroundColor([](const vColor& initial) -> std::optional<vColor> {
      vColor chosen = initial;
      if (!Person().ChooseColor(chosen)) return std::nullopt;
      return chosen;
    });
    settings_.backgroundColor = preview_.background;
  });
  doc_.AddView(this);
}

vPreviewWindow::~vPreviewWindow() { doc_.RemoveView(this); }

void vPreviewWindow::ReadSwitches() {
  preview_.showSolid = static_cast<int16_t>(g_show3DSolid);
  preview_.showWire = static_cast<int16_t>(g_show3DWire);
}

void vPreviewWindow::OnUpdate(vDocumentView* /*sender*/, int hint, void* /*object*/) {
  // The switches are read before the hint goes on, so that the view meets the new values when it
  // reacts.
  if (hint == kHint3DModeChanged) ReadSwitches();
  widget_->View().OnUpdate(hint);
}

// The qualified call reaches the handlers registered in the constructor; an unqualified one would
// call this override again without end. The widget is tried only when no handler took the command.
bool vPreviewWindow::RunCommand(int id) { return vCommandTarget::RunCommand(id) || widget_->RunCommand(id); }

bool vPreviewWindow::RunUpdate(int id, vCommandUI& ui) {
  return vCommandTarget::RunUpdate(id, ui) || widget_->RunUpdate(id, ui);
}

bool vPreviewWindow::HasCommandHandler(int id) const {
  return vCommandTarget::HasCommandHandler(id) || widget_->HasCommandHandler(id);
}
