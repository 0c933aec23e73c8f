#pragma once
// Saving the lens and material libraries when a project closes and before
// the program ends. A save that cannot write (another program keeps the
// file locked past the wait, or the person stopped waiting) leaves the
// changes pending: the library keeps them with its changed flag set, the
// program asks again before it ends, and a read of the library again keeps
// them.

#include <string>

// Where each library is written and, while it has not been written yet, read.
struct vLibraryFiles {
  std::string lensFile;
  std::string lensReadFile;
  std::string materialFile;
  std::string materialReadFile;
};

// Writes the library to `path`; when it cannot be written the person is told
// why and false returned, the changes kept for a later try.
bool SaveLensLibraryTelling(const std::string& path);
bool SaveMaterialLibraryTelling(const std::string& path);

// Before the program ends: for each library whose changes are still pending
// (the lens library only with `askForLenses`), asks whether to save them
// (again, until they are written), to drop them or to keep the program
// open. False when the person keeps the program open.
bool SettlePendingLibraries(const vLibraryFiles& files, bool askForLenses);

// Reads material.dat again at the start of a new project: what was changed
// and could not be saved yet stays over the file's records.
void ReadMaterialLibraryAgain(const std::string& readPath);
