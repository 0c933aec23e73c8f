#pragma once
// Where pictures are drawn. The photo views hand the picture objects a canvas
// over their painter in place of a device context, so that the model draws
// without knowing the window system.

#include <QImage>
#include <QRect>

#include "geometry/color.h"
#include "geometry/int_rect.h"

class vPictureCanvas {
 public:
  virtual ~vPictureCanvas() = default;

  // Fills the window pixels from left to right and top to bottom (right and
  // bottom excluded) with one colour.
  virtual void FillSolidRect(const vIntRect& area, COLORREF colour) = 0;
  // Draws the `source` pixels of `picture` scaled into `destination`.
  virtual void DrawPicture(const vIntRect& destination, const QImage& picture, const QRect& source) = 0;
};
