#include "platform/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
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

// A name beside the target that no other write uses, so that the new file
// lies on the target's own file system (a rename there is whole or not at
// all).
std::filesystem::path FreshNameBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> serial{0};
  const std::filesystem::path folder = target.parent_path();
  return folder / NewFileName(target.filename().string(), std::to_string(::getpid()),
                              std::to_string(++serial), LongestNameIn(folder));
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
                         vFileFailure& failure) {
  vFileReplacement replacement;
  return replacement.Write(path, bytes, failure) && replacement.Commit(failure);
}

vFileReplacement::~vFileReplacement() {
  for (const vNewFile& file : written_) ::unlink(file.fresh.c_str());
}

bool vFileReplacement::Write(const std::filesystem::path& path, std::string_view bytes,
                             vFileFailure& failure) {
  failure = vFileFailure{};
  std::filesystem::path target;
  if (!FollowLinks(path, target, failure)) return false;
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return Fail(failure, EISDIR);
  if (replacing && !S_ISREG(old.st_mode)) {
    failure.reason = RefusedType(old.st_mode);
    return false;
  }
  if (replacing && IsWriteProtected(target, old)) return Fail(failure, EACCES);

  RemoveLeftoverNewFiles(target);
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
  written_.push_back({target, fresh});
  return true;
}

bool vFileReplacement::Commit(vFileFailure& failure) {
  failure = vFileFailure{};
  std::vector<vNewFile> files;
  files.swap(written_);
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (::rename(files[i].fresh.c_str(), files[i].target.c_str()) != 0) {
      const int error = errno;
      for (std::size_t rest = i; rest < files.size(); ++rest) ::unlink(files[rest].fresh.c_str());
      return Fail(failure, error);
    }
    SyncFolder(files[i].target.parent_path());
  }
  return true;
}

void RemoveLeftoverNewFiles(const std::filesystem::path& path) {
  std::filesystem::path target;
  vFileFailure ignored;
  if (!FollowLinks(path, target, ignored)) return;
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
    // Only what our writer makes: a regular file, never a link or a folder.
    struct stat info {};
    if (::lstat(leftover.c_str(), &info) == 0 && S_ISREG(info.st_mode)) leftovers.push_back(leftover);
  }
  ::closedir(entries);
  for (const std::filesystem::path& leftover : leftovers) ::unlink(leftover.c_str());
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
