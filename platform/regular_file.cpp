#include "platform/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Links that lead on further than this are a loop (the system's own limit).
constexpr int kMostLinks = 40;
// Names beside a target tried before a write gives up.
constexpr int kMostNameAttempts = 100;

std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT:
      return "there is no such file";
    case ENOTDIR:
      return "a file is in the place of one of its folders";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "it is a folder";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
      return "the disk is read-only";
    case ELOOP:
      return "its symbolic links lead round in a loop";
    case EFBIG:
      return "file too large";
    default:
      return std::strerror(error);
  }
}

bool Fail(vFileFailure& failure, int error) {
  failure.reason = ReasonOf(error);
  failure.error = error;
  return false;
}

// Why a file of this type is not read.
const char* RefusedType(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISREG(mode)) return nullptr;
  return "it is not a regular file (a device, a pipe or a socket)";
}

void CloseKeepingErrno(int fd) {
  const int error = errno;
  ::close(fd);
  errno = error;
}

// The file a path finally names through its symbolic links; the path itself
// when it is no link (or names nothing yet).
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target,
                 vFileFailure& failure) {
  target = path;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;  // a new file, or a link to one
      return Fail(failure, errno);
    }
    if (!S_ISLNK(info.st_mode)) return true;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return Fail(failure, errno);
    link.resize(static_cast<std::size_t>(length));
    const std::filesystem::path next(link);
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return Fail(failure, ELOOP);
}

// What follows the target's name in the name of a new file written beside
// it: then the writing process's id, a dash and a serial number.
constexpr char kNewFileMark[] = ".new-";

// The longest name an entry of the folder may have.
std::size_t LongestNameIn(const std::filesystem::path& folder) {
  const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : std::size_t{NAME_MAX};
}

// The name's first bytes, at most `room` of them, cut between two characters
// (UTF-8) so that the shortened name still reads as the target's.
std::string_view NameCut(std::string_view name, std::size_t room) {
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// A fingerprint of the whole target name (64-bit FNV-1a, in hex): a
// shortened new file's name carries it, so that two targets whose names
// share their first bytes never take each other's new files for their own.
std::string NameFingerprint(std::string_view name) {
  uint64_t hash = 14695981039346656037ULL;
  for (char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (std::size_t i = 16; i-- > 0; hash >>= 4) text[i] = kDigits[hash & 0xF];
  return text;
}

// The name of the new file that the process `writer` writes beside the
// target `name` as its `serial`th: "<name>.new-<pid>-<serial>", or where
// that passes the longest name the folder takes (the target's own name may
// be as long), "<name cut>.new-<fingerprint>-<pid>-<serial>" within it.
std::string NewFileName(std::string_view name, std::string_view writer, std::string_view serial,
                        std::size_t longest) {
  const std::string ending = std::string(writer) + "-" + std::string(serial);
  if (name.size() + (sizeof kNewFileMark - 1) + ending.size() <= longest) {
    return std::string(name) + kNewFileMark + ending;
  }
  const std::string shortEnding = kNewFileMark + NameFingerprint(name) + "-" + ending;
  const std::size_t room = longest > shortEnding.size() ? longest - shortEnding.size() : 0;
  return std::string(NameCut(name, room)) + shortEnding;
}

// The serial numbers of the names this process writes beside targets.
unsigned NextSerial() {
  static std::atomic<unsigned> serial{0};
  return ++serial;
}

// A name beside the target that no other write uses, so that the new file
// lies on the target's own file system (a rename there is whole or not at
// all).
std::filesystem::path FreshNameBeside(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  return folder / NewFileName(target.filename().string(), std::to_string(::getpid()),
                              std::to_string(NextSerial()), LongestNameIn(folder));
}

// The decimal number `text` spells, digits only, up to `largest`.
std::optional<long long> DigitsValue(std::string_view text, long long largest) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > largest) return std::nullopt;
  }
  return value;
}

// The process that began the new file `entry` for the target `name`, when
// `entry` is exactly the name NewFileName gives it for some process and
// serial number.
std::optional<pid_t> NewFileWriter(std::string_view entry, std::string_view name, std::size_t longest) {
  const std::size_t lastDash = entry.rfind('-');
  if (lastDash == std::string_view::npos || lastDash == 0) return std::nullopt;
  const std::size_t pidDash = entry.rfind('-', lastDash - 1);
  if (pidDash == std::string_view::npos) return std::nullopt;
  const std::string_view serial = entry.substr(lastDash + 1);
  const std::string_view writer = entry.substr(pidDash + 1, lastDash - pidDash - 1);
  const std::optional<long long> number = DigitsValue(serial, LLONG_MAX);
  const std::optional<long long> pid = DigitsValue(writer, INT_MAX);
  // Process 0 is no process: a signal to it would go to our own group.
  if (!number || !pid || *pid <= 0) return std::nullopt;
  // The numbers as the writer spells them (no leading zeros), after the
  // target's name as it shortens it.
  const std::string pidText = std::to_string(*pid);
  const std::string serialText = std::to_string(*number);
  if (writer != pidText || serial != serialText || entry != NewFileName(name, pidText, serialText, longest)) {
    return std::nullopt;
  }
  return static_cast<pid_t>(*pid);
}

bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// A file made read-only is not replaced: a rename asks only the folder's
// permission and would pass over the file's. Root may write any file, so
// for root the mode's write bits alone say whether it was meant to be.
bool IsWriteProtected(const std::filesystem::path& target, const struct stat& info) {
  if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The folder's entry for the renamed file must reach the disk too.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// ---- The journal of files replaced together ----
//
// Written whole and synced in each folder that gets two or more of the
// files, before the first rename, and removed after the last: "<header>",
// the number of its folder's files, then for each its new file's device and
// inode and the lengths and bytes of its target's and its new file's names
// (names alone: a journal reaches nothing outside its folder), then "end".
// A journal without its end was cut short before any rename.

constexpr char kJournalMark[] = ".tessary-pair-";
// Version 1 named whole paths; such a journal is no longer followed.
constexpr char kJournalHeader[] = "tessary files replaced together 2";
constexpr char kJournalEnd[] = "end";
// The end line as the journal's last bytes: a journal without them was cut.
constexpr std::string_view kJournalLastLine = "\nend\n";
// A few paths: anything larger is no journal of ours.
constexpr std::uintmax_t kLargestJournal = 1 << 20;

std::string JournalName(pid_t writer, unsigned long long serial) {
  return kJournalMark + std::to_string(writer) + "-" + std::to_string(serial);
}

struct vJournalName {
  pid_t writer = 0;
  unsigned long long serial = 0;
};

// The writer and serial of a journal, when `entry` is exactly the name
// JournalName gives it.
std::optional<vJournalName> JournalNamed(std::string_view entry) {
  const std::string_view mark = kJournalMark;
  if (entry.substr(0, mark.size()) != mark) return std::nullopt;
  const std::string_view rest = entry.substr(mark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::optional<long long> pid = DigitsValue(rest.substr(0, dash), INT_MAX);
  const std::optional<long long> serial = DigitsValue(rest.substr(dash + 1), LLONG_MAX);
  if (!pid || !serial || *pid <= 0) return std::nullopt;
  const vJournalName name{static_cast<pid_t>(*pid), static_cast<unsigned long long>(*serial)};
  if (entry != JournalName(name.writer, name.serial)) return std::nullopt;
  return name;
}

struct vJournalEntry {
  std::filesystem::path target;
  std::filesystem::path fresh;
  dev_t device = 0;
  ino_t inode = 0;
};

void AddField(std::string& text, const std::string& field) {
  text += std::to_string(field.size()) + "\n" + field + "\n";
}

std::string JournalText(const std::vector<vJournalEntry>& entries) {
  std::string text(kJournalHeader);
  text += '\n';
  text += std::to_string(entries.size());
  text += '\n';
  for (const vJournalEntry& entry : entries) {
    text += std::to_string(entry.device) + " " + std::to_string(entry.inode) + "\n";
    AddField(text, entry.target.filename().string());
    AddField(text, entry.fresh.filename().string());
  }
  return text + kJournalEnd + "\n";
}

// Reads a journal's text piece by piece; any piece out of its form fails
// the whole.
class vJournalReader {
 public:
  explicit vJournalReader(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Line() {
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return line;
  }
  std::optional<long long> Number(long long largest) {
    const std::optional<std::string_view> line = Line();
    return line ? DigitsValue(*line, largest) : std::nullopt;
  }
  // A path may hold any byte but NUL, a line break among them.
  std::optional<std::string> Field() {
    const std::optional<long long> length = Number(PATH_MAX);
    if (!length || text_.size() - at_ < static_cast<std::size_t>(*length) + 1) return std::nullopt;
    const std::string_view field = text_.substr(at_, static_cast<std::size_t>(*length));
    at_ += field.size();
    if (text_[at_++] != '\n' || field.empty() || field.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(field);
  }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A name of an entry of the journal's own folder: no folder part, and
// neither the folder itself nor its parent.
bool IsBareName(const std::string& name) {
  return name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The files a journal in `folder` names, when it is whole and names only
// new files that its writer made beside their targets, all in that folder:
// a journal is never followed to rename anything else.
std::optional<std::vector<vJournalEntry>> ReadJournal(std::string_view text, pid_t writer,
                                                      const std::filesystem::path& folder) {
  vJournalReader reader(text);
  if (reader.Line() != std::string_view(kJournalHeader)) return std::nullopt;
  const std::optional<long long> count = reader.Number(1000);
  if (!count || *count < 2) return std::nullopt;
  std::vector<vJournalEntry> entries;
  for (long long i = 0; i < *count; ++i) {
    const std::optional<std::string_view> identity = reader.Line();
    const std::size_t space = identity ? identity->find(' ') : std::string_view::npos;
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<long long> device = DigitsValue(identity->substr(0, space), LLONG_MAX);
    const std::optional<long long> inode = DigitsValue(identity->substr(space + 1), LLONG_MAX);
    const std::optional<std::string> target = reader.Field();
    const std::optional<std::string> fresh = reader.Field();
    if (!device || !inode || !target || !fresh) return std::nullopt;
    if (!IsBareName(*target) || !IsBareName(*fresh) ||
        NewFileWriter(*fresh, *target, LongestNameIn(folder)) != writer) {
      return std::nullopt;
    }
    entries.push_back({folder / *target, folder / *fresh, static_cast<dev_t>(*device), static_cast<ino_t>(*inode)});
  }
  if (reader.Line() != std::string_view(kJournalEnd) || !reader.AtEnd()) return std::nullopt;
  return entries;
}

// Whether a regular file (not followed through a link) is at `path` with
// this identity.
bool IsFileWithIdentity(const std::filesystem::path& path, dev_t device, ino_t inode) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == device &&
         info.st_ino == inode;
}

// A file only this program's user could have made and kept to itself: a
// regular file (no link) of that user with one name, which no one else may
// write.
bool IsOwnPrivateFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Whether every file a journal names is as its writer would have left it:
// each target a regular file or missing, each new file missing (put in
// place or lost) or a regular file of this user, of one name, with the
// identity recorded. Anything else was not made by the writer, and the
// journal is not followed.
bool JournalFilesAreOurs(const std::vector<vJournalEntry>& entries) {
  for (const vJournalEntry& entry : entries) {
    struct stat info {};
    if (::lstat(entry.target.c_str(), &info) == 0 ? !S_ISREG(info.st_mode) : errno != ENOENT) return false;
    if (::lstat(entry.fresh.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      continue;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_nlink != 1 ||
        info.st_dev != entry.device || info.st_ino != entry.inode) {
      return false;
    }
  }
  return true;
}

// Reads a journal when it is a file this program's user could have written
// (IsOwnPrivateFile); false, with nothing read, for anything else.
bool ReadOwnJournal(const std::filesystem::path& journal, std::string& text) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info {};
  const bool own = ::fstat(fd, &info) == 0 && IsOwnPrivateFile(info) &&
                   static_cast<std::uintmax_t>(info.st_size) <= kLargestJournal;
  text.clear();
  char block[4096];
  ssize_t got = 0;
  while (own && (got = ::read(fd, block, sizeof block)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > kLargestJournal) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return own && got == 0;
}

// A journal its writer was ended while writing: the beginning of its
// header, or the header and more, but not its last line. A whole one that
// is out of form is no journal of ours.
bool IsCutShortJournal(std::string_view text) {
  const std::string_view header = kJournalHeader;
  if (text.size() <= header.size()) return header.substr(0, text.size()) == text;
  return text.substr(0, header.size()) == header && text[header.size()] == '\n' && !text.ends_with(kJournalLastLine);
}

// Puts the rest of a journal's files in place when every one not yet in
// place is still there, in the order written (as the writer would have);
// else removes those left, so that all stay old where none was put in
// place yet.
vInterruptedReplacement FinishJournal(const std::vector<vJournalEntry>& entries) {
  vInterruptedReplacement result;
  bool anyInPlace = false;
  bool anyLost = false;
  std::vector<bool> waiting;
  for (const vJournalEntry& entry : entries) {
    result.targets.push_back(entry.target);
    const bool inPlace = IsFileWithIdentity(entry.target, entry.device, entry.inode);
    const bool pending = !inPlace && IsFileWithIdentity(entry.fresh, entry.device, entry.inode);
    anyInPlace = anyInPlace || inPlace;
    anyLost = anyLost || (!inPlace && !pending);
    waiting.push_back(pending);
  }
  bool renaming = !anyLost;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!waiting[i]) continue;
    if (renaming && ::rename(entries[i].fresh.c_str(), entries[i].target.c_str()) == 0) {
      anyInPlace = true;
      SyncFolder(entries[i].target.parent_path());
      continue;
    }
    // One that cannot be put in place now leaves the others as they are.
    renaming = false;
    anyLost = true;
    ::unlink(entries[i].fresh.c_str());
  }
  using vOutcome = vInterruptedReplacement::vOutcome;
  result.outcome = !anyLost ? vOutcome::kFinished : anyInPlace ? vOutcome::kSplit : vOutcome::kUndone;
  return result;
}

// Writes one journal whole and synced in `folder`, under a name no other
// file there has; its path, or empty with the reason.
std::filesystem::path WriteJournal(const std::filesystem::path& folder, const std::string& text,
                                   vFileFailure& failure) {
  for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
    const std::filesystem::path journal = folder / JournalName(::getpid(), NextSerial());
    // Private, whatever the umask: a journal others may write is never
    // followed.
    const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      Fail(failure, errno);
      return {};
    }
    const bool whole = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!whole) CloseKeepingErrno(fd);
    if (!whole || ::close(fd) != 0) {
      Fail(failure, errno);
      ::unlink(journal.c_str());
      return {};
    }
    SyncFolder(folder);
    return journal;
  }
  Fail(failure, EEXIST);
  return {};
}

// Removes a journal that is still the file that was read (never a link, a
// folder or a file put in its place meanwhile).
void RemoveJournal(const std::filesystem::path& journal) {
  struct stat info {};
  if (::lstat(journal.c_str(), &info) != 0 || !IsOwnPrivateFile(info)) return;
  ::unlink(journal.c_str());
  SyncFolder(journal.parent_path());
}

}  // namespace

bool FollowFileLinks(const std::filesystem::path& path, std::filesystem::path& target, vFileFailure& failure) {
  return FollowLinks(path, target, failure);
}

bool IsMissingFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

int OpenRegularFile(const std::filesystem::path& path, vFileFailure& failure) {
  failure = vFileFailure{};
  struct stat info {};
  // The type is checked before the file is opened: opening a pipe waits for
  // a writer, and opening a device may already do something.
  if (::stat(path.c_str(), &info) != 0) {
    Fail(failure, errno);
    return -1;
  }
  if (const char* refused = RefusedType(info.st_mode)) {
    failure.reason = refused;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    Fail(failure, errno);
    return -1;
  }
  // The path may have been given to another file in between.
  if (::fstat(fd, &info) != 0) {
    CloseKeepingErrno(fd);
    Fail(failure, errno);
    return -1;
  }
  if (const char* refused = RefusedType(info.st_mode)) {
    ::close(fd);
    failure.reason = refused;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadRegularFile(const std::filesystem::path& path, std::uintmax_t largest, std::string& bytes,
                     vFileFailure& failure) {
  bytes.clear();
  const int fd = OpenRegularFile(path, failure);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    CloseKeepingErrno(fd);
    return Fail(failure, errno);
  }
  auto tooLarge = [&] {
    ::close(fd);
    failure.reason = "it is too large (more than " + std::to_string(largest) + " bytes)";
    failure.tooLarge = true;
    return false;
  };
  if (static_cast<std::uintmax_t>(info.st_size) > largest) return tooLarge();
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      CloseKeepingErrno(fd);
      bytes.clear();
      return Fail(failure, errno);
    }
    if (got == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() + static_cast<std::size_t>(got) > largest) {
      bytes.clear();
      return tooLarge();
    }
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         vFileFailure& failure, vLinkUse links) {
  vFileReplacement replacement;
  return replacement.Write(path, bytes, failure, links) && replacement.Commit(failure);
}

vFileReplacement::~vFileReplacement() {
  for (const vNewFile& file : written_) ::unlink(file.fresh.c_str());
}

bool vFileReplacement::Write(const std::filesystem::path& path, std::string_view bytes,
                             vFileFailure& failure, vLinkUse links) {
  failure = vFileFailure{};
  std::filesystem::path target = path;
  if (links == vLinkUse::kWriteItsTarget && !FollowLinks(path, target, failure)) return false;
  // A link still there gives way to the new file: the rename replaces the
  // link, never what it names, and the new file takes no mode from it.
  struct stat old {};
  const bool replacing = ::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
  if (replacing && S_ISDIR(old.st_mode)) return Fail(failure, EISDIR);
  if (replacing && !S_ISREG(old.st_mode)) {
    failure.reason = RefusedType(old.st_mode);
    return false;
  }
  if (replacing && IsWriteProtected(target, old)) return Fail(failure, EACCES);
  // The renames hold whatever the working folder becomes meanwhile. The
  // path is not tidied lexically: "a/link/../b" need not be "a/b".
  std::error_code noFolder;
  if (std::filesystem::path whole = std::filesystem::absolute(target, noFolder); !noFolder) target = whole;

  // Whatever an ended writer left unfinished here goes first: its new files
  // would otherwise be taken for leftovers.
  FinishInterruptedReplacements(target.parent_path());
  RemoveLeftoverNewFiles(target, vLinkUse::kReplaceTheLink);
  // A name that a file of a running writer already has is passed over.
  std::filesystem::path fresh;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kMostNameAttempts; ++attempt) {
    fresh = FreshNameBeside(target);
    fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(failure, errno);
  bool written = true;
  if (replacing) {
    // The owner and group where the system lets us (a group we belong to),
    // then the old mode: the replaced file stays readable by whom it was.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    written = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  written = written && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  struct stat made {};
  written = written && ::fstat(fd, &made) == 0;
  if (!written) {
    CloseKeepingErrno(fd);
    const int error = errno;
    ::unlink(fresh.c_str());
    return Fail(failure, error);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(fresh.c_str());
    return Fail(failure, error);
  }
  written_.push_back({target, fresh, made.st_dev, made.st_ino});
  Stepped();
  return true;
}

void vFileReplacement::Stepped() {
  ++steps_;
  if (afterStep) afterStep(steps_);
}

bool vFileReplacement::WriteJournals(std::vector<std::filesystem::path>& journals, vFileFailure& failure) {
  // The files of each folder, the same folder reached by two spellings
  // being one.
  std::vector<std::pair<dev_t, ino_t>> folders;
  std::vector<std::vector<vJournalEntry>> groups;
  for (const vNewFile& file : written_) {
    struct stat info {};
    if (::stat(file.target.parent_path().c_str(), &info) != 0) return Fail(failure, errno);
    const auto folder = std::find(folders.begin(), folders.end(), std::pair{info.st_dev, info.st_ino});
    const auto index = static_cast<std::size_t>(folder - folders.begin());
    if (index == folders.size()) {
      folders.emplace_back(info.st_dev, info.st_ino);
      groups.emplace_back();
    }
    groups[index].push_back({file.target, file.fresh, file.device, file.inode});
  }
  for (const std::vector<vJournalEntry>& group : groups) {
    // One file is put in place by one rename, whole or not at all.
    if (group.size() < 2) continue;
    const std::filesystem::path journal = WriteJournal(group.front().target.parent_path(), JournalText(group), failure);
    if (journal.empty()) {
      for (const std::filesystem::path& written : journals) ::unlink(written.c_str());
      journals.clear();
      return false;
    }
    journals.push_back(journal);
    Stepped();
  }
  return true;
}

bool vFileReplacement::Commit(vFileFailure& failure) {
  failure = vFileFailure{};
  std::vector<std::filesystem::path> journals;
  // Two or more files of a folder need its journal, so that a process ended
  // between two renames is finished.
  if (!WriteJournals(journals, failure)) {
    for (const vNewFile& file : written_) ::unlink(file.fresh.c_str());
    written_.clear();
    return false;
  }
  std::vector<vNewFile> files;
  files.swap(written_);
  int error = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(files[i].fresh.c_str(), files[i].target.c_str()) != 0) {
      error = errno;
      for (std::size_t rest = i; rest < files.size(); ++rest) ::unlink(files[rest].fresh.c_str());
      break;
    }
    SyncFolder(files[i].target.parent_path());
    Stepped();
  }
  // Once every file is in place, or the rest removed, nothing is left for a
  // journal to finish.
  for (const std::filesystem::path& journal : journals) {
    ::unlink(journal.c_str());
    SyncFolder(journal.parent_path());
    Stepped();
  }
  return error == 0 || Fail(failure, error);
}

std::vector<vInterruptedReplacement> FinishInterruptedReplacements(const std::filesystem::path& folder) {
  std::vector<vInterruptedReplacement> found;
  DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!entries) return found;
  std::vector<std::pair<std::filesystem::path, vJournalName>> journals;
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<vJournalName> name = JournalNamed(entry->d_name);
    if (name && !IsRunning(name->writer)) journals.emplace_back(folder / entry->d_name, *name);
  }
  ::closedir(entries);
  for (const auto& [journal, name] : journals) {
    std::string text;
    if (!ReadOwnJournal(journal, text)) continue;
    const std::optional<std::vector<vJournalEntry>> files = ReadJournal(text, name.writer, folder);
    if (files && JournalFilesAreOurs(*files)) {
      found.push_back(FinishJournal(*files));
      RemoveJournal(journal);
    } else if (!files && IsCutShortJournal(text)) {
      // Cut short while it was written, before any rename.
      RemoveJournal(journal);
    }
  }
  return found;
}

void RemoveLeftoverNewFiles(const std::filesystem::path& path, vLinkUse links) {
  std::filesystem::path target = path;
  vFileFailure ignored;
  if (links == vLinkUse::kWriteItsTarget && !FollowLinks(path, target, ignored)) return;
  const std::string name = target.filename().string();
  const std::filesystem::path folder = target.parent_path();
  const std::size_t longest = LongestNameIn(folder);
  DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!entries) return;
  std::vector<std::filesystem::path> leftovers;
  while (const dirent* entry = ::readdir(entries)) {
    const std::optional<pid_t> writer = NewFileWriter(entry->d_name, name, longest);
    if (!writer || IsRunning(*writer)) continue;
    const std::filesystem::path leftover = folder / entry->d_name;
    // Only what our writer makes: a regular file of this user with one
    // name, never a link, a folder or a file someone else put there.
    struct stat info {};
    if (::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        info.st_nlink == 1) {
      leftovers.push_back(leftover);
    }
  }
  ::closedir(entries);
  for (const std::filesystem::path& leftover : leftovers) ::unlink(leftover.c_str());
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
