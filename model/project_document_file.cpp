#include "model/project_document_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "model/project.h"
#include "platform/archive.h"
#include "platform/compound_file.h"

namespace {

std::string SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void SaveFailed(const std::filesystem::path& path, const std::string& reason) {
  throw vArchiveError("Unable to save the project file \"" + path.string() + "\": " + reason + ".");
}

// A name beside the target that no other save uses, so that the new file is
// written in the target's own folder (a rename within one file system is
// whole or not at all).
std::filesystem::path FreshNameBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> serial{0};
  return path.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes, const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      SaveFailed(path, SystemReason(errno));
    }
    done += static_cast<std::size_t>(written);
  }
}

// Writes the bytes to a new file beside the path, makes sure they reached
// the disk and only then puts the new file in the old one's place.
void ReplaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path fresh = FreshNameBeside(path);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) SaveFailed(path, SystemReason(errno));
  try {
    WriteAll(fd, bytes, path);
    if (::fsync(fd) != 0) SaveFailed(path, SystemReason(errno));
  } catch (...) {
    ::close(fd);
    ::unlink(fresh.c_str());
    throw;
  }
  if (::close(fd) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(fresh.c_str());
    SaveFailed(path, SystemReason(error));
  }
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw vArchiveError("the file cannot be opened");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw vArchiveError("the file cannot be read");
  return bytes;
}

}  // namespace

void WriteProjectArchive(vProject& project, vArchive& ar) {
  ar.WriteU16(kProjectMarker);
  ar.WriteU16(0);
  project.Serialize(ar);
  ar.WriteU16(kProjectMarker);
  // Embedded items cannot be made on this system: the item list is empty.
  ar.WriteU32(0);
}

void ReadProjectArchive(vProject& project, vArchive& ar) {
  // Older files are read whatever their marker words hold.
  ar.ReadU16();
  ar.ReadU16();
  project.Serialize(ar);
  ar.ReadU16();
  const uint32_t items = ar.ReadU32();
  if (items != 0) {
    throw vArchiveError("it holds " + std::to_string(items) +
                        " embedded OLE item(s), which cannot be read on this system; the file "
                        "was not opened and is left as it is");
  }
}

void SaveProjectFile(vProject& project, const std::filesystem::path& path) {
  vArchive ar;
  WriteProjectArchive(project, ar);
  vCompoundFile file;
  file.SetStream(kProjectContentStream, ar.Bytes());
  std::vector<uint8_t> bytes;
  try {
    bytes = file.Build();
  } catch (const vArchiveError& error) {
    SaveFailed(path, error.what());
  }
  ReplaceFile(path, bytes);
}

void OpenProjectFile(vProject& project, const std::filesystem::path& path) {
  try {
    const vCompoundFile file = vCompoundFile::Parse(ReadWholeFile(path));
    vArchive ar(file.Stream(kProjectContentStream));
    project.LoadReplacing([&ar](vProject& fresh) { ReadProjectArchive(fresh, ar); });
  } catch (const vArchiveError& error) {
    throw vArchiveError("Unable to read the project file \"" + path.string() + "\": " +
                        error.what() + ".");
  }
}
