#include "testing/scenes/tutorial_scenes.h"

#include "testing/scenes/scene_camera.h"

namespace tsy::testing {

SyntheticScene CrateScene() {
  SyntheticScene scene;
  scene.AddBox(Vec3{0, 0, 1.25}, Vec3{4, 3, 2.5});
  SceneCamera model;
  model.focalLength = 50.0;
  model.pictureWidth = kTutorialPictureWidth;
  model.pictureHeight = kTutorialPictureHeight;
  // Eight places round the crate, of which the first two: in front of it
  // and to its right, both looking at two sides slanting enough for each
  // side's edges to meet in a vanishing point, from above.
  std::vector<SceneCamera> cameras =
      CamerasAround(model, scene.Centre(), 8, model.DistanceToFrame(scene.Radius(), 0.8), 30.0, -65.0);
  cameras.resize(2);
  for (std::size_t c = 0; c < cameras.size(); ++c) cameras[c].name = kCrateStems[c];
  scene.AddCameras(cameras);
  return scene;
}

CrateEdges CrateMeasuredEdge(const SyntheticScene& crate) {
  CrateEdges edge;
  edge.line = crate.boxes.front().lines.front();
  const SceneLine& line = crate.lines[static_cast<std::size_t>(edge.line)];
  edge.first = line.first;
  edge.second = line.second;
  edge.length = (crate.Position(line.second) - crate.Position(line.first)).Norm();
  return edge;
}

std::vector<int> CrateFacesSeen(const SyntheticScene& crate, int camera) {
  const Vec3& eye = crate.cameras.at(static_cast<std::size_t>(camera)).position;
  std::vector<int> seen;
  for (int f = 0; f < static_cast<int>(crate.faces.size()); ++f) {
    const SceneFace& face = crate.faces[static_cast<std::size_t>(f)];
    bool all = true;
    for (int corner : face.corners) all = all && crate.Sees(camera, corner);
    const Vec3& c0 = crate.Position(face.corners[0]);
    const Vec3 normal = (crate.Position(face.corners[1]) - c0).Cross(crate.Position(face.corners[3]) - c0);
    if (all && normal.Dot(eye - c0) > 0.0) seen.push_back(f);
  }
  return seen;
}

}  // namespace tsy::testing
