#pragma once
// Where the program finds its data files. The shipped files (camera.dat,
// fact.dat, the rule base, the calibration target, the tutorials, the
// translations) are read from the program's data folder, which the program
// never writes. The files the program writes (lens.dat, material.dat,
// logfile.txt) always live in the user's data folder, lens.dat and
// material.dat copied there from the shipped ones on first use: what a
// person saves is the person's, and the shipped files stay as shipped even
// where the program's folder is writable (a source checkout).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct vFileFailure;

struct vDataPaths {
  std::string shippedFolder;   // ends with '/'
  std::string writableFolder;  // ends with '/'; the user's data folder
  std::string lensFile;        // where lens.dat is written: the user's copy
  std::string materialFile;    // likewise material.dat

  // Where lens.dat is read from: the user's copy, or the shipped file while
  // there is no copy (it could not be made, or the person deleted it to go
  // back to the shipped library).
  std::string LensReadFile() const { return ReadFrom(lensFile, "lens.dat"); }
  std::string MaterialReadFile() const { return ReadFrom(materialFile, "material.dat"); }
  std::string FactFile() const { return shippedFolder + "fact.dat"; }
  std::string CameraFile() const { return shippedFolder + "camera.dat"; }
  std::string LogFile() const { return writableFolder + "logfile.txt"; }
  std::string HelpFolder() const { return shippedFolder + "help/"; }
  // The help file's path; the rule base is found by replacing its last three
  // characters with "dat".
  std::string HelpFile() const { return shippedFolder + "tessary.hlp"; }
  std::string RuleFile() const { return shippedFolder + "tessary.dat"; }

 private:
  std::string ReadFrom(const std::string& copy, const char* name) const;
};

// How the data folder writes a file whole or not at all: the platform's
// replace by default. Tests put one in its place that fails as a full disk
// or a read-only folder does.
using vFileWriter =
    std::function<bool(const std::string& path, std::string_view bytes, vFileFailure& failure)>;

// Settles the paths for a program whose files ship in `programFolder`. The
// written files go to `userFolder` (created when missing) and the two
// libraries are copied there unless a copy already exists; a copy is written
// beside and renamed, so it is whole or absent, and one that fails is tried
// again at the next start. When the folder cannot be made or written, or a
// copy fails, a line saying why goes to `problems`: the person's library
// changes cannot be kept this time (a library without a copy is read from
// its shipped file, and saving fails with its reason).
vDataPaths ResolveDataPaths(const std::string& programFolder, const std::string& userFolder,
                            std::vector<std::string>* problems = nullptr,
                            const vFileWriter& writer = {});

// The user's data folder: the application's data location
// (~/.local/share/Tessary on Linux).
std::string DefaultUserDataFolder();
