#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Links that lead on further than this are a loop (the system's own limit).
constexpr int kMostLinks = 40;

std::string ReasonOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "there is no such file";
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

// A name beside the target that no other write uses, so that the new file
// lies on the target's own file system (a rename there is whole or not at
// all).
std::filesystem::path FreshNameBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> serial{0};
  return target.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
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

  const std::filesystem::path fresh = FreshNameBeside(target);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  if (::close(fd) != 0 || ::rename(fresh.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(fresh.c_str());
    return Fail(failure, error);
  }
  SyncFolder(target.parent_path());
  return true;
}
