#include "app/painter_canvas.h"

#include <QPainter>
#include <algorithm>
#include <vector>

QColor ToQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void vPainterCanvas::FillSolidRect(const vIntRect& area, COLORREF colour) {
  painter_.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), ToQColor(colour));
}

namespace {

// The source pixel whose span holds the middle of target pixel `at` (0 at
// the target's first), when `length` source pixels cover `span` target
// pixels: in whole numbers, so that it is the same whichever part of the
// target is drawn.
int SourcePixel(int at, int span, int length) {
  return static_cast<int>((2LL * at + 1) * length / (2LL * span));
}

}  // namespace

void vPainterCanvas::DrawPicture(const vIntRect& destination, const QImage& picture, const QRect& source) {
  const QRect target(destination.left, destination.top, destination.right - destination.left,
                     destination.bottom - destination.top);
  // The painter samples a scaled picture from where its clip starts, and a
  // part repainted alone can come out a row or column apart from the same
  // part of a whole repaint. On the screen, where painting moves but does not
  // scale, the visible part is sampled here, the same whoever asks; printing
  // keeps the painter's own scaling to the page's resolution.
  const QTransform& transform = painter_.deviceTransform();
  const bool screenLike = transform.type() <= QTransform::TxTranslate;
  if (!screenLike || picture.depth() != 32 || target.isEmpty() || source.isEmpty() || target.size() == source.size()) {
    painter_.drawImage(target, picture, source);
    return;
  }
  // What the painter can reach, in its own coordinates.
  QRect visible = target & painter_.window();
  if (painter_.hasClipping()) visible &= painter_.clipBoundingRect().toAlignedRect();
  if (visible.isEmpty()) return;

  std::vector<int> columns(static_cast<std::size_t>(visible.width()));
  for (int x = 0; x < visible.width(); ++x) {
    columns[static_cast<std::size_t>(x)] =
        source.left() + SourcePixel(visible.left() - target.left() + x, target.width(), source.width());
  }
  QImage part(visible.size(), picture.format());
  for (int y = 0; y < visible.height(); ++y) {
    const int row = source.top() + SourcePixel(visible.top() - target.top() + y, target.height(), source.height());
    const auto* from = reinterpret_cast<const quint32*>(picture.constScanLine(row));
    auto* to = reinterpret_cast<quint32*>(part.scanLine(y));
    for (int x = 0; x < visible.width(); ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
  }
  painter_.drawImage(visible.topLeft(), part);
}
