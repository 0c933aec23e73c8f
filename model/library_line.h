#pragma once
// Reading the record lines of the library text files (camera.dat, lens.dat,
// material.dat), and the files themselves:
// a cursor over one line's blank-separated numbers and length-prefixed
// names, and the walk over a whole file that reports a bad line and goes on
// with the next one, so that one damaged record never costs the others.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/number_text.h"

// A field of a library line that is missing, malformed or out of range; the
// message names the field.
class vLibraryLineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What no text field of a library line can hold: the file keeps one record
// a line, so a line break or a carriage return would cut a name in two (or
// be taken for the line's end), and a NUL makes the file no text file. Any
// other character is held, blanks included, as each name goes with its
// length. Empty when `text` can be held, else the first such character in
// words ("a line break").
std::string LibraryTextFault(std::string_view text);
// Makes each run of those characters in `text` one blank; true when that
// changed it.
bool CleanLibraryText(std::string& text);
// `text` for a message, with those characters shown as \n, \r and \0.
std::string PrintableLibraryText(std::string_view text);

// The kinds of record a project file names one another by: each kind is a
// space of names of its own.
enum class vLibraryNameKind { kLens, kCamera, kMaterial };

// Collects, while it lives, what CleanLibraryName cleaned: a project read
// tells the person of the names it had to change. It also keeps each record
// of the file apart from the others: a name cleaned into one that another
// record holds is given a number, and the file's references by that name
// follow the record they meant (CleanedRecordName).
class vCleanedLibraryNames {
 public:
  vCleanedLibraryNames();
  ~vCleanedLibraryNames();
  vCleanedLibraryNames(const vCleanedLibraryNames&) = delete;
  vCleanedLibraryNames& operator=(const vCleanedLibraryNames&) = delete;
  // The names of the file's records of `kind`, as the file has them; given
  // before any of them is cleaned, as a record may meet one that comes
  // later in the file.
  void HoldFileNames(vLibraryNameKind kind, const std::vector<std::string>& names);
  // How many of the changed names were numbered.
  std::size_t NumberedCount() const { return numbered_.size(); }
  // One line a changed name, the numbered ones first: `what` "<old>" is now
  // "<new>", and for a numbered one the name it would have met.
  std::vector<std::string> Take();

 private:
  struct Names {
    // The names the file gives its records and those given to cleaned ones
    // (a name that needed cleaning is never a cleaned one, so it keeps no
    // cleaned name out).
    std::unordered_set<std::string> held;
    // Each name the read cleaned, by the name the file gave it: both held,
    // as thousands of cleaned names would otherwise each be kept three times.
    std::unordered_map<std::string_view, std::string_view> given;
    // By cleaned name, the first of its numbers (1 the name itself, then
    // " (2)", ...) that may not be held yet: every one before it is held for
    // good, so no later record tries them again, and thousands of names that
    // clean alike are numbered in linear time.
    std::unordered_map<std::string, int> firstFree;
  };
  friend void CleanLibraryName(std::string& name, vLibraryNameKind kind, const std::string& what,
                               const std::function<bool(const std::string&)>& meetsOther);
  friend std::string CleanedRecordName(vLibraryNameKind kind, std::string name);
  Names& Of(vLibraryNameKind kind) { return names_[static_cast<std::size_t>(kind)]; }

  vCleanedLibraryNames* outer_;
  std::array<Names, 3> names_;
  std::vector<std::string> notes_;
  std::vector<std::string> numbered_;
};

// A name that comes from outside (a project file) into a record the
// library files keep: cleaned as CleanLibraryText does, and the change
// noted with `what` ("the lens", "the material", ...) where a
// vCleanedLibraryNames is collecting. There, a cleaned name must not meet a
// name of another record of its kind: one the file holds, one given to
// another cleaned name, or one of the library's for which `meetsOther` is
// true (a library record that is not this one); it then takes the first
// free of " (2)", " (3)", ... after it. Records the file gave one name keep
// one name.
void CleanLibraryName(std::string& name, vLibraryNameKind kind, const std::string& what,
                      const std::function<bool(const std::string&)>& meetsOther = nullptr);
// The name of the record that a reference of the project file being read
// names `name`: what CleanLibraryName made of the record's name, else `name`
// cleaned.
std::string CleanedRecordName(vLibraryNameKind kind, std::string name);

class vLibraryLine {
 public:
  explicit vLibraryLine(std::string_view text) : text_(text) {}

  bool IsBlank() const;
  // The whole line, as the file holds it.
  std::string_view Text() const { return text_; }
  // Whole numbers of the record; a real, a blank field or a value outside
  // the field's width is an error.
  int32_t ReadInt(const char* what);
  int16_t ReadShort(const char* what);
  // A count of entries the record has room for: 0 to `limit`.
  int32_t ReadCount(int32_t limit, const char* what);
  // A finite real in the classic C form.
  double ReadReal(const char* what);
  // The name that follows its length: the one separating character is
  // skipped and exactly `length` characters are taken, blanks included.
  std::string ReadName(int32_t length, const char* what);
  // Nothing but blanks may follow the last field.
  void ExpectEnd() const;

 private:
  std::string_view NextField(const char* what);

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Reads the records of a library file line by line. Blank lines are passed
// over; every other line goes to `readRecord` after its tag. A line that
// fails, or whose tag is another number, is reported as "<file> line <n>:
// <why>" to the log and to `problems`, and the walk goes on with the next
// line. `readRecord` returns false for a record it read but did not take. The
// lines that were rejected or not taken are handed back in `leftovers` so
// that a writer can keep them.
void ReadLibraryRecords(std::istream& in, int32_t tag, const std::string& fileLabel,
                        const std::function<bool(vLibraryLine&)>& readRecord,
                        std::vector<std::string>* problems, std::vector<std::string>* leftovers);

// The whole text of a library file, read before the library is touched, so
// that a file that cannot be read (missing, a folder, unreadable, too large)
// leaves the library as it was. False when it cannot be read, with "<path>:
// <reason>" reported to the log and to `problems`. A file that is there but
// could not be read is kept from WriteLibraryFile until a later read of it
// succeeds: the library holds none of its records, and writing the library
// over it would lose them all.
bool ReadLibraryFile(const std::string& path, std::string& text, std::vector<std::string>* problems);
// Why a library save leaves `path` alone (it could not be read whole), or
// empty when it may be written.
std::string WhyLibraryFileIsKept(const std::string& path);

// How long a save waits for another program's save of the same library to
// end: the largest library the reader takes is written in a few seconds.
inline constexpr std::chrono::milliseconds kLibraryLockWait{15000};
// The wait the library saves use: kLibraryLockWait unless a test set
// another, so that its lock held by another process costs no 15 seconds.
std::chrono::milliseconds LibraryLockWait();
void SetLibraryLockWait(std::chrono::milliseconds wait);

// A record as the library writes it now: its name and its line (without the
// line end).
struct vLibraryRecordText {
  std::string name;
  std::string line;
};

// Reads a record line after its tag and gives the record's name; raises
// vLibraryLineError where the library's reader would not take the line.
using vLibraryRecordName = std::function<std::string(vLibraryLine&)>;

// What the library file held for each record of the library when the
// library last read or wrote it, and the line the library wrote for it then:
// a save tells by it the changes made here from those that another running
// program saved into the file in the meantime.
class vLibraryFileSync {
 public:
  // Forgets the file: every record the library holds counts as added here.
  void Clear();
  // A read of `path` begins; NoteRead follows for each record it takes.
  void StartRead(const std::string& path);
  void NoteRead(const std::string& name, std::string_view fileLine, std::string ourLine);

  // What a save has still to write: the names of `records` (the library
  // now) changed or added here since the last read or write, and the names
  // deleted here since.
  struct Pending {
    std::vector<std::string> changed;
    std::vector<std::string> deleted;
  };
  Pending PendingChanges(const std::vector<vLibraryRecordText>& records) const;

  struct Synced {
    std::optional<std::string> fileLine;  // none: another program deleted it
    std::string ourLine;
  };
  using Records = std::unordered_map<std::string, Synced>;

 private:
  friend bool WriteLibraryRecords(const std::string& path, int32_t tag, const vLibraryRecordName& nameOf,
                                  const std::vector<vLibraryRecordText>& records,
                                  const std::vector<std::string>& kept, vLibraryFileSync& sync,
                                  std::string& reason, std::chrono::milliseconds lockWait);
  std::string fileKey_;
  Records records_;
};

// Replaces the library file by a complete new one written beside it (with
// the old file's permissions, through a symbolic link to its target): the
// library's records, merged by name with what the file holds now, then the
// lines the last read kept. Another program may have saved the same file
// since this library read it, so for each name:
// - a record changed, added or deleted here is written as it is here;
// - a record left alone here takes the file's version: another program's
//   edit, or its deletion, holds;
// - a record the file holds that this library never held was added by
//   another program and is kept, after the library's;
// - where both changed one name, this library's record comes first and the
//   other version stays after it as a second record of the name, which the
//   reader passes over (the first is kept) and a save keeps.
// Lines of the file no record takes (damaged, of another kind, a name's
// second record) are kept. A file that is missing takes the library whole.
// The read, the merge and the replace happen under the file's lock
// (vFileLock), waited for up to `lockWait`, so that two programs saving at
// once both keep their records. Every record's line is read back first as
// the library's reader reads it: a record it would not take again (a line
// break in a name, a number that is not one) is not written. False with the
// reason when the file cannot or may not be written, when it is there but
// cannot be read whole, when another program keeps it locked past the wait,
// or when a record would not read back: the old file is then as it was.
bool WriteLibraryRecords(const std::string& path, int32_t tag, const vLibraryRecordName& nameOf,
                         const std::vector<vLibraryRecordText>& records,
                         const std::vector<std::string>& kept, vLibraryFileSync& sync,
                         std::string& reason, std::chrono::milliseconds lockWait = kLibraryLockWait);

// The library file lines of records, without their ends, from one stream: a
// stream made for each of 10^5 records would take most of a save.
template <typename Record>
class vRecordLineWriter {
 public:
  vRecordLineWriter() { UseClassicNumbers(out_); }
  std::string operator()(const Record& record) {
    out_.str(std::string());
    record.WriteText(out_);
    std::string line = out_.str();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

 private:
  std::ostringstream out_;
};
