#include "dialogs/camera_lens_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/photo.h"
#include "model/project.h"
#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "model/lens.h"
#include "testing/scenes/scene_project.h"
#include "testing/shipped_calculation.h"
#include "testing/test_support.h"

namespace camera_lens_settings_test {

namespace {

namespace tt = tsy::testing;
using tt::RecordingEditHost;
using Strings = std::vector<std::string>;

// Base classes are built before the members and destroyed after them, so the library exists for
// the whole life of the project and the host.
class CameraLensSettingsTest : public ::testing::Test, public tt::LensLibraryStandIn {
 protected:
  vPhoto* NewPhoto(vCamera* camera, vLens* lens) { return new vPhoto("nowhere.jpg", camera, lens, 0); }

  RecordingEditHost host;
  vProject project;
};

TEST(FocalEstimateText, OnlyAFocalLengthBetweenNoneAndParallelLinesIsShown) {
  EXPECT_EQ(FocalEstimateText(35.04),
            "Focal length estimated as 35.0 mm from converging parallel axis lines in the image.  If  this is "
            "substantially different from actual lens focal length, check parallel axis lines and/or lens "
            "calibration.");
  EXPECT_NE(FocalEstimateText(99998.9).find(" 99998.9 mm "), std::string::npos);
  // Both limits are exclusive: 99998.9 above still gives a text, while 0.0 and 99999.0 themselves
  // give none.
  for (double none : {-1.0, 0.0, 99999.0, 1e9}) EXPECT_EQ(FocalEstimateText(none), "") << none;
}

TEST_F(CameraLensSettingsTest, PlaneKindsShowAsEntriesAndComeBackUnchanged) {
  vPhoto* photo = NewPhoto(nullptr, nullptr);
  struct Case {
    int kind;
    int entry;
    int chosen;
    int stored;
  };
  // Each case gives the photo's kind, the entry it shows as, the entry then chosen and the kind
  // stored. The first four go through unchanged and the next two change the plane. Kind 2 has no
  // entry and shows as -1; leaving it at -1 makes Apply keep the photo's old kind, 2.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{4, 1, 1, 4}, Case{5, 2, 2, 5}, Case{6, 3, 3, 6},
                        Case{5, 2, 0, 0}, Case{0, 0, 3, 6}, Case{2, -1, -1, 2}}) {
    photo->drawingPlane = c.kind;
    vCameraLensSettings settings(*photo);
    settings.Load();
    EXPECT_EQ(settings.planeEntry, c.entry) << c.kind;
    settings.planeEntry = c.chosen;
    settings.Apply(host);
    EXPECT_EQ(photo->drawingPlane, c.stored) << c.kind << " " << c.chosen;
  }
}

TEST_F(CameraLensSettingsTest, ALensDecidesTheCameraAndOkSendsTheHints) {
  vCamera* film = AddCamera("35mm film camera");
  vCamera* pocket = AddCamera("Pocket digital", 1);
  vLens* wide = AddLens("wide", "35mm film camera", 28.0);
  vPhoto* photo = NewPhoto(pocket, nullptr);

  vCameraLensSettings settings(*photo);
  settings.Load();
  EXPECT_EQ(settings.cameraName, "Pocket digital");
  EXPECT_EQ(settings.lensName, "");
  EXPECT_TRUE(settings.CameraListEnabled());
  EXPECT_EQ(settings.statusText, "3D Unknown");
  EXPECT_EQ(settings.estimateText, "");

  // Without a lens both camera picks count, leaving the pocket camera chosen. The lens then
  // replaces it with the camera it names.
  settings.ChooseCamera(film);
  settings.ChooseCamera(pocket);
  settings.ChooseLens(wide);
  EXPECT_EQ(settings.cameraName, "35mm film camera");
  EXPECT_FALSE(settings.CameraListEnabled());
  settings.ChooseCamera(pocket);  // the list is disabled while a lens is chosen
  EXPECT_TRUE(settings.Apply(host));
  EXPECT_EQ(photo->lens, wide);
  EXPECT_EQ(photo->camera, film);
  // The use flag is as it was loaded, so Apply sends only the camera hint and no 916.
  EXPECT_EQ(host.log, (Strings{"901"}));

  host.log.clear();
  vCameraLensSettings again(*photo);
  EXPECT_FALSE(again.Apply(host));  // never shown: nothing written
  again.Load();
  EXPECT_EQ(again.lensName, "wide");
  // Choosing no lens leaves the camera alone, so the film camera that came with the lens stays
  // chosen and is what the photo is bound to below.
  again.ChooseLens(nullptr);
  EXPECT_TRUE(again.CameraListEnabled());
  again.useFlag = 0;
  again.Apply(host);
  EXPECT_EQ(photo->lens, nullptr);
  EXPECT_EQ(photo->camera, film);
  EXPECT_EQ(photo->useInCalculation, 0);
  EXPECT_EQ(host.log, (Strings{"901", "916"}));
}

TEST_F(CameraLensSettingsTest, AnUnchangedOkKeepsTheRecordThePhotoIsBoundTo) {
  AddCamera("35mm film camera");
  vLens* library = AddLens("wide", "35mm film camera", 28.0);
  // A project's copy of the lens with a calibration of its own.
  auto copy = std::make_unique<vLens>(*library);
  // The focal length is changed before the copy is listed, and the assertion after it confirms
  // that the copy counts as another calibration. From here two listed lenses are called "wide".
  copy->focalLength = 27.4;
  copy->AddToList();
  ASSERT_EQ(copy->libraryFlag, vLens::kOtherCalibration);
  vPhoto* photo = NewPhoto(nullptr, copy.get());

  vCameraLensSettings settings(*photo);
  settings.Load();
  EXPECT_EQ(settings.lensName, "wide");
  settings.Apply(host);
  // The settings carry the pointer from Load to Apply. A look-up by name could have bound the
  // photo to the library's 28.0 mm lens instead of this one of 27.4 mm.
  EXPECT_EQ(photo->lens, copy.get());
  // The copy is freed when this test body ends, while the project goes on until the fixture is
  // destroyed, so the photo must let go of it first.
  photo->SetCameraAndLens(nullptr, nullptr);
}

TEST(CameraLensSettingsScene, ASolvedPhotoShowsTheFocalLengthOfItsAxisLines) {
  tt::LensLibraryStandIn library;
  RecordingEditHost host;
  tt::SyntheticScene scene;
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  tt::SceneCamera model;
  model.focalLength = 35.0;
  model.pictureWidth = 320;
  model.pictureHeight = 240;
  scene.AddCameras(tt::CamerasAround(model, scene.Centre(), 1, model.DistanceToFrame(scene.Radius()), 30.0, 45.0));
  tt::ScratchDir dir;
  tt::SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  // With the true positions placed, the photo counts as solved although no calculation is run
  // here.
  options.placeTruth = true;
  tt::SceneProject built(scene, options);

  vCameraLensSettings settings(*built.photos[0]);
  settings.Load();
  EXPECT_EQ(settings.statusText, "3D OK");
  // The first 35 characters end with the "f" of "from", so the figure is checked to one decimal
  // without repeating the whole text.
  EXPECT_EQ(settings.estimateText.substr(0, 35), "Focal length estimated as 35.0 mm f");
}

// The case of a "35 mm equivalent" focal length typed for a phone's photo:
// the lens says 42 mm where the camera had 35. Calculate 3D fits the film
// scale to the lens, and the page must still show what the axis lines give.
TEST(CameraLensSettingsScene, AfterACalculationWithALensTwentyPerCentLongThePageShowsTheAxisLinesFigure) {
  tt::LensLibraryStandIn library;
  tt::SyntheticScene scene;
  const int box = scene.AddBox({0, 0, 50}, {200, 120, 100});
  scene.AddDistance(scene.boxes[static_cast<std::size_t>(box)].corners[0],
                    scene.boxes[static_cast<std::size_t>(box)].corners[1]);
  tt::SceneCamera model;
  model.focalLength = 35.0;
  model.pictureWidth = 320;
  model.pictureHeight = 240;
  // Four views are made here, since the photos are placed by a calculation and not by the scene's
  // own truth.
  scene.AddCameras(tt::CamerasAround(model, scene.Centre(), 4, model.DistanceToFrame(scene.Radius()), 30.0, 45.0));
  tt::ScratchDir dir;
  tt::SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  tt::SceneProject built(scene, options);
  vLens* lens = built.photos[0]->GetLens();
  // The pictures were made with 35 mm, so only the lens record is off: 42 / 35 = 1.2. It has to be
  // changed before the calculation, which fits the film scale to it.
  lens->focalLength = 42.0;
  for (vPhoto* photo : built.photos) photo->SetCameraAndLens(nullptr, lens);

  ASSERT_TRUE(tt::CalculateWithShippedRules());
  vPhoto* photo = built.photos[0];
  ASSERT_TRUE(photo->IsSolved());
  vCameraLensSettings settings(*photo);
  settings.Load();
  EXPECT_EQ(settings.statusText, "3D OK");
  // The figure must be the 35.0 of the pictures, not the 42.0 the lens claims, even though the
  // photo has been solved with that lens.
  EXPECT_EQ(settings.estimateText.substr(0, 35), "Focal length estimated as 35.0 mm f");
}

}  // namespace

}  // namespace camera_lens_settings_test
