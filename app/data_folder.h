#pragma once
// Where the program finds its data files. The shipped files (camera.dat,
// fact.dat, the rule base, the calibration target, the tutorials, the
// translations) are read from the program's data folder. The files the
// program writes (lens.dat, material.dat, logfile.txt) live there too while
// that folder is writable; once the program is installed where the user may
// not write, they live in the user's data folder instead, and lens.dat and
// material.dat are copied there from the shipped ones on first use, so
// nothing the user saves is lost and the shipped files stay as shipped.

#include <string>
#include <vector>

struct vDataPaths {
  std::string shippedFolder;   // ends with '/'
  std::string writableFolder;  // ends with '/'; the shipped folder when that is writable
  std::string lensFile;        // where lens.dat is read from and written to
  std::string materialFile;    // likewise material.dat

  std::string FactFile() const { return shippedFolder + "fact.dat"; }
  std::string CameraFile() const { return shippedFolder + "camera.dat"; }
  std::string LogFile() const { return writableFolder + "logfile.txt"; }
  std::string TutorialsFolder() const { return shippedFolder + "Tutorials/"; }
  std::string HelpFolder() const { return shippedFolder + "help/"; }
  // The help file's path; the rule base is found by replacing its last three
  // characters with "dat".
  std::string HelpFile() const { return shippedFolder + "tessary.hlp"; }
  std::string RuleFile() const { return shippedFolder + "tessary.dat"; }
};

// Settles the paths for a program whose files ship in `programFolder`. When
// `programFolderWritable` is false, the written files go to `userFolder`
// (created when missing) and the two libraries are copied there unless a
// copy already exists. A copy that fails leaves that library on its shipped
// file (read only; saving it then reports why) and adds a line to `problems`.
vDataPaths ResolveDataPaths(const std::string& programFolder, const std::string& userFolder,
                            bool programFolderWritable, std::vector<std::string>* problems = nullptr);

// Whether a file can be made in the folder (tries it: permission bits alone
// do not tell, for example on a read-only mount).
bool FolderIsWritable(const std::string& folder);

// The user's data folder: "<the user's data location>/Tessary".
std::string DefaultUserDataFolder();
