#pragma once
// Reading and replacing the program's own files (projects, libraries,
// pictures, exports): only regular files are read, so that a path naming a
// folder, a pipe or a device gets a clear reason instead of an empty read or
// a read that never ends; a file is replaced only by a complete new one
// written beside it, keeping the old file's permissions.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Why a file could not be read or written, in words for the user ("no such
// file", "permission denied", "it is a folder", ...).
struct vFileFailure {
  std::string reason;
  bool tooLarge = false;  // a regular file larger than the reader allows
  int error = 0;          // the system's error number behind the reason; 0 where none applies
};

// Opens a regular file for reading without ever waiting on it: a pipe or a
// device is refused before it could block. The descriptor (close-on-exec)
// or -1 with the reason.
int OpenRegularFile(const std::filesystem::path& path, vFileFailure& failure);

// Whether nothing is at `path`, through its symbolic links: a link to
// nothing names a missing file (that a write may make), and so does a path
// through a file where a folder should be.
bool IsMissingFile(const std::filesystem::path& path);

// The file a path finally names through its symbolic links: the path itself
// when it is no link, or names nothing yet. False with the reason when the
// links cannot be followed (a loop, a folder that may not be read).
bool FollowFileLinks(const std::filesystem::path& path, std::filesystem::path& target, vFileFailure& failure);

// What a write does with a symbolic link at the path it was given.
enum class vLinkUse {
  // The file the links finally name is replaced, or made where it is
  // missing: for a file the person chose or keeps in their own folders (the
  // project they opened or saved, their libraries, a choice in a chooser).
  kWriteItsTarget,
  // The link itself gives way to a regular file and what it names is never
  // written: for a file named by a project, which may come from someone
  // else.
  kReplaceTheLink,
};

// Reads the whole regular file into `bytes`; a file larger than `largest`
// bytes is refused before any of it is read. False with the reason.
bool ReadRegularFile(const std::filesystem::path& path, std::uintmax_t largest, std::string& bytes,
                     vFileFailure& failure);

// Writes `bytes` to a new file beside the target (the file the path names,
// through its symbolic links where `links` says so), makes sure they
// reached the disk and then
// puts the new file in the target's place with the old file's permissions.
// A target that may not be written (read-only) is refused as "permission
// denied". False with the reason; the old file is then as it was. The new
// files that writers which have ended left beside the target go first. The
// new file is named "<name>.new-<pid>-<serial>", or, where that would pass
// the longest name the folder takes, the name cut short and then
// ".new-<fingerprint of the name>-<pid>-<serial>": any name the folder
// takes can be replaced.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         vFileFailure& failure, vLinkUse links = vLinkUse::kReplaceTheLink);

// Files that are replaced together or not at all (a picture and its copy in
// another format): each new file is written beside its target as
// ReplaceFileContents writes it, and only when every one is complete are
// they put in place. What was written and not put in place is removed when
// the replacement ends. Before the first rename, each folder that gets two
// or more of the files holds a journal that names them
// (".tessary-pair-<pid>-<serial>"), so that FinishInterruptedReplacements
// puts the rest in place after a process ended between two renames. Files
// of different folders are put in place one by one: a journal names only
// files of its own folder, so that one in a folder from someone else can
// reach nothing beyond it.
class vFileReplacement {
 public:
  vFileReplacement() = default;
  vFileReplacement(const vFileReplacement&) = delete;
  vFileReplacement& operator=(const vFileReplacement&) = delete;
  ~vFileReplacement();

  // Writes the new file beside the target; false with the reason, and
  // nothing of this file is left. Replacements that an ended process left
  // unfinished in the target's folder are finished first.
  bool Write(const std::filesystem::path& path, std::string_view bytes, vFileFailure& failure,
             vLinkUse links = vLinkUse::kReplaceTheLink);
  // Puts the new files in their targets' places, in the order written,
  // after the journal of two or more reached the disk. A rename is refused
  // only when the folder changed under us since the write; the files not
  // yet put in place are then removed.
  bool Commit(vFileFailure& failure);

  // For tests that end the process part way: called after each step that
  // reached the disk (a new file written, a journal written, a file put in
  // place, a journal removed) with its number, from 1.
  std::function<void(int)> afterStep;

 private:
  struct vNewFile {
    std::filesystem::path target;
    std::filesystem::path fresh;
    // The new file's identity, which its target takes on when it is put in
    // place: how a journal read later tells a step done from one not done.
    dev_t device = 0;
    ino_t inode = 0;
  };
  // Writes the journal beside each target; false with the reason, and then
  // none is left.
  bool WriteJournals(std::vector<std::filesystem::path>& journals, vFileFailure& failure);
  void Stepped();

  std::vector<vNewFile> written_;
  int steps_ = 0;
};

// What became of files replaced together whose writer ended part way.
struct vInterruptedReplacement {
  enum class vOutcome {
    kFinished,  // every file is the new one
    kUndone,    // every file is the old one
    kSplit,     // some are new, the others old: a new file was lost
  };
  vOutcome outcome = vOutcome::kFinished;
  std::vector<std::filesystem::path> targets;  // the folder looked in, then each name the journal gives
};

// Finishes the replacements whose journal lies in `folder` and whose
// writer is no longer running: when every new file not yet in place is
// still there, they are put in place; else those left are removed. Their
// journals go, and so does a journal cut short while it was written (no
// file was put in place before it was whole). Only a journal this program
// could have written is followed: a regular file of the user running it
// that no one else may write, naming files of its own folder by name alone,
// each new file a regular file of that user, of one link and of the
// identity recorded, each target a regular file or missing. Anything else
// is left as it is. Returns what was finished.
std::vector<vInterruptedReplacement> FinishInterruptedReplacements(const std::filesystem::path& folder);

// Removes the new files that ReplaceFileContents began beside the target of
// `path` in a process that is no longer running (killed during a write):
// only regular files of the user running the program, of one link, named
// as it names them, never another process's.
void RemoveLeftoverNewFiles(const std::filesystem::path& path, vLinkUse links = vLinkUse::kReplaceTheLink);

// Lets a write past the process's file size limit fail with "file too
// large" instead of ending the process; called once at start-up.
void IgnoreFileSizeSignal();
