#pragma once
// The photo view's window: paints the current photo at the port's zoom, the
// draw list built from the model over it, and last the tools' overlays
// inverted over everything. All decisions are the port's
// (app/image_view_port.h) and the draw list's (app/photo_draw_list.h).
// The view handles Print and Print Preview: one page with what the view
// shows of the picture and the model over it (app/print_layout.h).

#include <QFont>
#include <QWidget>

#include "app/command_target.h"
#include "app/document_view.h"
#include "app/image_view_port.h"
#include "app/photo_draw_list.h"
#include "app/tools/image_view_input.h"

class QPainter;

struct vPrintJob;
struct vPrintSetup;

class vImageView : public QWidget,
                   public vImageViewWindow,
                   public vDocumentView,
                   public vCommandTarget,
                   public vImageInputHost {
  Q_OBJECT

 public:
  explicit vImageView(vImageViewFrame* frame = nullptr, QWidget* parent = nullptr);
  // Leaves the open document's view list.
  ~vImageView() override;

  vImageViewPort& Port() { return port_; }
  vImageViewInput& Input() { return input_; }
  // The cursor number the current tool last asked for.
  int CurrentCursor() const { return currentCursor_; }
  const vImageViewPort& Port() const { return port_; }

  // The colours, line weight and label font of the settings.
  void SetDrawStyle(const vPhotoDrawStyle& style, const QFont& font);
  // The style and the whole label font (face, weight, italic, height) of
  // the settings as they stand.
  void TakeSettingsStyle();
  const vPhotoDrawStyle& DrawStyle() const { return style_; }
  const QFont& LabelFont() const { return font_; }
  // Whether the merge tool is at work, for the draw list (the frame knows).
  void SetFrame(vImageViewFrame* frame);

  // ---- vDocumentView: the document's update hints ----
  void OnUpdate(vDocumentView* sender, int hint, void* object) override;
  bool IsEmptyPhotoView() const override { return port_.Photo() == nullptr; }

  // ---- vImageViewWindow ----
  void InvalidateWindow(const vIntRect* rect, bool erase) override;
  void PumpPendingMessages() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetTitle(const std::string& title) override;
  void RefreshCursor() override { input_.UpdateCursor(); }

  // ---- vImageInputHost ----
  vImageTool* ToolFor(int32_t mode) override;
  bool PanesPainted() const override;
  vIntRect ClientRect() const override;
  void TrackMenu(vViewMenuKind menu, const vIntPoint& at) override;
  void ShowCursor(int cursor) override;

  // The print job of the view as it stands: the document's print set-up
  // decides whether the picture keeps its proportions on the page.
  vPrintJob MakePrintJob(const vPrintSetup& setup);
  // Print (57607) and Print Preview (57609), between the document's begin
  // and end of printing.
  void OnFilePrint(bool preview);

  // Plays a draw list back on a painter.
  static void PlayBack(QPainter& painter, const std::vector<vDrawItem>& items, const QFont& font);
  static void PlayOverlays(QPainter& painter, const vViewOverlays& overlays);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The picture and the model's items over the window area (the tools'
  // overlays are the caller's); false when there is no picture to draw.
  bool PaintPhoto(QPainter& painter, const QRect& area);

  vImageViewFrame* frame_ = nullptr;
  vImageViewPort port_;
  vImageViewInput input_{port_, *this};
  int currentCursor_ = kCursorArrow;
  vPhotoDrawStyle style_;
  QFont font_;
  int waitDepth_ = 0;
};
