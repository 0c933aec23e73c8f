#include "app/painter_canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace painter_canvas_test {

namespace {

// Every pixel differs from its neighbours, so a row or column sampled from
// the next one over shows.
QImage Detailed(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
  }
  return picture;
}

// A scaled picture drawn with a clip, of one rectangle or several, shows in
// it exactly the pixels that the whole drawing shows there: the same part of
// the picture never lands a row or column apart, however it is cut.
TEST(PainterCanvasTest, AClippedDrawingIsTheWholeDrawingCut) {
  const struct {
    QSize picture;
    QRect source;
    vIntRect target;
  } drawings[] = {
      {{3000, 2000}, {0, 0, 3000, 2000}, {30, -21, 1250, 813}},      // shrunk
      {{1700, 1100}, {211, 97, 903, 611}, {-7, 3, 1211, 861}},       // a part, shrunk
      {{640, 480}, {17, 29, 93, 71}, {0, 0, 1220, 690}},             // a part, enlarged
  };
  const QRegion clips[] = {QRect(328, 479, 461, 1),  QRect(0, 0, 1220, 19),  QRect(401, 233, 2, 2),
                           QRegion(61, 93, 211, 9) + QRegion(140, 381, 97, 14) + QRegion(900, 500, 50, 170),
                           QRect(1219, 689, 1, 1)};
  for (const auto& drawing : drawings) {
    const QImage picture = Detailed(drawing.picture.width(), drawing.picture.height());
    QImage whole(1220, 690, QImage::Format_RGB32);
    whole.fill(Qt::black);
    {
      QPainter painter(&whole);
      vPainterCanvas(painter).DrawPicture(drawing.target, picture, drawing.source);
    }
    for (const QRegion& clip : clips) {
      SCOPED_TRACE(testing::Message() << "picture " << drawing.picture.width() << ", clip at "
                                      << clip.boundingRect().x() << ", " << clip.boundingRect().y());
      QImage cut = whole.copy();
      {
        QPainter painter(&cut);
        painter.setClipRegion(clip);
        const vIntRect& t = drawing.target;
        painter.fillRect(QRect(QPoint(t.left, t.top), QPoint(t.right - 1, t.bottom - 1)), Qt::magenta);
        vPainterCanvas(painter).DrawPicture(drawing.target, picture, drawing.source);
      }
      int wrong = 0;
      QPoint first(-1, -1);
      for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
          if (cut.pixel(x, y) == whole.pixel(x, y)) continue;
          if (!wrong++) first = QPoint(x, y);
        }
      }
      EXPECT_EQ(wrong, 0) << "first at " << first.x() << ", " << first.y();
    }
  }
}

}  // namespace

}  // namespace painter_canvas_test
