#pragma once
// Photos' thumbnails kept on disk between sessions (in the user's cache
// folder), so that opening a project does not decode every photo again. An
// entry is keyed by the photo file's path, size, modification time and
// identity on its disk, by a hash of its first and last blocks (a photo
// replaced by another of the same name, size and time misses), and by the
// size and PhotoCD resolution it was decoded at. Each entry carries its whole
// key and is used only when that key matches and the entry is a regular file
// of that size; anything else is decoded anew (and its entry written again).
// Entries hold the decoded pixels as the file shows them, before any display
// setting. The folder keeps to a bounded size: the entries used longest ago
// go first.

#include <cstdint>
#include <string>

#include <QSize>

#include "platform/picture_file.h"

namespace thumbnail_cache {

// Room for some thousands of thumbnails.
inline constexpr int64_t kDefaultLimitBytes = int64_t{256} << 20;

// The folder entries go to; empty (the default) keeps none. Its entries
// are kept within `limitBytes` in all.
void SetFolder(const std::string& folder, int64_t limitBytes = kDefaultLimitBytes);

// The entry's file name for the photo as it is now on disk; empty when no
// folder is set or the file cannot be examined.
std::string EntryPath(const std::string& photoPath, QSize size, int32_t photoCdLevel);

// Reads the entry into `out`; false when there is none, or it is damaged or
// of another size than `size` (for PhotoCD: than the resolution's).
bool Read(const std::string& photoPath, QSize size, int32_t photoCdLevel, vPicture& out);
// Writes the entry; a failure leaves no entry (a thumbnail is decoded again).
// Then the entries used longest ago go while the folder holds too much.
void Write(const std::string& photoPath, QSize size, int32_t photoCdLevel, const vPicture& picture);

}  // namespace thumbnail_cache
