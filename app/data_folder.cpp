#include "app/data_folder.h"

#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "platform/regular_file.h"

namespace fs = std::filesystem;

namespace {

// The shipped libraries are a few hundred kilobytes; this is the bound the
// library reader itself keeps.
constexpr std::uintmax_t kLargestShippedLibrary = std::uintmax_t{64} << 20;

// Made in the user's folder and removed again, to learn at start-up whether
// the person's saves will have a place.
constexpr char kWriteCheckName[] = ".write-check";

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// A library file is there when something is at the end of its links: a
// link to nothing is a missing file, whose copy is written to the link's
// target.
bool LibraryFileIsThere(const fs::path& path) { return !IsMissingFile(path); }

// Why the folder could not be made, in the person's words.
std::string FolderFailure(const fs::path& folder, const std::error_code& error) {
  std::error_code ignored;
  if (Exists(folder) && !fs::is_directory(folder, ignored)) return "a file is in its place";
  return error.message();
}

// The user's copy of a shipped library, made on first use. False when one
// was due and could not be made.
bool CopyOnFirstUse(const std::string& shipped, const fs::path& copy, const vFileWriter& writer,
                    std::vector<std::string>& problems, bool& wrote) {
  if (LibraryFileIsThere(copy) || !Exists(shipped)) return true;  // nothing to copy; saving makes it
  std::string bytes;
  vFileFailure failure;
  if (!ReadRegularFile(shipped, kLargestShippedLibrary, bytes, failure) ||
      !writer(copy.string(), bytes, failure)) {
    problems.push_back(copy.filename().string() + " could not be copied into it: " + failure.reason);
    return false;
  }
  wrote = true;
  return true;
}

// Copies that are there already say nothing of whether a save would find
// room: a read-only folder shows only when something is written into it.
void CheckWritable(const fs::path& folder, const vFileWriter& writer,
                   std::vector<std::string>& problems) {
  const fs::path check = folder / kWriteCheckName;
  vFileFailure failure;
  if (!writer(check.string(), {}, failure)) {
    problems.push_back("Nothing can be written into it: " + failure.reason);
    return;
  }
  std::error_code ignored;
  fs::remove(check, ignored);
}

}  // namespace

std::string vDataPaths::ReadFrom(const std::string& copy, const char* name) const {
  return LibraryFileIsThere(copy) ? copy : shippedFolder + name;
}

vDataPaths ResolveDataPaths(const std::string& programFolder, const std::string& userFolder,
                            std::vector<std::string>* problems, const vFileWriter& writer) {
  const vFileWriter write = writer ? writer : [](const std::string& path, std::string_view bytes,
                                                 vFileFailure& failure) {
    return ReplaceFileContents(path, bytes, failure, vLinkUse::kWriteItsTarget);
  };
  vDataPaths paths;
  paths.shippedFolder = WithSlash(programFolder);
  paths.writableFolder = WithSlash(userFolder);
  paths.lensFile = paths.writableFolder + "lens.dat";
  paths.materialFile = paths.writableFolder + "material.dat";

  std::vector<std::string> found;
  std::error_code error;
  fs::create_directories(paths.writableFolder, error);
  if (error || !fs::is_directory(paths.writableFolder, error)) {
    found.push_back("It cannot be made: " + FolderFailure(userFolder, error));
  } else {
    // What a save cut short by a kill left beside the copies.
    RemoveLeftoverNewFiles(paths.lensFile, vLinkUse::kWriteItsTarget);
    RemoveLeftoverNewFiles(paths.materialFile, vLinkUse::kWriteItsTarget);
    bool wrote = false;
    const bool lensCopied =
        CopyOnFirstUse(paths.shippedFolder + "lens.dat", paths.lensFile, write, found, wrote);
    const bool materialCopied =
        CopyOnFirstUse(paths.shippedFolder + "material.dat", paths.materialFile, write, found, wrote);
    if (lensCopied && materialCopied && !wrote) CheckWritable(paths.writableFolder, write, found);
  }
  if (problems) problems->insert(problems->end(), found.begin(), found.end());
  return paths;
}

std::string DefaultUserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}
