#pragma once
// A picture canvas over a QPainter: how the windows let a photo draw its
// picture (the photo view, the calculation dialog's preview).

#include <QColor>

#include "model/picture_canvas.h"

class QPainter;

QColor ToQColor(COLORREF colour);

class vPainterCanvas final : public vPictureCanvas {
 public:
  explicit vPainterCanvas(QPainter& painter) : painter_(painter) {}
  void FillSolidRect(const vIntRect& area, COLORREF colour) override;
  void DrawPicture(const vIntRect& destination, const QImage& picture, const QRect& source) override;

 private:
  QPainter& painter_;
};
