#pragma once
// Project files (".tsy"): a compound file whose content stream holds the
// document's archive — the marker word, a reserved word, the project body,
// the marker word again and the list of embedded items, which files written
// here always leave empty. Saving replaces the old file only once the new one
// is complete; opening reads into a fresh project that the open one takes
// over only when the whole file was read.

#include <cstdint>
#include <filesystem>

class vArchive;
class vProject;

// The name of the stream that holds the archive.
inline constexpr char kProjectContentStream[] = "Contents";
inline constexpr uint16_t kProjectMarker = 0x4375;

// The archive of a project file, as the content stream holds it.
void WriteProjectArchive(vProject& project, vArchive& ar);
// Reads the archive into the project (which must be the published one). The
// marker words are not checked; a file that holds embedded items raises
// vArchiveError, for they cannot be read here.
void ReadProjectArchive(vProject& project, vArchive& ar);

// Writes the file through a new file beside it that then replaces it (with
// the old file's permissions, and through a symbolic link to its target);
// raises vArchiveError when it cannot, leaving any old file as it was. A
// project the file cannot hold (more photos and textures than the photo sets)
// is refused so, with the reason.
void SaveProjectFile(vProject& project, const std::filesystem::path& path);
// Reads the file into the project (the published one), replacing its
// content; raises vArchiveError with a message for the user when the file
// cannot be read ("Unable to read the project file "<path>": <reason>.",
// where a file cut short or otherwise damaged says so in the reason),
// and the project is then as before. A file that holds more photos and
// textures than the photo sets opens without the ones that found no room,
// whose paths are left in the project's imagesLeftOut; an image that holds the
// id of one before it takes a free id, its path left in imagesRenumbered.
// Only a regular file of at most 2 GB is read: a folder, a pipe or a device
// is refused without waiting on it.
void OpenProjectFile(vProject& project, const std::filesystem::path& path);
