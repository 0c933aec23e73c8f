#include "dialogs/picture.h"

#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QWidget>

namespace {

QString PicturePath(int id) {
  for (const char* extension : {".svg", ".png"}) {
    const QString path = QStringLiteral(":/pictures/%1%2").arg(id).arg(QLatin1String(extension));
    if (QFile::exists(path)) return path;
  }
  return {};
}

}  // namespace

bool HasPicture(int id) { return id != 0 && !PicturePath(id).isEmpty(); }

QPixmap LoadPicture(int id) {
  if (id == 0) return {};
  const QString path = PicturePath(id);
  if (path.isEmpty()) return {};
  return QPixmap(path);
}

QRect DialogUnitsToPixels(const QWidget& widget, const QRect& units) {
  const QFontMetrics metrics(widget.font());
  const double unitX = metrics.averageCharWidth() / 4.0;
  const double unitY = metrics.height() / 8.0;
  return QRect(qRound(units.x() * unitX), qRound(units.y() * unitY), qRound(units.width() * unitX),
               qRound(units.height() * unitY));
}
