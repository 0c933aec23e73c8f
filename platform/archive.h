#pragma once
// The binary archive that project files are written through: little-endian
// packed integers, IEEE doubles and length-prefixed text, byte for byte as the
// original framework's archive wrote them, so old project files stay readable.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised for any read past the end of the data or a value that cannot be right.
// Callers that load a file turn it into a message for the user.
class vArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The framework's date-time pair (status word, then days since 30 December 1899).
struct vDateTime {
  int32_t status = 0;  // 0 valid, 1 invalid, 2 null
  double days = 0.0;
  bool operator==(const vDateTime&) const = default;
};

class vArchive {
 public:
  // An archive that stores into a growing byte buffer.
  vArchive();
  // An archive that loads from a copy of the given bytes.
  explicit vArchive(std::vector<uint8_t> bytes);
  static vArchive FromString(std::string_view bytes);

  bool IsStoring() const { return storing_; }
  bool IsLoading() const { return !storing_; }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::string BytesAsString() const { return std::string(bytes_.begin(), bytes_.end()); }
  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // Fails with a clear error unless `count` records of at least `minBytes`
  // each can still follow; guards every count read from a file.
  void CheckCount(uint64_t count, std::size_t minBytes, const char* what) const;

  void WriteU8(uint8_t v);
  void WriteU16(uint16_t v);
  void WriteU32(uint32_t v);
  void WriteI8(int8_t v) { WriteU8(static_cast<uint8_t>(v)); }
  void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
  void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
  void WriteFloat(float v);
  void WriteDouble(double v);
  void WriteString(std::string_view text);
  void WriteDateTime(const vDateTime& t);
  void WriteRaw(const void* data, std::size_t size);

  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  float ReadFloat();
  double ReadDouble();
  std::string ReadString();
  vDateTime ReadDateTime();
  void ReadRaw(void* data, std::size_t size);

  // Stream forms, as the record writers use them.
  vArchive& operator<<(uint8_t v) { WriteU8(v); return *this; }
  vArchive& operator<<(int8_t v) { WriteI8(v); return *this; }
  vArchive& operator<<(uint16_t v) { WriteU16(v); return *this; }
  vArchive& operator<<(int16_t v) { WriteI16(v); return *this; }
  vArchive& operator<<(uint32_t v) { WriteU32(v); return *this; }
  vArchive& operator<<(int32_t v) { WriteI32(v); return *this; }
  vArchive& operator<<(float v) { WriteFloat(v); return *this; }
  vArchive& operator<<(double v) { WriteDouble(v); return *this; }
  vArchive& operator<<(const std::string& v) { WriteString(v); return *this; }
  vArchive& operator<<(const vDateTime& v) { WriteDateTime(v); return *this; }

  vArchive& operator>>(uint8_t& v) { v = ReadU8(); return *this; }
  vArchive& operator>>(int8_t& v) { v = ReadI8(); return *this; }
  vArchive& operator>>(uint16_t& v) { v = ReadU16(); return *this; }
  vArchive& operator>>(int16_t& v) { v = ReadI16(); return *this; }
  vArchive& operator>>(uint32_t& v) { v = ReadU32(); return *this; }
  vArchive& operator>>(int32_t& v) { v = ReadI32(); return *this; }
  vArchive& operator>>(float& v) { v = ReadFloat(); return *this; }
  vArchive& operator>>(double& v) { v = ReadDouble(); return *this; }
  vArchive& operator>>(std::string& v) { v = ReadString(); return *this; }
  vArchive& operator>>(vDateTime& v) { v = ReadDateTime(); return *this; }

 private:
  void Need(std::size_t size) const;

  bool storing_;
  std::vector<uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Text read from old files is 8-bit Windows-1252; the user interface shows it
// through this conversion.
std::string Windows1252ToUtf8(std::string_view text);
