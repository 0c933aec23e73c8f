// Makes the sample project: the house and its garage of the synthetic house
// scene, seen by four small photos taken with a library camera and lens,
// their corners marked, their edges axis lines and one of them measured,
// calculated with the shipped rule base, a face on every side the photos
// show whole, each textured from the photo that sees it most squarely, and
// saved as "house.tsy" beside its photos and texture files.
//
//   make_sample_project <output folder> [<data folder>]
//
// Everything a person would do in the program goes through the program's own
// logic: the Camera Lens page binds the lens, the face tool's project call
// builds the faces, the Texture Map dialog's settings cut the textures and
// make the materials, and the texture-map tool's selection gives them to the
// faces.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/display_filter.h"
#include "app/display_state.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/texture_map_settings.h"
#include "model/camera.h"
#include "model/face.h"
#include "model/library_material.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/project.h"
#include "model/project_document_file.h"
#include "testing/scenes/house_scene.h"
#include "testing/scenes/scene_project.h"
#include "tools/sample_maker.h"

namespace fs = std::filesystem;
using namespace tsy::testing;
using namespace tsy::tools;

namespace {

// The library lens the scene's cameras match: 50 mm on a full-frame body.
constexpr const char* kLensName = "Canon EF 50mm f/1.8 II";
// Small photos keep the sample small; their checker cells stay a few
// dozen pixels wide.
constexpr int kPictureWidth = 720;
constexpr int kPictureHeight = 480;
constexpr int kPaintTextureSize = 120;
// The texture frame reaches this many picture pixels beyond the corners, as
// a person drags it a little wide.
constexpr double kFrameMargin = 3.0;

const char* const kSideNames[] = {"west-wall", "east-wall", "south-wall", "north-wall", "floor", "roof"};

struct MadeFace {
  int sceneFace = 0;
  int camera = 0;
  std::vector<vPoint*> corners;
  vFace* face = nullptr;
};

// A face on every side (but the floor) whose corners are points and that a
// photo shows whole.
std::vector<MadeFace> AddFaces(const HouseScene& house, SceneProject& built) {
  const SyntheticScene& scene = house.scene;
  std::vector<MadeFace> made;
  for (int f = 0; f < static_cast<int>(scene.faces.size()); ++f) {
    const SceneFace& face = scene.faces[static_cast<std::size_t>(f)];
    const int camera = scene.BestCameraFor(f);
    if (face.side == 4 || camera < 0) continue;
    vPhoto& photo = *built.photos[static_cast<std::size_t>(camera)];
    std::vector<vPoint*> corners;
    for (int corner : face.corners) corners.push_back(built.points[static_cast<std::size_t>(corner)]);
    if (std::find(corners.begin(), corners.end(), nullptr) != corners.end()) continue;
    vFace* added = AddFace(built.Project(), photo, corners);
    Require(added != nullptr, "face " + std::to_string(f) + " cannot be made");
    made.push_back({f, camera, corners, added});
  }
  return made;
}

// The face's corners framed in its photo, a little wide, in picture
// fractions.
v2DRect FrameOf(vPhoto& photo, const std::vector<vPoint*>& corners) {
  double left = 1.0, top = 1.0, right = 0.0, bottom = 0.0;
  for (vPoint* corner : corners) {
    const vPointMark* mark = corner->FindMarkInPhoto(&photo);
    left = std::min(left, mark->measuredX);
    right = std::max(right, mark->measuredX);
    top = std::min(top, mark->measuredY);
    bottom = std::max(bottom, mark->measuredY);
  }
  const double dx = kFrameMargin / photo.Width();
  const double dy = kFrameMargin / photo.Height();
  return v2DRect(v2DPoint(std::max(0.0, left - dx), std::max(0.0, top - dy)),
                 v2DPoint(std::min(1.0, right + dx), std::min(1.0, bottom + dy)));
}

// Each face framed in its photo; the Texture Map dialog's OK under the
// material's name cuts the texture, and the faces inside the frame get the
// material, as the texture-map tool gives it.
void TextureFaces(const HouseScene& house, SceneProject& built, const std::vector<MadeFace>& made,
                  vObjectEditHost& host) {
  const SyntheticScene& scene = house.scene;
  vProject& project = built.Project();
  const int32_t m = g_displayMode;
  for (const MadeFace& f : made) {
    const SceneFace& face = scene.faces[static_cast<std::size_t>(f.sceneFace)];
    vPhoto& photo = *built.photos[static_cast<std::size_t>(f.camera)];
    const v2DRect frame = FrameOf(photo, f.corners);
    Require(vTextureMapSettings::CanCut(photo, frame), "no texture can be cut for face " + std::to_string(f.sceneFace));
    vTextureMapSettings dialog(photo, frame, nullptr);
    dialog.ChooseMaterial(std::string(face.box == house.house ? "house-" : "garage-") +
                          kSideNames[face.side]);
    // "+" once each way: the proposed size keeps about a quarter of the
    // frame's photo pixels, and the preview would show the checker cells
    // blurred; twice would write BMP files as large as the photos.
    dialog.StepWidth(1);
    dialog.StepHeight(1);
    Require(dialog.Commit(host), "the texture of " + dialog.materialName + " cannot be written");
    project.ClearSelectionCounts(m);
    vPhotoFaceTriangle* last = nullptr;
    SelectFacesInRect(photo, frame, true, m, last);
    if (g_currentMaterial) project.AssignMaterialToSelectedFaces(g_currentMaterial);
    project.ClearSelectionCounts(m);
    g_currentMaterial = nullptr;
  }
  // A frame holds the smaller faces in front of its own too: each face must
  // have ended with the material cut for it.
  for (const MadeFace& f : made) {
    const vLibraryMaterial* material = f.face->material;
    Require(material != nullptr && !material->TextureFileName().empty() &&
                fs::exists(material->TextureFileName()),
            "face " + std::to_string(f.sceneFace) + " has no texture");
  }
}

// The sample project and its files, made in `out`.
void MakeSample(const fs::path& out, const fs::path& data) {
  HouseScene house = MakeHouseScene(kPictureWidth, kPictureHeight);
  const SceneLine& measured = house.scene.lines[static_cast<std::size_t>(house.measured)];
  house.scene.AddDistance(measured.first, measured.second);

  SceneProjectOptions options;
  options.pictureFolder = out;
  for (const SceneCamera& camera : house.scene.cameras) options.pictureStems.push_back(camera.name);
  options.paint.textureSize = kPaintTextureSize;
  SceneProject built(house.scene, options);
  QuietEditHost host;
  for (vPhoto* photo : built.photos) BindLibraryLens(*photo, kLensName);
  const std::vector<MadeFace> made = AddFaces(house, built);
  Solve(data, "the sample project");
  TextureFaces(house, built, made, host);

  built.Project().sceneOutOfDate = 1;
  SaveProjectFile(built.Project(), out / "house.tsy");
}

}  // namespace

int main(int argc, char** argv) {
  return RunMaker(argc, argv, "make_sample_project", "tessary-sample-", "house.tsy", MakeSample);
}
