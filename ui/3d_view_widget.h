#pragma once
// The 3D preview's window: a widget that shows the preview view's picture,
// drawn by OpenGL, forwards its size and the left mouse button to it, and
// lends it the renderer. The window layer gives it the settings, passes it
// the documents' hints (View().OnUpdate) and the View commands, and shows
// the messages it asks for. The widget handles Print and Print Preview: one
// page with the square viewport's picture, rendered anew for the paper.
//
// OpenGL draws into a picture off the screen, which the widget paints as any
// other widget paints: an OpenGL widget inside the main window would make Qt
// compose the whole window through OpenGL, and make it anew for the window
// system as the preview opens (the window went black for a while and the
// windows floating over it lost it), or, composed so from its start, slow
// every repaint of the photo view under a software renderer.

#include <memory>

#include <QImage>
#include <QWidget>

#include "app/3d_view.h"
#include "app/command_target.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class vGLRenderSink;
struct vPrintJob;

class v3DViewWidget : public QWidget, public vCommandTarget, private vView3dHost {
  Q_OBJECT

 public:
  explicit v3DViewWidget(v3DPreviewSettings& settings, QWidget* parent = nullptr);
  ~v3DViewWidget() override;

  v3DView& View() { return view_; }
  // 256 pixels square until the main window places the preview.
  QSize sizeHint() const override { return QSize(256, 256); }

  // Whether OpenGL is set up: from the first paint on, when it can be.
  // (These two keep the names of Qt's OpenGL widget, which the preview was.)
  bool isValid() const;
  // The window's picture as drawn now, in device pixels (null without
  // OpenGL); sets OpenGL up first if need be.
  QImage grabFramebuffer();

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
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Repaint() override;
  bool WithRenderer(const std::function<void(vRenderSink&)>& work) override;
  void ShowMessage(int32_t textId) override;
  // Makes the context and the renderer once; false where OpenGL cannot be
  // had (nothing is tried again).
  bool SetUpOpenGL();
  bool MakeCurrent();
  void DoneCurrent();
  // Draws the window's picture anew when the view changed since.
  void Render();
  // Clears the bound target and draws the view into the square given in
  // device pixels (counted from the bottom left, as OpenGL counts).
  void DrawFrame(int32_t windowWidth, int32_t windowHeight, int32_t left, int32_t bottom, int32_t side);

  v3DView view_;
  bool triedOpenGL_ = false;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<vGLRenderSink> sink_;
  std::unique_ptr<QOpenGLFramebufferObject> target_;
  QImage picture_;
  bool stale_ = true;
};
