#include "model/project_document_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/project.h"
#include "platform/archive.h"
#include "platform/compound_file.h"
#include "platform/printable_path.h"
#include "platform/regular_file.h"

namespace {

// Far larger than any project (whose pictures live in files of their own):
// a file above it is refused before any of it is read.
constexpr std::uintmax_t kLargestProjectFile = std::uintmax_t{2} << 30;

[[noreturn]] void SaveFailed(const std::filesystem::path& path, const std::string& reason) {
  throw vArchiveError("Unable to save the project file \"" + path.string() + "\": " + reason + ".");
}

std::string ReadProjectBytes(const std::filesystem::path& path) {
  std::string bytes;
  vFileFailure failure;
  if (!ReadRegularFile(path, kLargestProjectFile, bytes, failure)) {
    if (failure.tooLarge) failure.reason += "; it cannot be a project file";
    throw vArchiveError(failure.reason);
  }
  return bytes;
}

// The compound file's streams, or why the bytes are not a project file. A
// file that begins as one but does not hold together was most likely cut
// short (a copy or a download that stopped): the person is told so, not that
// it is some other kind of file.
vCompoundFile ParseProjectContainer(const std::string& bytes) {
  try {
    vCompoundFile file = vCompoundFile::Parse(bytes);
    if (!file.HasStream(kProjectContentStream)) {
      throw vArchiveError(std::string("it has no \"") + kProjectContentStream + "\" stream");
    }
    return file;
  } catch (const vDamagedCompoundFile& error) {
    throw vArchiveError(std::string("the file is damaged or cut short (") + error.what() + ")");
  } catch (const vArchiveError& error) {
    throw vArchiveError(std::string("it is not a project file (") + error.what() + ")");
  }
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
  try {
    WriteProjectArchive(project, ar);
  } catch (const vArchiveError& error) {
    // A project that its file cannot hold is not written at all.
    SaveFailed(path, error.what());
  }
  vCompoundFile file;
  file.SetStream(kProjectContentStream, ar.Bytes());
  std::vector<uint8_t> bytes;
  try {
    bytes = file.Build();
  } catch (const vArchiveError& error) {
    SaveFailed(path, error.what());
  }
  vFileFailure failure;
  const std::string_view written(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The file the person opened or saved as: a link to it stays a link.
  if (!ReplaceFileContents(path, written, failure, vLinkUse::kWriteItsTarget)) SaveFailed(path, failure.reason);
}

void OpenProjectFile(vProject& project, const std::filesystem::path& path) {
  try {
    const vCompoundFile file = ParseProjectContainer(ReadProjectBytes(path));
    vArchive ar(file.Stream(kProjectContentStream));
    project.LoadReplacing([&ar](vProject& fresh) { ReadProjectArchive(fresh, ar); });
  } catch (const vArchiveError& error) {
    throw vArchiveError("Unable to read the project file \"" + PrintablePath(path.string()) + "\": " +
                        error.what() + ".");
  }
}
