#pragma once
// The program's command line: an optional project file to open and the
// switch "-t", which has the Calculate 3D dialog write its statistics beside
// the project and skips the lens-library question when a project closes.
// Only "-" starts a switch, since "/" starts every absolute path here.
// Switches the program does not know are passed over.

#include <string>
#include <vector>

struct vCommandLine {
  bool textReport = false;
  std::string fileToOpen;  // empty: start with a new project
};

// `arguments` without the program's own name.
vCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
