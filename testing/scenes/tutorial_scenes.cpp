#include "testing/scenes/tutorial_scenes.h"

#include "testing/scenes/scene_camera.h"

namespace tsy::testing {

namespace {

// The crate alone.
SyntheticScene Crate() {
  SyntheticScene scene;
  scene.AddBox(Vec3{0, 0, 1.25}, Vec3{4, 3, 2.5});
  return scene;
}

// The tutorials' camera at `count` places evenly round the crate, each
// framing it, `elevation` degrees above it, the first at `azimuth` degrees.
std::vector<SceneCamera> CamerasRoundCrate(const SyntheticScene& crate, int count, double elevation,
                                           double azimuth) {
  SceneCamera model;
  model.focalLength = 50.0;
  model.pictureWidth = kTutorialPictureWidth;
  model.pictureHeight = kTutorialPictureHeight;
  return CamerasAround(model, crate.Centre(), count, model.DistanceToFrame(crate.Radius(), 0.8), elevation,
                       azimuth);
}

}  // namespace

SyntheticScene CrateScene() {
  SyntheticScene scene = Crate();
  // Eight places round the crate, of which the first two: in front of it
  // and to its right, both looking at two sides slanting enough for each
  // side's edges to meet in a vanishing point, from above.
  std::vector<SceneCamera> cameras = CamerasRoundCrate(scene, 8, 30.0, -65.0);
  cameras.resize(2);
  for (std::size_t c = 0; c < cameras.size(); ++c) cameras[c].name = kCrateStems[c];
  scene.AddCameras(cameras);
  return scene;
}

SyntheticScene LidCrateScene(bool withStep) {
  SyntheticScene scene = Crate();
  // Both from in front, 30 degrees to the left and to the right, higher
  // than for the crate alone: both see the lid and the wave well.
  std::vector<SceneCamera> cameras = CamerasRoundCrate(scene, 12, 35.0, -120.0);
  cameras.erase(cameras.begin() + 1);
  cameras.resize(2);
  for (std::size_t c = 0; c < cameras.size(); ++c) cameras[c].name = kLidStems[c];
  scene.AddCameras(cameras);
  if (withStep) {
    scene.AddBox(Vec3{0, (kStepFront + kStepBack) / 2, kStepHeight / 2},
                 Vec3{2 * kStepHalfWidth, kStepBack - kStepFront, kStepHeight}, Mat3::Identity(), BoxEdges::kNone);
  }
  return scene;
}

StepProfile AddStepProfile(SyntheticScene& scene) {
  StepProfile step;
  const double w = kStepHalfWidth, y = kStepFront, h = kStepHeight;
  step.corners = {scene.AddPoint({-w, y, 0}), scene.AddPoint({w, y, 0}), scene.AddPoint({w, y, h}),
                  scene.AddPoint({-w, y, h})};
  for (int k = 0; k < 4; ++k) step.edges[static_cast<std::size_t>(k)] = scene.AddAxisLine(step.corners[static_cast<std::size_t>(k)], step.corners[static_cast<std::size_t>((k + 1) % 4)]);
  step.pathEnd = scene.AddPoint({-w, kStepBack, h});
  step.path = scene.AddAxisLine(step.corners[3], step.pathEnd);
  return step;
}

SceneCircle CrateLid() { return SceneCircle{Vec3{0.0, 0.0, 2.5}, Vec3{0, 0, 1}, 1.0}; }

SceneBezierCurve CrateWave() {
  SceneBezierCurve curve;
  const double xz[][2] = {{-1.6, 1.3}, {-1.0, 2.1}, {-0.6, 2.1}, {0.0, 1.5},
                          {0.6, 0.9},  {1.0, 0.9},  {1.6, 1.7}};
  for (const auto& p : xz) curve.controlPoints.push_back(Vec3{p[0], -1.5, p[1]});
  return curve;
}

std::vector<double> LidPointDegrees() { return {30.0, 120.0, 210.0, 300.0}; }

std::vector<double> WaveParameters() {
  std::vector<double> parameters;
  for (int k = 0; k <= 8; ++k) parameters.push_back(0.25 * k);
  return parameters;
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
