#pragma once
// Photos' thumbnails kept on disk between sessions (in the user's cache
// folder), so that opening a project does not decode every photo again. An
// entry is keyed by the photo file's path, size and modification time, and
// by the size and PhotoCD resolution it was decoded at: a changed file
// misses and is decoded anew. Entries hold the decoded pixels as the file
// shows them, before any display setting.

#include <cstdint>
#include <string>

#include <QSize>

#include "platform/picture_file.h"

namespace thumbnail_cache {

// The folder entries go to; empty (the default) keeps none.
void SetFolder(const std::string& folder);

// The entry's file name for the photo as it is now on disk; empty when no
// folder is set or the file cannot be examined.
std::string EntryPath(const std::string& photoPath, QSize size, int32_t photoCdLevel);

// Reads the entry into `out`; false when there is none (or it is damaged).
bool Read(const std::string& photoPath, QSize size, int32_t photoCdLevel, vPicture& out);
// Writes the entry; a failure leaves no entry (a thumbnail is decoded again).
void Write(const std::string& photoPath, QSize size, int32_t photoCdLevel, const vPicture& picture);

}  // namespace thumbnail_cache
