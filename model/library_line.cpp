#include "model/library_line.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

#include "platform/log_stream.h"
#include "platform/number_text.h"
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
  // A missing file holds no records: saving may make it.
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
    UnreadLibraryFiles()[FileKey(path)] = failure.reason;
  }
  const std::string message = path + ": " + failure.reason;
  GetLogStream() << message << '\n' << std::flush;
  if (problems) problems->push_back(message);
  return false;
}

std::string WhyLibraryFileIsKept(const std::string& path) {
  const auto& unread = UnreadLibraryFiles();
  const auto found = unread.find(FileKey(path));
  if (found == unread.end()) return std::string();
  return "it could not be read (" + found->second +
         "), so it is left as it is: saving over it would lose its records";
}

bool WriteLibraryFile(const std::string& path, std::string_view text, std::string& reason) {
  reason = WhyLibraryFileIsKept(path);
  if (!reason.empty()) return false;
  vFileFailure failure;
  if (ReplaceFileContents(path, text, failure)) return true;
  reason = failure.reason;
  return false;
}
