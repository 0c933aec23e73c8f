#include "dialogs/photo_preview.h"

#include <QPainter>

#include "app/painter_canvas.h"
#include "model/entity_lists.h"
#include "model/image_buffer.h"
#include "model/photo.h"

vPhotoPreview::vPhotoPreview(QWidget* parent) : QFrame(parent) { setFrameStyle(QFrame::Box | QFrame::Plain); }

void vPhotoPreview::SetPhoto(vPhoto* photo) {
  if (photo == photo_) return;
  photo_ = photo;
  update();
}

void vPhotoPreview::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // The photo may have been deleted since it was given.
  if (!photo_ || !g_photos || !g_photos->Contains(photo_) || !photo_->IsReadable()) return;
  const QRect inside = contentsRect().adjusted(2, 2, -2, -2);
  const vPictureSize size = photo_->FitSize(inside.width(), inside.height());
  const int left = inside.left() + (inside.width() - size.width) / 2;
  const int top = inside.top() + (inside.height() - size.height) / 2;
  QPainter painter(this);
  vPainterCanvas canvas(painter);
  photo_->DrawSmall(canvas, vIntRect{left, top, left + size.width, top + size.height});
}
