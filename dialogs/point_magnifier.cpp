/*
 * Draws a photo around a position and turns mouse releases into new positions. The zoom, position
 * and coordinate arithmetic live in the state object; the widget passes it the client rectangle
 * for both painting and clicks, so a click lands on the picture point drawn under it.
 */
#include "dialogs/point_magnifier.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/painter_canvas.h"
#include "model/photo_image.h"

vPointMagnifier::vPointMagnifier(QWidget* parent, double halfSize) : QWidget(parent), state_(halfSize) {
  setMinimumSize(60, 60);
  setCursor(Qt::CrossCursor);
}

void vPointMagnifier::SetPhoto(vPhotoImage* photo) {
  state_.SetPhoto(photo);
  // A close view needs the full picture: the thumbnail would show blocks.
  if (photo && photo->IsReadable()) photo->EnsureBuffer();
  update();
}

void vPointMagnifier::SetPosition(double x, double y) {
  state_.SetPosition(x, y);
  update();
}

void vPointMagnifier::NudgeX(double dx) {
  state_.NudgeX(dx);
  update();
}

void vPointMagnifier::NudgeY(double dy) {
  state_.NudgeY(dy);
  update();
}

// A widget 102 pixels wide gives 1 to 101, a span of 100.
vIntRect vPointMagnifier::Client() const {
  // Inside the frame, so the picture never covers it.
  return {1, 1, width() - 1, height() - 1};
}

void vPointMagnifier::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  vPhotoImage* photo = state_.Photo();
  if (!photo) return;
  painter.setPen(Qt::black);
  // A one-pixel outline extends one pixel beyond the rectangle's size, so it is shrunk to keep the
  // right and bottom edges visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const vIntRect client = Client();
  vPainterCanvas canvas(painter);
  photo->Draw(canvas, client, state_.ViewRect(client));
  const vIntRect square = state_.MarkSquare(client);
  painter.setPen(QPen(Qt::red, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(square.left, square.top, square.right - square.left, square.bottom - square.top));
}

void vPointMagnifier::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !state_.Photo()) return;
  const QPoint at = event->position().toPoint();
  state_.Click({at.x(), at.y()}, Client());
  update();
  // Sent after the state has changed, so a receiver already reads the new position.
  emit Clicked();
}
