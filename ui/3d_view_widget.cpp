#include "ui/3d_view_widget.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTimer>

#include "app/command_ids.h"
#include "app/print_layout.h"
#include "ui/cursor_pictures.h"
#include "ui/gl_render_sink.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

// "3D Preview", the window's title and the print job's name.
constexpr int kPreviewTitleText = 60325;
// The preview's one cursor: drag the model.
constexpr int kPreviewCursor = 212;

}  // namespace

v3DViewWidget::v3DViewWidget(v3DPreviewSettings& settings, QWidget* parent)
    : QOpenGLWidget(parent), view_(settings) {
  QSurfaceFormat surface = format();
  surface.setDepthBufferSize(24);
  setFormat(surface);
  view_.SetHost(this);
  setCursor(ToolCursor(kPreviewCursor));
  OnCommand(kCmdFilePrint, [this] { OnFilePrint(false); });
  OnCommand(kCmdFilePrintPreview, [this] { OnFilePrint(true); });
}

v3DViewWidget::~v3DViewWidget() {
  // The context outlives this part of the widget: it must not call back.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  makeCurrent();
  view_.DestroyWindow();
  sink_.reset();
  doneCurrent();
  view_.SetHost(nullptr);
}

void v3DViewWidget::initializeGL() {
  sink_ = std::make_unique<vGLRenderSink>();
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
  auto pixels = [scale](int32_t logical) { return static_cast<int32_t>(std::lround(logical * scale)); };
  const vViewport& square = view_.Viewport();
  DrawFrame(pixels(width()), pixels(height()), pixels(square.left),
            pixels(height() - square.top - square.side), pixels(square.side));
}

void v3DViewWidget::DrawFrame(int32_t windowWidth, int32_t windowHeight, int32_t left, int32_t bottom,
                              int32_t side) {
  vGLFrame frame;
  frame.windowWidth = windowWidth;
  frame.windowHeight = windowHeight;
  frame.viewportX = left;
  frame.viewportY = bottom;
  frame.viewportSide = side;
  frame.background = view_.background;
  frame.modelView = (view_.ViewMatrix() * view_.ModelMatrix()).ColumnMajor();
  frame.projection = view_.ProjectionMatrix().ColumnMajor();
  sink_->Begin(frame);
  view_.Draw(*sink_);
  sink_->Finish();
}

QImage v3DViewWidget::RenderViewport(int side) {
  if (!sink_ || !context() || side <= 0) return QImage();
  makeCurrent();
  GLint largest = 0;
  context()->functions()->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (largest > 0) side = std::min(side, static_cast<int>(largest));
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::Depth);
  QImage picture;
  QOpenGLFramebufferObject target(side, side, format);
  if (target.isValid() && target.bind()) {
    DrawFrame(side, side, 0, 0, side);
    picture = target.toImage().convertToFormat(QImage::Format_RGB32);
    target.release();
  }
  doneCurrent();
  return picture;
}

vPrintJob v3DViewWidget::MakePrintJob() {
  vPrintJob job;
  job.documentName = LoadText(kPreviewTitleText);
  const QImage picture = RenderViewport(kPrintSide);
  if (picture.isNull()) return job;
  job.drawPage = [picture](QPainter& painter, const vPrintPage& page, int) {
    const vIntRect target = FitOnPage(picture.width(), picture.height(), page, true);
    if (target.right <= target.left) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(target.left, target.top, target.right - target.left, target.bottom - target.top),
                      picture);
  };
  return job;
}

void v3DViewWidget::OnFilePrint(bool preview) {
  vPrintJob job = MakePrintJob();
  // Without OpenGL there is no picture to print.
  if (!job.drawPage) {
    ::ShowMessage(FormatTextId(kUnablePrintText, {job.documentName}));
    return;
  }
  RunPrintJob(job, preview);
}

void v3DViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  view_.OnButtonDown(at.x(), at.y());
}

void v3DViewWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  view_.OnMouseMove(at.x(), at.y());
}

void v3DViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  view_.OnButtonUp(at.x(), at.y());
}

void v3DViewWidget::Repaint() { update(); }

bool v3DViewWidget::WithRenderer(const std::function<void(vRenderSink&)>& work) {
  if (!sink_ || !context()) return false;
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
  view_.ReleaseMaterials();
  sink_.reset();
  doneCurrent();
}
