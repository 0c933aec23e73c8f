#pragma once
// A project made from a synthetic scene through the model's own operations,
// as a user would make it: one photo per camera with its drawn picture and a
// lens of the camera's film and focal length, a point with an exact mark
// wherever a camera sees a scene point, the scene's lines (axis lines with
// their kind and sense) drawn in every photo that shows both ends, the
// reference distances as lines of known length, and the grids with their
// lattice points (the calibration grid with its targets).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testing/scenes/scene_painter.h"
#include "testing/scenes/synthetic_scene.h"

class vEdge;
class vGrid;
class vLens;
class vPhoto;
class vPoint;
class vProject;

namespace tsy::testing {

struct SceneProjectOptions {
  // The folder the photos' pictures are written to (it must exist): the
  // program takes a photo's shape, and so its film frame, from its picture.
  std::filesystem::path pictureFolder;
  std::string pictureExtension = ".jpg";
  // The pictures' file names (before the extension), per camera; a camera
  // beyond the list gets "photo-<number>".
  std::vector<std::string> pictureStems;
  PaintOptions paint;
  MarkOptions marks;
  // The lens records carry the cameras' focal lengths; when false they carry
  // none, and the calculation has to find them.
  bool focalLengthKnown = true;
  // The lens records carry the cameras' radial distortion terms; when false
  // they carry none, as a lens not yet calibrated.
  bool radialTermsKnown = true;
  // Lines keep the scene's axis kinds and senses; when false every line is a
  // plain line.
  bool axisKinds = true;
  // Also enter the truth as a calculation would leave it: every station and
  // marked point at its true place (computed state) and every photo turned
  // as its camera and oriented, so that textures and views have a solved
  // model to work on.
  bool placeTruth = false;
};

// Owns the project and the lens records its photos use (the lenses outlive
// the project). Only one project exists at a time.
class SceneProject {
 public:
  // Throws std::runtime_error when a picture cannot be written.
  SceneProject(const SyntheticScene& scene, const SceneProjectOptions& options);
  ~SceneProject();
  SceneProject(const SceneProject&) = delete;
  SceneProject& operator=(const SceneProject&) = delete;

  vProject& Project() { return *project_; }

  // Per scene camera, point, line and distance; null where nothing was made
  // (a point no camera sees, a line or distance with such an end).
  std::vector<vPhoto*> photos;
  std::vector<vPoint*> points;
  std::vector<vEdge*> lines;
  std::vector<vEdge*> distances;
  std::vector<vGrid*> grids;                    // per scene grid
  std::vector<std::filesystem::path> pictures;  // per camera
  std::vector<SceneMark> marks;                 // the marks placed, as the scene gave them

 private:
  std::vector<std::unique_ptr<vLens>> lenses_;
  std::unique_ptr<vProject> project_;
};

}  // namespace tsy::testing
