#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace file_lock_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;
using std::chrono::milliseconds;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A second holder waits its while and is told why; once the first lets go
// the lock is its, and no lock file is left once both have.
TEST(FileLock, OneHolderAtATimeAndNothingLeftBehind) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "lens.dat", "x");
  vFileLock first;
  vFileFailure failure;
  ASSERT_TRUE(first.Acquire(dir / "lens.dat", milliseconds(0), failure)) << failure.reason;
  EXPECT_TRUE(first.Held());
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"lens.dat", "lens.dat.lock"}));

  vFileLock second;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(second.Acquire(dir / "lens.dat", milliseconds(200), failure));
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
  EXPECT_EQ(failure.reason,
            "another program was saving it and had not finished after 1 second; try again when it has finished");
  EXPECT_FALSE(second.Held());

  first.Release();
  ASSERT_TRUE(second.Acquire(dir / "lens.dat", milliseconds(0), failure)) << failure.reason;
  EXPECT_TRUE(second.Held());
  second.Release();
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"lens.dat"});
}

// The lock sits beside the file the links lead to, so that two programs
// reaching one library by different paths share it.
TEST(FileLock, TheLockIsBesideTheTargetOfLinks) {
  tt::ScratchDir dir;
  fs::create_directory(dir / "shared");
  tt::WriteFile(dir / "shared" / "lens.dat", "x");
  fs::create_symlink("shared/lens.dat", dir / "link.dat");
  vFileLock viaLink;
  vFileFailure failure;
  ASSERT_TRUE(viaLink.Acquire(dir / "link.dat", milliseconds(0), failure)) << failure.reason;
  EXPECT_TRUE(fs::exists(dir / "shared" / "lens.dat.lock"));
  vFileLock direct;
  EXPECT_FALSE(direct.Acquire(dir / "shared" / "lens.dat", milliseconds(20), failure));
}

// A program that ends while it holds the lock (killed, crashed) leaves at
// most the lock file, never the lock: the next save goes on at once and
// takes the file away.
TEST(FileLock, AnEndedHolderLeavesNoLock) {
  tt::ScratchDir dir;
  const fs::path file = dir / "lens.dat";
  const tt::ChildEnd end = tt::RunInChildProcess([&] {
    vFileLock lock;
    vFileFailure failure;
    if (!lock.Acquire(file, milliseconds(0), failure) || !lock.Held()) return 1;
    ::_exit(0);  // without letting go
  });
  ASSERT_EQ(end.code, 0);
  EXPECT_TRUE(fs::exists(dir / "lens.dat.lock"));
  vFileLock lock;
  vFileFailure failure;
  ASSERT_TRUE(lock.Acquire(file, milliseconds(0), failure)) << failure.reason;
  EXPECT_TRUE(lock.Held());
  lock.Release();
  EXPECT_TRUE(Entries(dir.Path()).empty());
}

// Something else in the lock file's place is never opened as a lock nor
// removed: the save is refused and the person told what is in the way.
TEST(FileLock, SomethingElseInTheLockFilesPlaceIsRefused) {
  tt::ScratchDir dir;
  fs::create_directory(dir / "a.dat.lock");
  ASSERT_EQ(::mkfifo((dir / "b.dat.lock").c_str(), 0600), 0);
  tt::WriteFile(dir / "elsewhere", "keep");
  fs::create_symlink("elsewhere", dir / "c.dat.lock");
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
    SCOPED_TRACE(name);
    vFileLock lock;
    vFileFailure failure;
    EXPECT_FALSE(lock.Acquire(dir / name, milliseconds(0), failure));
    EXPECT_EQ(failure.reason, (dir / name).string() + ".lock is in the way of its lock (it is not a regular "
                                                      "file): remove it and save again");
  }
  EXPECT_EQ(tt::ReadFile(dir / "elsewhere"), "keep");
  EXPECT_TRUE(fs::is_directory(dir / "a.dat.lock"));
}

// Where no file can be made the save that follows says why; the lock does
// not stand in its way with a reason of its own.
TEST(FileLock, AFolderWhereNothingCanBeMadeGoesOnWithoutALock) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "plain", "");
  vFileLock lock;
  vFileFailure failure;
  EXPECT_TRUE(lock.Acquire(dir / "plain" / "lens.dat", milliseconds(0), failure));
  EXPECT_FALSE(lock.Held());
  EXPECT_TRUE(lock.Acquire(dir / "missing" / "lens.dat", milliseconds(0), failure));
  EXPECT_FALSE(lock.Held());
}

// What the program's waiting window is told, stopping the wait at its
// `stopAt`th look (never with 0).
struct RecordingWaitSink final : vLockWaitSink {
  explicit RecordingWaitSink(int stopAtLook) : stopAt(stopAtLook) { InstallLockWaitSink(this); }
  ~RecordingWaitSink() override { InstallLockWaitSink(nullptr); }
  void WaitBegins(const fs::path& target) override { told.push_back("begins " + target.filename().string()); }
  bool KeepWaiting() override { return ++looks != stopAt; }
  void WaitEnds() override { told.push_back("ends"); }
  int stopAt = 0;
  int looks = 0;
  std::vector<std::string> told;
};

// While another process holds the lock the wait is told, once, and the
// person may end it long before its while: the save is then refused with a
// reason of its own. A lock that is free is taken without a word.
TEST(FileLock, AWaitForAnotherProcessIsToldAndCanBeStopped) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "shared.dat", "x");
  fs::create_symlink("shared.dat", dir / "lens.dat");
  vFileFailure failure;
  {
    tt::LockHeldByAnotherProcess other((dir / "shared.dat.lock").string());
    ASSERT_TRUE(other.Holding());
    RecordingWaitSink sink(3);
    vFileLock lock;
    EXPECT_FALSE(lock.Acquire(dir / "lens.dat", std::chrono::seconds(5), failure));
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(failure.reason,
              "another program was saving it and you stopped waiting for it; try again when it has finished");
    EXPECT_EQ(sink.looks, 3);
    EXPECT_EQ(sink.told, (std::vector<std::string>{"begins shared.dat", "ends"}));
  }
  RecordingWaitSink sink(0);
  vFileLock lock;
  EXPECT_TRUE(lock.Acquire(dir / "lens.dat", milliseconds(0), failure)) << failure.reason;
  EXPECT_TRUE(lock.Held());
  EXPECT_TRUE(sink.told.empty());
}

}  // namespace

}  // namespace file_lock_test
