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

// Told while a save waits for another program to let go of a file's lock,
// so that the person sees what the program waits for and may stop waiting.
// The program installs one (InstallLockWaitSink) on the thread it serves;
// without one, and on other threads, a save waits its while unseen.
class vLockWaitSink {
 public:
  virtual ~vLockWaitSink() = default;
  // Another program holds the lock of `target`: the wait begins.
  virtual void WaitBegins(const std::filesystem::path& target) = 0;
  // Asked between looks at the lock; false stops the wait.
  virtual bool KeepWaiting() = 0;
  // The wait is over: the lock came free, the while ran out or the person
  // stopped it.
  virtual void WaitEnds() = 0;
};

void InstallLockWaitSink(vLockWaitSink* sink);

class vFileLock {
 public:
  vFileLock() = default;
  ~vFileLock() { Release(); }
  vFileLock(const vFileLock&) = delete;
  vFileLock& operator=(const vFileLock&) = delete;

  // Waits up to `wait` for the lock of the file `path` names (through its
  // symbolic links), telling the installed vLockWaitSink. False with the
  // reason when another program holds it all that while or until the sink
  // stops the wait, or when something other than a regular file is in the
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
