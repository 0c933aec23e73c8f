#include "platform/thumbnail_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include "platform/photo_cd.h"
#include "platform/regular_file.h"

namespace thumbnail_cache {

namespace {

// The blocks of the photo file that go into its key: a photo's header
// (with its time stamps) and the end of its pixel data.
constexpr int64_t kKeyBlock = 64 << 10;

// Pruning goes this far below the limit, so that it does not run again at
// the next entry.
constexpr int64_t kPruneToPercent = 90;

struct State {
  std::mutex mutex;
  std::string folder;
  int64_t limit = kDefaultLimitBytes;
  int64_t bytes = -1;  // what the folder's entries hold; -1 until counted
};

State& Shared() {
  static State state;
  return state;
}

std::string CurrentFolder() {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.folder;
}

bool ReadAt(int fd, int64_t at, int64_t count, QByteArray& out) {
  out.resize(static_cast<qsizetype>(count));
  int64_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, out.data() + done, static_cast<std::size_t>(count - done), at + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

// What identifies the photo file as it is now; false when it cannot be read.
bool FileKey(const std::string& photoPath, QByteArray& key) {
  vFileFailure failure;
  const int fd = OpenRegularFile(photoPath, failure);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  QByteArray first;
  QByteArray last;
  if (ok) {
    const int64_t size = info.st_size;
    const int64_t head = std::min(size, kKeyBlock);
    const int64_t tail = std::min(size - head, kKeyBlock);
    ok = ReadAt(fd, 0, head, first) && ReadAt(fd, size - tail, tail, last);
  }
  ::close(fd);
  if (!ok) return false;
  QCryptographicHash blocks(QCryptographicHash::Sha256);
  blocks.addData(first);
  blocks.addData(last);
  key = QByteArray::number(static_cast<qlonglong>(info.st_size)) + '\n' +
        QByteArray::number(static_cast<qlonglong>(info.st_mtim.tv_sec)) + '.' +
        QByteArray::number(static_cast<qlonglong>(info.st_mtim.tv_nsec)) + '\n' +
        QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
        QByteArray::number(static_cast<qulonglong>(info.st_ino)) + '\n' + blocks.result().toHex();
  return true;
}

// Whether an entry of `entry` pixels is what was asked for.
bool FitsRequest(QSize entry, QSize size, int32_t photoCdLevel) {
  if (size.isValid() && !size.isEmpty()) return entry == size;
  const QSize level = PhotoCdLevelSize(photoCdLevel);
  return !level.isEmpty() && (entry == level || entry == level.transposed());
}

QFileInfoList Entries(const QString& folder) {
  return QDir(folder).entryInfoList({"*.png"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
}

// Removes the entries used longest ago until the rest fit well within the
// limit; answers what is left. Called with the state locked.
int64_t Prune(const QString& folder, int64_t limit) {
  const QFileInfoList entries = Entries(folder);  // oldest first
  int64_t bytes = 0;
  for (const QFileInfo& entry : entries) bytes += entry.size();
  const int64_t target = limit * kPruneToPercent / 100;
  for (const QFileInfo& entry : entries) {
    if (bytes <= target) break;
    if (QFile::remove(entry.absoluteFilePath())) bytes -= entry.size();
  }
  return bytes;
}

// Counts the new entry; prunes when the folder holds too much.
void Added(const std::string& folder, int64_t entryBytes) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.folder != folder) return;
  const QString where = QString::fromStdString(folder);
  if (s.bytes < 0) {
    s.bytes = 0;
    for (const QFileInfo& entry : Entries(where)) s.bytes += entry.size();
  } else {
    s.bytes += entryBytes;
  }
  if (s.bytes > s.limit) s.bytes = Prune(where, s.limit);
}

// The text an entry carries its key in. Entries written before the key was
// stored carry none, and miss.
const QString kKeyText = QStringLiteral("Tessary thumbnail key");

// The key as the entry keeps it: plain ASCII, whatever the photo's path.
QString StoredKey(const QByteArray& key) { return QString::fromLatin1(key.toPercentEncoding()); }

// The entry's file name and its whole key; the name is empty when no
// folder is set or the photo cannot be examined.
std::string EntryOf(const std::string& photoPath, QSize size, int32_t photoCdLevel, QByteArray& key) {
  const std::string folder = CurrentFolder();
  if (folder.empty()) return {};
  QByteArray file;
  if (!FileKey(photoPath, file)) return {};
  key = QFileInfo(QString::fromStdString(photoPath)).absoluteFilePath().toUtf8() + '\n' + file + '\n' +
        QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()) + '\n' +
        QByteArray::number(photoCdLevel);
  const QByteArray name = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(40);
  return folder + "/" + name.toStdString() + ".png";
}

}  // namespace

void SetFolder(const std::string& folder, int64_t limitBytes) {
  State& s = Shared();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.folder = folder;
  s.limit = std::max<int64_t>(limitBytes, 0);
  s.bytes = -1;
}

std::string EntryPath(const std::string& photoPath, QSize size, int32_t photoCdLevel) {
  QByteArray key;
  return EntryOf(photoPath, size, photoCdLevel, key);
}

bool Read(const std::string& photoPath, QSize size, int32_t photoCdLevel, vPicture& out) {
  QByteArray key;
  const std::string entry = EntryOf(photoPath, size, photoCdLevel, key);
  if (entry.empty()) return false;
  // A pipe in an entry's place would keep the worker waiting for ever.
  vFileFailure failure;
  const int fd = OpenRegularFile(entry, failure);
  if (fd < 0) return false;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  QImageReader reader(&file, "png");
  reader.setDecideFormatFromContent(false);
  // Anything else in its place would be the wrong picture (and a large one
  // costs seconds and gigabytes): not decoded at all.
  if (!FitsRequest(reader.size(), size, photoCdLevel)) return false;
  const QImage image = reader.read();
  if (image.isNull() || !FitsRequest(image.size(), size, photoCdLevel)) return false;
  // The name is only part of the key's hash, and entries can be moved: the
  // whole key must match.
  if (image.text(kKeyText) != StoredKey(key)) return false;
  out = vPicture(image);
  if (out.IsNull()) return false;
  // Used now: the last to go.
  ::futimens(file.handle(), nullptr);
  return true;
}

void Write(const std::string& photoPath, QSize size, int32_t photoCdLevel, const vPicture& picture) {
  if (picture.IsNull()) return;
  QByteArray key;
  const std::string entry = EntryOf(photoPath, size, photoCdLevel, key);
  if (entry.empty()) return;
  const QString name = QString::fromStdString(entry);
  const QString folder = QFileInfo(name).absolutePath();
  if (!QDir().mkpath(folder)) return;
  // Whole or not at all, so that a reader never meets half an entry.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return;
  QImage keyed = picture.Pixels();
  keyed.setText(kKeyText, StoredKey(key));
  if (!keyed.save(&file, "png")) {
    file.cancelWriting();
    return;
  }
  if (!file.commit()) return;
  Added(entry.substr(0, entry.rfind('/')), QFileInfo(name).size());
}

}  // namespace thumbnail_cache
