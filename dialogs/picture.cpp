/*
 * Finds pictures by number among the compiled-in resources, with one folder for bitmaps and one
 * for icons, and converts dialog units to pixels.
 */
#include "dialogs/picture.h"

#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QWidget>

namespace {

constexpr const char* kBitmaps = ":/pictures/";
constexpr const char* kIcons = ":/pictures/icons/";

QString PicturePath(const char* folder, int id) {
  if (id == 0) return {};
  // The SVG wins when a number has both files.
  for (const char* extension : {".svg", ".png"}) {
    const QString path = QLatin1String(folder) + QString::number(id) + QLatin1String(extension);
    if (QFile::exists(path)) return path;
  }
  return {};
}

QPixmap Load(const char* folder, int id) {
  const QString path = PicturePath(folder, id);
  return path.isEmpty() ? QPixmap() : QPixmap(path);
}

}  // namespace

bool HasPicture(int id) { return !PicturePath(kBitmaps, id).isEmpty(); }

QPixmap LoadPicture(int id) { return Load(kBitmaps, id); }

bool HasIconPicture(int id) { return !PicturePath(kIcons, id).isEmpty(); }

QPixmap LoadIconPicture(int id) { return Load(kIcons, id); }

QRect DialogUnitsToPixels(const QWidget& widget, const QRect& units) {
  const QFontMetrics metrics(widget.font());
  // With an average width of 8 and a height of 16 pixels a unit is 2 pixels both ways, so 50 x 14
  // units become 100 x 28 pixels.
  const double unitX = metrics.averageCharWidth() / 4.0;
  const double unitY = metrics.height() / 8.0;
  return QRect(qRound(units.x() * unitX), qRound(units.y() * unitY), qRound(units.width() * unitX),
               qRound(units.height() * unitY));
}
