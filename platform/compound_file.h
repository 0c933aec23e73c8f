#pragma once
// A compound (structured storage) file held in memory: the named streams of
// its root storage. Project files keep their archive in one such stream; the
// whole file is parsed from and written to a byte buffer, so that the caller
// decides how it reaches the disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/archive.h"

// Raised by vCompoundFile::Parse for bytes that begin as a compound file but
// do not hold together past its first bytes: the file is damaged or was cut
// short, rather than some other kind of file.
class vDamagedCompoundFile : public vArchiveError {
 public:
  using vArchiveError::vArchiveError;
};

class vCompoundFile {
 public:
  using Bytes = std::vector<uint8_t>;

  vCompoundFile() = default;

  // Reads every stream of the root storage (storages below it are passed
  // over). Raises vArchiveError when the bytes are not a compound file, and
  // vDamagedCompoundFile when they are one that cannot be read whole.
  static vCompoundFile Parse(std::string_view bytes);
  // The whole file; raises vArchiveError when it cannot be built.
  Bytes Build() const;

  bool HasStream(const std::string& name) const;
  // The stream's bytes; raises vArchiveError when the file has no such stream.
  const Bytes& Stream(const std::string& name) const;
  // Adds the stream, or replaces the bytes of one of that name.
  void SetStream(const std::string& name, Bytes bytes);
  // The streams in the order they were read or added.
  const std::vector<std::pair<std::string, Bytes>>& Streams() const { return streams_; }

 private:
  std::vector<std::pair<std::string, Bytes>> streams_;
};
