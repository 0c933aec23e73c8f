#include "platform/thumbnail_cache.h"

#include <mutex>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace thumbnail_cache {

namespace {

std::mutex g_mutex;
std::string g_folder;

std::string CurrentFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_folder;
}

}  // namespace

void SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_folder = folder;
}

std::string EntryPath(const std::string& photoPath, QSize size, int32_t photoCdLevel) {
  const std::string folder = CurrentFolder();
  if (folder.empty()) return {};
  const QFileInfo file(QString::fromStdString(photoPath));
  if (!file.isFile()) return {};
  const QByteArray key = file.absoluteFilePath().toUtf8() + '\n' + QByteArray::number(file.size()) + '\n' +
                         QByteArray::number(file.lastModified().toMSecsSinceEpoch()) + '\n' +
                         QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '\n' +
                         QByteArray::number(photoCdLevel);
  const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(40);
  return folder + "/" + name.toStdString() + ".png";
}

bool Read(const std::string& photoPath, QSize size, int32_t photoCdLevel, vPicture& out) {
  const std::string entry = EntryPath(photoPath, size, photoCdLevel);
  if (entry.empty()) return false;
  QImageReader reader(QString::fromStdString(entry), "png");
  const QImage image = reader.read();
  if (image.isNull()) return false;
  out = vPicture(image);
  return !out.IsNull();
}

void Write(const std::string& photoPath, QSize size, int32_t photoCdLevel, const vPicture& picture) {
  if (picture.IsNull()) return;
  const std::string entry = EntryPath(photoPath, size, photoCdLevel);
  if (entry.empty()) return;
  if (!QDir().mkpath(QFileInfo(QString::fromStdString(entry)).absolutePath())) return;
  // Whole or not at all, so that a reader never meets half an entry.
  QSaveFile file(QString::fromStdString(entry));
  if (!file.open(QIODevice::WriteOnly)) return;
  if (!picture.Pixels().save(&file, "png")) {
    file.cancelWriting();
    return;
  }
  file.commit();
}

}  // namespace thumbnail_cache
