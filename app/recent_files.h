#pragma once
// The File menu's list of the eight projects opened last, newest first,
// kept in the profile's "Recent File List" section as "File1" to "File8".

#include <string>
#include <vector>

#include "app/command_ids.h"

class vProfile;

class vRecentFiles {
 public:
  explicit vRecentFiles(int size = kRecentFileCount) : size_(size) {}

  // Puts the path first; an entry already in the list moves up, the oldest
  // falls off the end.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Entries() const { return entries_; }
  // The path of entry index (0 is the newest), empty when there is none.
  std::string Entry(int index) const;

  void Load(const vProfile& profile);
  void Save(vProfile& profile) const;

 private:
  int size_;
  std::vector<std::string> entries_;
};
