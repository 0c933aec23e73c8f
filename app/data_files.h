#pragma once
// The start-up loader of the data files, in its fixed order: the solver
// constants (fact.dat), the log (logfile.txt, appended to when the constants
// just read ask for it, else truncated), then the camera, lens and material
// libraries. Each file that is missing or unreadable is reported with its
// message and the reason beneath it, a library read with lines it passed
// over lists them, and start-up goes on with what the loader left.

#include "app/data_folder.h"

struct vDataFileResults {
  bool constants = false;
  bool log = false;
  bool cameras = false;
  bool lenses = false;
  bool materials = false;
};

vDataFileResults LoadDataFiles(const vDataPaths& paths);
