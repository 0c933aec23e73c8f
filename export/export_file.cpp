#include "export/export_file.h"

#include <sys/stat.h>

#include "platform/regular_file.h"

namespace {

bool Fail(std::string& error, const std::string& path, const std::string& reason) {
  error = "Unable to write the export file \"" + path + "\": " + reason + ".";
  return false;
}

}  // namespace

bool ReplaceExportFile(const std::string& path, const std::string& text, std::string& error) {
  if (path.empty()) return Fail(error, path, "no file name");
  struct stat existing {};
  // A file the user made read-only is not to be replaced behind its back
  // (judged by its permission bits, which hold for every user alike). A
  // link there is replaced itself, never written through: what it names
  // is not asked.
  if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Fail(error, path, "the file is read-only");
  }
  vFileFailure failure;
  if (!ReplaceFileContents(path, text, failure)) return Fail(error, path, failure.reason);
  return true;
}
