#pragma once
// Lets one running program at a time read, change and replace a file that
// several may share (lens.dat, material.dat): an advisory lock held on a
// lock file beside the file's target ("<target>.lock"), never on the file
// itself, which a save renames over. The system drops the lock of a program
// that ends, so a crash cannot leave the file locked; the holder removes the
// lock file as it lets go, so none is left in the folder.

#include <chrono>
#include <filesystem>

struct vFileFailure;

class vFileLock {
 public:
  vFileLock() = default;
  ~vFileLock() { Release(); }
  vFileLock(const vFileLock&) = delete;
  vFileLock& operator=(const vFileLock&) = delete;

  // Waits up to `wait` for the lock of the file `path` names (through its
  // symbolic links). False with the reason when another program holds it
  // all that while, or when something other than a regular file is in the
  // lock file's place. A folder where no lock file can be made (read-only,
  // missing) is one where no new file can be made either: then true without
  // a lock, and the write that follows fails with its own reason.
  bool Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait, vFileFailure& failure);
  bool Held() const { return fd_ >= 0; }
  // Removes the lock file and lets go; nothing when no lock is held.
  void Release();

  // The lock file of a file's target.
  static std::filesystem::path LockFileOf(const std::filesystem::path& target);

 private:
  int fd_ = -1;
  std::filesystem::path lockFile_;
};
