#pragma once
// The last step of every export: the file's complete text goes to a new file
// beside the destination and takes the destination's place only once it is
// written whole, so that a failed export leaves the user's previous file as
// it was and never a half-written one. As projects are saved: a symbolic
// link is written through to its target, and the file keeps its permissions.

#include <string>

// False, with the reason in `error`, when the file could not be written:
// the folder is missing or not writable, the destination is read-only or a
// folder, or the disk refused the text.
bool ReplaceExportFile(const std::string& path, const std::string& text, std::string& error);
