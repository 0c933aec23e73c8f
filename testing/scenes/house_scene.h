#pragma once
// A house-like scene for the tests that walk through the program as a
// person would, and for the sample project: a house of one storey with a
// lower garage beside it, their edges axis lines, the house's long ground
// edge the known length, seen by four photos around them taken with a 50 mm
// lens on a full-frame digital camera. The photos are small enough to keep window tests fast
// and large enough for every corner to be clicked within a pixel.

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scenes/synthetic_scene.h"

namespace tsy::testing {

struct HouseScene {
  SyntheticScene scene;
  int house = 0;   // box indices
  int garage = 1;
  int measured = 0;  // the scene line whose length is given
  double measuredLength = 0.0;
};

// The scene; its cameras are named "house-1" to "house-4".
HouseScene MakeHouseScene(int pictureWidth = 1200, int pictureHeight = 800);

// Paints each camera's photo into the folder as "<camera name>.jpg" and
// returns the paths in camera order; throws std::runtime_error when a
// picture cannot be written.
std::vector<std::filesystem::path> WriteHousePhotos(const HouseScene& house,
                                                    const std::filesystem::path& folder,
                                                    int textureSize = 200);

}  // namespace tsy::testing
