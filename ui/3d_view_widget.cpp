/*
 * Draws the view into an OpenGL framebuffer object, reads that back as a QImage and paints the
 * image with QPainter. The context and renderer are made on the first Render, not in the
 * constructor. The flag stale_ ties the parts together: Repaint, a resize or a new pixel density
 * sets it, and Render clears it only once a picture has been read back, so a failed draw is tried
 * again at the next paint. Printing uses the same DrawFrame, but with a target of its own.
 */
#include "ui/3d_view_widget.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPaintEvent>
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
    : QWidget(parent), view_(settings) {
  // The picture covers the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  view_.SetHost(this);
  setCursor(ToolCursor(kPreviewCursor));
  OnCommand(kCmdFilePrint, [this] { OnFilePrint(false); });
  OnCommand(kCmdFilePrintPreview, [this] { OnFilePrint(true); });
}

v3DViewWidget::~v3DViewWidget() {
  // The materials let go of what the renderer held for them.
  const bool current = MakeCurrent();
  // Goes before sink_.reset(): once the renderer is gone, WithRenderer refuses all work. The
  // context is made current first because freeing OpenGL objects needs it.
  view_.DestroyWindow();
  sink_.reset();
  target_.reset();
  if (current) DoneCurrent();
  view_.SetHost(nullptr);
}

bool v3DViewWidget::isValid() const { return sink_ != nullptr; }

bool v3DViewWidget::SetUpOpenGL() {
  if (triedOpenGL_) return sink_ != nullptr;
  // Set before the attempt, so that after a failure later calls just report that there is no
  // renderer.
  triedOpenGL_ = true;
  auto context = std::make_unique<QOpenGLContext>();
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setDepthBufferSize(24);
  context->setFormat(format);
  if (!context->create()) return false;
  // Only to make the context current: the picture is drawn into a target
  // of its own.
  auto surface = std::make_unique<QOffscreenSurface>();
  // Takes the format the context really got, which may differ from the one requested; the two must
  // be compatible for makeCurrent to succeed.
  surface->setFormat(context->format());
  surface->create();
  if (!surface->isValid()) return false;
  context_ = std::move(context);
  surface_ = std::move(surface);
  if (!MakeCurrent()) {
    context_.reset();
    surface_.reset();
    return false;
  }
  // Made before OnInitialUpdate, while the context is current, so that WithRenderer already
  // accepts work the view asks for during that call.
  sink_ = std::make_unique<vGLRenderSink>();
  if (!view_.IsInitialized()) view_.OnInitialUpdate();
  view_.SetViewport(width(), height());
  DoneCurrent();
  return true;
}

bool v3DViewWidget::MakeCurrent() { return context_ && surface_ && context_->makeCurrent(surface_.get()); }

void v3DViewWidget::DoneCurrent() {
  if (context_) context_->doneCurrent();
}

void v3DViewWidget::Render() {
  // The order matters: an up-to-date picture costs no OpenGL call, and SetUpOpenGL releases the
  // context when it ends, so it has to be made current again.
  if (!stale_ || !SetUpOpenGL() || !MakeCurrent()) return;
  const double scale = devicePixelRatioF();
  auto pixels = [scale](int32_t logical) { return static_cast<int32_t>(std::lround(logical * scale)); };
  const QSize size(pixels(width()), pixels(height()));
  if (size.isEmpty()) {
    DoneCurrent();
    return;
  }
  if (!target_ || target_->size() != size) {
    // Frees the old target before the new one is allocated, so that the two never take up memory
    // together.
    target_.reset();
    target_ = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
  }
  if (target_->isValid() && target_->bind()) {
    if (!view_.IsViewportSet()) view_.SetViewport(width(), height());
    const vViewport& square = view_.Viewport();
    // The view counts from the top and OpenGL from the bottom. With height 300, top 10 and side
    // 256 the square starts 300 - 10 - 256 = 34 up, which is pixel 68 at scale 2.
    DrawFrame(size.width(), size.height(), pixels(square.left), pixels(height() - square.top - square.side),
              pixels(square.side));
    // Opaque: the background is cleared to a full colour.
    picture_ = target_->toImage().convertToFormat(QImage::Format_RGB32);
    picture_.setDevicePixelRatio(scale);
    target_->release();
    stale_ = false;
  }
  DoneCurrent();
}

QImage v3DViewWidget::grabFramebuffer() {
  stale_ = true;
  Render();
  // Still stale means the drawing failed; a null image is returned then, not the older picture.
  return stale_ ? QImage() : picture_;
}

void v3DViewWidget::paintEvent(QPaintEvent* event) {
  // Moved to a screen of another pixel density.
  if (!picture_.isNull() && picture_.devicePixelRatio() != devicePixelRatioF()) stale_ = true;
  Render();
  QPainter painter(this);
  // Rounding brings the fill in too: 333 wide at scale 1.5 gives 500 pixels, or 333.33 logical,
  // which differs from 333. Qt erases nothing behind an opaque widget, so the fill covers what the
  // picture may not.
  if (picture_.isNull() || picture_.deviceIndependentSize() != QSizeF(size())) {
    // Without OpenGL, or before a picture of this size could be drawn.
    painter.fillRect(event->rect(), QColor::fromRgbF(static_cast<float>(view_.background.Red()),
                                                     static_cast<float>(view_.background.Green()),
                                                     static_cast<float>(view_.background.Blue())));
  }
  if (!picture_.isNull()) painter.drawImage(QPointF(0, 0), picture_);
}

void v3DViewWidget::resizeEvent(QResizeEvent* event) {
  // Before the set-up there is nothing to tell the view, as SetUpOpenGL passes the size on itself.
  if (sink_) view_.SetViewport(width(), height());
  stale_ = true;
  QWidget::resizeEvent(event);
}

// Expects the context to be current and the target bound. The model matrix stands on the right of
// the product, so it is applied to the points first.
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
  if (!sink_ || side <= 0 || !MakeCurrent()) return QImage();
  GLint largest = 0;
  context_->functions()->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  // A limit of 1024 turns a request for 2048 into 1024; if the query leaves 0, the side stays as
  // asked.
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
  DoneCurrent();
  return picture;
}

vPrintJob v3DViewWidget::MakePrintJob() {
  vPrintJob job;
  job.documentName = LoadText(kPreviewTitleText);
  const QImage picture = RenderViewport(kPrintSide);
  // A job without drawPage is how OnFilePrint learns that there is no picture; the name is already
  // filled in for its message.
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
  // A move event carries no button of its own, so the held buttons are tested instead.
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  view_.OnMouseMove(at.x(), at.y());
}

void v3DViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  view_.OnButtonUp(at.x(), at.y());
}

// Only marks and schedules: Qt merges several updates into one paint, which then draws once.
void v3DViewWidget::Repaint() {
  stale_ = true;
  update();
}

bool v3DViewWidget::WithRenderer(const std::function<void(vRenderSink&)>& work) {
  if (!sink_) return false;
  // The call may come while the context is already current, as from within Render. It is then left
  // current, or the caller's remaining OpenGL calls would have no context. False means that the
  // work was not run.
  const bool current = QOpenGLContext::currentContext() == context_.get();
  if (!current && !MakeCurrent()) return false;
  work(*sink_);
  if (!current) DoneCurrent();
  return true;
}

// The timer is tied to this widget, so a message still pending when the widget is destroyed is
// dropped.
void v3DViewWidget::ShowMessage(int32_t textId) {
  // Not from inside the set-up of the OpenGL context: once it is done.
  QTimer::singleShot(0, this, [this, textId] { emit messageRequested(textId); });
}
