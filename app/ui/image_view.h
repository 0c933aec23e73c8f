#pragma once
// The photo view's window: paints the current photo at the port's zoom, the
// draw list built from the model over it, and last the tools' overlays
// inverted over everything. All decisions are the port's
// (app/image_view_port.h) and the draw list's (app/photo_draw_list.h).

#include <QFont>
#include <QWidget>

#include "app/document_view.h"
#include "app/image_view_port.h"
#include "app/photo_draw_list.h"

class QPainter;

class vImageView : public QWidget, public vImageViewWindow, public vDocumentView {
  Q_OBJECT

 public:
  explicit vImageView(vImageViewFrame* frame = nullptr, QWidget* parent = nullptr);
  // Leaves the open document's view list.
  ~vImageView() override;

  vImageViewPort& Port() { return port_; }
  const vImageViewPort& Port() const { return port_; }

  // The colours, line weight and label font of the settings.
  void SetDrawStyle(const vPhotoDrawStyle& style, const QFont& font);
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

  // Plays a draw list back on a painter (the printing path can use it too).
  static void PlayBack(QPainter& painter, const std::vector<vDrawItem>& items, const QFont& font);
  static void PlayOverlays(QPainter& painter, const vViewOverlays& overlays);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  vImageViewFrame* frame_ = nullptr;
  vImageViewPort port_;
  vPhotoDrawStyle style_;
  QFont font_;
  int waitDepth_ = 0;
};
