#pragma once
// What the makers of the shipped sample projects (make_sample_project,
// make_tutorial_projects) share: the program's own logic driven without
// windows, and the run that makes the files in a working folder of its own.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/object_edit_host.h"

class vFace;
class vPhoto;
class vPoint;
class vProject;

namespace tsy::tools {

// The dialogs write back to no open document here.
class QuietEditHost final : public vObjectEditHost {
 public:
  void SetModified() override {}
  void SendHint(int) override {}
};

// Stops the maker with the message when the condition fails.
void Require(bool condition, const std::string& what);

// The photo's Camera Lens page: the library lens named `lensName` picked,
// then OK. Stops the maker when the library has no such lens or the photo
// does not take it.
void BindLibraryLens(vPhoto& photo, const std::string& lensName);

// A face made as the four-point face tool makes it: the corners' marks in
// the photo, closed on the first. Null when they make no face.
vFace* AddFace(vProject& project, vPhoto& photo, const std::vector<vPoint*>& corners);

// Calculates the current project with the data folder's rule base; `what`
// names the project in the message when it cannot be calculated.
void Solve(const std::filesystem::path& data, const std::string& what);

// The maker's main: `name <output folder> [<data folder>]`. Once the data
// folder's (the source tree's data/ by default) camera and lens libraries
// are read, `make` writes the files into a working folder of their own,
// named `workPrefix`...; they are copied into the output folder, whose
// `printed` file (the folder itself when empty) is printed. The working
// folder is gone afterwards, also when the maker fails.
int RunMaker(int argc, char** argv, const std::string& name, const std::string& workPrefix,
             const std::string& printed,
             const std::function<void(const std::filesystem::path& out, const std::filesystem::path& data)>& make);

}  // namespace tsy::tools
