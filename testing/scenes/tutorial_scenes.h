#pragma once
// The scenes of the tutorials' sample projects, shared by their maker and
// the tests that follow the tutorials: a crate seen by two photos, and the
// house scene; small photos taken with a library lens.

#include <array>
#include <vector>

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

}  // namespace tsy::testing
