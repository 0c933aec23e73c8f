/*
 * Draws a picture's fills and images with the painter it was given, turning edge coordinates into
 * Qt's position and size.
 */
#include "dialogs/painter_canvas.h"

// 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor ColorOfRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The right and bottom edges lie outside: left 10 and right 30 fill 20 columns.
void vPainterCanvas::FillSolidRect(const vIntRect& area, COLORREF colour) {
  painter_.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), ColorOfRef(colour));
}

void vPainterCanvas::DrawPicture(const vIntRect& destination, const QImage& picture, const QRect& source) {
  painter_.drawImage(QRect(destination.left, destination.top, destination.right - destination.left,
                           destination.bottom - destination.top),
                     picture, source);
}
