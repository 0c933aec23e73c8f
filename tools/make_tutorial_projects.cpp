// Makes the tutorials' sample projects, each the state a tutorial starts
// from, with the photos they use beside them:
//   tutorial1.tsy  one photo of a crate, its lens set, nothing marked;
//   tutorial2.tsy  the crate's corners marked, its edges axis lines, one
//                  measured, its three faces, calculated;
//   tutorial3.tsy  the same, with a second photo of the crate (crate-2.jpg)
//                  lying beside it to be added;
//   tutorial4.tsy  the four photos of the house and its garage, their lens
//                  set, nothing marked.
//
//   make_tutorial_projects <output folder> [<data folder>]
//
// What a person would do in the program goes through the program's own
// logic, as the sample project's maker does it: the Camera Lens page binds
// the lens, the face tool's project call builds the faces, and the shipped
// rule base calculates.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/display_state.h"
#include "dialogs/camera_lens_settings.h"
#include "dialogs/object_edit_host.h"
#include "model/camera.h"
#include "model/face.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/problem.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "model/vertex_chain.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/scene_painter.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/tutorial_scenes.h"

namespace fs = std::filesystem;
using namespace tsy::testing;

namespace {

class QuietEditHost final : public vObjectEditHost {
 public:
  void SetModified() override {}
  void SendHint(int) override {}
};

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

vLens* LibraryLens() {
  for (vLens* candidate : g_lenses) {
    if (candidate->name == kTutorialLensName) return candidate;
  }
  throw std::runtime_error(std::string("the lens library has no \"") + kTutorialLensName + "\"");
}

// The photo's Camera Lens page: the library lens picked, then OK.
void BindLibraryLens(vPhoto& photo) {
  QuietEditHost host;
  vCameraLensSettings page(photo);
  page.Load();
  page.ChooseLens(LibraryLens());
  Require(page.Apply(host) && photo.HasUsableCamera(), "the lens cannot be bound to " + photo.Path());
}

void WritePhoto(const SyntheticScene& scene, int camera, const fs::path& path) {
  PaintOptions paint;
  paint.textureSize = kTutorialTextureSize;
  Require(SavePhoto(DrawPhoto(scene, camera, paint), path), "cannot write " + path.string());
}

// A new project with the photos inserted and their lens chosen, nothing
// marked.
void SavePhotosOnly(const std::vector<fs::path>& pictures, const fs::path& file) {
  vProject project;
  project.NewProject("unnamed-1", "Background");
  for (const fs::path& picture : pictures) BindLibraryLens(*project.AddPhoto(picture.string(), nullptr, nullptr));
  SaveProjectFile(project, file);
}

// A face made as the four-point face tool makes it: the corners' marks in
// the photo, closed on the first.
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

void Solve(const fs::path& data) {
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
  Require(solved, "the crate could not be calculated: " + error + "\n" + log.str().substr(0, 2000));
}

// The crate in its first photo as the first tutorial leaves it: every
// corner the photo shows marked, every edge it shows an axis line, the
// measured one with its length, a face on each side the photo shows,
// calculated.
void SaveMarkedCrate(const fs::path& folder, const fs::path& data, const fs::path& file) {
  SyntheticScene scene = CrateScene();
  scene.cameras.resize(1);
  const CrateEdges edges = CrateMeasuredEdge(scene);
  scene.AddDistance(edges.first, edges.second);
  SceneProjectOptions options;
  options.pictureFolder = folder;
  options.pictureStems = {kCrateStems[0]};
  options.paint.textureSize = kTutorialTextureSize;
  SceneProject built(scene, options);
  BindLibraryLens(*built.photos[0]);
  for (int f : CrateFacesSeen(scene, 0)) {
    std::vector<vPoint*> corners;
    for (int corner : scene.faces[static_cast<std::size_t>(f)].corners) {
      corners.push_back(built.points[static_cast<std::size_t>(corner)]);
    }
    Require(AddFace(built.Project(), *built.photos[0], corners) != nullptr, "a face of the crate cannot be made");
  }
  Solve(data);
  built.Project().sceneOutOfDate = 1;
  SaveProjectFile(built.Project(), file);
}

fs::path MakeWorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "tessary-tutorials-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "no working folder can be made");
  return pattern;
}

void MakeAll(const fs::path& out, const fs::path& data) {
  Require(ReadCameraFile((data / "camera.dat").string()) && ReadLensFile((data / "lens.dat").string()),
          "the camera and lens libraries cannot be read from " + data.string());
  const SyntheticScene crate = CrateScene();
  std::vector<fs::path> cratePhotos;
  for (int c = 0; c < 2; ++c) {
    cratePhotos.push_back(out / (std::string(kCrateStems[c]) + ".jpg"));
    WritePhoto(crate, c, cratePhotos.back());
  }
  SavePhotosOnly({cratePhotos[0]}, out / "tutorial1.tsy");
  SaveMarkedCrate(out, data, out / "tutorial2.tsy");
  fs::copy_file(out / "tutorial2.tsy", out / "tutorial3.tsy");

  const HouseScene house = MakeHouseScene(kTutorialPictureWidth, kTutorialPictureHeight);
  std::vector<fs::path> housePhotos;
  for (int c = 0; c < static_cast<int>(house.scene.cameras.size()); ++c) {
    housePhotos.push_back(out / (house.scene.cameras[static_cast<std::size_t>(c)].name + ".jpg"));
    WritePhoto(house.scene, c, housePhotos.back());
  }
  SavePhotosOnly(housePhotos, out / "tutorial4.tsy");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_tutorial_projects <output folder> [<data folder>]\n";
    return 2;
  }
  const fs::path target = fs::absolute(argv[1]);
  const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path(TSY_SOURCE_DATA_DIR);
  // Made in a folder that is gone afterwards, the projects find their
  // photos beside themselves wherever they are opened.
  fs::path out;
  try {
    out = MakeWorkFolder();
    MakeAll(out, data);
    fs::create_directories(target);
    for (const auto& entry : fs::directory_iterator(out)) {
      fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  } catch (const std::exception& error) {
    std::cerr << "make_tutorial_projects: " << error.what() << "\n";
    if (!out.empty()) fs::remove_all(out);
    return 1;
  }
  fs::remove_all(out);
  std::cout << target.string() << "\n";
  return 0;
}
