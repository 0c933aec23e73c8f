/*
 * Hosts the preview view in an OpenGL widget: Qt's size, paint and mouse calls go down to view_,
 * and the view calls back for repaints, messages and renderer work. sink_ is made in initializeGL
 * and dropped when the context goes, so a null sink_ means there is nothing to draw with. Work on
 * the sink needs the context current, which Qt sees to for initializeGL and paintGL and the other
 * methods see to themselves.
 */
#include "app/ui/3d_view_widget.h"

#include <cmath>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTimer>

#include "app/ui/gl_render_sink.h"

v3DViewWidget::v3DViewWidget(v3DPreviewSettings& settings, QWidget* parent)
    : QOpenGLWidget(parent), view_(settings) {
  // The format has to be set before the widget creates its context, hence in the constructor.
  QSurfaceFormat surface = format();
  surface.setDepthBufferSize(24);
  setFormat(surface);
  view_.SetHost(this);
  setCursor(Qt::OpenHandCursor);
}

v3DViewWidget::~v3DViewWidget() {
  // The context outlives this part of the widget: it must not call back.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  // OpenGL resources can only be freed with their context current. The host is cleared last, so a
  // call back from DestroyWindow still finds it.
  makeCurrent();
  view_.DestroyWindow();
  sink_.reset();
  doneCurrent();
  view_.SetHost(nullptr);
}

void v3DViewWidget::initializeGL() {
  sink_ = std::make_unique<vGLRenderSink>();
  // The direct connection runs the slot inside the signal, while the context still exists; a
  // queued call would come too late.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &v3DViewWidget::ReleaseRenderer,
          Qt::DirectConnection);
  // A new context after the window moved keeps the view as it was.
  if (!view_.IsInitialized()) view_.OnInitialUpdate();
}

void v3DViewWidget::resizeGL(int width, int height) { view_.SetViewport(width, height); }

void v3DViewWidget::paintGL() {
  if (!sink_) return;
  if (!view_.IsViewportSet()) view_.SetViewport(width(), height());
  const double scale = devicePixelRatioF();
  // Qt's sizes are logical pixels, while the frame is given in device pixels.
  auto pixels = [scale](int32_t logical) { return static_cast<int32_t>(std::lround(logical * scale)); };
  const vViewport& square = view_.Viewport();
  vGLFrame frame;
  frame.windowWidth = pixels(width());
  frame.windowHeight = pixels(height());
  frame.viewportX = pixels(square.left);
  // OpenGL counts y from the bottom edge, the square's top from the upper one. With height 300,
  // top 20 and side 256 the lower edge is at 24, or 48 at a scale of 2.
  frame.viewportY = pixels(height() - square.top - square.side);
  frame.viewportSide = pixels(square.side);
  frame.background = view_.background;
  frame.modelView = (view_.ViewMatrix() * view_.ModelMatrix()).ColumnMajor();
  frame.projection = view_.ProjectionMatrix().ColumnMajor();
  sink_->Begin(frame);
  view_.Draw(*sink_);
  sink_->Finish();
}

void v3DViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setCursor(Qt::ClosedHandCursor);
  const QPoint at = event->position().toPoint();
  view_.OnButtonDown(at.x(), at.y());
}

void v3DViewWidget::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no button of its own, so the held buttons are tested.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  view_.OnMouseMove(at.x(), at.y());
}

void v3DViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setCursor(Qt::OpenHandCursor);
  const QPoint at = event->position().toPoint();
  view_.OnButtonUp(at.x(), at.y());
}

void v3DViewWidget::Repaint() { update(); }

bool v3DViewWidget::WithRenderer(const std::function<void(vRenderSink&)>& work) {
  if (!sink_ || !context()) return false;
  // If the context is already current, as during a paint, it has to stay so afterwards; only a
  // context made current here is released again.
  const bool current = QOpenGLContext::currentContext() == context();
  if (!current) makeCurrent();
  work(*sink_);
  if (!current) doneCurrent();
  return true;
}

void v3DViewWidget::ShowMessage(int32_t textId) {
  // Not from inside the set-up of the OpenGL context: once it is done.
  QTimer::singleShot(0, this, [this, textId] { emit messageRequested(textId); });
}

void v3DViewWidget::ReleaseRenderer() {
  if (!sink_) return;
  makeCurrent();
  // The materials let go first, while the sink still exists and the context is current.
  view_.ReleaseMaterials();
  sink_.reset();
  doneCurrent();
}
