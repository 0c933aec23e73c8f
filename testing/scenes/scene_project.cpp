#include "testing/scenes/scene_project.h"

#include <stdexcept>

#include "model/calibration_grid.h"
#include "model/edge.h"
#include "model/grid.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project.h"
#include "model/station.h"

namespace tsy::testing {

namespace {

// Marks and lines are placed as measured positions (the views' selector 1).
constexpr int32_t kMeasured = 1;
// Axis lines entered firmly, not as hints only.
constexpr int32_t kFirmRepresentation = 2;
// The length state of a line whose length is known.
constexpr int32_t kLengthKnownState = 2;

// One lens record per kind of camera: cameras with the same film, focal
// length and distortion share it, as photos taken with one lens do.
vLens* LensFor(const SceneCamera& camera, const SceneProjectOptions& options,
               std::vector<std::unique_ptr<vLens>>& lenses) {
  const double focal = options.focalLengthKnown ? camera.focalLength : 0.0;
  const double k1 = options.radialTermsKnown ? camera.k1 : 0.0;
  const double k2 = options.radialTermsKnown ? camera.k2 : 0.0;
  for (const auto& lens : lenses) {
    if (lens->filmWidth == camera.filmWidth && lens->filmHeight == camera.filmHeight &&
        lens->focalLength == focal && lens->k1 == k1 && lens->k2 == k2) {
      return lens.get();
    }
  }
  auto lens = std::make_unique<vLens>();
  lens->name = "synthetic lens " + std::to_string(lenses.size() + 1);
  lens->cameraName = "synthetic camera";
  lens->filmWidth = camera.filmWidth;
  lens->filmHeight = camera.filmHeight;
  lens->focalLength = focal;
  lens->k1 = k1;
  lens->k2 = k2;
  lenses.push_back(std::move(lens));
  return lenses.back().get();
}

v3DPoint ToModel(const Vec3& v) { return v3DPoint(v.x, v.y, v.z); }

// The photo's rotation is a quaternion whose stored matrix is the transpose
// of its usual rotation matrix, and that stored matrix carries model
// directions into the camera frame: so the quaternion to set is the one of
// the transposed camera rotation.
void TurnAsCamera(vPhoto& photo, const SceneCamera& camera) {
  const auto q = QuaternionOfRotation(camera.rotation.Transposed());
  photo.SetQuaternion(q[0], q[1], q[2], q[3]);
  photo.orientationKnown = 1;
}

vEdge* LineBetween(vPoint* a, vPoint* b, vObject* owner) {
  if (vEdge* line = a->FindLineTo(b)) return line;
  return new vEdge(kSkew, kSkew, a, b, owner, kFirmRepresentation, 0);
}

// The grid with its spacings given, its key-0 frame, and a lattice record for every lattice
// point that some photo shows. The calibration grid keeps its nominal target
// layout: finding the targets' true places is the calculation's work.
vGrid* EnterGrid(const SceneGrid& g, const std::vector<vPoint*>& points) {
  vGrid* grid = nullptr;
  if (g.calibration) {
    grid = new vCalibrationGrid();
  } else {
    grid = new vGrid();
    grid->planeKind = g.planeKind;
    grid->columnCount = g.firstCount;
    grid->rowCount = g.secondCount;
    // The frame the grid's steps carry the lattice origin in, as the grid
    // dialog gives a new grid.
    new vObjectFrame(grid, 0);
  }
  grid->columnSpacing = grid->enteredColumnSpacing = g.firstSpacing;
  grid->rowSpacing = grid->enteredRowSpacing = g.secondSpacing;
  grid->columnSpacingKnown = grid->rowSpacingKnown = 1;
  grid->ClearCoordinateStates();
  for (const SceneGridPoint& lattice : g.points) {
    vPoint* point = points[static_cast<std::size_t>(lattice.point)];
    if (!point) continue;
    if (g.calibration) {
      new vGridTarget(static_cast<vCalibrationGrid*>(grid), point, lattice.i, lattice.j);
    } else {
      new vGridPoint(grid, point, lattice.i, lattice.j);
    }
  }
  return grid;
}

}  // namespace

SceneProject::SceneProject(const SyntheticScene& scene, const SceneProjectOptions& options)
    : project_(std::make_unique<vProject>()) {
  vProject& project = *project_;
  project.NewProject("unnamed-1", "Background");

  for (std::size_t c = 0; c < scene.cameras.size(); ++c) {
    const SceneCamera& camera = scene.cameras[c];
    const std::string stem = c < options.pictureStems.size() ? options.pictureStems[c]
                                                              : "photo-" + std::to_string(c + 1);
    const auto path = options.pictureFolder / (stem + options.pictureExtension);
    if (!SavePhoto(DrawPhoto(scene, static_cast<int>(c), options.paint), path)) {
      throw std::runtime_error("cannot write the picture " + path.string());
    }
    pictures.push_back(path);
    vPhoto* photo = project.AddPhoto(path.string(), nullptr, LensFor(camera, options, lenses_));
    photo->principal = v2DPoint(camera.principalX, camera.principalY);
    if (options.placeTruth) {
      photo->GetStation()->SetCoordFromPoint(ToModel(camera.position), kAxisComputed);
      TurnAsCamera(*photo, camera);
    }
    photos.push_back(photo);
  }

  points.assign(scene.points.size(), nullptr);
  marks = scene.Marks(options.marks);
  for (const SceneMark& m : marks) {
    vPhoto* photo = photos[static_cast<std::size_t>(m.camera)];
    vPoint*& point = points[static_cast<std::size_t>(m.point)];
    if (point) {
      point->PlaceMark(photo, kMarkExact, m.x, m.y, kMeasured, nullptr);
    } else {
      point = CreatePointWithMark(photo, 0, kMarkExact, m.x, m.y, nullptr)->Point();
      if (options.placeTruth) {
        point->GetPosition(0)->SetCoordFromPoint(ToModel(scene.Position(m.point)), kAxisComputed);
      }
    }
  }

  for (const SceneLine& l : scene.lines) {
    vPoint* a = points[static_cast<std::size_t>(l.first)];
    vPoint* b = points[static_cast<std::size_t>(l.second)];
    vEdge* line = nullptr;
    if (a && b) {
      const int32_t kind = options.axisKinds ? l.axisKind : kSkew;
      line = a->FindLineTo(b);
      if (!line) line = new vEdge(kind, kSkew, a, b, project.currentObject, kFirmRepresentation, 0);
      if (kind != kSkew) line->sense = line->pointA == a ? l.sense : -l.sense;
      line->ShowInAllPhotos(kMeasured);
    }
    lines.push_back(line);
  }

  for (const SceneDistance& d : scene.distances) {
    vPoint* a = points[static_cast<std::size_t>(d.first)];
    vPoint* b = points[static_cast<std::size_t>(d.second)];
    vEdge* line = nullptr;
    if (a && b) {
      line = LineBetween(a, b, project.currentObject);
      vEdgePosition* record = line->FindPosition(0);
      record->enteredLength = d.length;
      record->length = d.length;
      record->lengthState = kLengthKnownState;
      record->lengthKnown = 1;
      line->ShowInAllPhotos(kMeasured);
    }
    distances.push_back(line);
  }

  for (const SceneGrid& g : scene.grids) grids.push_back(EnterGrid(g, points));

  if (options.placeTruth) {
    for (vPhoto* photo : photos) photo->UpdateComputedMarks(1);
  }
}

SceneProject::~SceneProject() = default;

}  // namespace tsy::testing
