#include "tools/sample_maker.h"

#include <stdlib.h>

#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/display_state.h"
#include "dialogs/camera_lens_settings.h"
#include "model/camera.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/vertex_chain.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"

namespace tsy::tools {

namespace fs = std::filesystem;

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

void BindLibraryLens(vPhoto& photo, const std::string& lensName) {
  vLens* lens = nullptr;
  for (vLens* candidate : g_lenses) {
    if (candidate->name == lensName) lens = candidate;
  }
  Require(lens != nullptr, "the lens library has no \"" + lensName + "\"");
  QuietEditHost host;
  vCameraLensSettings page(photo);
  page.Load();
  page.ChooseLens(lens);
  Require(page.Apply(host) && photo.GetLens() == lens && photo.HasUsableCamera(),
          "the lens cannot be bound to " + photo.Path());
}

vFace* AddFace(vProject& project, vPhoto& photo, const std::vector<vPoint*>& corners) {
  vVertexChain chain;
  for (vPoint* corner : corners) {
    chain.AddTail(new vChainVertex(v2DPoint(), &photo, corner->FindMarkInPhoto(&photo), nullptr, 0));
  }
  chain.AddTail(new vChainVertex(v2DPoint(), &photo, chain.First()->mark, nullptr, 0));
  vFace* face = CheckChainForFace(chain)
                    ? project.AddFace(chain, project.currentObject, 1, 0, 0, 0, nullptr, g_displayMode)
                    : nullptr;
  chain.DeleteAll();
  return face;
}

void Solve(const fs::path& data, const std::string& what) {
  InstallRuleFunctions();
  std::stringstream log;
  RedirectLogStream(log.rdbuf());
  std::string error;
  bool solved = false;
  {
    vCalcProgress sink;
    solved = LoadRuleBase((data / "tessary.dat").string(), &error) && SolveModel(0, nullptr, 0, 0, 1);
  }
  RedirectLogStream(nullptr);
  DeleteProblems(g_ruleProblems);
  Require(solved, what + " could not be calculated: " + error + "\n" + log.str().substr(0, 2000));
}

namespace {

// A fresh folder of its own under the temporary folder.
// The camera, lens and material libraries as the program holds them: read
// (or added to by the Texture Map dialog's logic) while a project is made,
// freed once the project is gone, as the application frees them.
struct Libraries {
  Libraries() = default;
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;
  ~Libraries() {
    EmptyMaterialLibrary();
    EmptyLensLibrary();
    g_cameras.DeleteAll();
  }
};

fs::path MakeWorkFolder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
  Require(mkdtemp(pattern.data()) != nullptr, "no working folder can be made");
  return pattern;
}

}  // namespace

int RunMaker(int argc, char** argv, const std::string& name, const std::string& workPrefix,
             const std::string& printed,
             const std::function<void(const fs::path& out, const fs::path& data)>& make) {
  if (argc < 2) {
    std::cerr << "usage: " << name << " <output folder> [<data folder>]\n";
    return 2;
  }
  const fs::path target = fs::absolute(argv[1]);
  const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path(TSY_SOURCE_DATA_DIR);
  // A project names its files by the folder it was made in. Made in a
  // folder that is gone afterwards, it finds them beside itself wherever it
  // is opened, as on any machine it ships to, and never reads the files of
  // another copy.
  fs::path out;
  const Libraries libraries;  // outlives the project `make` builds, whose faces use them
  try {
    out = MakeWorkFolder(workPrefix);
    Require(ReadCameraFile((data / "camera.dat").string()) && ReadLensFile((data / "lens.dat").string()),
            "the camera and lens libraries cannot be read from " + data.string());
    make(out, data);
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(out)) {
      fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << "\n";
    if (!out.empty()) fs::remove_all(out);
    return 1;
  }
  fs::remove_all(out);
  std::cout << (printed.empty() ? target : target / printed).string() << "\n";
  return 0;
}

}  // namespace tsy::tools
