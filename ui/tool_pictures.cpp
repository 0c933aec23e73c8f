/*
 * Looks up built-in PNGs by number or fixed name.
 */
#include "ui/tool_pictures.h"

#include <QFile>

namespace {

// QIcon(path) is non-null even for a missing file, hence the check.
QIcon IconAt(const QString& path) { return QFile::exists(path) ? QIcon(path) : QIcon(); }

}  // namespace

QIcon CommandIcon(int commandId) { return IconAt(QStringLiteral(":/icons/%1.png").arg(commandId)); }

QIcon TreeIcon(int index) { return IconAt(QStringLiteral(":/icons/tree%1.png").arg(index)); }

// A failed load gives a null pixmap.
QPixmap SplashPicture() { return QPixmap(QStringLiteral(":/icons/splash.png")); }

QIcon ProgramIcon() { return IconAt(QStringLiteral(":/icons/program.png")); }
