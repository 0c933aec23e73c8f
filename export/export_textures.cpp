#include "export/export_textures.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

#include "export/export_file.h"
#include "model/material.h"

namespace fs = std::filesystem;

namespace {

bool ReadWhole(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsReadableFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && std::ifstream(file, std::ios::binary).good();
}

// "wall.jpg", then "wall-2.jpg", "wall-3.jpg" and so on; the name before
// the number is cut (between two characters) where the numbered name would
// pass the longest file name, so that a long name can be numbered too.
std::string NumberedName(const std::string& name, int number) {
  if (number < 2) return name;
  const std::size_t dot = name.rfind('.');
  std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
  const std::string ending = "-" + std::to_string(number) + name.substr(cut);
  if (cut + ending.size() > NAME_MAX) {
    cut = ending.size() < NAME_MAX ? NAME_MAX - ending.size() : 0;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  }
  return name.substr(0, cut) + ending;
}

}  // namespace

vExportTextures::vExportTextures(const std::string& exportPath)
    : folder_(fs::path(exportPath).parent_path()) {
  if (folder_.empty()) folder_ = ".";
}

std::string vExportTextures::Reference(const std::string& picturePath) {
  if (auto found = names_.find(picturePath); found != names_.end()) return found->second;
  const std::string own = TextureFileNamePart(picturePath);
  const fs::path picture(picturePath);
  std::string name = own;
  if (!own.empty() && IsReadableFile(picture)) {
    int number = 1;
    while (!CanTake(picture, NumberedName(own, number))) ++number;
    name = NumberedName(own, number);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder_ / name, ec))) copies_.emplace_back(picture, folder_ / name);
  }
  taken_.insert(name);
  names_[picturePath] = name;
  return name;
}

bool vExportTextures::CanTake(const fs::path& picture, const std::string& name) const {
  if (taken_.count(name) != 0) return false;
  const fs::path there = folder_ / name;
  std::error_code ec;
  // A link, even one to nothing, is someone's: a copy never goes through it
  // or in its place, and takes the next number instead, unless it already
  // names the picture or one like it.
  if (!fs::exists(fs::symlink_status(there, ec))) return true;
  if (fs::equivalent(picture, there, ec)) return true;
  std::string mine;
  std::string theirs;
  return fs::is_regular_file(there, ec) && ReadWhole(picture, mine) && ReadWhole(there, theirs) &&
         mine == theirs;
}

bool vExportTextures::CopyAll(std::string& error) const {
  for (const auto& [picture, destination] : copies_) {
    std::string bytes;
    if (!ReadWhole(picture, bytes)) {
      error = "Unable to read the texture picture \"" + picture.string() + "\".";
      return false;
    }
    if (!ReplaceExportFile(destination.string(), bytes, error)) return false;
  }
  return true;
}
