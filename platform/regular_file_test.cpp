#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/child_process.h"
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
      {dir / "ten.bin" / "below", "a file is in the place of one of its folders"},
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
  tt::WriteFile(dir / "plain", "x");
  EXPECT_FALSE(ReplaceFileContents(dir / "plain" / "x.txt", "x", failure));
  EXPECT_EQ(failure.reason, "a file is in the place of one of its folders");
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RegularFile, AReadOnlyFileIsNotReplaced) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "lens.dat", "old");
  fs::permissions(dir / "lens.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("lens.dat", dir / "link.dat");
  for (const char* name : {"lens.dat", "link.dat"}) {
    SCOPED_TRACE(name);
    vFileFailure failure;
    EXPECT_FALSE(ReplaceFileContents(dir / name, "new", failure));
    EXPECT_EQ(failure.reason, "permission denied");
    EXPECT_EQ(tt::ReadFile(dir / "lens.dat"), "old");
  }
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"lens.dat", "link.dat"}));
}

// Files replaced together: none is put in place until every one is
// written, and what was written is gone when one of them cannot be.
TEST(RegularFile, FilesReplacedTogetherAreAllReplacedOrNone) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "a.bmp", "old a");
  tt::WriteFile(dir / "b.jpg", "old b");
  fs::permissions(dir / "b.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    vFileReplacement files;
    vFileFailure failure;
    ASSERT_TRUE(files.Write(dir / "a.bmp", "new a", failure));
    EXPECT_FALSE(files.Write(dir / "b.jpg", "new b", failure));
    EXPECT_EQ(failure.reason, "permission denied");
    EXPECT_EQ(tt::ReadFile(dir / "a.bmp"), "old a");
  }
  EXPECT_EQ(tt::ReadFile(dir / "a.bmp"), "old a");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a.bmp", "b.jpg"}));

  fs::permissions(dir / "b.jpg", fs::perms::owner_read | fs::perms::owner_write);
  vFileReplacement files;
  vFileFailure failure;
  ASSERT_TRUE(files.Write(dir / "a.bmp", "new a", failure));
  ASSERT_TRUE(files.Write(dir / "b.jpg", "new b", failure));
  EXPECT_EQ(tt::ReadFile(dir / "b.jpg"), "old b");
  ASSERT_TRUE(files.Commit(failure)) << failure.reason;
  EXPECT_EQ(tt::ReadFile(dir / "a.bmp"), "new a");
  EXPECT_EQ(tt::ReadFile(dir / "b.jpg"), "new b");
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a.bmp", "b.jpg"}));
}

// Two files replaced together, beside each other or in two folders.
struct vFilePair {
  fs::path first;
  fs::path second;
};

// Writes both files together; returns the number of steps the write took.
int WritePair(const vFilePair& pair, const std::string& word) {
  int steps = 0;
  vFileReplacement files;
  files.afterStep = [&steps](int step) { steps = step; };
  vFileFailure failure;
  EXPECT_TRUE(files.Write(pair.first, word + " first", failure) &&
              files.Write(pair.second, word + " second", failure) && files.Commit(failure))
      << failure.reason;
  return steps;
}

// Writes "new" over both in another process that ends after step `stop`,
// as a kill would: without removing anything it wrote.
void WriteNewPairEndingAfter(const vFilePair& pair, int stop) {
  const tt::ChildEnd end = tt::RunInChildProcess([&] {
    vFileReplacement files;
    files.afterStep = [stop](int step) {
      if (step == stop) ::_exit(0);
    };
    vFileFailure failure;
    return files.Write(pair.first, "new first", failure) && files.Write(pair.second, "new second", failure) &&
                   files.Commit(failure)
               ? 0
               : 1;
  });
  EXPECT_EQ(end.code, 0);
}

// The next look in the files' folders, as a project's open makes it.
std::vector<vInterruptedReplacement> LookBeside(const vFilePair& pair) {
  std::vector<vInterruptedReplacement> found = FinishInterruptedReplacements(pair.second.parent_path());
  for (vInterruptedReplacement& more : FinishInterruptedReplacements(pair.first.parent_path())) {
    found.push_back(std::move(more));
  }
  RemoveLeftoverNewFiles(pair.first);
  RemoveLeftoverNewFiles(pair.second);
  return found;
}

// A write of two files ended after each of its steps in turn: the next look
// finds both old, until a journal is whole, and both new from then on, with
// nothing left beside them.
TEST(RegularFile, FilesReplacedTogetherByAProcessEndedAtAnyStepAreAllOldOrAllNew) {
  for (const bool twoFolders : {false, true}) {
    const int journals = twoFolders ? 2 : 1;
    for (int stop = 1;; ++stop) {
      SCOPED_TRACE((twoFolders ? "two folders, stop " : "one folder, stop ") + std::to_string(stop));
      tt::ScratchDir dir;
      fs::create_directory(dir / "other");
      const vFilePair pair{dir / "wall.bmp", (twoFolders ? dir / "other" : dir.Path()) / "wall.jpg"};
      if (stop > WritePair(pair, "old")) break;
      WriteNewPairEndingAfter(pair, stop);
      const std::vector<vInterruptedReplacement> found = LookBeside(pair);

      // One journal whole, beside either file, carries the write through.
      const bool carried = stop >= 3;
      EXPECT_EQ(tt::ReadFile(pair.first), carried ? "new first" : "old first");
      EXPECT_EQ(tt::ReadFile(pair.second), carried ? "new second" : "old second");
      if (twoFolders) {
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"other", "wall.bmp"}));
        EXPECT_EQ(Entries(dir / "other"), std::vector<std::string>{"wall.jpg"});
      } else {
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"other", "wall.bmp", "wall.jpg"}));
      }
      // What a journal finished is told, once.
      if (carried && stop < 2 + journals + 2 + journals) {
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, vInterruptedReplacement::vOutcome::kFinished);
        EXPECT_EQ(found[0].targets, (std::vector<fs::path>{pair.first, pair.second}));
      } else {
        EXPECT_TRUE(found.empty());
      }
    }
  }
}

// A journal cut short, or one naming a file that its writer did not write
// beside a target, is never followed; and a write beside an unfinished
// journal finishes it first.
TEST(RegularFile, OnlyAWholeJournalOfTheWritersOwnFilesIsFollowed) {
  enum vChange { kCutShort, kNamesAnotherFile, kWrittenBeside };
  for (const vChange change : {kCutShort, kNamesAnotherFile, kWrittenBeside}) {
    SCOPED_TRACE(change);
    tt::ScratchDir dir;
    const vFilePair pair{dir / "wall.bmp", dir / "wall.jpg"};
    WritePair(pair, "old");
    // Between the two renames.
    WriteNewPairEndingAfter(pair, 4);
    fs::path journal;
    fs::path freshSecond;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".tessary-pair-", 0) == 0) journal = entry.path();
      if (name.rfind("wall.jpg.new-", 0) == 0) freshSecond = entry.path();
    }
    ASSERT_FALSE(journal.empty());
    ASSERT_FALSE(freshSecond.empty());
    std::string text = tt::ReadFile(journal);
    const fs::path other = dir / std::string(freshSecond.filename().string().size(), 'x');
    if (change == kCutShort) text.resize(text.size() - 5);
    if (change == kNamesAnotherFile) {
      // The same length, so that only the name is wrong.
      text.replace(text.find(freshSecond.string()), freshSecond.string().size(), other.string());
      fs::rename(freshSecond, other);
    }
    tt::WriteFile(journal, text);

    if (change == kWrittenBeside) {
      vFileFailure failure;
      ASSERT_TRUE(ReplaceFileContents(dir / "notes.txt", "notes", failure)) << failure.reason;
      EXPECT_EQ(tt::ReadFile(pair.second), "new second");
      EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"notes.txt", "wall.bmp", "wall.jpg"}));
      continue;
    }
    EXPECT_TRUE(FinishInterruptedReplacements(dir.Path()).empty());
    EXPECT_EQ(tt::ReadFile(pair.second), "old second");
    EXPECT_FALSE(fs::exists(journal));
    if (change == kNamesAnotherFile) {
      EXPECT_EQ(tt::ReadFile(other), "new second");
    }
  }
}

// The program ignores the signal at start-up; without that, the process
// would end at the write instead.
TEST(RegularFile, AWritePastTheFileSizeLimitFailsAsFileTooLargeAndLeavesNothingBeside) {
  tt::ScratchDir dir;
  const fs::path target = dir / "lens.dat";
  tt::WriteFile(target, "old");
  enum { kRefused = 0, kWritten = 1, kOtherReason = 2 };
  const tt::ChildEnd end = tt::RunInChildProcess([&] {
    IgnoreFileSizeSignal();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    vFileFailure failure;
    if (ReplaceFileContents(target, std::string(8192, 'x'), failure)) return int{kWritten};
    return failure.reason == "file too large" ? int{kRefused} : int{kOtherReason};
  });
  EXPECT_EQ(end.signal, 0);
  EXPECT_EQ(end.code, kRefused);
  EXPECT_EQ(tt::ReadFile(target), "old");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"lens.dat"});
}

TEST(RegularFile, NewFilesLeftByEndedWritersGoAtTheNextWriteAndNothingElseDoes) {
  tt::ScratchDir dir;
  const std::string ended = std::to_string(tt::EndedProcessId());
  const std::string running = std::to_string(::getpid());
  tt::WriteFile(dir / "lens.dat", "old");
  const std::vector<std::string> kept = {
      "lens.dat.new-" + running + "-7",      // a write going on now
      "lens.dat.new-" + ended,               // not a name the writer gives
      "lens.dat.new-" + ended + "-x",
      "lens.dat.new-0-1",                    // no process has the id 0
      "material.dat.new-" + ended + "-1",    // beside another file
      "lens.dat.new-" + ended + "-5",        // a folder, not a file
  };
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) tt::WriteFile(dir / kept[i], "part");
  fs::create_directory(dir / kept.back());
  tt::WriteFile(dir / ("lens.dat.new-" + ended + "-3"), std::string(4096, 'p'));
  fs::create_symlink("lens.dat", dir / ("lens.dat.new-" + ended + "-4"));

  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(dir / "lens.dat", "new", failure)) << failure.reason;
  std::vector<std::string> expected = kept;
  expected.push_back("lens.dat");
  expected.push_back("lens.dat.new-" + ended + "-4");  // a link is never ours
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.Path()), expected);
  EXPECT_EQ(tt::ReadFile(dir / "lens.dat"), "new");
}

// A name of 255 bytes, the most the file system takes: the new file beside
// it cannot add its ending to it and takes a shortened name.
std::string LongestName(const std::string& ending, char fill = 'n') {
  return std::string(255 - ending.size(), fill) + ending;
}

// What a writer killed by the file size limit left beside the target.
std::vector<std::string> LeftoverOfAKilledWrite(const fs::path& target) {
  const std::vector<std::string> before = Entries(target.parent_path());
  const tt::ChildEnd end = tt::RunInChildProcess([&] {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    vFileFailure failure;
    return ReplaceFileContents(target, std::string(8192, 'x'), failure) ? 0 : 1;
  });
  EXPECT_EQ(end.signal, SIGXFSZ);
  std::vector<std::string> added;
  for (const std::string& entry : Entries(target.parent_path())) {
    if (std::find(before.begin(), before.end(), entry) == before.end()) added.push_back(entry);
  }
  return added;
}

TEST(RegularFile, ATargetNamedAsLongAsTheFileSystemAllowsIsReplacedAndItsLeftoversGo) {
  tt::ScratchDir dir;
  // Multi-byte characters where the name is cut: the shortened name stays
  // whole characters.
  std::string withAccents;
  while (withAccents.size() + 2 <= 255 - 4) withAccents += "\xc3\xa9";
  const std::string names[] = {LongestName(".tsy"), LongestName(".dat", 'm'), withAccents + ".tsy"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    vFileFailure failure;
    ASSERT_TRUE(ReplaceFileContents(dir / name, "first", failure)) << failure.reason;
    ASSERT_TRUE(ReplaceFileContents(dir / name, "second", failure)) << failure.reason;
    EXPECT_EQ(tt::ReadFile(dir / name), "second");
  }
  std::vector<std::string> expected(std::begin(names), std::end(names));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.Path()), expected);

  // A write killed halfway leaves its new file under the shortened name,
  // which still starts as the target's does, in whole characters.
  const std::vector<std::string> left = LeftoverOfAKilledWrite(dir / names[0]);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LE(left[0].size(), 255u);
  EXPECT_EQ(left[0].rfind(names[0].substr(0, 200), 0), 0u) << left[0];
  const std::vector<std::string> accented = LeftoverOfAKilledWrite(dir / names[2]);
  ASSERT_EQ(accented.size(), 1u);
  EXPECT_EQ(accented[0].rfind(withAccents.substr(0, 200), 0), 0u) << accented[0];
  EXPECT_EQ(accented[0].find(".new-") % 2, 0u) << accented[0];

  // The next write of each goes through and takes its own leftover only.
  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(dir / names[0], "third", failure)) << failure.reason;
  EXPECT_EQ(tt::ReadFile(dir / names[0]), "third");
  std::vector<std::string> remaining = expected;
  remaining.push_back(accented[0]);
  std::sort(remaining.begin(), remaining.end());
  EXPECT_EQ(Entries(dir.Path()), remaining);
  RemoveLeftoverNewFiles(dir / names[2]);
  EXPECT_EQ(Entries(dir.Path()), expected);
}

// Two targets whose long names share their first 250 bytes: their shortened
// new files share the cut, and each target's cleanup takes only its own.
TEST(RegularFile, AShortenedLeftoverOfAnotherTargetStays) {
  tt::ScratchDir dir;
  const std::string mine = LongestName(".tsy");
  const std::string theirs = LongestName(".dat");
  ASSERT_EQ(mine.substr(0, 250), theirs.substr(0, 250));
  for (const std::string& name : {mine, theirs}) tt::WriteFile(dir / name, "old");
  const std::vector<std::string> theirLeftover = LeftoverOfAKilledWrite(dir / theirs);
  const std::vector<std::string> myLeftover = LeftoverOfAKilledWrite(dir / mine);
  ASSERT_EQ(theirLeftover.size(), 1u);
  ASSERT_EQ(myLeftover.size(), 1u);
  ASSERT_EQ(theirLeftover[0].substr(0, 200), myLeftover[0].substr(0, 200));

  RemoveLeftoverNewFiles(dir / mine);
  std::vector<std::string> expected = {mine, theirs, theirLeftover[0]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir.Path()), expected);
  RemoveLeftoverNewFiles(dir / theirs);
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{theirs, mine}));
}

}  // namespace

}  // namespace regular_file_test
