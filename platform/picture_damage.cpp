// Whether a picture file holds less than its picture. The decoders of JPEG,
// BMP and GIF files report no error for a file cut short or with broken
// markers and fill the rest, so the files are walked instead. The walk looks
// at the type first, reads through a buffer of fixed size and seeks over
// what it need not see, so that neither a file of gigabytes nor a header
// that claims a huge picture costs more than a few buffers of memory.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/picture_file.h"
#include "platform/regular_file.h"

namespace {

// Reads a file forwards through one buffer, counting what it read, and
// stops at the end of the file or once the read budget is spent.
class vByteStream {
 public:
  vByteStream(int fd, int64_t size, int64_t budget) : fd_(fd), size_(size), budget_(budget) {}

  // The next byte, or -1 at the end (of the file or of the budget).
  int Next() {
    if (at_ == filled_ && !Fill()) return -1;
    return buffer_[at_++];
  }

  // Goes to a position of the file, reading nothing; false when it lies
  // beyond the end.
  bool SeekTo(int64_t position) {
    if (position < 0 || position > size_) return false;
    if (position >= start_ && position <= start_ + static_cast<int64_t>(filled_)) {
      at_ = static_cast<std::size_t>(position - start_);
    } else {
      start_ = position;
      at_ = filled_ = 0;
    }
    return true;
  }

  // Moves `count` bytes on without reading them; false when that passes the
  // end of the file.
  bool Skip(int64_t count) { return count >= 0 && SeekTo(Position() + count); }

  // Moves on past the next 0xFF byte; false when there is none.
  bool PassNextFF() {
    for (;;) {
      if (at_ == filled_ && !Fill()) return false;
      const void* ff = std::memchr(buffer_.data() + at_, 0xFF, filled_ - at_);
      if (ff) {
        at_ = static_cast<std::size_t>(static_cast<const unsigned char*>(ff) - buffer_.data()) + 1;
        return true;
      }
      at_ = filled_;
    }
  }

  int64_t Position() const { return start_ + static_cast<int64_t>(at_); }
  int64_t Size() const { return size_; }
  int64_t BytesRead() const { return read_; }
  // Whether reading stopped because the budget was spent, not at the end.
  bool OutOfBudget() const { return outOfBudget_; }

 private:
  bool Fill() {
    start_ += static_cast<int64_t>(filled_);
    at_ = filled_ = 0;
    int64_t wanted = std::min<int64_t>(static_cast<int64_t>(buffer_.size()), size_ - start_);
    if (budget_ >= 0) {
      if (read_ >= budget_ && wanted > 0) {
        outOfBudget_ = true;
        return false;
      }
      wanted = std::min(wanted, budget_ - read_);
    }
    if (wanted <= 0) return false;
    ssize_t got = 0;
    do {
      got = ::pread(fd_, buffer_.data(), static_cast<std::size_t>(wanted), start_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return false;
    filled_ = static_cast<std::size_t>(got);
    read_ += got;
    return true;
  }

  int fd_;
  int64_t size_;
  int64_t budget_;
  std::vector<unsigned char> buffer_ = std::vector<unsigned char>(std::size_t{1} << 16);
  int64_t start_ = 0;  // the file position of the buffer's first byte
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  int64_t read_ = 0;
  bool outOfBudget_ = false;
};

// Reads `count` bytes; false when the file ends first.
bool ReadBytes(vByteStream& s, unsigned char* out, int count) {
  for (int i = 0; i < count; ++i) {
    const int c = s.Next();
    if (c < 0) return false;
    out[i] = static_cast<unsigned char>(c);
  }
  return true;
}

uint32_t Bytes(const unsigned char* at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

bool IsRestart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Walks a JPEG's marker segments, seeking over their contents, and the
// entropy-coded data of every scan; whole when it reaches the end-of-image
// marker after a scan. The stream stands past the start-of-image marker.
bool JpegIsWhole(vByteStream& s) {
  bool scanned = false;
  // A marker the scan's data ended at, not yet handled.
  int pending = -1;
  for (;;) {
    int marker = pending;
    pending = -1;
    if (marker < 0) {
      int c = s.Next();
      if (c != 0xFF) return false;  // no marker where one must be (or the end)
      while (c == 0xFF) c = s.Next();  // markers may be padded
      if (c < 0) return false;
      marker = c;
    }
    if (marker == 0xD9) return scanned;
    // Markers without a segment: TEM and the restart markers.
    if (marker == 0x01 || IsRestart(marker)) continue;
    if (marker == 0x00) return false;
    const int high = s.Next();
    const int low = s.Next();
    if (high < 0 || low < 0) return false;
    const int64_t length = int64_t{high} << 8 | low;
    if (length < 2 || !s.Skip(length - 2)) return false;
    if (marker != 0xDA) continue;
    scanned = true;
    // The scan's data runs to the next marker; FF 00 is a stuffed data
    // byte and FF D0 to FF D7 are restart markers inside the data.
    while (pending < 0) {
      if (!s.PassNextFF()) return false;
      int next = s.Next();
      while (next == 0xFF) next = s.Next();
      if (next < 0) return false;
      if (next != 0x00 && !IsRestart(next)) pending = next;
    }
  }
}

// An uncompressed BMP holds every row its header promises: its header's
// arithmetic against the file's size. Compressed ones cannot be told without
// decoding and count as whole. The stream stands at the start.
bool BmpIsWhole(vByteStream& s) {
  constexpr int kFileHeader = 14;
  std::array<unsigned char, kFileHeader + 20> b{};
  int n = 0;
  while (n < static_cast<int>(b.size())) {
    const int c = s.Next();
    if (c < 0) break;
    b[n++] = static_cast<unsigned char>(c);
  }
  if (n < kFileHeader + 12) return false;
  const int64_t pixelsAt = Bytes(b.data() + 10, 4);
  const uint32_t infoSize = Bytes(b.data() + 14, 4);
  int64_t width = 0;
  int64_t height = 0;
  int64_t bits = 0;
  uint32_t compression = 0;
  if (infoSize == 12) {
    width = Bytes(b.data() + 18, 2);
    height = Bytes(b.data() + 20, 2);
    bits = Bytes(b.data() + 24, 2);
  } else {
    if (n < kFileHeader + 20) return false;
    width = static_cast<int32_t>(Bytes(b.data() + 18, 4));
    height = static_cast<int32_t>(Bytes(b.data() + 22, 4));
    bits = Bytes(b.data() + 28, 2);
    compression = Bytes(b.data() + 30, 4);
  }
  constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) return true;
  // A header the reader refuses is no concern here.
  if (width <= 0 || height == 0 || bits <= 0 || bits > 32) return true;
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;
  const int64_t size = s.Size();
  // Rows times their length may pass any count of bytes: divided instead.
  return pixelsAt <= size && (height < 0 ? -height : height) <= (size - pixelsAt) / rowBytes;
}

// Data sub-blocks: a size byte, that many bytes, until a size of zero.
bool SkipSubBlocks(vByteStream& s) {
  for (;;) {
    const int size = s.Next();
    if (size < 0) return false;
    if (size == 0) return true;
    if (!s.Skip(size)) return false;
  }
}

int64_t ColourTableBytes(unsigned char packed) {
  return (packed & 0x80) != 0 ? 3 * (int64_t{2} << (packed & 0x07)) : 0;
}

// Walks a GIF's blocks; whole when every block ends inside the file and an
// image came before the trailer (or before the end, where only the trailer
// is missing). The stream stands at the start.
bool GifIsWhole(vByteStream& s) {
  std::array<unsigned char, 13> header{};  // signature and logical screen descriptor
  if (!ReadBytes(s, header.data(), static_cast<int>(header.size()))) return false;
  if (!s.Skip(ColourTableBytes(header[10]))) return false;
  bool imaged = false;
  for (;;) {
    const int block = s.Next();
    // Ending between blocks lacks only the trailer.
    if (block < 0) return imaged && s.Position() == s.Size();
    if (block == 0x3B) return imaged;
    if (block == 0x21) {
      if (s.Next() < 0 || !SkipSubBlocks(s)) return false;  // the label, the data
    } else if (block == 0x2C) {
      std::array<unsigned char, 9> descriptor{};
      if (!ReadBytes(s, descriptor.data(), static_cast<int>(descriptor.size()))) return false;
      if (!s.Skip(ColourTableBytes(descriptor[8]))) return false;
      if (s.Next() < 0 || !SkipSubBlocks(s)) return false;  // the LZW code size, the data
      imaged = true;
    } else {
      return false;
    }
  }
}

enum class vWalked { kNotWalked, kWhole, kDamaged };

vWalked Walk(vByteStream& s, bool& jpeg) {
  std::array<unsigned char, 4> magic{};
  int n = 0;
  while (n < static_cast<int>(magic.size())) {
    const int c = s.Next();
    if (c < 0) break;
    magic[n++] = static_cast<unsigned char>(c);
  }
  const auto whole = [](bool w) { return w ? vWalked::kWhole : vWalked::kDamaged; };
  // Each walk starts again from the buffer, reading nothing twice.
  jpeg = n >= 2 && magic[0] == 0xFF && magic[1] == 0xD8;
  if (jpeg) return whole(s.SeekTo(2) && JpegIsWhole(s));
  if (n >= 2 && magic[0] == 'B' && magic[1] == 'M') return whole(s.SeekTo(0) && BmpIsWhole(s));
  if (n == 4 && std::memcmp(magic.data(), "GIF8", 4) == 0) return whole(s.SeekTo(0) && GifIsWhole(s));
  return vWalked::kNotWalked;
}

// The walk alone, with the file's size.
vDamageCheck WalkFile(const std::string& path, int64_t readBudget, int64_t& fileSize, bool& jpeg) {
  vDamageCheck check;
  fileSize = 0;
  jpeg = false;
  vFileFailure failure;
  const int fd = OpenRegularFile(path, failure);
  if (fd < 0) return check;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return check;
  }
  fileSize = info.st_size;
  vByteStream stream(fd, info.st_size, readBudget);
  const vWalked walked = Walk(stream, jpeg);
  ::close(fd);
  check.bytesRead = stream.BytesRead();
  check.finished = !stream.OutOfBudget();
  check.damaged = check.finished && walked == vWalked::kDamaged;
  return check;
}

}  // namespace

vDamageCheck vPicture::CheckDamage(const std::string& path, int64_t readBudget) {
  int64_t fileSize = 0;
  bool jpeg = false;
  vDamageCheck check = WalkFile(path, readBudget, fileSize, jpeg);
  // A damaged JPEG's decoder may refuse it only after it has decoded every
  // row the header claims, which for a header that claims many takes
  // seconds and hundreds of megabytes: a decode at a small size tells the
  // same at a fraction of the cost, since JPEG decodes straight at an
  // eighth. (The other decoders would decode the whole to scale it.) A
  // file larger than the budget is left to a check without one.
  if (!check.damaged || !jpeg) return check;
  if (readBudget >= 0 && fileSize > readBudget) {
    check.finished = false;
    check.damaged = false;
    return check;
  }
  constexpr int kTrialSide = 64;
  vPicture trial;
  check.refused = Decode(path, QSize(kTrialSide, kTrialSide), 0, trial) == picture_code::kNotPicture;
  return check;
}

bool vPicture::IsDamaged(const std::string& path) {
  int64_t fileSize = 0;
  bool jpeg = false;
  return WalkFile(path, -1, fileSize, jpeg).damaged;
}
