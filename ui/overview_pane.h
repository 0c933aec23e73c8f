#pragma once
// The overview pane above the photo view: the thumbnail of the whole photo
// with the view's shown rectangle framed in white and red, the camera-lens
// combo box, the oriented icon and the "Camera Lens" caption; a click on the
// thumbnail centres the photo view, a drag zooms it. The decisions are
// vOverview's (app/overview.h).

#include <QWidget>

#include "app/document_view.h"
#include "app/overview.h"

class QComboBox;
class vDoc;
class vProjectWindow;

class vOverviewPane : public QWidget, public vDocumentView {
  Q_OBJECT
 public:
  explicit vOverviewPane(vDoc& doc, QWidget* parent = nullptr);
  ~vOverviewPane() override;

  // The photo view's port and the project window, once both exist.
  void SetLinks(vImageViewPort* port, vProjectWindow* window);
  void SetPhoto(vPhoto* photo);
  void FillLensCombo();

  void OnUpdate(vDocumentView* sender, int hint, void* object) override;
  QSize sizeHint() const override { return QSize(80, 80); }

  vOverview& Logic() { return logic_; }
  QComboBox& LensCombo() { return *combo_; }
  bool IconShown() const { return iconShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ApplyLayout();
  vIntRect Client() const { return {0, 0, width(), height()}; }

  vDoc& doc_;
  vProjectWindow* window_ = nullptr;
  vOverview logic_{nullptr, nullptr};
  QComboBox* combo_ = nullptr;
  std::vector<vLensComboEntry> entries_;
  bool iconShown_ = false;
};
