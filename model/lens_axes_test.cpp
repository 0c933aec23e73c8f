// The focal length of a lens found from the axis vanishing points of its
// photos: a synthetic box photographed with a lens whose record carries no
// focal length gives back the cameras' true focal length.

#include <gtest/gtest.h>

#include <memory>

#include "model/lens.h"
#include "model/photo.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace lens_axes_test {

namespace {

using tsy::testing::CamerasAround;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;

SyntheticScene BoxScene(double focalLength) {
  SyntheticScene scene;
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  SceneCamera model;
  model.focalLength = focalLength;
  // Azimuths away from the axes, so that all three axes converge.
  scene.AddCameras(CamerasAround(model, scene.Centre(), 3, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
  return scene;
}

TEST(LensFocalFromAxes, TheVanishingPointsOfTheAxesGiveTheTrueFocalLength) {
  for (double focal : {35.0, 50.0}) {
    SCOPED_TRACE("focal length " + std::to_string(focal));
    ScratchDir dir;
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.focalLengthKnown = false;
    const SyntheticScene scene = BoxScene(focal);
    SceneProject built(scene, options);
    vLens* lens = built.photos[0]->GetLens();
    ASSERT_NE(lens, nullptr);
    for (vPhoto* photo : built.photos) ASSERT_EQ(photo->GetLens(), lens);
    EXPECT_NEAR(lens->FocalLengthFromAxes(), focal, 0.01);
    EXPECT_NEAR(lens->focalLength, focal, 0.01);
  }
}

TEST(LensFocalFromAxes, APhotoWithoutAxisLinesGivesNothing) {
  ScratchDir dir;
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.focalLengthKnown = false;
  options.axisKinds = false;
  const SyntheticScene scene = BoxScene(50.0);
  SceneProject built(scene, options);
  vLens* lens = built.photos[0]->GetLens();
  ASSERT_NE(lens, nullptr);
  lens->focalLength = 28.0;
  EXPECT_EQ(lens->FocalLengthFromAxes(), -1.0);
  EXPECT_EQ(lens->focalLength, 28.0);
}

}  // namespace

}  // namespace lens_axes_test
