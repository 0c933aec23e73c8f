// Camera orientation of a photo from located points, axis directions and
// rays shared with another photo of its station, and its station from the
// rays of located points: synthetic photos of a box, whose cameras are known,
// are turned away from the truth and must come back to it.

#include "solver/station_solving.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "solver/resection.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/test_support.h"

namespace station_solving_test {

namespace {

using tsy::testing::CamerasAround;
using tsy::testing::Mat3;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// The largest entry difference between the photo's matrix and the camera's.
double RotationError(const vPhoto& photo, const Mat3& truth) {
  // For a small turn the entries differ by at most about its angle in radians, so a bound of 1e-5
  // keeps the remaining turn below roughly 2e-5 radians.
  double m[9];
  photo.GetMatrix(m);
  double worst = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) worst = std::fmax(worst, std::fabs(m[i * 3 + j] - truth(i, j)));
  }
  return worst;
}

// Forgets the photo's turn, leaving a rotation far from the truth.
void TurnAway(vPhoto& photo) {
  // This quaternion is the identity rotation, which is why the tests that expect no solution
  // compare the matrix with Mat3::Identity() afterwards.
  photo.SetQuaternion(1.0, 0.0, 0.0, 0.0);
  photo.orientationKnown = 0;
}

// Each test calls Build first, then spoils one part of the finished project and checks what the
// solver restores. The cameras in scene stay untouched and serve as the truth.
class BoxPhotos : public ::testing::Test {
 protected:
  // With axisKinds the photos carry axis lines to solve from; with placeTruth the points and
  // stations start out located and the photos oriented. A test switches on just the sources it
  // wants to exercise.
  void Build(bool axisKinds, bool placeTruth, double focal = 50.0) {
    scene = SyntheticScene();
    scene.AddBox({0, 0, 50}, {200, 120, 100});
    SceneCamera model;
    model.focalLength = focal;
    // Azimuths away from the axes, so that all three axes converge.
    scene.AddCameras(CamerasAround(model, scene.Centre(), 3, model.DistanceToFrame(scene.Radius()), 30.0, 20.0));
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.axisKinds = axisKinds;
    options.placeTruth = placeTruth;
    // Destroys the earlier project before the next is constructed. Without this, a test that
    // builds twice would have both alive while make_unique runs.
    built.reset();
    built = std::make_unique<SceneProject>(scene, options);
  }

  // Members are destroyed in reverse order, so the project goes first, while the scene and the
  // picture folder it was built from still exist.
  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
};

// The truth is not placed here, so the focal length has to come from the axis lines alone. Two
// focal lengths show that the result follows the camera.
TEST_F(BoxPhotos, TheVanishingPointsOfTheBoxGiveTheCamerasFocalLength) {
  for (double focal : {28.0, 50.0}) {
    Build(true, false, focal);
    for (vPhoto* photo : built->photos) {
      photo->UpdateAxisStatus();
      EXPECT_NEAR(photo->FocalLengthFromVanishingPoints(99999.0), focal, 1e-3) << "focal " << focal;
    }
  }
}

// No axis lines are built, so the return value 2 rests on the directions from the station to the
// located points.
TEST_F(BoxPhotos, LocatedPointsFromALocatedStationGiveTheTrueTurn) {
  Build(false, true);
  for (size_t k = 0; k < built->photos.size(); ++k) {
    vPhoto& photo = *built->photos[k];
    TurnAway(photo);
    EXPECT_EQ(OrientFromKnownPoints(photo), 2);
    EXPECT_EQ(photo.orientationKnown, 1);
    EXPECT_LT(RotationError(photo, scene.cameras[k].rotation), 1e-5) << "photo " << k;
  }
}

TEST_F(BoxPhotos, LocatedPointsCountOnlyFromALocatedStation) {
  // Without axis lines or partners the points are all there is; a station
  // not located yet makes their directions meaningless.
  Build(false, true);
  vPhoto& photo = *built->photos[0];
  TurnAway(photo);
  // Clearing the states makes the station count as not located, and zeroing the values keeps the
  // true position from lingering behind them.
  vAxisStateCoord& station = photo.GetStation()->coordinate;
  station.x = station.y = station.z = 0.0;
  station.stateX = station.stateY = station.stateZ = kAxisNotSet;
  EXPECT_EQ(OrientFromKnownPoints(photo), 0);
  EXPECT_EQ(photo.orientationKnown, 0);
  // The matrix must still be the identity: a refused solve may not leave a partial turn behind.
  EXPECT_LT(RotationError(photo, Mat3::Identity()), 1e-12);
}

TEST_F(BoxPhotos, ASingleLocatedPointAndNothingElseLeavesTheTurnAlone) {
  Build(false, true);
  vPhoto& photo = *built->photos[0];
  TurnAway(photo);
  bool first = true;
  for (vPointMark* mark : photo.marks) {
    // The first mark keeps its located position and the others lose theirs. The station is still
    // located, so the count reaches exactly 1 and fails the test for more than one pair.
    if (!first) mark->position->Reset();
    first = false;
  }
  EXPECT_EQ(OrientFromKnownPoints(photo), 0);
  EXPECT_EQ(photo.orientationKnown, 0);
  EXPECT_LT(RotationError(photo, Mat3::Identity()), 1e-12);
}

TEST_F(BoxPhotos, TheAxisDirectionsGiveTheTrueTurn) {
  Build(true, true);
  for (size_t k = 0; k < built->photos.size(); ++k) {
    vPhoto& photo = *built->photos[k];
    TurnAway(photo);
    // OrientFromAxisDirections does not call this itself, unlike the two-axis routines, so the
    // test brings the axis status up to date first.
    photo.UpdateAxisStatus();
    OrientFromAxisDirections(photo);
    EXPECT_EQ(photo.orientationKnown, 1);
    EXPECT_LT(RotationError(photo, scene.cameras[k].rotation), 1e-4) << "photo " << k;
  }
}

// All six ordered pairs are run, because swapping the axes changes which one is taken as drawn and
// which is completed.
TEST_F(BoxPhotos, EveryPairOfAxesGivesTheTrueTurn) {
  const struct {
    const char* name;
    void (*orient)(vPhoto&);
  } cases[] = {{"XY", OrientFromAxesXY}, {"XZ", OrientFromAxesXZ}, {"YZ", OrientFromAxesYZ},
               {"YX", OrientFromAxesYX}, {"ZX", OrientFromAxesZX}, {"ZY", OrientFromAxesZY}};
  Build(true, true);
  for (const auto& c : cases) {
    for (size_t k = 0; k < built->photos.size(); ++k) {
      vPhoto& photo = *built->photos[k];
      // Turning away before every case keeps a pair that fails from passing on the orientation the
      // previous pair left.
      TurnAway(photo);
      c.orient(photo);
      EXPECT_EQ(photo.orientationKnown, 1) << c.name;
      EXPECT_LT(RotationError(photo, scene.cameras[k].rotation), 1e-4) << c.name << " photo " << k;
    }
  }
}

TEST_F(BoxPhotos, APairOfAxesNeedsALens) {
  Build(true, true);
  vPhoto& photo = *built->photos[0];
  TurnAway(photo);
  // Without a lens the routine returns before it builds a fit, so both the flag and the matrix
  // must stay as TurnAway left them.
  photo.lens = nullptr;
  OrientFromAxesXY(photo);
  EXPECT_EQ(photo.orientationKnown, 0);
  EXPECT_LT(RotationError(photo, Mat3::Identity()), 1e-12);
}

TEST_F(BoxPhotos, TheRaysOfLocatedPointsGiveTheStation) {
  Build(false, true);
  for (size_t k = 0; k < built->photos.size(); ++k) {
    vPhoto& photo = *built->photos[k];
    // This is a reference to the station's own coordinate, so the comparisons below read what
    // LocateStationByRays wrote. The photo keeps its true turn; only the position is forgotten.
    vAxisStateCoord& station = photo.GetStation()->coordinate;
    station.x = station.y = station.z = 0.0;
    station.stateX = station.stateY = station.stateZ = kAxisNotSet;
    EXPECT_EQ(LocateStationByRays(photo), 1);
    const Vec3& truth = scene.cameras[k].position;
    EXPECT_NEAR(station.x, truth.x, 1e-3);
    EXPECT_NEAR(station.y, truth.y, 1e-3);
    EXPECT_NEAR(station.z, truth.z, 1e-3);
  }
}

TEST(StationPhotos, RaysSharedWithAnOrientedPhotoOfTheStationGiveTheTrueTurn) {
  ScratchDir dir;
  SyntheticScene scene;
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  SceneCamera a;
  a.position = Vec3{500, -420, 260};
  a.LookAt(scene.Centre());
  // The second camera keeps the first one's position and only looks elsewhere, so a point seen in
  // both photos lies on the same ray from the shared station.
  SceneCamera b = a;
  b.LookAt(scene.Centre() + Vec3{60, 50, -20});
  scene.AddCamera(a);
  scene.AddCamera(b);
  SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.placeTruth = true;
  SceneProject built(scene, options);
  vPhoto& photoA = *built.photos[0];
  vPhoto& photoB = *built.photos[1];
  photoB.SetStation(photoA.GetStation());
  // The pairs depend on which photos belong to the station, so they are rebuilt after photo B has
  // moved to it. The assertion below stops the test if none were found.
  photoA.GetStation()->RebuildPhotoPairs();
  ASSERT_FALSE(photoB.photoPairs.IsEmpty());

  TurnAway(photoB);
  EXPECT_EQ(OrientFromSharedRays(photoB, nullptr), 1);
  EXPECT_LT(RotationError(photoB, scene.cameras[1].rotation), 1e-5);

  // A partner that is not oriented gives nothing.
  TurnAway(photoA);
  // Photo B was oriented by the first half, so it must be turned away again before the flag can
  // show that nothing was solved.
  TurnAway(photoB);
  EXPECT_EQ(OrientFromSharedRays(photoB, nullptr), 0);
  EXPECT_EQ(photoB.orientationKnown, 0);
}

}  // namespace

}  // namespace station_solving_test
