#include "platform/picture_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QMessageLogContext>
#include <QTransform>

#include "platform/background_work.h"
#include "platform/photo_cd.h"
#include "platform/regular_file.h"

namespace {

// Cameras of today make photos of 24 to 60 megapixels, which Qt's default
// allocation limit refuses from about 32 on: room for 100, at the eight bytes
// a pixel of a 16-bit picture (Qt holds an 8-bit one in four).
constexpr qint64 kLargestPicturePixels = vPicture::kLargestPixels;
constexpr qint64 kMostBytesPerPixel = 8;
constexpr int kDecodeLimitMegabytes =
    static_cast<int>((kLargestPicturePixels * kMostBytesPerPixel + (1 << 20) - 1) >> 20);

// The limit is Qt's, for every reader of the process.
void RaiseDecodeLimit() {
  static const bool raised = [] {
    if (QImageReader::allocationLimit() < kDecodeLimitMegabytes) {
      QImageReader::setAllocationLimit(kDecodeLimitMegabytes);
    }
    return true;
  }();
  (void)raised;
}

bool IsTooLarge(QSize size) {
  return size.isValid() && qint64{size.width()} * size.height() > kLargestPicturePixels;
}

vPictureFileType TypeOfFormat(const QByteArray& format) {
  const QByteArray f = format.toLower();
  if (f == "bmp" || f == "dib") return vPictureFileType::kBmp;
  if (f == "jpeg" || f == "jpg") return vPictureFileType::kJpeg;
  if (f == "png") return vPictureFileType::kPng;
  if (f == "tiff" || f == "tif") return vPictureFileType::kTiff;
  return vPictureFileType::kOther;
}

// The size the header claims. Qt's BMP reader tells a top-down picture's
// height as the file stores it, negative, which no size check could read: a
// picture of any height would pass the limit and be decoded whole.
QSize ClaimedSize(QImageReader& reader) {
  QSize size = reader.size();
  if (size.height() < 0 && TypeOfFormat(reader.format()) == vPictureFileType::kBmp) {
    size.setHeight(size.height() == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                     : -size.height());
  }
  return size;
}

// Only a regular file is opened: a pipe or a device named as a picture would
// make the read wait for ever. Anything else counts as a missing picture.
bool OpenPicture(const std::string& path, QFile& file) {
  vFileFailure failure;
  const int fd = OpenRegularFile(path, failure);
  if (fd < 0) return false;
  if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
  ::close(fd);
  return false;
}

// A decode stopped because its photo was left ends as a file cut short
// would, and Qt's JPEG decoder says so on the error stream ("Corrupt JPEG
// data: premature end of data segment") for a file that is whole: while
// the thread's decode is stopping, its decoder's warnings are dropped.
// Every other message goes on as before, a damaged file's among them.
thread_local bool t_decodeStopping = false;
QtMessageHandler g_handlerBefore = nullptr;

void DropWarningsOfStoppedDecodes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (t_decodeStopping && type == QtWarningMsg && context.category != nullptr &&
      std::strcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
    return;
  }
  g_handlerBefore(type, context, message);
}

// Set while the decoder runs on from a stopped read, from the moment the
// read stops until the decode has returned.
class vStoppingDecode {
 public:
  static void Begin() {
    static std::once_flag installed;
    std::call_once(installed, [] { g_handlerBefore = qInstallMessageHandler(DropWarningsOfStoppedDecodes); });
    t_decodeStopping = true;
  }
  ~vStoppingDecode() { t_decodeStopping = false; }
};

// A picture file whose decode pauses between its reads while the photo in
// view is decoded, when it is background work of its own (a thumbnail), and
// ends when the picture is no longer wanted (a photo stepped away from).
// Only the decode itself pauses: while Qt looks for the reader of a file
// it holds a lock that every other reader and writer waits for.
class vYieldingFile final : public QFile {
 public:
  explicit vYieldingFile(const std::atomic<bool>* wanted) : wanted_(wanted) {}
  void PauseForUrgentWork() { pauses_ = true; }
  bool Abandoned() const { return abandoned_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (pauses_) background_work::YieldToUrgentWork();
    if (pauses_ && wanted_ && !abandoned_ && !wanted_->load()) {
      // Qt's decoders take a failed read for the file's end and fill the
      // rest of the picture without reading, which is quick but not
      // nothing: the cores go to the photo now wanted meanwhile.
      abandoned_ = true;
      vStoppingDecode::Begin();
      background_work::StepAside();
    }
    if (abandoned_) return -1;
    return QFile::readData(data, maxSize);
  }

 private:
  const std::atomic<bool>* wanted_;
  bool pauses_ = false;
  bool abandoned_ = false;
};

// Pictures from this many bytes on are decoded into memory that the system
// may hand over in large pages (2 MB): a fresh 24-megapixel picture in
// ordinary pages costs over 20,000 page faults, which took half of its
// decode's time, as much as the decoder itself.
constexpr std::size_t kLargePagePictureBytes = std::size_t{16} << 20;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Even in large pages the kernel clears every page the decoder first writes
// to, which took a quarter to two fifths of a 24-megapixel decode: a helper
// thread has them cleared ahead of the decoder (which writes from the top
// down) on another core. Populating leaves what is there alone, so the two
// may meet on a page.
constexpr std::size_t kPopulateStep = std::size_t{8} << 20;

class vPopulation {
 public:
  vPopulation() = default;
  vPopulation(const vPopulation&) = delete;
  vPopulation& operator=(const vPopulation&) = delete;
  ~vPopulation() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  void Start(void* memory, std::size_t length) {
    try {
      thread_ = std::thread([this, memory, length] {
        for (std::size_t at = 0; at < length && !stop_.load(std::memory_order_relaxed); at += kPopulateStep) {
          // Only a help: a kernel without it leaves the faults to the decoder.
          if (::madvise(static_cast<char*>(memory) + at, std::min(kPopulateStep, length - at),
                        MADV_POPULATE_WRITE) != 0) {
            return;
          }
        }
      });
    } catch (const std::system_error&) {
      // No thread to spare: the decoder faults its pages itself.
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct vMapping {
  void* memory;
  std::size_t length;
};

void ReleaseMapping(void* mapping) {
  auto* m = static_cast<vMapping*>(mapping);
  ::munmap(m->memory, m->length);
  delete m;
}

// An RGB32 picture of `size` in such memory, which `population` starts
// clearing; a null one for a small picture or when the memory cannot be had
// (the decoder then allocates its own). The population must end before the
// picture.
QImage LargePagePicture(QSize size, vPopulation& population) {
  if (!size.isValid() || IsTooLarge(size)) return QImage();
  const qsizetype line = qsizetype{size.width()} * 4;
  const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(size.height());
  if (bytes < kLargePagePictureBytes) return QImage();
  const std::size_t length = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return QImage();
  // Only advice: without large pages the memory is as any other.
  ::madvise(memory, length, MADV_HUGEPAGE);
  auto* mapping = new vMapping{memory, length};
  QImage picture(static_cast<uchar*>(memory), size.width(), size.height(), line, QImage::Format_RGB32, ReleaseMapping,
                 mapping);
  if (picture.isNull()) {
    ReleaseMapping(mapping);
    return picture;
  }
  population.Start(memory, length);
  return picture;
}

// What the reader says of the stored pixels, asked only once it has read the
// header: Qt's JPEG reader leaves the format undefined when the header is
// damaged. A value that is no format Qt knows is not trusted either.
QImage::Format StoredFormat(QImageReader& reader) {
  const int format = static_cast<int>(reader.imageFormat());
  if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) return QImage::Format_Invalid;
  return static_cast<QImage::Format>(format);
}

// The formats a photo or a texture comes in (PhotoCD has its own decoder).
// Qt's plugins read more, animations among them, some of which decode for
// many seconds into gigabytes whatever size they claim; those are no photos.
bool IsPhotoFormat(const QByteArray& format) {
  static const QByteArray kPhotoFormats[] = {"bmp", "dib", "jpeg", "jpg", "png", "tiff", "tif", "gif"};
  const QByteArray f = format.toLower();
  return std::find(std::begin(kPhotoFormats), std::end(kPhotoFormats), f) != std::end(kPhotoFormats);
}

// Refuses, before any decoding, what is no photo and what claims to be too
// large; kOk for what may be decoded.
int32_t RefuseBeforeDecoding(QImageReader& reader) {
  if (!IsPhotoFormat(reader.format())) return picture_code::kNotPicture;
  if (IsTooLarge(ClaimedSize(reader))) return picture_code::kTooLarge;
  return picture_code::kOk;
}

int32_t BitsOfFormat(QImage::Format format) {
  switch (format) {
    case QImage::Format_Invalid:
      return 24;  // the reader cannot tell before decoding; most photos are
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
      return 24;  // stored without the padding byte
    default:
      return QImage::toPixelFormat(format).bitsPerPixel();
  }
}

int32_t CodeOfReaderError(QImageReader::ImageReaderError error) {
  switch (error) {
    case QImageReader::FileNotFoundError:
      return picture_code::kCannotOpen;
    default:
      return picture_code::kNotPicture;
  }
}

bool Rotates(QImageIOHandler::Transformations t) {
  return t.testFlag(QImageIOHandler::TransformationRotate90);
}

// Quarter turns and mirroring of an orientation, in the order Qt applies
// them: mirror or flip first, then a quarter turn clockwise.
void DescribeTransformation(QImageIOHandler::Transformations t, vPictureInfo& info) {
  const bool mirror = t.testFlag(QImageIOHandler::TransformationMirror);
  const bool flip = t.testFlag(QImageIOHandler::TransformationFlip);
  info.quarterTurns = (mirror && flip ? 2 : 0) + (Rotates(t) ? 1 : 0);
  info.mirrored = mirror != flip;
}

int32_t ProbePhotoCdFile(QFile& file, vPictureInfo& info) {
  vPhotoCdInfo pcd;
  const int32_t code = ProbePhotoCd(file, pcd);
  if (code != picture_code::kOk) return code;
  info.type = vPictureFileType::kPhotoCd;
  info.width = pcd.width;
  info.height = pcd.height;
  info.bitsPerPixel = 24;
  info.quarterTurns = pcd.quarterTurns;
  info.mirrored = false;
  return picture_code::kOk;
}

enum class WriteResult { kWritten, kCannotCreate, kDiskFull, kFailed };

// Encodes in memory first, so that a failure to write the file is told apart
// from a failure to encode.
bool Encode(const QImage& image, const char* format, int quality, QByteArray& bytes) {
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&buffer, format);
  if (quality >= 0) writer.setQuality(quality);
  return writer.write(image);
}

// A picture file is replaced only by a complete new one written beside it:
// a write that fails leaves the old picture whole, and a symbolic link or a
// device in the way is never written through blindly.
WriteResult WriteBytes(const std::string& path, std::string_view bytes) {
  vFileFailure failure;
  if (ReplaceFileContents(path, bytes, failure)) {
    return WriteResult::kWritten;
  }
  switch (failure.error) {
    case ENOSPC:
    case EDQUOT:
      return WriteResult::kDiskFull;
    case 0:        // refused before writing: a device, a pipe or a socket in the way
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ELOOP:
    case ENAMETOOLONG:
      return WriteResult::kCannotCreate;
    default:
      return WriteResult::kFailed;
  }
}

int ClampByte(int v) { return std::clamp(v, 0, 255); }

}  // namespace

vPicture::vPicture(const QImage& image)
    : pixels_(image.format() == QImage::Format_RGB32 ? image
                                                     : image.convertToFormat(QImage::Format_RGB32)),
      crop_(pixels_.rect()) {}

int32_t vPicture::Probe(const std::string& path, vPictureInfo& info) {
  info = vPictureInfo{};
  QFile file;
  if (!OpenPicture(path, file)) return picture_code::kCannotOpen;
  if (IsPhotoCd(file)) return ProbePhotoCdFile(file, info);

  RaiseDecodeLimit();
  QImageReader reader(&file);
  const QByteArray format = reader.format();
  if (!IsPhotoFormat(format)) return picture_code::kNotPicture;
  QSize size = ClaimedSize(reader);
  const QImageIOHandler::Transformations transformation = reader.transformation();
  info.type = TypeOfFormat(format);
  if (IsTooLarge(size)) {
    // What it claims, for the message that refuses it.
    info.width = size.width();
    info.height = size.height();
    return picture_code::kTooLarge;
  }
  if (size.isValid()) {
    info.bitsPerPixel = BitsOfFormat(StoredFormat(reader));
  } else {
    // A reader that cannot tell the size from the header (or a damaged
    // header): decode once.
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    if (image.isNull()) return CodeOfReaderError(reader.error());
    size = image.size();
    info.bitsPerPixel = BitsOfFormat(image.format());
  }
  DescribeTransformation(transformation, info);
  if (Rotates(transformation)) size.transpose();
  info.width = size.width();
  info.height = size.height();
  return picture_code::kOk;
}

int32_t vPicture::Decode(const std::string& path, QSize size, int32_t photoCdLevel, vPicture& out,
                         const std::atomic<bool>* wanted) {
  out = vPicture();
  vYieldingFile file(wanted);
  if (!OpenPicture(path, file)) return picture_code::kCannotOpen;
  if (IsPhotoCd(file)) {
    QImage image;
    const int32_t code = DecodePhotoCd(file, photoCdLevel, image);
    if (code == picture_code::kOk) out = vPicture(image);
    return code;
  }

  RaiseDecodeLimit();
  QImageReader reader(&file);
  // A header that claims an absurd size is refused before any decoding.
  if (const int32_t refused = RefuseBeforeDecoding(reader); refused != picture_code::kOk) return refused;
  reader.setAutoTransform(true);
  QImage image;
  // Ends before the picture can: its thread is done with the memory first.
  vPopulation population;
  if (!size.isEmpty()) {
    // The decoder scales before it applies the file's orientation.
    reader.setScaledSize(Rotates(reader.transformation()) ? size.transposed() : size);
  } else if (StoredFormat(reader) == QImage::Format_RGB32) {
    // The decoder fills a picture of its size and format in place.
    image = LargePagePicture(reader.size(), population);
  }
  // Its reader was found above (RefuseBeforeDecoding).
  file.PauseForUrgentWork();
  bool read = false;
  {
    // Once the read returns, the thread's next decode is a new one.
    const vStoppingDecode clearedAfterTheRead;
    read = reader.read(&image);
  }
  if (file.Abandoned()) return picture_code::kAbandoned;
  if (!read || image.isNull()) return CodeOfReaderError(reader.error());
  vPicture picture(image);
  if (picture.IsNull()) return picture_code::kNoMemory;
  out = picture;
  return picture_code::kOk;
}

void vPicture::SetCropRect(const QRect& rect) { crop_ = rect.normalized() & pixels_.rect(); }

void vPicture::ResetCropRect() { crop_ = pixels_.rect(); }

void vPicture::PixelsChanged() {
  crop_ = pixels_.rect();
  shown_ = QImage();
}

void vPicture::Resize(QSize size) {
  if (IsNull() || size.isEmpty()) return;
  pixels_ = pixels_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
  PixelsChanged();
}

void vPicture::RotateQuarters(int32_t count) {
  const int32_t turns = ((count % 4) + 4) % 4;
  if (IsNull() || turns == 0) return;
  pixels_ = pixels_.transformed(QTransform().rotate(90.0 * turns))
                .convertToFormat(QImage::Format_RGB32);
  PixelsChanged();
}

void vPicture::Invert() {
  if (IsNull()) return;
  pixels_.invertPixels(QImage::InvertRgb);
  shown_ = QImage();
}

void vPicture::SetLut(int32_t contrast, int32_t brightness) {
  contrast_ = std::clamp(contrast, -127, 127);
  brightness_ = std::clamp(brightness, -127, 127);
  shown_ = QImage();
}

void vPicture::EdgeFilter() {
  if (IsNull()) return;
  const QImage source = pixels_.copy();
  const int w = source.width();
  const int h = source.height();
  for (int y = 0; y < h; ++y) {
    const auto* above = reinterpret_cast<const QRgb*>(source.constScanLine(std::max(y - 1, 0)));
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    const auto* below = reinterpret_cast<const QRgb*>(source.constScanLine(std::min(y + 1, h - 1)));
    auto* out = reinterpret_cast<QRgb*>(pixels_.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = row[x];
      const QRgb l = row[std::max(x - 1, 0)];
      const QRgb r = row[std::min(x + 1, w - 1)];
      const QRgb u = above[x];
      const QRgb d = below[x];
      auto sharpen = [&](int (*channel)(QRgb)) {
        return ClampByte(5 * channel(c) - channel(l) - channel(r) - channel(u) - channel(d));
      };
      out[x] = qRgb(sharpen(qRed), sharpen(qGreen), sharpen(qBlue));
    }
  }
  shown_ = QImage();
}

QRgb vPicture::PixelColor(int32_t x, int32_t y) const {
  if (IsNull()) return qRgb(255, 255, 255);
  return pixels_.pixel(std::clamp(x, 0, Width() - 1), std::clamp(y, 0, Height() - 1));
}

const QImage& vPicture::Shown() const {
  if (!shown_.isNull() || IsNull()) return shown_;
  if (contrast_ == 0 && brightness_ == 0) {
    shown_ = pixels_;
    return shown_;
  }
  // Contrast scales about mid-grey, from flat (-127) to nearly twice (127);
  // brightness shifts by up to half the range.
  const double gain = 1.0 + contrast_ / 128.0;
  std::array<int, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v] = ClampByte(static_cast<int>((v - 128) * gain + 128.0 + brightness_ + 0.5));
  }
  shown_ = pixels_.copy();
  for (int y = 0; y < shown_.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
    for (int x = 0; x < shown_.width(); ++x) {
      const QRgb c = line[x];
      line[x] = qRgb(table[qRed(c)], table[qGreen(c)], table[qBlue(c)]);
    }
  }
  return shown_;
}

int32_t vPicture::EncodeBmp(std::string& bytes) const {
  bytes.clear();
  if (IsNull() || crop_.isEmpty()) return picture_code::kNotPicture;
  const QImage part = pixels_.copy(crop_);
  if (part.isNull()) return picture_code::kNoMemory;
  QByteArray encoded;
  if (!Encode(part, "bmp", -1, encoded)) return picture_code::kWriteFailed;
  bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  return picture_code::kOk;
}

int32_t vPicture::SaveBmp(const std::string& path) const {
  std::string bytes;
  if (const int32_t code = EncodeBmp(bytes); code != picture_code::kOk) return code;
  switch (WriteBytes(path, bytes)) {
    case WriteResult::kWritten:
      return picture_code::kOk;
    case WriteResult::kCannotCreate:
      return picture_code::kCannotOpen;
    case WriteResult::kDiskFull:
      return picture_code::kDiskFull;
    case WriteResult::kFailed:
      break;
  }
  return picture_code::kWriteFailed;
}

int32_t vPicture::EncodeJpeg(std::string& bytes, int32_t quality) const {
  bytes.clear();
  if (IsNull() || crop_.isEmpty()) return jpeg_code::kWriteFailed;
  const QImage part = pixels_.copy(crop_);
  if (part.isNull()) return jpeg_code::kNoMemory;
  QByteArray encoded;
  if (!Encode(part, "jpeg", quality, encoded)) return jpeg_code::kWriteFailed;
  bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
  return jpeg_code::kOk;
}

int32_t vPicture::SaveJpeg(const std::string& path, int32_t quality) const {
  std::string bytes;
  if (const int32_t code = EncodeJpeg(bytes, quality); code != jpeg_code::kOk) return code;
  switch (WriteBytes(path, bytes)) {
    case WriteResult::kWritten:
      return jpeg_code::kOk;
    case WriteResult::kCannotCreate:
      return jpeg_code::kCannotCreate;
    case WriteResult::kDiskFull:
      return jpeg_code::kDiskFull;
    case WriteResult::kFailed:
      break;
  }
  return jpeg_code::kWriteFailed;
}
