#include "app/export/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

bool Fail(std::string& error, const std::string& path, const std::string& reason) {
  error = "Unable to write the export file \"" + path + "\": " + reason + ".";
  return false;
}

// A name beside the destination that no other export uses, so that the new
// file lies in the destination's own folder (a rename there is whole or not
// at all).
std::string FreshNameBeside(const std::string& path) {
  static std::atomic<unsigned> serial{0};
  return path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool ReplaceExportFile(const std::string& path, const std::string& text, std::string& error) {
  if (path.empty()) return Fail(error, path, "no file name");
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return Fail(error, path, "it is a folder");
    // A file the user made read-only is not to be replaced behind its back
    // (judged by its permission bits, which hold for every user alike).
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      return Fail(error, path, "the file is read-only");
    }
  }
  const std::string fresh = FreshNameBeside(path);
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(error, path, std::strerror(errno));
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    const int reason = errno;
    ::close(fd);
    ::unlink(fresh.c_str());
    return Fail(error, path, std::strerror(reason));
  }
  if (::close(fd) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
    const int reason = errno;
    ::unlink(fresh.c_str());
    return Fail(error, path, std::strerror(reason));
  }
  return true;
}
