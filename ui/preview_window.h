#pragma once
// The 3D preview's MDI child: the OpenGL preview of the calculated model as
// a view of the document, carrying the preview's View commands (All, Zoom
// In, Zoom Out, 3D Background Color). Its settings come from the program's
// settings and its background goes back to them; the 3D Solid and 3D
// Wireframe switches are read on every hint that changes them.

#include <QWidget>

#include "app/3d_view.h"
#include "app/command_target.h"
#include "app/document_view.h"

class vDoc;
class v3DViewWidget;
struct vSettings;

class vPreviewWindow : public QWidget, public vDocumentView, public vCommandTarget {
  Q_OBJECT

 public:
  // The window's title text, and its size before the main window tiles it
  // beside the photo view.
  static constexpr int kTitleText = 60325;
  static constexpr int kFirstSide = 256;

  vPreviewWindow(vDoc& doc, vSettings& settings, QWidget* parent = nullptr);
  ~vPreviewWindow() override;

  v3DViewWidget& Widget() { return *widget_; }
  const v3DPreviewSettings& PreviewSettings() const { return preview_; }
  void OnUpdate(vDocumentView* sender, int hint, void* object) override;
  // The preview's View commands, then the widget's own (printing).
  bool RunCommand(int id) override;
  bool RunUpdate(int id, vCommandUI& ui) override;
  bool HasCommandHandler(int id) const override;
  QSize sizeHint() const override { return QSize(kFirstSide, kFirstSide); }

 private:
  void ReadSwitches();

  vDoc& doc_;
  vSettings& settings_;
  v3DPreviewSettings preview_;
  v3DViewWidget* widget_ = nullptr;
};
