#include "model/library_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_lock.h"
#include "platform/number_text.h"
#include "platform/regular_file.h"
#include "testing/test_support.h"

namespace library_line_test {

namespace {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

constexpr int32_t kTag = 9;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string LineOf(const std::string& name, int32_t value) {
  return std::to_string(kTag) + " " + std::to_string(name.size()) + " " + name + " " + std::to_string(value);
}

std::pair<std::string, int32_t> ReadRecord(vLibraryLine& line) {
  std::string name = line.ReadName(line.ReadInt("name length"), "name");
  const int32_t value = line.ReadInt("value");
  line.ExpectEnd();
  return {std::move(name), value};
}

// One running program's library of "9 <length> <name> <value>" records, kept
// between its read and its saves as the lens and material libraries keep
// theirs.
class Library {
 public:
  explicit Library(fs::path file) : file_(std::move(file)) {}

  void Read() {
    std::string text;
    ASSERT_TRUE(ReadLibraryFile(file_.string(), text, nullptr));
    records_.clear();
    kept_.clear();
    sync_.StartRead(file_.string());
    std::istringstream in(text);
    ReadLibraryRecords(
        in, kTag, "test.dat",
        [this](vLibraryLine& line) {
          auto [name, value] = ReadRecord(line);
          if (Find(name) != records_.end()) return false;
          sync_.NoteRead(name, line.Text(), LineOf(name, value));
          records_.emplace_back(std::move(name), value);
          return true;
        },
        nullptr, &kept_);
  }

  void Set(const std::string& name, int32_t value) {
    if (auto found = Find(name); found != records_.end()) {
      found->second = value;
    } else {
      records_.emplace_back(name, value);
    }
  }

  void Remove(const std::string& name) { records_.erase(Find(name)); }

  void Save() {
    std::vector<vLibraryRecordText> records;
    for (const auto& [name, value] : records_) records.push_back({name, LineOf(name, value)});
    std::string reason;
    ASSERT_TRUE(WriteLibraryRecords(
        file_.string(), kTag, [](vLibraryLine& line) { return ReadRecord(line).first; }, records, kept_,
        sync_, reason))
        << reason;
  }

 private:
  std::vector<std::pair<std::string, int32_t>>::iterator Find(const std::string& name) {
    auto found = records_.begin();
    while (found != records_.end() && found->first != name) ++found;
    return found;
  }

  fs::path file_;
  std::vector<std::pair<std::string, int32_t>> records_;
  std::vector<std::string> kept_;
  vLibraryFileSync sync_;
};

struct Step {
  char side;  // 'A' or 'B'
  enum Op { kSet, kRemove, kSave, kDeleteFile } op;
  const char* name = "";
  int32_t value = 0;
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  std::vector<std::string> file;  // the lines the file ends with
};

// Two programs read one file and change and save their libraries in turn:
// what each did survives the other's saves.
TEST(LibraryFileMerge, TwoProgramsSavingOneFileKeepEachOthersWork) {
  const std::string broken = "9 broken";  // a line neither reader takes
  const std::string old1 = LineOf("Old", 1);
  const std::string also2 = LineOf("Also", 2);
  using S = Step;
  const Case cases[] = {
      {"nothing else saved: the library as it is",
       {{'A', S::kSet, "Z", 1}, {'A', S::kSave}},
       {old1, also2, LineOf("Z", 1), broken}},
      {"both add",
       {{'B', S::kSet, "FromB", 5}, {'B', S::kSave}, {'A', S::kSet, "FromA", 6}, {'A', S::kSave}},
       {old1, also2, LineOf("FromA", 6), LineOf("FromB", 5), broken}},
      {"A deletes, B adds",
       {{'A', S::kRemove, "Old"}, {'B', S::kSet, "X", 3}, {'B', S::kSave}, {'A', S::kSave}},
       {also2, LineOf("X", 3), broken}},
      {"B edits what A left alone",
       {{'B', S::kSet, "Old", 7}, {'B', S::kSave}, {'A', S::kSet, "Z", 1}, {'A', S::kSave}},
       {LineOf("Old", 7), also2, LineOf("Z", 1), broken}},
      {"B deletes what A left alone",
       {{'B', S::kRemove, "Also"}, {'B', S::kSave}, {'A', S::kSet, "Z", 1}, {'A', S::kSave}},
       {old1, LineOf("Z", 1), broken}},
      {"A edits what B deletes",
       {{'A', S::kSet, "Also", 9}, {'B', S::kRemove, "Also"}, {'B', S::kSave}, {'A', S::kSave}},
       {old1, LineOf("Also", 9), broken}},
      {"A deletes what B edits",
       {{'A', S::kRemove, "Also"}, {'B', S::kSet, "Also", 8}, {'B', S::kSave}, {'A', S::kSave}},
       {old1, broken}},
      {"both edit one record: A's first, B's kept after it",
       {{'A', S::kSet, "Old", 3}, {'B', S::kSet, "Old", 4}, {'B', S::kSave}, {'A', S::kSave}},
       {LineOf("Old", 3), also2, LineOf("Old", 4), broken}},
      {"both add one name: A's first, B's kept after it",
       {{'A', S::kSet, "N", 1}, {'B', S::kSet, "N", 2}, {'B', S::kSave}, {'A', S::kSave}},
       {old1, also2, LineOf("N", 1), LineOf("N", 2), broken}},
      {"both add the same record",
       {{'A', S::kSet, "N", 1}, {'B', S::kSet, "N", 1}, {'B', S::kSave}, {'A', S::kSave}},
       {old1, also2, LineOf("N", 1), broken}},
      {"saves in turn: neither brings back what the other deleted or undoes its edit",
       {{'B', S::kSet, "X", 1},
        {'B', S::kSave},
        {'A', S::kSet, "Y", 2},
        {'A', S::kSave},
        {'B', S::kRemove, "Old"},
        {'B', S::kSave},
        {'A', S::kSave},
        {'B', S::kSet, "Also", 5},
        {'B', S::kSave},
        {'A', S::kSave}},
       {LineOf("Also", 5), LineOf("Y", 2), LineOf("X", 1), broken}},
      {"the file deleted meanwhile takes the library whole",
       {{'A', S::kSet, "Z", 1}, {'B', S::kDeleteFile}, {'A', S::kSave}},
       {old1, also2, LineOf("Z", 1), broken}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tt::ScratchDir dir;
    const fs::path file = dir / "test.dat";
    tt::WriteFile(file, old1 + "\n" + also2 + "\n" + broken + "\n");
    Library a(file);
    Library b(file);
    a.Read();
    b.Read();
    for (const Step& step : c.steps) {
      Library& side = step.side == 'A' ? a : b;
      switch (step.op) {
        case Step::kSet:
          side.Set(step.name, step.value);
          break;
        case Step::kRemove:
          side.Remove(step.name);
          break;
        case Step::kSave:
          side.Save();
          break;
        case Step::kDeleteFile:
          fs::remove(file);
          break;
      }
    }
    std::string expected;
    for (const std::string& line : c.file) expected += line + "\n";
    EXPECT_EQ(tt::ReadFile(file), expected);
  }
}

// The file is read before it is written over: one that is there but cannot
// be read whole is left alone, with the reason.
TEST(LibraryFileMerge, AFileThatCannotBeReadAtTheSaveIsLeftAsItIs) {
  tt::ScratchDir dir;
  const fs::path file = dir / "test.dat";
  tt::WriteFile(file, LineOf("Old", 1) + "\n");
  vLibraryFileSync sync;
  const auto nameOf = [](vLibraryLine& line) { return ReadRecord(line).first; };
  fs::resize_file(file, (std::uintmax_t{64} << 20) + 1);
  std::string reason;
  EXPECT_FALSE(
      WriteLibraryRecords(file.string(), kTag, nameOf, {{"New", LineOf("New", 2)}}, {}, sync, reason));
  EXPECT_EQ(reason.rfind("it could not be read (it is too large", 0), 0u) << reason;
  EXPECT_EQ(fs::file_size(file), (std::uintmax_t{64} << 20) + 1);
}

// Two programs that press Yes at the same moment: each save reads the file,
// merges and replaces it while the other does the same. Both records are in
// the file every time.
TEST(LibraryFileMerge, TwoProgramsSavingAtOnceBothKeepTheirRecords) {
  constexpr int kRounds = 30;
  // A library large enough that a save takes a few milliseconds: without
  // the lock, the two saves overlap in most rounds.
  constexpr int kRecords = 3000;
  std::string base;
  for (int i = 0; i < kRecords; ++i) base += LineOf("Lens " + std::to_string(i), i) + "\n";
  tt::ScratchDir dir;
  const fs::path file = dir / "test.dat";
  int lost = 0;
  for (int round = 0; round < kRounds; ++round) {
    tt::WriteFile(file, base);
    Library a(file);
    Library b(file);
    a.Read();
    b.Read();
    a.Set("From A", round);
    b.Set("From B", round);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int side = 0; side < 2; ++side) {
      children[side] = ::fork();
      ASSERT_GE(children[side], 0);
      if (children[side] == 0) {
        ::close(go[1]);
        char byte = 0;
        // Both wait for the same byte stream to close, then save at once.
        while (::read(go[0], &byte, 1) > 0) {
        }
        (side == 0 ? a : b).Save();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
    const std::string text = tt::ReadFile(file);
    const bool both = text.find(LineOf("From A", round) + "\n") != std::string::npos &&
                      text.find(LineOf("From B", round) + "\n") != std::string::npos;
    if (!both) ++lost;
    EXPECT_EQ(text.size(), base.size() + LineOf("From A", round).size() + LineOf("From B", round).size() + 2)
        << "round " << round;
  }
  EXPECT_EQ(lost, 0) << "of " << kRounds << " rounds";
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"test.dat"});
}

// While another program saves, a save waits; past its wait it gives up
// with the reason and leaves the file as it was.
TEST(LibraryFileMerge, ASaveWaitsForAnotherAndGivesUpWithTheReason) {
  tt::ScratchDir dir;
  const fs::path file = dir / "test.dat";
  tt::WriteFile(file, LineOf("Old", 1) + "\n");
  vFileLock other;
  vFileFailure failure;
  ASSERT_TRUE(other.Acquire(file, std::chrono::milliseconds(0), failure)) << failure.reason;
  vLibraryFileSync sync;
  const auto nameOf = [](vLibraryLine& line) { return ReadRecord(line).first; };
  std::string reason;
  EXPECT_FALSE(WriteLibraryRecords(file.string(), kTag, nameOf, {{"New", LineOf("New", 2)}}, {}, sync, reason,
                                   std::chrono::milliseconds(50)));
  EXPECT_EQ(reason.rfind("another program was saving it", 0), 0u) << reason;
  EXPECT_EQ(tt::ReadFile(file), LineOf("Old", 1) + "\n");
  other.Release();
  ASSERT_TRUE(WriteLibraryRecords(file.string(), kTag, nameOf, {{"New", LineOf("New", 2)}}, {}, sync, reason,
                                  std::chrono::milliseconds(50)))
      << reason;
  EXPECT_EQ(tt::ReadFile(file), LineOf("New", 2) + "\n" + LineOf("Old", 1) + "\n");
}

TEST(LibraryText, WhatALineCannotHoldIsNamedCleanedAndShown) {
  struct Case {
    std::string text;
    std::string fault;
    std::string cleaned;
    std::string shown;
  };
  const Case cases[] = {
      {"Glass pane", "", "Glass pane", "Glass pane"},
      {" \tblanks kept\v ", "", " \tblanks kept\v ", " \tblanks kept\v "},
      {"Glass\nPane", "a line break", "Glass Pane", "Glass\\nPane"},
      {"Glass\r\nPane\n", "a carriage return", "Glass Pane ", "Glass\\r\\nPane\\n"},
      {std::string("Nul\0here", 8), "a NUL character", "Nul here", "Nul\\0here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(LibraryTextFault(c.text), c.fault);
    std::string cleaned = c.text;
    EXPECT_EQ(CleanLibraryText(cleaned), !c.fault.empty());
    EXPECT_EQ(cleaned, c.cleaned);
    EXPECT_EQ(PrintableLibraryText(c.text), c.shown);
  }
}

// Names of one file that clean alike are numbered apart from one another,
// from the file's own names and from the library's names of other records,
// each taking the first number that is free for it.
TEST(LibraryText, NamesCleanedAlikeTakeTheFirstNumberFreeForEach) {
  struct Record {
    std::string name;
    std::vector<std::string> libraryOthers;  // the library's names of another record than this
  };
  struct Case {
    const char* what;
    std::vector<Record> records;  // in file order, all cleaned
    std::vector<std::string> fileNames;  // the other names the file gives
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"alike names in order", {{"A\nB", {}}, {"A\rB", {}}, {"A\r\nB", {}}, {"A\n\rB", {}}}, {},
       {"A B", "A B (2)", "A B (3)", "A B (4)"}},
      {"past the file's own numbered names",
       {{"A\nB", {}}, {"A\rB", {}}, {"A\r\nB", {}}},
       {"A B", "A B (2)", "A B (4)"},
       {"A B (3)", "A B (5)", "A B (6)"}},
      {"a library name of another record passes over a number for that record only",
       {{"A\nB", {}}, {"A\rB", {"A B (2)"}}, {"A\r\nB", {}}},
       {},
       {"A B", "A B (3)", "A B (2)"}},
      {"one name twice in the file is one record", {{"A\nB", {}}, {"A\rB", {}}, {"A\nB", {}}}, {},
       {"A B", "A B (2)", "A B"}},
      {"a name numbered already cleans on its own", {{"A\nB (2)", {}}, {"A\nB", {}}, {"A\rB", {}}}, {},
       {"A B (2)", "A B", "A B (3)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vCleanedLibraryNames cleaned;
    std::vector<std::string> fileNames = c.fileNames;
    for (const Record& record : c.records) fileNames.push_back(record.name);
    cleaned.HoldFileNames(vLibraryNameKind::kMaterial, fileNames);
    std::vector<std::string> given;
    for (const Record& record : c.records) {
      std::string name = record.name;
      CleanLibraryName(name, vLibraryNameKind::kMaterial, "the material", [&record](const std::string& candidate) {
        return std::find(record.libraryOthers.begin(), record.libraryOthers.end(), candidate) !=
               record.libraryOthers.end();
      });
      given.push_back(name);
      // What the file's other records call it follows it.
      EXPECT_EQ(CleanedRecordName(vLibraryNameKind::kMaterial, record.name), name);
    }
    EXPECT_EQ(given, c.expected);
    // Another kind of record is another space of names.
    EXPECT_EQ(CleanedRecordName(vLibraryNameKind::kLens, "A\rB"), "A B");
  }
}

// No record is written that its reader would not take back as it is: the
// save is refused with the record's name and why, and the file is as it was.
TEST(LibraryFileMerge, ARecordThatWouldNotReadBackIsNotWritten) {
  struct Case {
    std::string name;
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"Glass\nPane", LineOf("Glass\nPane", 1), "the record named \"Glass\\nPane\" would not read back (its line "
                                                 "would hold a line break)"},
      {"Cr\r", "9 3 Cr\r", "the record named \"Cr\\r\" would not read back (the name is shorter than its "
                             "length 3)"},
      {"Short", "9 7 Short 1", "the record named \"Short\" would not read back (the value is missing)"},
      {"Other", "8 5 Other 1", "the record named \"Other\" would not read back (its line is of another kind)"},
      {"Renamed", LineOf("Named", 1), "the record named \"Renamed\" would not read back (its name would read "
                                      "back as \"Named\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    tt::ScratchDir dir;
    const fs::path file = dir / "test.dat";
    tt::WriteFile(file, LineOf("Old", 1) + "\n");
    vLibraryFileSync sync;
    const auto nameOf = [](vLibraryLine& line) { return ReadRecord(line).first; };
    std::string reason;
    EXPECT_FALSE(WriteLibraryRecords(file.string(), kTag, nameOf, {{"Good", LineOf("Good", 2)}, {c.name, c.line}},
                                     {}, sync, reason));
    EXPECT_EQ(reason, c.why + ", so nothing was written: change it and save again");
    EXPECT_EQ(tt::ReadFile(file), LineOf("Old", 1) + "\n");
  }
  // What the reader takes goes out again: a carriage return or a NUL inside
  // a name that the file already held.
  tt::ScratchDir dir;
  const fs::path file = dir / "test.dat";
  const std::string held = LineOf("In\rside", 1) + "\n" + LineOf(std::string("N\0l", 3), 2) + "\n";
  tt::WriteFile(file, held);
  Library library(file);
  library.Read();
  library.Set(std::string("N\0l", 3), 3);
  library.Save();
  EXPECT_EQ(tt::ReadFile(file), LineOf("In\rside", 1) + "\n" + LineOf(std::string("N\0l", 3), 3) + "\n");
}

}  // namespace

}  // namespace library_line_test
