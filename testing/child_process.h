#pragma once
// A second running program for tests of what two programs do to one file,
// or of what ends a process: the work runs in a forked copy of the test
// process, which ends with the work's result and changes nothing of the
// test's own state. The work returns 0 for success and a code of its own
// for each way it can fail (the child's test assertions would go unseen).

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace tsy::testing {

// How a child process ended: its exit code, or the signal that ended it.
struct ChildEnd {
  int code = -1;
  int signal = 0;
};

inline ChildEnd RunInChildProcess(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 125;
    try {
      code = work();
    } catch (...) {
    }
    // Without the test's exit handlers and the buffered output it shares.
    ::_exit(code);
  }
  ChildEnd end;
  if (pid < 0) return end;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return end;
  }
  if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

// The id of a process that has ended (and been waited for).
inline pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// Another running program in the middle of saving a library: a process of
// its own holds the advisory lock on `lockFile` (as a library save does on
// "<file>.lock") from the constructor until Release or the destructor.
class LockHeldByAnotherProcess {
 public:
  explicit LockHeldByAnotherProcess(const std::string& lockFile) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      // Not the ends of pipes another holder's process waits on: it would
      // wait on this one's end too.
      for (int fd = 3; fd < 1024; ++fd) {
        if (fd != ready[1] && fd != release[0]) ::close(fd);
      }
      const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
      // Until the test closes its end; the system drops the lock as the
      // process ends.
      while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    ssize_t got = 0;
    while ((got = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    holding_ = got == 1;
    ::close(ready[0]);
  }
  ~LockHeldByAnotherProcess() { Release(); }
  LockHeldByAnotherProcess(const LockHeldByAnotherProcess&) = delete;
  LockHeldByAnotherProcess& operator=(const LockHeldByAnotherProcess&) = delete;

  bool Holding() const { return holding_; }
  // Ends the process, and with it the lock.
  void Release() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    holding_ = false;
    if (pid_ <= 0) return;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

}  // namespace tsy::testing
