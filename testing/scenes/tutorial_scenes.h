#pragma once
// The scenes of the tutorials' sample projects, shared by their maker and
// the tests that follow the tutorials: a crate seen by two photos, and the
// house scene; small photos taken with a library lens.

#include <array>
#include <vector>

#include "testing/scenes/scene_circle.h"
#include "testing/scenes/scene_curve.h"
#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

// The library lens the photos are taken with: 50 mm on a full-frame body.
inline constexpr const char* kTutorialLensName = "Canon EF 50mm f/1.8 II";
inline constexpr int kTutorialPictureWidth = 720;
inline constexpr int kTutorialPictureHeight = 480;
inline constexpr int kTutorialTextureSize = 120;
// The crate's photos' file names, per camera, without the extension.
inline constexpr std::array<const char*, 2> kCrateStems = {"crate-1", "crate-2"};

// A crate 4 x 3 x 2.5 standing on the ground, its edges axis lines, seen by
// two photos from the same side, 45 degrees apart: both show the same seven
// corners, the first the front most squarely, the second the right side.
SyntheticScene CrateScene();

// The crate's measured edge: its front ground edge along X, left to right.
struct CrateEdges {
  int line = 0;
  int first = 0;
  int second = 0;
  double length = 0.0;
};
CrateEdges CrateMeasuredEdge(const SyntheticScene& crate);

// The faces whose four corners the camera sees, turned towards it.
std::vector<int> CrateFacesSeen(const SyntheticScene& crate, int camera);

// The fifth tutorial's crate: the same crate seen by two photos from in
// front of it, with a round lid on its top, a wave painted across its front
// and a step standing before it. Without the step, the scene the sample is
// marked from: the step's front corners and the path along its top left
// edge to the crate are added by StepProfile.
inline constexpr std::array<const char*, 2> kLidStems = {"lid-1", "lid-2"};
SyntheticScene LidCrateScene(bool withStep = true);
SceneCircle CrateLid();
// In the front's plane (y = -1.5), two segments from left to right.
SceneBezierCurve CrateWave();
// The lid's points as the sample marks them, in degrees round it, and the
// wave's, as parameters along it.
std::vector<double> LidPointDegrees();
// The step: 2.4 wide, 1 deep, 0.6 high, against the middle of the crate's
// front.
inline constexpr double kStepHalfWidth = 1.2;
inline constexpr double kStepFront = -2.5;
inline constexpr double kStepBack = -1.5;
inline constexpr double kStepHeight = 0.6;
// The step's front as an extrusion's profile, added to the scene: its four
// corners and edges (axis lines), and the path from its top left corner
// back to the crate (a Y axis line).
struct StepProfile {
  std::array<int, 4> corners{};  // bottom left, bottom right, top right, top left
  std::array<int, 4> edges{};    // scene lines
  int pathEnd = 0;
  int path = 0;  // scene line
};
StepProfile AddStepProfile(SyntheticScene& scene);
std::vector<double> WaveParameters();

}  // namespace tsy::testing
