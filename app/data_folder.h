#pragma once
// Where the program finds its data files. The shipped files (camera.dat,
// fact.dat, the rule base, the calibration target, the tutorials, the
// translations) are read from the program's data folder. The files the
// program writes (lens.dat, material.dat, logfile.txt) always live in the
// user's data folder, lens.dat and material.dat copied there from the
// shipped ones on first use: what a person saves is the person's, and the
// shipped files stay as shipped even where the program's folder is writable
// (a source checkout).

#include <string>
#include <vector>

struct vDataPaths {
  std::string shippedFolder;   // ends with '/'
  std::string writableFolder;  // ends with '/'; the user's data folder
  std::string lensFile;        // where lens.dat is read from and written to
  std::string materialFile;    // likewise material.dat

  std::string FactFile() const { return shippedFolder + "fact.dat"; }
  std::string CameraFile() const { return shippedFolder + "camera.dat"; }
  std::string LogFile() const { return writableFolder + "logfile.txt"; }
  std::string HelpFolder() const { return shippedFolder + "help/"; }
  // The help file's path; the rule base is found by replacing its last three
  // characters with "dat".
  std::string HelpFile() const { return shippedFolder + "tessary.hlp"; }
  std::string RuleFile() const { return shippedFolder + "tessary.dat"; }
};

// Settles the paths for a program whose files ship in `programFolder`. The
// written files go to `userFolder` (created when missing) and the two
// libraries are copied there unless a copy already exists. A copy that fails
// leaves that library on its shipped file (read only: saving it then reports
// why) and adds a line to `problems`.
vDataPaths ResolveDataPaths(const std::string& programFolder, const std::string& userFolder,
                            std::vector<std::string>* problems = nullptr);

// The user's data folder: the application's data location
// (~/.local/share/Tessary on Linux).
std::string DefaultUserDataFolder();
