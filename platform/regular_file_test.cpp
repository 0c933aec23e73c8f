#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/test_support.h"

namespace regular_file_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

TEST(RegularFile, ReadsWholeFilesUpToTheBoundAndNothingElse) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "ten.bin", std::string("0123456789"));
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  std::string bytes;
  vFileFailure failure;
  ASSERT_TRUE(ReadRegularFile(dir / "ten.bin", 10, bytes, failure)) << failure.reason;
  EXPECT_EQ(bytes, "0123456789");

  EXPECT_FALSE(ReadRegularFile(dir / "ten.bin", 9, bytes, failure));
  EXPECT_TRUE(failure.tooLarge);
  EXPECT_EQ(failure.reason, "it is too large (more than 9 bytes)");
  EXPECT_TRUE(bytes.empty());

  const std::pair<fs::path, std::string> refused[] = {
      {dir / "absent", "there is no such file"},
      {dir / "ten.bin" / "below", "there is no such file"},
      {dir / "folder", "it is a folder"},
      {dir / "pipe", "it is not a regular file (a device, a pipe or a socket)"},
      {"/dev/null", "it is not a regular file (a device, a pipe or a socket)"}};
  for (const auto& [path, reason] : refused) {
    SCOPED_TRACE(path.string());
    EXPECT_FALSE(ReadRegularFile(path, 100, bytes, failure));
    EXPECT_EQ(failure.reason, reason);
    EXPECT_FALSE(failure.tooLarge);
    EXPECT_LT(OpenRegularFile(path, failure), 0);
  }
}

TEST(RegularFile, ReplacingWritesTheTargetOfLinksAndLeavesNothingBeside) {
  tt::ScratchDir dir;
  fs::create_directory(dir / "real");
  tt::WriteFile(dir / "real" / "data.txt", "old");
  fs::permissions(dir / "real" / "data.txt", fs::perms::owner_read | fs::perms::owner_write);
  // A link to a link, the second one relative to its own folder.
  fs::create_symlink("real/data.txt", dir / "first");
  fs::create_symlink(dir / "first", dir / "second");
  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(dir / "second", "new", failure)) << failure.reason;
  EXPECT_TRUE(fs::is_symlink(dir / "first"));
  EXPECT_TRUE(fs::is_symlink(dir / "second"));
  EXPECT_EQ(tt::ReadFile(dir / "real" / "data.txt"), "new");
  EXPECT_EQ(fs::status(dir / "real" / "data.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  int beside = 0;
  for (const auto& entry : fs::directory_iterator(dir / "real")) beside += entry.path().filename() != "data.txt";
  EXPECT_EQ(beside, 0);

  // A link to a file not made yet makes it.
  fs::create_symlink("later.txt", dir / "dangling");
  ASSERT_TRUE(ReplaceFileContents(dir / "dangling", "made", failure)) << failure.reason;
  EXPECT_EQ(tt::ReadFile(dir / "later.txt"), "made");

  // Links round in a loop, a folder and a missing folder are refused.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_FALSE(ReplaceFileContents(dir / "loop-a", "x", failure));
  EXPECT_EQ(failure.reason, "its symbolic links lead round in a loop");
  EXPECT_FALSE(ReplaceFileContents(dir / "real", "x", failure));
  EXPECT_EQ(failure.reason, "it is a folder");
  EXPECT_FALSE(ReplaceFileContents(dir / "none" / "x.txt", "x", failure));
  EXPECT_EQ(failure.reason, "there is no such file");
}

}  // namespace

}  // namespace regular_file_test
