#include "app/data_folder.h"

#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The user's copy of a shipped library, made on first use.
std::string UserCopy(const std::string& shipped, const std::string& userFolder, const char* name,
                     std::vector<std::string>* problems) {
  const fs::path copy = fs::path(userFolder) / name;
  std::error_code error;
  if (fs::exists(copy, error)) return copy.string();
  if (!fs::exists(shipped, error)) return copy.string();  // nothing to copy; saving makes it
  fs::copy_file(shipped, copy, error);
  if (error) {
    if (problems) problems->push_back("Could not copy " + shipped + " to " + copy.string() + ": " + error.message());
    return shipped;
  }
  return copy.string();
}

}  // namespace

vDataPaths ResolveDataPaths(const std::string& programFolder, const std::string& userFolder,
                            bool programFolderWritable, std::vector<std::string>* problems) {
  vDataPaths paths;
  paths.shippedFolder = WithSlash(programFolder);
  if (programFolderWritable) {
    paths.writableFolder = paths.shippedFolder;
    paths.lensFile = paths.shippedFolder + "lens.dat";
    paths.materialFile = paths.shippedFolder + "material.dat";
    return paths;
  }
  paths.writableFolder = WithSlash(userFolder);
  std::error_code error;
  fs::create_directories(paths.writableFolder, error);
  if (error && problems) {
    problems->push_back("Could not make the folder " + paths.writableFolder + ": " + error.message());
  }
  paths.lensFile = UserCopy(paths.shippedFolder + "lens.dat", paths.writableFolder, "lens.dat", problems);
  paths.materialFile =
      UserCopy(paths.shippedFolder + "material.dat", paths.writableFolder, "material.dat", problems);
  return paths;
}

bool FolderIsWritable(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return false;
  const fs::path probe = fs::path(folder) / ".tessary-write-probe";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
  }
  fs::remove(probe, error);
  return true;
}

std::string DefaultUserDataFolder() {
  return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tessary")
      .toStdString();
}
