#include "app/data_folder.h"

#include <QStandardPaths>
#include <filesystem>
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
                            std::vector<std::string>* problems) {
  vDataPaths paths;
  paths.shippedFolder = WithSlash(programFolder);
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

std::string DefaultUserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}
