#include "model/library_line.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "platform/file_lock.h"
#include "platform/log_stream.h"
#include "platform/number_text.h"
#include "platform/printable_path.h"
#include "platform/regular_file.h"

namespace {

// A library of thousands of entries takes a few hundred kilobytes; a file
// far beyond that is no library and is not read.
constexpr std::uintmax_t kLargestLibraryFile = std::uintmax_t{64} << 20;

// The library files that were there but could not be read, by the file
// their paths name, with why.
std::map<std::string, std::string>& UnreadLibraryFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

// One spelling for every path of a file, through its links.
std::string FileKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
  return error ? path : key.string();
}

std::string KeptBecause(const std::string& why) {
  return "it could not be read (" + why + "), so it is left as it is: saving over it would lose its records";
}

// The lines of a library file, and the first record of each name among
// them as the library's reader takes it.
struct FileRecords {
  std::vector<std::string> lines;
  std::vector<std::optional<std::string>> names;  // the name where the line is that record
  std::unordered_map<std::string, std::size_t> byName;
};

FileRecords SplitRecords(const std::string& text, int32_t tag, const vLibraryRecordName& nameOf) {
  FileRecords file;
  std::istringstream in(text);
  std::string line;
  while (ReadTextLine(in, line)) {
    vLibraryLine cursor(line);
    if (cursor.IsBlank()) continue;
    std::optional<std::string> name;
    try {
      if (cursor.ReadInt("record tag") == tag) name = nameOf(cursor);
    } catch (const vLibraryLineError&) {
      // Not a record the library takes: a line to keep as it is.
    }
    if (name && !file.byName.emplace(*name, file.lines.size()).second) name.reset();
    file.names.push_back(std::move(name));
    file.lines.push_back(std::move(line));
  }
  return file;
}

// The lines to write (pointing into the records, the file and the kept
// lines): the library's records merged with the file's (see
// WriteLibraryRecords), and in `now` what the file will hold for each.
std::vector<const std::string*> MergeRecords(const FileRecords& file, const vLibraryFileSync::Records& synced,
                                      const std::vector<vLibraryRecordText>& records,
                                      const std::vector<std::string>& kept, vLibraryFileSync::Records& now) {
  std::vector<const std::string*> out;
  out.reserve(records.size() + file.lines.size() + kept.size());
  // The file's lines that the records below took care of.
  std::vector<bool> settled(file.lines.size(), false);
  std::unordered_set<std::string> held;
  for (const vLibraryRecordText& record : records) {
    if (!held.insert(record.name).second) {
      out.push_back(&record.line);  // a name held twice: the second as it is
      continue;
    }
    const auto before = synced.find(record.name);
    const auto found = file.byName.find(record.name);
    const std::size_t at = found == file.byName.end() ? file.lines.size() : found->second;
    const std::string* theirs = at < file.lines.size() ? &file.lines[at] : nullptr;
    vLibraryFileSync::Synced& state = now[record.name];
    state.ourLine = record.line;
    if (before != synced.end() && before->second.ourLine == record.line) {
      // Left alone here: the file's version holds, whatever another
      // program made of it.
      if (theirs) {
        out.push_back(theirs);
        settled[at] = true;
        state.fileLine = *theirs;
      }
      continue;
    }
    out.push_back(&record.line);
    state.fileLine = record.line;
    // A version of the other program's own stays after this one.
    if (theirs) {
      const bool unchangedThere = before != synced.end() && before->second.fileLine == *theirs;
      if (unchangedThere || *theirs == record.line) settled[at] = true;
    }
  }
  // Records of names not held here: added by another program, or deleted
  // here since the file was read.
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    if (settled[i] || !file.names[i] || held.contains(*file.names[i])) continue;
    settled[i] = true;
    const auto before = synced.find(*file.names[i]);
    if (before == synced.end() || !before->second.fileLine) out.push_back(&file.lines[i]);
  }
  std::unordered_map<std::string, int> inFile;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    ++inFile[file.lines[i]];
    if (!settled[i]) out.push_back(&file.lines[i]);
  }
  // The lines the last read kept that the file no longer holds.
  for (const std::string& line : kept) {
    if (auto found = inFile.find(line); found != inFile.end() && found->second > 0) {
      --found->second;
      continue;
    }
    out.push_back(&line);
  }
  return out;
}

// The characters no text field of a library line can hold, with their
// names and how a message shows them.
struct Unholdable {
  char c;
  const char* words;
  std::string_view shown;
};
constexpr Unholdable kUnholdable[] = {
    {'\n', "a line break", "\\n"},
    {'\r', "a carriage return", "\\r"},
    {'\0', "a NUL character", "\\0"},
};

// Asked of every character of every name a project file gives.
bool IsUnholdable(char c) { return c == '\n' || c == '\r' || c == '\0'; }

const Unholdable* UnholdableChar(char c) {
  for (const Unholdable& u : kUnholdable) {
    if (u.c == c) return &u;
  }
  return nullptr;
}

// `text` as PrintableLibraryText shows it, after `out`.
void AppendPrintable(std::string& out, std::string_view text) {
  for (char c : text) {
    if (IsUnholdable(c)) {
      out += UnholdableChar(c)->shown;
    } else {
      out.push_back(c);
    }
  }
}

// The collector CleanLibraryName reports to, while one lives.
vCleanedLibraryNames* g_cleanedNames = nullptr;

// Why `record` would not come back from the file as it is, or empty: its
// line is judged as the library's reader will see it, cut at a line break
// and without a carriage return at its end. (A carriage return or a NUL
// inside a line reads back; the dialogs keep them out of new names, but a
// record the file already held with one is written again as it was.)
std::string WhyRecordWouldNotReadBack(const vLibraryRecordText& record, int32_t tag,
                                      const vLibraryRecordName& nameOf) {
  if (record.line.find('\n') != std::string::npos) return "its line would hold a line break";
  std::string_view seen = record.line;
  if (!seen.empty() && seen.back() == '\r') seen.remove_suffix(1);
  try {
    vLibraryLine line(seen);
    if (line.ReadInt("record tag") != tag) return "its line is of another kind";
    const std::string name = nameOf(line);
    if (name != record.name) return "its name would read back as \"" + PrintableLibraryText(name) + "\"";
  } catch (const vLibraryLineError& error) {
    return error.what();
  }
  return std::string();
}

bool IsBlankChar(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

long long ParseWhole(std::string_view field, const char* what, long long low, long long high) {
  const std::optional<long long> value = ParseInteger(field);
  if (!value) throw vLibraryLineError(std::string("the ") + what + " " + Quoted(field) + " is not a whole number");
  if (*value < low || *value > high) {
    throw vLibraryLineError(std::string("the ") + what + " " + Quoted(field) + " is out of range");
  }
  return *value;
}

}  // namespace

std::string LibraryTextFault(std::string_view text) {
  for (char c : text) {
    if (IsUnholdable(c)) return UnholdableChar(c)->words;
  }
  return std::string();
}

bool CleanLibraryText(std::string& text) {
  const auto first = std::find_if(text.begin(), text.end(), IsUnholdable);
  if (first == text.end()) return false;
  // In place: each run of them becomes one blank, so the text only shrinks.
  auto out = first;
  for (auto in = first; in != text.end();) {
    if (!IsUnholdable(*in)) {
      *out++ = *in++;
      continue;
    }
    while (in != text.end() && IsUnholdable(*in)) ++in;
    *out++ = ' ';
  }
  text.erase(out, text.end());
  return true;
}

std::string PrintableLibraryText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 8);
  AppendPrintable(shown, text);
  return shown;
}

vCleanedLibraryNames::vCleanedLibraryNames() : outer_(g_cleanedNames) { g_cleanedNames = this; }

vCleanedLibraryNames::~vCleanedLibraryNames() { g_cleanedNames = outer_; }

void vCleanedLibraryNames::HoldFileNames(vLibraryNameKind kind, const std::vector<std::string>& names) {
  // Room for the file's names and as many given ones, so that the tables
  // never grow while thousands of names are cleaned.
  Names& of = Of(kind);
  of.held.reserve(of.held.size() + 2 * names.size());
  of.given.reserve(of.given.size() + names.size());
  of.held.insert(names.begin(), names.end());
}

std::vector<std::string> vCleanedLibraryNames::Take() {
  std::vector<std::string> all = std::move(numbered_);
  numbered_.clear();
  all.insert(all.end(), notes_.begin(), notes_.end());
  notes_.clear();
  return all;
}

void CleanLibraryName(std::string& name, vLibraryNameKind kind, const std::string& what,
                      const std::function<bool(const std::string&)>& meetsOther) {
  if (LibraryTextFault(name).empty()) return;
  if (!g_cleanedNames) {
    CleanLibraryText(name);
    return;
  }
  vCleanedLibraryNames::Names& names = g_cleanedNames->Of(kind);
  // The name as the file gives it, kept among the held names (where it
  // keeps no cleaned name out) rather than copied: a file may give
  // thousands of names to clean.
  const std::string_view old = *names.held.insert(name).first;
  CleanLibraryText(name);
  // A name given is the cleaned name itself or that name numbered.
  const std::size_t cleanedSize = name.size();
  if (auto given = names.given.find(old); given != names.given.end()) {
    name.assign(given->second);
  } else {
    // Two records that met under one name would become one: the photos,
    // faces and objects of both would take the last, and a save would keep
    // only that one.
    name.reserve(cleanedSize + 16);
    const auto numbered = [&name, cleanedSize](int number) -> const std::string& {
      name.resize(cleanedSize);
      if (number > 1) name.append(" (").append(std::to_string(number)).push_back(')');
      return name;
    };
    // Whether a library record holds a name depends on the record being
    // cleaned, so only the file's names and those given count for all.
    int& firstFree = names.firstFree.try_emplace(name, 1).first->second;
    while (names.held.contains(numbered(firstFree))) ++firstFree;
    for (int number = firstFree; meetsOther && meetsOther(name);) {
      while (names.held.contains(numbered(++number))) {
      }
    }
    names.given.emplace(old, *names.held.insert(name).first);
  }
  const std::string_view cleaned = std::string_view(name).substr(0, cleanedSize);
  static constexpr std::string_view kNouns[] = {"lens", "camera", "material"};
  const std::string_view noun = kNouns[static_cast<int>(kind)];
  std::string note;
  note.reserve(what.size() + 2 * old.size() + name.size() + noun.size() + cleaned.size() + 40);
  note.append(what).append(" \"");
  AppendPrintable(note, old);
  note.append("\" is now \"").append(name).push_back('"');
  if (name.size() == cleanedSize) {
    g_cleanedNames->notes_.push_back(std::move(note));
    return;
  }
  note.append(", as another ").append(noun).append(" is named \"").append(cleaned).push_back('"');
  g_cleanedNames->numbered_.push_back(std::move(note));
}

std::string CleanedRecordName(vLibraryNameKind kind, std::string name) {
  if (g_cleanedNames) {
    const vCleanedLibraryNames::Names& names = g_cleanedNames->Of(kind);
    if (auto given = names.given.find(name); given != names.given.end()) return std::string(given->second);
  }
  CleanLibraryText(name);
  return name;
}

bool vLibraryLine::IsBlank() const {
  for (char c : text_) {
    if (!IsBlankChar(c)) return false;
  }
  return true;
}

std::string_view vLibraryLine::NextField(const char* what) {
  while (pos_ < text_.size() && IsBlankChar(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) throw vLibraryLineError(std::string("the ") + what + " is missing");
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !IsBlankChar(text_[pos_])) ++pos_;
  return text_.substr(start, pos_ - start);
}

int32_t vLibraryLine::ReadInt(const char* what) {
  return static_cast<int32_t>(ParseWhole(NextField(what), what, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
}

int16_t vLibraryLine::ReadShort(const char* what) {
  return static_cast<int16_t>(ParseWhole(NextField(what), what, std::numeric_limits<int16_t>::min(),
                                         std::numeric_limits<int16_t>::max()));
}

int32_t vLibraryLine::ReadCount(int32_t limit, const char* what) {
  const int32_t count = ReadInt(what);
  if (count < 0 || count > limit) {
    throw vLibraryLineError(std::string("the ") + what + " " + std::to_string(count) +
                            " is outside 0 to " + std::to_string(limit));
  }
  return count;
}

double vLibraryLine::ReadReal(const char* what) {
  const std::string_view field = NextField(what);
  const std::optional<double> value = ParseNumber(field);
  if (!value || !std::isfinite(*value)) {
    throw vLibraryLineError(std::string("the ") + what + " " + Quoted(field) + " is not a number");
  }
  return *value;
}

std::string vLibraryLine::ReadName(int32_t length, const char* what) {
  if (length < 0) {
    throw vLibraryLineError(std::string("the length of the ") + what + " is negative");
  }
  if (pos_ < text_.size()) ++pos_;  // the separating character
  if (static_cast<std::size_t>(length) > text_.size() - pos_) {
    throw vLibraryLineError(std::string("the ") + what + " is shorter than its length " +
                            std::to_string(length));
  }
  std::string name(text_.substr(pos_, static_cast<std::size_t>(length)));
  pos_ += static_cast<std::size_t>(length);
  return name;
}

void vLibraryLine::ExpectEnd() const {
  for (std::size_t i = pos_; i < text_.size(); ++i) {
    if (!IsBlankChar(text_[i])) {
      throw vLibraryLineError("unexpected text after the last field: " +
                              Quoted(text_.substr(i)));
    }
  }
}

void ReadLibraryRecords(std::istream& in, int32_t tag, const std::string& fileLabel,
                        const std::function<bool(vLibraryLine&)>& readRecord,
                        std::vector<std::string>* problems, std::vector<std::string>* leftovers) {
  std::string text;
  int32_t lineNumber = 0;
  while (ReadTextLine(in, text)) {
    ++lineNumber;
    vLibraryLine line(text);
    if (line.IsBlank()) continue;
    bool taken = false;
    try {
      const int32_t lineTag = line.ReadInt("record tag");
      // A record of another library pasted in, or an old end line: the
      // records after it are still ours.
      if (lineTag != tag) {
        throw vLibraryLineError("a record of another kind (tag " + std::to_string(lineTag) +
                                "), not read");
      }
      taken = readRecord(line);
    } catch (const vLibraryLineError& error) {
      const std::string message =
          fileLabel + " line " + std::to_string(lineNumber) + ": " + error.what();
      GetLogStream() << message << '\n' << std::flush;
      if (problems) problems->push_back(message);
    }
    if (!taken && leftovers) leftovers->push_back(text);
  }
}

bool ReadLibraryFile(const std::string& path, std::string& text, std::vector<std::string>* problems) {
  vFileFailure failure;
  if (ReadRegularFile(path, kLargestLibraryFile, text, failure)) {
    UnreadLibraryFiles().erase(FileKey(path));
    return true;
  }
  // A missing file holds no records, behind a link too: saving may make it.
  if (!IsMissingFile(path)) UnreadLibraryFiles()[FileKey(path)] = failure.reason;
  const std::string message = PrintablePath(path) + ": " + failure.reason;
  GetLogStream() << message << '\n' << std::flush;
  if (problems) problems->push_back(message);
  return false;
}

std::string WhyLibraryFileIsKept(const std::string& path) {
  const auto& unread = UnreadLibraryFiles();
  const auto found = unread.find(FileKey(path));
  if (found == unread.end()) return std::string();
  return KeptBecause(found->second);
}

namespace {

std::chrono::milliseconds g_libraryLockWait = kLibraryLockWait;

}  // namespace

std::chrono::milliseconds LibraryLockWait() { return g_libraryLockWait; }

void SetLibraryLockWait(std::chrono::milliseconds wait) { g_libraryLockWait = wait; }

vLibraryFileSync::Pending vLibraryFileSync::PendingChanges(const std::vector<vLibraryRecordText>& records) const {
  Pending pending;
  std::unordered_set<std::string> held;
  for (const vLibraryRecordText& record : records) {
    if (!held.insert(record.name).second) continue;
    const auto read = records_.find(record.name);
    if (read == records_.end() || read->second.ourLine != record.line) pending.changed.push_back(record.name);
  }
  for (const auto& [name, synced] : records_) {
    if (!held.contains(name)) pending.deleted.push_back(name);
  }
  return pending;
}

void vLibraryFileSync::Clear() {
  fileKey_.clear();
  records_.clear();
}

void vLibraryFileSync::StartRead(const std::string& path) {
  Clear();
  fileKey_ = FileKey(path);
}

void vLibraryFileSync::NoteRead(const std::string& name, std::string_view fileLine, std::string ourLine) {
  records_[name] = Synced{std::string(fileLine), std::move(ourLine)};
}

bool WriteLibraryRecords(const std::string& path, int32_t tag, const vLibraryRecordName& nameOf,
                         const std::vector<vLibraryRecordText>& records,
                         const std::vector<std::string>& kept, vLibraryFileSync& sync,
                         std::string& reason, std::chrono::milliseconds lockWait) {
  reason = WhyLibraryFileIsKept(path);
  if (!reason.empty()) return false;
  for (const vLibraryRecordText& record : records) {
    // A record as it was read from a line is that line's again: checking it
    // would only double the time a large library takes to save.
    const auto read = sync.records_.find(record.name);
    if (read != sync.records_.end() && read->second.ourLine == record.line) continue;
    const std::string why = WhyRecordWouldNotReadBack(record, tag, nameOf);
    if (!why.empty()) {
      reason = "the record named \"" + PrintableLibraryText(record.name) +
               "\" would not read back (" + why + "), so nothing was written: change it and save again";
      return false;
    }
  }
  vFileFailure failure;
  // From the read of the file to its replacement no other program's save
  // may come between: its records would be lost.
  vFileLock lock;
  if (!lock.Acquire(path, lockWait, failure)) {
    reason = failure.reason;
    return false;
  }
  std::string text;
  const bool there = ReadRegularFile(path, kLargestLibraryFile, text, failure);
  if (!there && !IsMissingFile(path)) {
    // A folder or a device in its place is no library that a save would
    // lose; it is only not written.
    std::error_code error;
    reason = std::filesystem::is_regular_file(path, error) ? KeptBecause(failure.reason) : failure.reason;
    return false;
  }
  const FileRecords file = SplitRecords(text, tag, nameOf);
  // What the file held at the last read or write counts when that was this
  // file and it is still there: a file deleted since has nothing to merge.
  const vLibraryFileSync::Records none;
  const bool sameFile = there && sync.fileKey_ == FileKey(path);
  vLibraryFileSync::Records now;
  const std::vector<const std::string*> out =
      MergeRecords(file, sameFile ? sync.records_ : none, records, kept, now);

  std::size_t size = 0;
  for (const std::string* line : out) size += line->size() + 1;
  std::string written;
  written.reserve(size);
  for (const std::string* line : out) written.append(*line).push_back('\n');
  // The person's own library: a link to it is kept and its file written.
  if (!ReplaceFileContents(path, written, failure, vLinkUse::kWriteItsTarget)) {
    reason = failure.reason;
    return false;
  }
  sync.fileKey_ = FileKey(path);
  sync.records_ = std::move(now);
  return true;
}
