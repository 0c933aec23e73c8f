#pragma once
// The 3D preview's window: an OpenGL widget that shows the preview view's
// picture, forwards its size and the left mouse button to it, and lends it
// the renderer. The window layer gives it the settings, passes it the
// documents' hints (View().OnUpdate) and the View commands, and shows the
// messages it asks for.

#include <memory>

#include <QOpenGLWidget>

#include "app/3d_view.h"

class vGLRenderSink;

class v3DViewWidget : public QOpenGLWidget, private vView3dHost {
  Q_OBJECT

 public:
  explicit v3DViewWidget(v3DPreviewSettings& settings, QWidget* parent = nullptr);
  ~v3DViewWidget() override;

  v3DView& View() { return view_; }
  // The preview's frame opens 256 pixels square.
  QSize sizeHint() const override { return QSize(256, 256); }

 signals:
  // The view asks for the text of the id to be shown with an OK button.
  void messageRequested(int textId);

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Repaint() override;
  bool WithRenderer(const std::function<void(vRenderSink&)>& work) override;
  void ShowMessage(int32_t textId) override;
  // The context goes (the window is moved or closed): the materials let go
  // of what the renderer held for them.
  void ReleaseRenderer();

  v3DView view_;
  std::unique_ptr<vGLRenderSink> sink_;
};
