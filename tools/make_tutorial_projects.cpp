// Makes the tutorials' sample projects, each the state a tutorial starts
// from, with the photos they use beside them:
//   tutorial1.tsy  one photo of a crate, its lens set, nothing marked;
//   tutorial2.tsy  the crate's corners marked, its edges axis lines, one
//                  measured, its three faces, calculated;
//   tutorial3.tsy  the same, with a second photo of the crate (crate-2.jpg)
//                  lying beside it to be added;
//   tutorial4.tsy  the four photos of the house and its garage, their lens
//                  set, nothing marked;
//   tutorial5.tsy  two photos of the crate with a round lid, a painted
//                  wave and a step before it: its corners, edges and length
//                  as in tutorial2.tsy and the step's front corners and
//                  edges, calculated; then the step extruded from its front
//                  back to the crate, the lid traced as a circle in the XY
//                  plane and the wave as a free-form curve, each as its
//                  tool leaves it.
//
//   make_tutorial_projects <output folder> [<data folder>]
//
// What a person would do in the program goes through the program's own
// logic, as the sample project's maker does it: the Camera Lens page binds
// the lens, the face tool's project call builds the faces, and the shipped
// rule base calculates.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QPainter>
#include <QPolygonF>

#include "app/display_state.h"
#include "model/camera.h"
#include "model/edge.h"
#include "model/face.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "objects/circle_test_rig.h"
#include "objects/extruder.h"
#include "objects/free_form_test_rig.h"
#include "objects/record_classes.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/scene_painter.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/tutorial_scenes.h"
#include "tools/sample_maker.h"

namespace fs = std::filesystem;
using namespace tsy::testing;
using namespace tsy::tools;

namespace {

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
  for (const fs::path& picture : pictures) {
    BindLibraryLens(*project.AddPhoto(picture.string(), nullptr, nullptr), kTutorialLensName);
  }
  SaveProjectFile(project, file);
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
  BindLibraryLens(*built.photos[0], kTutorialLensName);
  for (int f : CrateFacesSeen(scene, 0)) {
    std::vector<vPoint*> corners;
    for (int corner : scene.faces[static_cast<std::size_t>(f)].corners) {
      corners.push_back(built.points[static_cast<std::size_t>(corner)]);
    }
    Require(AddFace(built.Project(), *built.photos[0], corners) != nullptr, "a face of the crate cannot be made");
  }
  Solve(data, "the crate");
  built.Project().sceneOutOfDate = 1;
  SaveProjectFile(built.Project(), file);
}

// Where the camera shows the model point, in picture pixels.
QPointF PixelOf(const SceneCamera& camera, const Vec3& point) {
  const ScenePicturePoint p = camera.Project(point);
  return QPointF(camera.PixelX(p.x), camera.PixelY(p.y));
}

// The crate's photo with the lid and the wave painted on: the lid an orange
// disc with a dark rim, the wave a dark blue band.
void WriteLidPhoto(const SyntheticScene& scene, int camera, const fs::path& path) {
  PaintOptions paint;
  paint.textureSize = kTutorialTextureSize;
  QImage picture = DrawPhoto(scene, camera, paint);
  const SceneCamera& c = scene.cameras[static_cast<std::size_t>(camera)];
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPolygonF lid;
  for (int k = 0; k < 180; ++k) lid << PixelOf(c, CrateLid().PointAt(2.0 * k));
  painter.setPen(QPen(QColor(90, 40, 0), 2.0));
  painter.setBrush(QColor(240, 140, 30));
  painter.drawPolygon(lid);
  const SceneBezierCurve wave = CrateWave();
  QPolygonF band;
  for (int k = 0; k <= 200; ++k) band << PixelOf(c, wave.PointAt(wave.SegmentCount() * k / 200.0));
  painter.setPen(QPen(QColor(20, 40, 160), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(band);
  painter.end();
  Require(SavePhoto(picture, path), "cannot write " + path.string());
}

// The crate with its lid, wave and step as the fifth tutorial starts from it.
void SaveLidCrate(const fs::path& folder, const fs::path& data, const fs::path& file) {
  RegisterObjectRecordClasses();
  const SyntheticScene painted = LidCrateScene();
  SyntheticScene scene = LidCrateScene(false);
  const CrateEdges edges = CrateMeasuredEdge(scene);
  scene.AddDistance(edges.first, edges.second);
  const StepProfile step = AddStepProfile(scene);
  SceneProjectOptions options;
  options.pictureFolder = folder;
  options.pictureStems = {kLidStems[0], kLidStems[1]};
  options.paint.textureSize = kTutorialTextureSize;
  SceneProject built(scene, options);
  for (int c = 0; c < 2; ++c) {
    BindLibraryLens(*built.photos[static_cast<std::size_t>(c)], kTutorialLensName);
    WriteLidPhoto(painted, c, built.pictures[static_cast<std::size_t>(c)]);
  }
  Solve(data, "the crate");
  // The step as the extrude tool leaves it: its front's edges chosen as the
  // profile in the first photo and swept back along the path, a Y axis
  // line, to the crate.
  std::vector<vEdge*> profile;
  for (int edge : step.edges) profile.push_back(built.lines[static_cast<std::size_t>(edge)]);
  vExtruder extruder;
  std::vector<vEdge*> created;
  Require(extruder.Build(profile, {}, built.lines[static_cast<std::size_t>(step.path)], kAxisY, 1.0,
                         built.photos[0], created) == 0,
          "the step cannot be extruded");
  // The lid as the circle tool leaves it: an ellipse traced in each photo
  // with its centre, and points on it; in the XY plane; fitted.
  const EnteredCircle lid = EnterCircle(built, scene, CrateLid(), {0, 1}, LidPointDegrees(), 4);
  Require(lid.circle->Fit(0) == 1, "the lid cannot be fitted");
  // The wave as the curve tool leaves it: points clicked along it in both
  // photos and a trace through them in each; not yet known to be planar
  // (the tutorial makes it so in its dialog); fitted.
  FreeFormCurveMarks marks;
  marks.shared = WaveParameters();
  const EnteredFreeFormCurve wave = EnterFreeFormCurve(built, scene, CrateWave(), {0, 1}, marks, 0, 0);
  Require(wave.curve->Fit(0) == 1 && wave.curve->IsFitted(0),
          "the wave cannot be fitted: problems " + std::to_string(wave.curve->problemFlags));
  built.Project().sceneOutOfDate = 1;
  SaveProjectFile(built.Project(), file);
}

void MakeAll(const fs::path& out, const fs::path& data) {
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

  SaveLidCrate(out, data, out / "tutorial5.tsy");
}

}  // namespace

int main(int argc, char** argv) {
  return RunMaker(argc, argv, "make_tutorial_projects", "tessary-tutorials-", "", MakeAll);
}
