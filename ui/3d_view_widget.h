#pragma once
// The 3D preview's window: an OpenGL widget that shows the preview view's
// picture, forwards its size and the left mouse button to it, and lends it
// the renderer. The window layer gives it the settings, passes it the
// documents' hints (View().OnUpdate) and the View commands, and shows the
// messages it asks for. The widget handles Print and Print Preview: one
// page with the square viewport's picture, rendered anew for the paper.

#include <memory>

#include <QOpenGLWidget>

#include "app/3d_view.h"
#include "app/command_target.h"

class vGLRenderSink;
struct vPrintJob;

class v3DViewWidget : public QOpenGLWidget, public vCommandTarget, private vView3dHost {
  Q_OBJECT

 public:
  explicit v3DViewWidget(v3DPreviewSettings& settings, QWidget* parent = nullptr);
  ~v3DViewWidget() override;

  v3DView& View() { return view_; }
  // 256 pixels square until the main window places the preview.
  QSize sizeHint() const override { return QSize(256, 256); }

  // The printed picture's side in pixels, at most: about 250 dots an inch
  // across a letter or A4 page, and within what any OpenGL renders to.
  static constexpr int kPrintSide = 2048;
  // The square viewport's picture, rendered anew at side x side pixels
  // (capped by what the renderer can draw); null before OpenGL is set up.
  QImage RenderViewport(int side);
  // One page with the viewport's picture as large as the page allows; the
  // picture is rendered once, when the job is made.
  vPrintJob MakePrintJob();
  // Print (57607) and Print Preview (57609).
  void OnFilePrint(bool preview);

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
  // Clears the window and draws the view into the square given in device
  // pixels (counted from the bottom left, as OpenGL counts).
  void DrawFrame(int32_t windowWidth, int32_t windowHeight, int32_t left, int32_t bottom, int32_t side);
  // The context goes (the window is moved or closed): the materials let go
  // of what the renderer held for them.
  void ReleaseRenderer();

  v3DView view_;
  std::unique_ptr<vGLRenderSink> sink_;
};
