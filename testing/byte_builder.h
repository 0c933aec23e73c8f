#pragma once
// Builds the expected bytes of an archive record by hand, little-endian, so
// that record tests compare against bytes the archive itself did not write.

#include <cstdint>
#include <cstring>
#include <string>

namespace tsy::testing {

class ByteBuilder {
 public:
  ByteBuilder& U16(uint16_t v) { return Raw(&v, 2); }
  ByteBuilder& I16(int16_t v) { return Raw(&v, 2); }
  ByteBuilder& U32(uint32_t v) { return Raw(&v, 4); }
  ByteBuilder& I32(int32_t v) { return Raw(&v, 4); }
  ByteBuilder& F64(double v) { return Raw(&v, 8); }
  // A short text: its length byte, then its characters.
  ByteBuilder& Text(const std::string& s) {
    bytes_.push_back(static_cast<char>(s.size()));
    bytes_ += s;
    return *this;
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  // The test hosts are little-endian, as the archive requires.
  ByteBuilder& Raw(const void* p, std::size_t n) {
    char b[8];
    std::memcpy(b, p, n);
    bytes_.append(b, n);
    return *this;
  }

  std::string bytes_;
};

}  // namespace tsy::testing
