/*
 * Keeps a picture, the part of it to show and the rectangle where that part lands in the control.
 * Layout works out the rectangle; painting and the conversion from picture fractions to pixels
 * both use it. The rubber-band form paints the same picture first and then its band, which it
 * holds in control pixels.
 */
#include "dialogs/preview_static.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/painter_canvas.h"
#include "geometry/point2d.h"
#include "model/photo_image.h"

// A part fitted to 100 by 100 in a control of 200 by 100 lands at left 50, top 0, right 150,
// bottom 100. An odd spare pixel goes to the right or bottom.
vIntRect FitPicture(const vPhotoImage& image, const v2DRect& source, int width, int height) {
  const vPictureSize size = image.FitRectSize(vPictureSize{width, height}, source);
  const int left = (width - size.width) / 2;
  const int top = (height - size.height) / 2;
  return {left, top, left + size.width, top + size.height};
}

vPreviewStatic::vPreviewStatic(QWidget* parent) : QWidget(parent) {}

void vPreviewStatic::SetImage(vPhotoImage* image, const v2DRect& source) {
  image_ = image;
  source_ = source;
  Layout();
  update();
}

void vPreviewStatic::Layout() {
  pictureRect_ = image_ && image_->IsReadable() ? FitPicture(*image_, source_, width(), height()) : vIntRect{};
}

void vPreviewStatic::resizeEvent(QResizeEvent*) { Layout(); }

// With the picture between 50 and 150, x = 0.25 gives 100 * 0.25 + 50 = 75; fractions of a pixel
// are cut off.
QPoint vPreviewStatic::ImageToControl(const v2DPoint& point) const {
  const int width = pictureRect_.right - pictureRect_.left;
  const int height = pictureRect_.bottom - pictureRect_.top;
  return {static_cast<int>(width * point.x + pictureRect_.left), static_cast<int>(height * point.y + pictureRect_.top)};
}

void vPreviewStatic::PaintPicture(QPainter& painter) {
  painter.fillRect(rect(), QColor(192, 192, 192));
  // Placed again at each paint, since nothing tells the control when the picture becomes readable
  // or stops being so.
  Layout();
  if (!image_ || !image_->IsReadable()) return;
  vPainterCanvas canvas(painter);
  image_->Draw(canvas, pictureRect_, source_);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(pictureRect_.left, pictureRect_.top), QPoint(pictureRect_.right, pictureRect_.bottom)));
}

void vPreviewStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPicture(painter);
}

vRubberBandStatic::vRubberBandStatic(QWidget* parent) : vPreviewStatic(parent) {}

void vRubberBandStatic::SetBand(const v2DRect& band) {
  // The conversion below needs the rectangle for the control's present size.
  Layout();
  band_ = QRect(ImageToControl(v2DPoint(band.left, band.top)), ImageToControl(v2DPoint(band.right, band.bottom)))
              .normalized();
  bandShown_ = true;
  update();
}

void vRubberBandStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintPicture(painter);
  if (!bandShown_) return;
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(band_);
}

void vRubberBandStatic::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  bandShown_ = true;
  bandStart_ = event->position().toPoint();
  band_ = QRect(bandStart_, bandStart_);
  update();
}

void vRubberBandStatic::mouseMoveEvent(QMouseEvent* event) {
  // Qt reports no single button for a move, so the held buttons are tested instead.
  if (!(event->buttons() & Qt::LeftButton)) return;
  // Normalizing lets the person drag up or left as well.
  band_ = QRect(bandStart_, event->position().toPoint()).normalized();
  update();
}

void vRubberBandStatic::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  band_ = QRect(bandStart_, event->position().toPoint()).normalized();
  update();
}
