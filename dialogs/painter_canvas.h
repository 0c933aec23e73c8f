#pragma once
// The pictures' drawing calls on a widget's painter: what the photo view
// and the image lists hand a picture to draw itself on.

#include <QPainter>

#include "model/picture_canvas.h"

class vPainterCanvas final : public vPictureCanvas {
 public:
  explicit vPainterCanvas(QPainter& painter) : painter_(painter) {}
  void FillSolidRect(const vIntRect& area, COLORREF colour) override;
  void DrawPicture(const vIntRect& destination, const QImage& picture, const QRect& source) override;

 private:
  QPainter& painter_;
};

// A COLORREF (red in the low byte) as a Qt colour.
QColor ColorOfRef(COLORREF colour);
