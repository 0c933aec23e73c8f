/*
 * Keeps a list of paths without repeats, the newest at index 0 and at most size_ long. Add and
 * Remove change it in memory only. Load replaces it from the profile's numbered keys, and Save
 * writes it back to them.
 */
#include "app/recent_files.h"

#include <algorithm>

#include "app/profile.h"

namespace {

constexpr char kSection[] = "Recent File List";

std::string KeyOf(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

void vRecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  // Taking out the old copy first makes a repeat a move: adding B to the list A, B gives B, A, and
  // a full list loses nothing.
  entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
  entries_.insert(entries_.begin(), path);
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(static_cast<std::size_t>(size_));
}

void vRecentFiles::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(entries_.size())) entries_.erase(entries_.begin() + index);
}

std::string vRecentFiles::Entry(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[static_cast<std::size_t>(index)];
}

void vRecentFiles::Load(const vProfile& profile) {
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    const std::string path = profile.GetString(kSection, KeyOf(i));
    // A gap a hand edit left is closed up rather than shown as an empty item.
    if (!path.empty() && std::find(entries_.begin(), entries_.end(), path) == entries_.end()) {
      entries_.push_back(path);
    }
  }
}

void vRecentFiles::Save(vProfile& profile) const {
  for (int i = 0; i < size_; ++i) {
    if (i < static_cast<int>(entries_.size())) {
      profile.WriteString(kSection, KeyOf(i), entries_[static_cast<std::size_t>(i)]);
    } else {
      // Keys past the end go, or Load would bring back entries of a longer list saved earlier.
      profile.RemoveKey(kSection, KeyOf(i));
    }
  }
}
