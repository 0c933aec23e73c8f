/*
 * Moves values between memory and one byte buffer, in a direction fixed when the archive is
 * constructed. Writes end in WriteRaw, which appends to the buffer; reads go through Need, which
 * checks direction and remaining bytes before the position moves. The data carries no type tags or
 * field names, so a reader must ask for the same types in the same order as the writer stored
 * them. A failed check throws and leaves the position where that primitive read began.
 */
#include "platform/archive.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "the archive copies doubles byte for byte and needs a little-endian host");

namespace {

// Text length prefixes of the framework's archive.
constexpr uint8_t kLongByteLength = 0xFF;
constexpr uint16_t kLongWordLength = 0xFFFF;
// Stands in the 16-bit length slot to announce wide text, so no real length may be written there
// with this value.
constexpr uint16_t kUnicodeMarker = 0xFFFE;

}  // namespace

vArchive::vArchive() : storing_(true) {}

vArchive::vArchive(std::vector<uint8_t> bytes) : storing_(false), bytes_(std::move(bytes)) {}

vArchive vArchive::FromString(std::string_view bytes) {
  return vArchive(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Comparing with what remains, rather than adding size to the position, cannot overflow even for a
// huge size.
void vArchive::Need(std::size_t size) const {
  if (storing_) throw vArchiveError("archive: reading from an archive that stores");
  if (size > Remaining()) throw vArchiveError("archive: unexpected end of file");
}

void vArchive::CheckCount(uint64_t count, std::size_t minBytes, const char* what) const {
  // Dividing the remaining bytes avoids the overflow that count times size could cause. With 10
  // bytes left and 2 per record, 5 passes and 6 throws. A zero size counts as one byte, which also
  // avoids dividing by zero.
  const uint64_t perRecord = minBytes == 0 ? 1 : minBytes;
  if (count > Remaining() / perRecord) {
    throw vArchiveError(std::string("archive: the count of ") + what +
                        " is larger than the file can hold");
  }
}

void vArchive::WriteRaw(const void* data, std::size_t size) {
  if (!storing_) throw vArchiveError("archive: writing to an archive that loads");
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void vArchive::ReadRaw(void* data, std::size_t size) {
  Need(size);
  // An empty buffer may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size > 0) std::memcpy(data, bytes_.data() + pos_, size);
  pos_ += size;
}

void vArchive::WriteU8(uint8_t v) { WriteRaw(&v, 1); }

void vArchive::WriteU16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  WriteRaw(b, 2);
}

void vArchive::WriteU32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  WriteRaw(b, 4);
}

void vArchive::WriteFloat(float v) { WriteRaw(&v, sizeof v); }
void vArchive::WriteDouble(double v) { WriteRaw(&v, sizeof v); }

void vArchive::WriteString(std::string_view text) {
  const std::size_t n = text.size();
  if (n < kLongByteLength) {
    // Lengths up to 254 fit here, since 255 is the escape to the wider forms.
    WriteU8(static_cast<uint8_t>(n));
  } else if (n < kUnicodeMarker) {
    // Takes 255 to 65533. A length of 65534 would read back as the wide-text marker, so it already
    // moves on to the 32-bit form.
    WriteU8(kLongByteLength);
    WriteU16(static_cast<uint16_t>(n));
  } else {
    if (n > UINT32_MAX) throw vArchiveError("archive: text too long to store");
    WriteU8(kLongByteLength);
    WriteU16(kLongWordLength);
    WriteU32(static_cast<uint32_t>(n));
  }
  WriteRaw(text.data(), n);
}

void vArchive::WriteDateTime(const vDateTime& t) {
  WriteI32(t.status);
  WriteDouble(t.days);
}

uint8_t vArchive::ReadU8() {
  uint8_t v;
  ReadRaw(&v, 1);
  return v;
}

uint16_t vArchive::ReadU16() {
  uint8_t b[2];
  ReadRaw(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t vArchive::ReadU32() {
  uint8_t b[4];
  ReadRaw(b, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

float vArchive::ReadFloat() {
  float v;
  ReadRaw(&v, sizeof v);
  return v;
}

double vArchive::ReadDouble() {
  double v;
  ReadRaw(&v, sizeof v);
  return v;
}

std::string vArchive::ReadString() {
  uint32_t n = ReadU8();
  if (n == kLongByteLength) {
    // Each escape value leads to the next wider length; the marker must be tested before the word
    // is taken as a length.
    const uint16_t w = ReadU16();
    if (w == kUnicodeMarker) throw vArchiveError("archive: wide-character text is not supported");
    n = w;
    if (w == kLongWordLength) n = ReadU32();
  }
  // Checked before the string is built, so a false length neither allocates memory nor reads
  // beyond the buffer.
  Need(n);
  std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return text;
}

vDateTime vArchive::ReadDateTime() {
  vDateTime t;
  t.status = ReadI32();
  t.days = ReadDouble();
  return t;
}

std::string Windows1252ToUtf8(std::string_view text) {
  // Code points of 0x80..0x9F in Windows-1252; 0 marks the five unused bytes,
  // which are shown as the replacement character.
  static const char32_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    char32_t cp = c;
    // Only 0x80 to 0x9F differ from Latin-1; other bytes already equal their code points. Byte
    // 0x80 becomes 0x20AC, written below as E2 82 AC.
    if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : 0xFFFD;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}
