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

// The person's own files (a project, a library) keep their links.
TEST(RegularFile, ReplacingWritesTheTargetOfLinksAndLeavesNothingBeside) {
  tt::ScratchDir dir;
  fs::create_directory(dir / "real");
  tt::WriteFile(dir / "real" / "data.txt", "old");
  fs::permissions(dir / "real" / "data.txt", fs::perms::owner_read | fs::perms::owner_write);
  // A link to a link, the second one relative to its own folder.
  fs::create_symlink("real/data.txt", dir / "first");
  fs::create_symlink(dir / "first", dir / "second");
  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(dir / "second", "new", failure, vLinkUse::kWriteItsTarget)) << failure.reason;
  EXPECT_TRUE(fs::is_symlink(dir / "first"));
  EXPECT_TRUE(fs::is_symlink(dir / "second"));
  EXPECT_EQ(tt::ReadFile(dir / "real" / "data.txt"), "new");
  EXPECT_EQ(fs::status(dir / "real" / "data.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  int beside = 0;
  for (const auto& entry : fs::directory_iterator(dir / "real")) beside += entry.path().filename() != "data.txt";
  EXPECT_EQ(beside, 0);

  // A link to a file not made yet makes it.
  fs::create_symlink("later.txt", dir / "dangling");
  ASSERT_TRUE(ReplaceFileContents(dir / "dangling", "made", failure, vLinkUse::kWriteItsTarget)) << failure.reason;
  EXPECT_EQ(tt::ReadFile(dir / "later.txt"), "made");

  // Links round in a loop, a folder and a missing folder are refused.
  fs::create_symlink("loop-b", dir / "loop-a");
  fs::create_symlink("loop-a", dir / "loop-b");
  EXPECT_FALSE(ReplaceFileContents(dir / "loop-a", "x", failure, vLinkUse::kWriteItsTarget));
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

// A file a project names (a texture, an export, a report) may be a link
// that a folder from someone else planted: the link gives way to a regular
// file, and what it names, made or not, is never written.
TEST(RegularFile, ReplacingALinkInItsOwnPlaceNeverWritesWhatItNames) {
  tt::ScratchDir dir;
  fs::create_directory(dir / "home");
  fs::create_directory(dir / "project");
  tt::WriteFile(dir / "home" / ".bashrc", "the person's own");
  fs::permissions(dir / "home" / ".bashrc", fs::perms::owner_read);
  const struct {
    const char* name;
    fs::path link;
  } links[] = {
      {"absolute.jpg", dir / "home" / ".bashrc"},
      {"relative.jpg", "../home/.bashrc"},
      {"dangling.bmp", dir / "home" / "authorized_keys"},
      {"to-a-folder.bmp", "../home"},
  };
  for (const auto& link : links) {
    SCOPED_TRACE(link.name);
    const fs::path path = dir / "project" / link.name;
    fs::create_symlink(link.link, path);
    vFileFailure failure;
    ASSERT_TRUE(ReplaceFileContents(path, "picture", failure)) << failure.reason;
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(tt::ReadFile(path), "picture");
  }
  EXPECT_EQ(tt::ReadFile(dir / "home" / ".bashrc"), "the person's own");
  EXPECT_EQ(Entries(dir / "home"), std::vector<std::string>{".bashrc"});
  EXPECT_EQ(Entries(dir / "project"),
            (std::vector<std::string>{"absolute.jpg", "dangling.bmp", "relative.jpg", "to-a-folder.bmp"}));

  // Files replaced together alike.
  fs::create_symlink(dir / "home" / ".bashrc", dir / "project" / "wall.bmp");
  fs::create_symlink("../home/none.jpg", dir / "project" / "wall.jpg");
  vFileReplacement files;
  vFileFailure failure;
  ASSERT_TRUE(files.Write(dir / "project" / "wall.bmp", "bmp", failure) &&
              files.Write(dir / "project" / "wall.jpg", "jpg", failure) && files.Commit(failure))
      << failure.reason;
  EXPECT_EQ(tt::ReadFile(dir / "project" / "wall.bmp"), "bmp");
  EXPECT_EQ(tt::ReadFile(dir / "project" / "wall.jpg"), "jpg");
  EXPECT_EQ(tt::ReadFile(dir / "home" / ".bashrc"), "the person's own");
  EXPECT_EQ(Entries(dir / "home"), std::vector<std::string>{".bashrc"});
}

TEST(RegularFile, AReadOnlyFileIsNotReplaced) {
  tt::ScratchDir dir;
  tt::WriteFile(dir / "lens.dat", "old");
  fs::permissions(dir / "lens.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_symlink("lens.dat", dir / "link.dat");
  for (const char* name : {"lens.dat", "link.dat"}) {
    SCOPED_TRACE(name);
    vFileFailure failure;
    EXPECT_FALSE(ReplaceFileContents(dir / name, "new", failure, vLinkUse::kWriteItsTarget));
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
// finds both old, until the journal is whole, and both new from then on,
// with nothing left beside them. Two files of two folders have no journal
// (one would have to reach into the other folder): each is whole, old or
// new, and nothing is left beside it.
TEST(RegularFile, FilesReplacedTogetherByAProcessEndedAtAnyStepAreAllOldOrAllNew) {
  for (const bool twoFolders : {false, true}) {
    for (int stop = 1;; ++stop) {
      SCOPED_TRACE((twoFolders ? "two folders, stop " : "one folder, stop ") + std::to_string(stop));
      tt::ScratchDir dir;
      fs::create_directory(dir / "other");
      const vFilePair pair{dir / "wall.bmp", (twoFolders ? dir / "other" : dir.Path()) / "wall.jpg"};
      if (stop > WritePair(pair, "old")) break;
      WriteNewPairEndingAfter(pair, stop);
      const std::vector<vInterruptedReplacement> found = LookBeside(pair);

      if (twoFolders) {
        // Both written, then each put in place.
        EXPECT_EQ(tt::ReadFile(pair.first), stop >= 3 ? "new first" : "old first");
        EXPECT_EQ(tt::ReadFile(pair.second), stop >= 4 ? "new second" : "old second");
        EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"other", "wall.bmp"}));
        EXPECT_EQ(Entries(dir / "other"), std::vector<std::string>{"wall.jpg"});
        EXPECT_TRUE(found.empty());
        continue;
      }
      // The journal whole carries the write through.
      const bool carried = stop >= 3;
      EXPECT_EQ(tt::ReadFile(pair.first), carried ? "new first" : "old first");
      EXPECT_EQ(tt::ReadFile(pair.second), carried ? "new second" : "old second");
      EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"other", "wall.bmp", "wall.jpg"}));
      // What a journal finished is told, once: not after its removal.
      if (carried && stop < 6) {
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].outcome, vInterruptedReplacement::vOutcome::kFinished);
        EXPECT_EQ(found[0].targets, (std::vector<fs::path>{pair.first, pair.second}));
      } else {
        EXPECT_TRUE(found.empty());
      }
    }
  }
}

// What a write of two files beside each other, ended between its two
// renames, leaves: its journal and the second new file, not yet in place.
struct vLeftJournal {
  fs::path journal;
  fs::path fresh;
};

vLeftJournal LeaveJournal(const vFilePair& pair) {
  WritePair(pair, "old");
  WriteNewPairEndingAfter(pair, 4);
  vLeftJournal left;
  for (const auto& entry : fs::directory_iterator(pair.first.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".tessary-pair-", 0) == 0) left.journal = entry.path();
    if (name.rfind(pair.second.filename().string() + ".new-", 0) == 0) left.fresh = entry.path();
  }
  EXPECT_FALSE(left.journal.empty());
  EXPECT_FALSE(left.fresh.empty());
  return left;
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
    const auto [journal, freshSecond] = LeaveJournal(pair);
    std::string text = tt::ReadFile(journal);
    const std::string freshName = freshSecond.filename().string();
    const fs::path other = dir / std::string(freshName.size(), 'x');
    if (change == kCutShort) text.resize(text.size() - 5);
    if (change == kNamesAnotherFile) {
      // The same length, so that only the name is wrong.
      text.replace(text.find(freshName), freshName.size(), other.filename().string());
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
    // A journal cut short is the writer's own and goes; a whole one that
    // names what its writer did not make is no journal of ours, and stays.
    EXPECT_EQ(fs::exists(journal), change == kNamesAnotherFile);
    if (change == kNamesAnotherFile) {
      EXPECT_EQ(tt::ReadFile(other), "new second");
    }
  }
}

// One file of a journal: its new file's identity, its target's and its new
// file's names as the journal gives them.
struct vJournalLine {
  struct stat fresh;
  std::string target;
  std::string freshName;
};

// A journal's text as the writer makes it.
std::string JournalText(const char* header, const std::vector<vJournalLine>& lines) {
  std::string text = std::string(header) + "\n" + std::to_string(lines.size()) + "\n";
  for (const vJournalLine& line : lines) {
    text += std::to_string(line.fresh.st_dev) + " " + std::to_string(line.fresh.st_ino) + "\n";
    text += std::to_string(line.target.size()) + "\n" + line.target + "\n";
    text += std::to_string(line.freshName.size()) + "\n" + line.freshName + "\n";
  }
  return text + "end\n";
}

constexpr const char* kHeader = "tessary files replaced together 2";

struct stat Identity(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A journal that another hand put in a project's folder is never followed,
// however well it is made: only a private file of the user running the
// program, naming by name alone files of its own folder that this user
// made, each of one link and of the identity recorded, over targets that
// are regular files. Nothing is renamed, removed or written.
TEST(RegularFile, AJournalThisProgramCouldNotHaveWrittenIsLeftAsItIs) {
  enum vPlant {
    kAsWritten,  // the control: followed
    kJournalALink,
    kJournalGroupWritable,
    kJournalOthersWritable,
    kJournalOfTwoNames,
    kAbsoluteTarget,
    kTargetThroughParent,
    kTargetInASubfolder,
    kTargetTheFolder,
    kTargetItsParent,
    kFreshInAnotherFolder,
    kWholePathsOfTheFirstVersion,
    kTargetALink,
    kTargetAFolder,
    kFreshOfTwoNames,
    kJournalOfAnotherUser,
    kFreshOfAnotherUser,
  };
  const bool root = ::geteuid() == 0;
  for (int plant = kAsWritten; plant <= kFreshOfAnotherUser; ++plant) {
    if (!root && (plant == kJournalOfAnotherUser || plant == kFreshOfAnotherUser)) continue;
    SCOPED_TRACE(plant);
    tt::ScratchDir dir;
    fs::create_directory(dir / "project");
    fs::create_directory(dir / "victim");
    fs::create_directory(dir / "project" / "sub");
    tt::WriteFile(dir / "victim" / "wall.jpg", "the person's own");
    tt::WriteFile(dir / "project" / "sub" / "wall.jpg", "the person's own");
    const vFilePair pair{dir / "project" / "wall.bmp", dir / "project" / "wall.jpg"};
    const auto [journal, fresh] = LeaveJournal(pair);
    const std::string freshName = fresh.filename().string();
    const struct stat identity = Identity(fresh);
    const auto plantText = [&](const std::string& target, const std::string& freshField,
                               const char* header = kHeader) {
      std::string text = tt::ReadFile(journal);
      text.replace(text.rfind("\n8\nwall.jpg\n"), 12, "\n" + std::to_string(target.size()) + "\n" + target + "\n");
      const std::string freshLine = std::to_string(freshName.size()) + "\n" + freshName + "\n";
      text.replace(text.rfind(freshLine), freshLine.size(),
                   std::to_string(freshField.size()) + "\n" + freshField + "\n");
      text.replace(0, std::string(kHeader).size(), header);
      tt::WriteFile(journal, text);
    };
    switch (plant) {
      case kAsWritten:
        break;
      case kJournalALink:
        fs::rename(journal, dir / "victim" / journal.filename());
        fs::create_symlink(dir / "victim" / journal.filename(), journal);
        break;
      case kJournalGroupWritable:
        fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
        break;
      case kJournalOthersWritable:
        fs::permissions(journal, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
        break;
      case kJournalOfTwoNames:
        fs::create_hard_link(journal, dir / "victim" / "journal");
        break;
      case kAbsoluteTarget:
        plantText((dir / "victim" / "wall.jpg").string(), freshName);
        break;
      case kTargetThroughParent:
        plantText("../victim/wall.jpg", freshName);
        break;
      case kTargetInASubfolder:
        plantText("sub/wall.jpg", freshName);
        break;
      case kTargetTheFolder:
        plantText(".", freshName);
        break;
      case kTargetItsParent:
        plantText("..", freshName);
        break;
      case kFreshInAnotherFolder:
        fs::rename(fresh, dir / "victim" / freshName);
        plantText("wall.jpg", "../victim/" + freshName);
        break;
      case kWholePathsOfTheFirstVersion:
        plantText(pair.second.string(), fresh.string(), "tessary files replaced together 1");
        break;
      case kTargetALink:
        fs::remove(pair.second);
        fs::create_symlink(dir / "victim" / "wall.jpg", pair.second);
        break;
      case kTargetAFolder:
        fs::remove(pair.second);
        fs::create_directory(pair.second);
        break;
      case kFreshOfTwoNames:
        fs::create_hard_link(fresh, dir / "victim" / "fresh");
        break;
      case kJournalOfAnotherUser:
        ASSERT_EQ(::chown(journal.c_str(), 65534, 65534), 0);
        break;
      case kFreshOfAnotherUser:
        ASSERT_EQ(::chown(fresh.c_str(), 65534, 65534), 0);
        break;
    }
    const std::vector<std::string> before = Entries(dir / "project");
    const std::vector<vInterruptedReplacement> found = FinishInterruptedReplacements(dir / "project");
    EXPECT_EQ(tt::ReadFile(dir / "victim" / "wall.jpg"), "the person's own");
    EXPECT_EQ(tt::ReadFile(dir / "project" / "sub" / "wall.jpg"), "the person's own");
    EXPECT_EQ(tt::ReadFile(pair.first), "new first");
    if (plant == kAsWritten) {
      ASSERT_EQ(found.size(), 1u);
      EXPECT_EQ(tt::ReadFile(pair.second), "new second");
      EXPECT_EQ(Entries(dir / "project"), (std::vector<std::string>{"sub", "wall.bmp", "wall.jpg"}));
      continue;
    }
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(Entries(dir / "project"), before);
    EXPECT_EQ(Identity(plant == kFreshInAnotherFolder ? dir / "victim" / freshName : fresh).st_ino, identity.st_ino);
    if (plant != kTargetALink && plant != kTargetAFolder) {
      EXPECT_EQ(tt::ReadFile(pair.second), "old second");
    }
  }
}

// Two users, where the machine has them: in a folder that everyone may
// write, with the sticky bit (as /tmp), another user cannot replace this
// user's file, and cannot have the program do it either by planting a
// journal and new files that are whole and true to their identities.
TEST(RegularFile, AJournalAnotherUserPlantedInAStickyFolderReplacesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  tt::ScratchDir dir;
  const fs::path sticky = dir / "shared";
  fs::create_directory(sticky);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  tt::WriteFile(sticky / "report.txt", "root's own");
  tt::WriteFile(sticky / "notes.txt", "root's own");
  const pid_t ended = tt::EndedProcessId();
  const std::string writer = std::to_string(ended);
  const tt::ChildEnd planted = tt::RunInChildProcess([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 3;
    std::vector<vJournalLine> lines;
    int k = 0;
    for (const char* target : {"report.txt", "notes.txt"}) {
      const std::string freshName = std::string(target) + ".new-" + writer + "-" + std::to_string(++k);
      tt::WriteFile(sticky / freshName, "planted");
      lines.push_back({Identity(sticky / freshName), target, freshName});
    }
    const fs::path journal = sticky / (".tessary-pair-" + writer + "-1");
    tt::WriteFile(journal, JournalText(kHeader, lines));
    return ::chmod(journal.c_str(), 0600) == 0 ? 0 : 4;
  });
  ASSERT_EQ(planted.code, 0);
  EXPECT_TRUE(FinishInterruptedReplacements(sticky).empty());
  EXPECT_EQ(tt::ReadFile(sticky / "report.txt"), "root's own");
  EXPECT_EQ(tt::ReadFile(sticky / "notes.txt"), "root's own");
  EXPECT_EQ(Entries(sticky).size(), 5u);
  // A write of root's beside them leaves the other user's files alone too.
  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(sticky / "report.txt", "root's new", failure)) << failure.reason;
  EXPECT_EQ(tt::ReadFile(sticky / "notes.txt"), "root's own");
  EXPECT_EQ(Entries(sticky).size(), 5u);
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
  // A file of another name given a leftover's name too is someone's.
  tt::WriteFile(dir / "kept.txt", "the person's own");
  fs::create_hard_link(dir / "kept.txt", dir / ("lens.dat.new-" + ended + "-6"));

  vFileFailure failure;
  ASSERT_TRUE(ReplaceFileContents(dir / "lens.dat", "new", failure)) << failure.reason;
  std::vector<std::string> expected = kept;
  expected.push_back("lens.dat");
  expected.push_back("lens.dat.new-" + ended + "-4");  // a link is never ours
  expected.push_back("kept.txt");
  expected.push_back("lens.dat.new-" + ended + "-6");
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
