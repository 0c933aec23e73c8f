#include "platform/photo_cd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <QIODevice>
#include <QTransform>

#include "platform/picture_file.h"

namespace {

// An image pack is laid out in CD sectors of 2048 bytes.
constexpr qint64 kSector = 0x800;
// The image pack information begins in the second sector with its signature.
constexpr qint64 kSignatureOffset = kSector;
constexpr char kSignature[] = "PCD_IPI";
constexpr qint64 kSignatureSize = sizeof(kSignature) - 1;
// The scan's attributes; the low two bits say how the stored (always
// landscape) picture is to be turned for showing: n quarter turns anticlockwise.
constexpr qint64 kAttributeOffset = 0xE02;
constexpr qint64 kHeaderSize = kAttributeOffset + 1;

struct Resolution {
  int32_t width;
  int32_t height;
  qint64 offset;  // where its rows begin
};

// The three base resolutions, by level; each is stored as pairs of luminance
// rows followed by one row of each chroma at half resolution.
constexpr std::array<Resolution, 3> kBaseResolutions = {{
    {768, 512, 96 * kSector},  // base
    {384, 256, 23 * kSector},  // base / 4
    {192, 128, 4 * kSector},   // base / 16
}};

bool ReadAt(QIODevice& device, qint64 offset, char* data, qint64 size) {
  return device.seek(offset) && device.read(data, size) == size;
}

// The first bytes up to the attribute byte, or false when the device is
// shorter or lacks the signature. The device's position returns to the start.
bool ReadHeader(QIODevice& device, std::vector<char>& header) {
  header.assign(kHeaderSize, 0);
  const bool ok = ReadAt(device, 0, header.data(), kHeaderSize) &&
                  std::memcmp(header.data() + kSignatureOffset, kSignature, kSignatureSize) == 0;
  device.seek(0);
  return ok;
}

// Clockwise quarter turns from the stored picture to the shown one.
int32_t ShownQuarterTurns(const std::vector<char>& header) {
  const int32_t anticlockwise = static_cast<unsigned char>(header[kAttributeOffset]) & 0x03;
  return (4 - anticlockwise) % 4;
}

// PhotoYCC to RGB: luminance is stored divided by 1.3584 so that highlights
// above reference white fit a byte; the two chroma bytes are centred on 156
// and 137 and scaled by 2.2179 and 1.8215 (C1 = B - Y, C2 = R - Y).
struct YccTables {
  std::array<double, 256> luma{};
  std::array<double, 256> c1{};
  std::array<double, 256> c2{};
  YccTables() {
    for (int i = 0; i < 256; ++i) {
      luma[i] = 1.3584 * i;
      c1[i] = 2.2179 * (i - 156);
      c2[i] = 1.8215 * (i - 137);
    }
  }
};

int ToByte(double v) { return static_cast<int>(std::clamp(v + 0.5, 0.0, 255.0)); }

QRgb YccToRgb(const YccTables& t, unsigned char y, unsigned char c1, unsigned char c2) {
  const double l = t.luma[y];
  const double b = t.c1[c1];
  const double r = t.c2[c2];
  return qRgb(ToByte(l + r), ToByte(l - 0.194 * b - 0.509 * r), ToByte(l + b));
}

void DecodeRows(const Resolution& res, const unsigned char* data, QImage& out) {
  static const YccTables tables;
  const int32_t w = res.width;
  const int32_t half = w / 2;
  // Per pair of rows: two luminance rows, then a chroma row of each kind.
  const int32_t pairBytes = 2 * w + 2 * half;
  for (int32_t pair = 0; pair < res.height / 2; ++pair) {
    const unsigned char* luma = data + static_cast<qint64>(pair) * pairBytes;
    const unsigned char* c1 = luma + 2 * w;
    const unsigned char* c2 = c1 + half;
    for (int32_t row = 0; row < 2; ++row) {
      auto* line = reinterpret_cast<QRgb*>(out.scanLine(2 * pair + row));
      for (int32_t x = 0; x < w; ++x) {
        line[x] = YccToRgb(tables, luma[row * w + x], c1[x / 2], c2[x / 2]);
      }
    }
  }
}

}  // namespace

bool IsPhotoCd(QIODevice& device) {
  std::vector<char> header;
  return ReadHeader(device, header);
}

int32_t ProbePhotoCd(QIODevice& device, vPhotoCdInfo& info) {
  std::vector<char> header;
  if (!ReadHeader(device, header)) return picture_code::kNotPicture;
  const Resolution& base = kBaseResolutions[0];
  info.quarterTurns = ShownQuarterTurns(header);
  const bool portrait = info.quarterTurns % 2 == 1;
  info.width = portrait ? base.height : base.width;
  info.height = portrait ? base.width : base.height;
  return picture_code::kOk;
}

QSize PhotoCdLevelSize(int32_t level) {
  if (level < 0 || level >= static_cast<int32_t>(kBaseResolutions.size())) return {};
  const Resolution& res = kBaseResolutions[static_cast<std::size_t>(level)];
  return {res.width, res.height};
}

int32_t DecodePhotoCd(QIODevice& device, int32_t level, QImage& out) {
  std::vector<char> header;
  if (!ReadHeader(device, header)) return picture_code::kNotPicture;
  if (level < 0 || level >= static_cast<int32_t>(kBaseResolutions.size())) {
    return picture_code::kResolutionUnavailable;
  }
  const Resolution& res = kBaseResolutions[level];
  const qint64 size = static_cast<qint64>(res.width) * res.height * 3 / 2;
  std::vector<unsigned char> data(size);
  if (!ReadAt(device, res.offset, reinterpret_cast<char*>(data.data()), size)) {
    return picture_code::kNotPicture;
  }
  QImage picture(res.width, res.height, QImage::Format_RGB32);
  if (picture.isNull()) return picture_code::kNoMemory;
  DecodeRows(res, data.data(), picture);
  const int32_t turns = ShownQuarterTurns(header);
  if (turns != 0) picture = picture.transformed(QTransform().rotate(90.0 * turns));
  out = picture;
  return picture_code::kOk;
}
