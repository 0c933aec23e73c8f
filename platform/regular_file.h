#pragma once
// Reading and replacing the program's own files (projects, libraries): only
// regular files are read, so that a path naming a folder, a pipe or a device
// gets a clear reason instead of an empty read or a read that never ends;
// a file is replaced only by a complete new one written beside it, keeping
// the old file's permissions and, for a symbolic link, writing its target.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Why a file could not be read or written, in words for the user ("no such
// file", "permission denied", "it is a folder", ...).
struct vFileFailure {
  std::string reason;
  bool tooLarge = false;  // a regular file larger than the reader allows
  int error = 0;          // the system's error number behind the reason; 0 where none applies
};

// Opens a regular file for reading without ever waiting on it: a pipe or a
// device is refused before it could block. The descriptor (close-on-exec)
// or -1 with the reason.
int OpenRegularFile(const std::filesystem::path& path, vFileFailure& failure);

// Reads the whole regular file into `bytes`; a file larger than `largest`
// bytes is refused before any of it is read. False with the reason.
bool ReadRegularFile(const std::filesystem::path& path, std::uintmax_t largest, std::string& bytes,
                     vFileFailure& failure);

// Writes `bytes` to a new file beside the target (the file the path names,
// through any symbolic links), makes sure they reached the disk and then
// puts the new file in the target's place with the old file's permissions.
// False with the reason; the old file is then as it was.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         vFileFailure& failure);
