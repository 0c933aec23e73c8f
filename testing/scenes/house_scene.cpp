/*
 * Builds a test scene of two boxes seen by four cameras and paints its photos to disk.
 * MakeHouseScene places the cameras last, because their aim and distance come from the centre and
 * radius of the scene with both boxes in it. WriteHousePhotos then works from that scene alone,
 * with the camera names as file names.
 */
#include "testing/scenes/house_scene.h"

#include <stdexcept>

#include "testing/scenes/scene_camera.h"
#include "testing/scenes/scene_painter.h"

namespace tsy::testing {

HouseScene MakeHouseScene(int pictureWidth, int pictureHeight) {
  HouseScene house;
  SyntheticScene& scene = house.scene;
  // Centre and size: the house spans x from -5 to 5 and the garage 6.5 to 10.5, so the gap is 1.5
  // wide.
  house.house = scene.AddBox(Vec3{0, 0, 2.5}, Vec3{10, 6, 5});
  // A gap between the two keeps every face of each a whole quadrilateral
  // in some photo.
  house.garage = scene.AddBox(Vec3{8.5, 0.5, 1.5}, Vec3{4, 4, 3});
  const SceneBox& body = scene.boxes[static_cast<std::size_t>(house.house)];
  // The house's first edge runs along X from corner 0 to corner 1.
  house.measured = body.lines.front();
  const SceneLine& measured = scene.lines[static_cast<std::size_t>(house.measured)];
  house.measuredLength = (scene.Position(measured.second) - scene.Position(measured.first)).Norm();

  SceneCamera model;
  model.focalLength = 50.0;
  model.pictureWidth = pictureWidth;
  model.pictureHeight = pictureHeight;
  // The azimuths are 35, 125, 215 and 305 degrees, so each camera looks at the boxes cornerwise
  // and not square on.
  std::vector<SceneCamera> cameras = CamerasAround(model, scene.Centre(), 4,
                                                   model.DistanceToFrame(scene.Radius(), 0.85), 30.0, 35.0);
  for (std::size_t i = 0; i < cameras.size(); ++i) cameras[i].name = "house-" + std::to_string(i + 1);
  scene.AddCameras(cameras);
  return house;
}

std::vector<std::filesystem::path> WriteHousePhotos(const HouseScene& house, const std::filesystem::path& folder,
                                                    int textureSize) {
  PaintOptions paint;
  paint.textureSize = textureSize;
  std::vector<std::filesystem::path> paths;
  for (std::size_t c = 0; c < house.scene.cameras.size(); ++c) {
    const std::filesystem::path path = folder / (house.scene.cameras[c].name + ".jpg");
    // The first failure ends the run; photos already written stay in the folder.
    if (!SavePhoto(DrawPhoto(house.scene, static_cast<int>(c), paint), path)) {
      throw std::runtime_error("cannot write " + path.string());
    }
    paths.push_back(path);
  }
  return paths;
}

}  // namespace tsy::testing
