#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/regular_file.h"

namespace {

// How often a waiting save looks whether the lock has come free: a save of
// a large library takes a good part of a second, a small one a millisecond.
constexpr std::chrono::milliseconds kPollInterval{5};

// The lock file is opened without waiting on anything: a pipe put in its
// place is refused below instead of blocking the open.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;

int OpenLockFile(const std::filesystem::path& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
  if (fd >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) return fd;
  // A lock file that is there already can be locked through a read-only
  // open, in a folder we may not write as well.
  return ::open(lockFile.c_str(), O_RDONLY | kOpenFlags);
}

std::string NotALockFile(const std::filesystem::path& lockFile) {
  return lockFile.string() + " is in the way of its lock (it is not a regular file): remove it and save again";
}

std::string StillBusy(std::chrono::milliseconds wait) {
  const long long seconds = (wait.count() + 999) / 1000;
  return "another program was saving it and had not finished after " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds") + "; try again when it has finished";
}

std::string WaitStopped() {
  return "another program was saving it and you stopped waiting for it; try again when it has finished";
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

vLockWaitSink* g_lockWaitSink = nullptr;
// The sink is the window thread's: a save on another thread waits unseen.
std::thread::id g_lockWaitThread;

// Tells the sink of a wait once the lock is found held, and of its end
// however the wait ends.
class WaitTelling {
 public:
  explicit WaitTelling(const std::filesystem::path& target) : target_(target) {}
  ~WaitTelling() {
    if (sink_) sink_->WaitEnds();
  }
  WaitTelling(const WaitTelling&) = delete;
  WaitTelling& operator=(const WaitTelling&) = delete;

  // False once the person stopped the wait.
  bool KeepWaiting() {
    if (!sink_ && g_lockWaitSink && std::this_thread::get_id() == g_lockWaitThread) {
      sink_ = g_lockWaitSink;
      sink_->WaitBegins(target_);
    }
    return !sink_ || sink_->KeepWaiting();
  }

 private:
  const std::filesystem::path& target_;
  vLockWaitSink* sink_ = nullptr;
};

}  // namespace

void InstallLockWaitSink(vLockWaitSink* sink) {
  g_lockWaitSink = sink;
  g_lockWaitThread = std::this_thread::get_id();
}

std::filesystem::path vFileLock::LockFileOf(const std::filesystem::path& target) {
  return target.string() + ".lock";
}

bool vFileLock::Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait,
                        vFileFailure& failure) {
  Release();
  failure = vFileFailure{};
  std::filesystem::path target;
  // Links that lead nowhere sensible fail the write that follows as well.
  if (!FollowFileLinks(path, target, failure)) {
    failure = vFileFailure{};
    return true;
  }
  const std::filesystem::path lockFile = LockFileOf(target);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  WaitTelling telling(target);
  for (;;) {
    const int fd = OpenLockFile(lockFile);
    if (fd < 0) {
      if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
        failure.reason = NotALockFile(lockFile);
        return false;
      }
      return true;  // no file can be made here: the write will say why
    }
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      failure.reason = NotALockFile(lockFile);
      return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A file system without locks: saved as before, unlocked.
        ::close(fd);
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd);
        failure.reason = StillBusy(wait);
        return false;
      }
      if (!telling.KeepWaiting()) {
        ::close(fd);
        failure.reason = WaitStopped();
        return false;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
    // The program we waited for removed the lock file as it let go, and
    // another may have made a new one since: the lock counts only on the
    // file that is in the place now.
    struct stat there {};
    if (::lstat(lockFile.c_str(), &there) == 0 && SameFile(there, held)) {
      fd_ = fd;
      lockFile_ = lockFile;
      return true;
    }
    ::close(fd);
  }
}

void vFileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no one locks a file that is about to
  // go without seeing that it went.
  ::unlink(lockFile_.c_str());
  ::close(fd_);
  fd_ = -1;
  lockFile_.clear();
}
