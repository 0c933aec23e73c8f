// Makes the sample project: a measured box with checkered faces, seen by
// three cameras, its pictures painted from the scene, calculated with the
// shipped rule base and saved as "box.tsy" beside its pictures.
//
//   make_sample_project <output folder> [<data folder>]

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "model/problem.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "platform/log_stream.h"
#include "solver/calc_progress.h"
#include "solver/calculate.h"
#include "solver/rule_functions.h"
#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"

namespace fs = std::filesystem;
using namespace tsy::testing;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_sample_project <output folder> [<data folder>]\n";
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  const fs::path data = argc > 2 ? fs::path(argv[2]) : fs::path(TSY_SOURCE_DATA_DIR);
  fs::create_directories(out);

  SyntheticScene scene;
  const int box = scene.AddBox(Vec3{0, 0, 2.5}, Vec3{10, 6, 5});
  const auto& corners = scene.boxes[static_cast<std::size_t>(box)].corners;
  scene.AddDistance(corners[0], corners[1]);
  // Small pictures keep the sample small.
  SceneCamera model;
  model.pictureWidth = 720;
  model.pictureHeight = 480;
  scene.AddCameras(CamerasAround(model, scene.Centre(), 3, model.DistanceToFrame(scene.Radius()), 35.0, 20.0));

  SceneProjectOptions options;
  options.pictureFolder = out;
  options.pictureStems = {"front", "corner", "side"};
  options.paint.textureSize = 120;
  SceneProject built(scene, options);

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
  if (!solved) {
    std::cerr << "the sample project could not be calculated: " << error << "\n" << log.str().substr(0, 2000);
    return 1;
  }
  built.Project().sceneOutOfDate = 1;
  SaveProjectFile(built.Project(), out / "box.tsy");
  std::cout << (out / "box.tsy").string() << "\n";
  return 0;
}
