/*
 * Each function cuts its answer out of the path text by searching backwards for a backslash or a
 * colon, so the disk is not consulted and a path to a missing file works too. PathFileTitle and
 * PathCompactToWidth both build on PathFileName.
 */
#include "geometry/path_strings.h"

namespace {

constexpr char kSeparator = '\\';
constexpr char kDrive = ':';

}  // namespace

std::string PathFileName(const std::string& path) {
  std::size_t cut = path.rfind(kSeparator);
  if (cut == std::string::npos) cut = path.rfind(kDrive);
  if (cut == std::string::npos) return path;
  // For a path that ends in a backslash the start equals the length, which substr accepts, so the
  // name is empty.
  return path.substr(cut + 1);
}

std::string PathFileTitle(const std::string& path) {
  const std::string name = PathFileName(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string PathParent(const std::string& path) {
  const std::size_t slash = path.rfind(kSeparator);
  if (slash != std::string::npos) return path.substr(0, slash);
  const std::size_t colon = path.rfind(kDrive);
  if (colon != std::string::npos) return path.substr(0, colon + 1);
  return path;
}

std::string PathDirectory(const std::string& path) {
  const std::size_t slash = path.rfind(kSeparator);
  if (slash == std::string::npos) return {};
  // In C:\photo.bmp the colon is at 1 and the backslash at 2: the file is in the drive's root.
  const std::size_t colon = path.rfind(kDrive);
  if (colon != std::string::npos && colon + 1 == slash) return {};
  return path.substr(0, slash);
}

std::string PathCompactToWidth(const std::string& path, double width, const vTextMeasure& measure) {
  // Without a way to measure there is nothing to fit: show the whole path.
  if (!measure || measure(path) < width) return path;
  return "...\\" + PathFileName(path);
}
