#pragma once
// A second running program for tests of what two programs do to one file,
// or of what ends a process: the work runs in a forked copy of the test
// process, which ends with the work's result and changes nothing of the
// test's own state. The work returns 0 for success and a code of its own
// for each way it can fail (the child's test assertions would go unseen).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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

}  // namespace tsy::testing
