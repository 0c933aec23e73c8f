#include "platform/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/archive.h"

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using GsfPtr = std::unique_ptr<T, ObjectUnref>;

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // The library complains on the standard error about every damaged block
    // it meets; a damaged file is reported to the user through our own error
    // instead.
    g_log_set_handler("libgsf:msole",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                      DropLibraryMessage, nullptr);
  });
}

std::string TakeMessage(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

// A stream is a leaf of the storage tree; the library answers -1 children
// for it.
bool IsStorage(GsfInput* child) {
  return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

vCompoundFile::Bytes ReadWholeStream(GsfInput* stream, std::size_t fileSize,
                                     const std::string& name) {
  const gsf_off_t size = gsf_input_size(stream);
  // The data of a stream lies inside the file, so a larger size is damage
  // and must not turn into a huge allocation.
  if (size < 0 || static_cast<uint64_t>(size) > fileSize) {
    throw vDamagedCompoundFile("compound file: the stream \"" + name + "\" claims more bytes than the file holds");
  }
  vCompoundFile::Bytes bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && !gsf_input_read(stream, bytes.size(), bytes.data())) {
    throw vDamagedCompoundFile("compound file: the stream \"" + name + "\" cannot be read");
  }
  return bytes;
}

// The directory of a compound file, checked before the library reads it:
// the library leaks what it had built of a directory it then refuses, so a
// directory that breaks the format's rules is refused here first. Entry 0
// must be the root storage, every entry's type known and every link lead
// to an entry of the directory.
class DirectoryCheck {
 public:
  explicit DirectoryCheck(std::string_view bytes) : bytes_(bytes) {}

  void Run() {
    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (bytes_.size() < sizeof kSignature ||
        std::memcmp(bytes_.data(), kSignature, sizeof kSignature) != 0) {
      throw vArchiveError("compound file: not a compound file (no compound-file header)");
    }
    // From here on the bytes began as a compound file: what does not hold
    // together is damage, most often a file cut short.
    if (bytes_.size() < kHeaderSize) Refuse("the file ends inside its header");
    const uint16_t shift = U16(0x1E);
    if (shift != 9 && shift != 12) Refuse("its header names no known sector size");
    sectorSize_ = std::size_t{1} << shift;
    ReadFat();
    CheckEntries(ReadChain(U32(0x30), "directory"));
  }

 private:
  static constexpr std::size_t kHeaderSize = 512;
  static constexpr uint32_t kLastRegular = 0xFFFFFFFA;
  static constexpr uint32_t kNoStream = 0xFFFFFFFF;
  static constexpr std::size_t kEntrySize = 128;

  [[noreturn]] static void Refuse(const std::string& why) {
    throw vDamagedCompoundFile("compound file: " + why);
  }

  uint16_t U16(std::size_t at) const {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                 static_cast<unsigned char>(bytes_[at + 1]) << 8);
  }
  uint32_t U32(std::size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }

  std::size_t SectorCount() const { return (bytes_.size() - kHeaderSize) / sectorSize_; }
  std::size_t SectorAt(uint32_t sector) const {
    if (sector >= SectorCount()) Refuse("the file ends before a sector it names");
    return kHeaderSize + sector * sectorSize_;
  }

  // The allocation table from the sectors the header and the chained
  // index sectors name.
  void ReadFat() {
    std::vector<uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109; ++i) {
      const uint32_t sector = U32(0x4C + 4 * i);
      if (sector <= kLastRegular) fatSectors.push_back(sector);
    }
    uint32_t next = U32(0x44);
    for (std::size_t hops = 0; next <= kLastRegular; ++hops) {
      if (hops > SectorCount()) Refuse("the table index runs in a loop");
      const std::size_t at = SectorAt(next);
      const std::size_t perSector = sectorSize_ / 4 - 1;
      for (std::size_t i = 0; i < perSector; ++i) {
        const uint32_t sector = U32(at + 4 * i);
        if (sector <= kLastRegular) fatSectors.push_back(sector);
      }
      next = U32(at + 4 * perSector);
    }
    // A table larger than the file would describe sectors it does not have.
    if (fatSectors.size() > SectorCount()) Refuse("the table is larger than the file");
    for (uint32_t sector : fatSectors) {
      const std::size_t at = SectorAt(sector);
      for (std::size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(U32(at + 4 * i));
    }
  }

  std::vector<std::size_t> ReadChain(uint32_t first, const char* what) const {
    std::vector<std::size_t> starts;
    for (uint32_t sector = first; sector <= kLastRegular;) {
      if (starts.size() > SectorCount() || sector >= fat_.size()) {
        // Appended to a named string: GCC 12 misreads the temporary that
        // `std::string(...) + what + ...` moves through as written past its
        // end (-Warray-bounds).
        std::string reason = "the ";
        reason += what;
        reason += " chain is broken";
        Refuse(reason);
      }
      starts.push_back(SectorAt(sector));
      sector = fat_[sector];
    }
    if (starts.empty()) Refuse(std::string("it has no ") + what);
    return starts;
  }

  void CheckEntries(const std::vector<std::size_t>& sectors) const {
    const std::size_t perSector = sectorSize_ / kEntrySize;
    const std::size_t count = sectors.size() * perSector;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = sectors[i / perSector] + (i % perSector) * kEntrySize;
      const unsigned type = static_cast<unsigned char>(bytes_[at + 66]);
      if (i == 0 && type != 5) Refuse("the directory's first entry is not the root");
      if (i > 0 && type != 0 && type != 1 && type != 2) Refuse("a directory entry is of unknown type");
      if (type == 0) continue;
      const uint16_t nameBytes = U16(at + 64);
      if (nameBytes > 64 || nameBytes % 2 != 0) Refuse("a directory entry's name has a bad length");
      for (std::size_t link = 68; link <= 76; link += 4) {
        const uint32_t entry = U32(at + link);
        if (entry != kNoStream && entry >= count) Refuse("a link leads outside the directory");
      }
    }
    CheckTree(sectors, count);
  }

  // The links must make one tree below the root: the root has no siblings,
  // a stream no children, and no entry is reached twice or is an unused
  // one. The library keeps an entry it reaches a second time nowhere, and
  // it is lost.
  void CheckTree(const std::vector<std::size_t>& sectors, std::size_t count) const {
    const std::size_t perSector = sectorSize_ / kEntrySize;
    const auto entryAt = [&](uint32_t i) { return sectors[i / perSector] + (i % perSector) * kEntrySize; };
    if (U32(entryAt(0) + 68) != kNoStream || U32(entryAt(0) + 72) != kNoStream) {
      Refuse("the directory's root has siblings");
    }
    std::vector<bool> reached(count, false);
    reached[0] = true;
    std::vector<uint32_t> pending = {U32(entryAt(0) + 76)};
    while (!pending.empty()) {
      const uint32_t entry = pending.back();
      pending.pop_back();
      if (entry == kNoStream) continue;
      if (reached[entry]) Refuse("a directory entry is linked twice");
      reached[entry] = true;
      const std::size_t at = entryAt(entry);
      const unsigned type = static_cast<unsigned char>(bytes_[at + 66]);
      if (type == 0) Refuse("a link leads to an unused directory entry");
      pending.push_back(U32(at + 68));
      pending.push_back(U32(at + 72));
      const uint32_t child = U32(at + 76);
      if (type == 2 && child != kNoStream) Refuse("a stream has children");
      pending.push_back(child);
    }
  }

  std::string_view bytes_;
  std::size_t sectorSize_ = 512;
  std::vector<uint32_t> fat_;
};

}  // namespace

vCompoundFile vCompoundFile::Parse(std::string_view bytes) {
  DirectoryCheck(bytes).Run();
  InitGsf();
  GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                              static_cast<gsf_off_t>(bytes.size()), FALSE));
  if (!input) throw vArchiveError("compound file: the file cannot be read");
  GError* error = nullptr;
  GsfPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
  if (!root) {
    throw vDamagedCompoundFile("compound file: " + TakeMessage(error, "its layout cannot be read"));
  }
  if (error) g_error_free(error);

  vCompoundFile file;
  const int count = gsf_infile_num_children(root.get());
  for (int i = 0; i < count; ++i) {
    const char* childName = gsf_infile_name_by_index(root.get(), i);
    const std::string name = childName ? childName : std::string();
    GsfPtr<GsfInput> child(gsf_infile_child_by_index(root.get(), i));
    if (!child) throw vDamagedCompoundFile("compound file: the entry \"" + name + "\" cannot be opened");
    if (IsStorage(child.get())) continue;
    file.SetStream(name, ReadWholeStream(child.get(), bytes.size(), name));
  }
  return file;
}

vCompoundFile::Bytes vCompoundFile::Build() const {
  InitGsf();
  GsfPtr<GsfOutput> sink(gsf_output_memory_new());
  GsfPtr<GsfOutfile> root(gsf_outfile_msole_new(sink.get()));
  if (!root) throw vArchiveError("compound file: the file cannot be built");
  for (const auto& [name, bytes] : streams_) {
    GsfPtr<GsfOutput> child(gsf_outfile_new_child(root.get(), name.c_str(), FALSE));
    const bool written = child && (bytes.empty() || gsf_output_write(child.get(), bytes.size(), bytes.data()));
    if (!written || !gsf_output_close(child.get())) {
      throw vArchiveError("compound file: the stream \"" + name + "\" cannot be written");
    }
  }
  if (!gsf_output_close(GSF_OUTPUT(root.get()))) {
    throw vArchiveError("compound file: the file cannot be completed");
  }
  root.reset();
  GsfOutput* out = sink.get();
  if (!gsf_output_is_closed(out)) gsf_output_close(out);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(out));
  const gsf_off_t size = gsf_output_size(out);
  if (!data || size <= 0) throw vArchiveError("compound file: the file cannot be completed");
  return Bytes(data, data + size);
}

bool vCompoundFile::HasStream(const std::string& name) const {
  return std::any_of(streams_.begin(), streams_.end(),
                     [&name](const auto& stream) { return stream.first == name; });
}

const vCompoundFile::Bytes& vCompoundFile::Stream(const std::string& name) const {
  for (const auto& [streamName, bytes] : streams_) {
    if (streamName == name) return bytes;
  }
  throw vArchiveError("compound file: there is no stream \"" + name + "\"");
}

void vCompoundFile::SetStream(const std::string& name, Bytes bytes) {
  for (auto& [streamName, existing] : streams_) {
    if (streamName == name) {
      existing = std::move(bytes);
      return;
    }
  }
  streams_.emplace_back(name, std::move(bytes));
}
