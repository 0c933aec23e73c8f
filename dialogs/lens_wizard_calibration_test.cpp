// The lens calibration from end to end on photos of four floor targets with
// known cameras: the targets are located by clicks through the lens
// wizard's tool, the calculated focal length page reports the cameras' true
// 35 mm, and lens.dat holds it afterwards; a photo taken square on to the
// targets is named in the warning.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/image_view_port.h"
#include "app/lens_wizard.h"
#include "app/wizard_globals.h"
#include "dialogs/lens_wizard_state.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "testing/lens_library_stand_in.h"
#include "testing/scenes/scene_project.h"
#include "testing/scenes/synthetic_scene.h"
#include "testing/target_point_tool_stand_in.h"
#include "testing/test_support.h"

namespace lens_wizard_calibration_test {

namespace {

using tsy::testing::LensLibraryStandIn;
using tsy::testing::QuietViewWindow;
using tsy::testing::TargetPointToolStandIn;
using tsy::testing::SceneCamera;
using tsy::testing::SceneProject;
using tsy::testing::SceneProjectOptions;
using tsy::testing::ScratchDir;
using tsy::testing::SyntheticScene;
using tsy::testing::Vec3;

// Four targets on the floor, 1.2 m by 0.8 m, counter-clockwise from the
// origin; cameras at the given places look at the rectangle's centre.
const std::array<Vec3, 4> kTargets = {Vec3{0, 0, 0}, Vec3{1200, 0, 0}, Vec3{1200, 800, 0}, Vec3{0, 800, 0}};

SyntheticScene TargetScene(const std::vector<Vec3>& places) {
  SyntheticScene scene;
  const Vec3 centre{600, 400, 0};
  for (const Vec3& place : places) {
    SceneCamera camera;
    camera.focalLength = 35.0;
    camera.position = place;
    // Straight above the centre the model's up is the viewing direction.
    camera.LookAt(centre, place.x == centre.x && place.y == centre.y ? Vec3{0, 1, 0} : Vec3{0, 0, 1});
    scene.AddCamera(camera);
  }
  return scene;
}

class LensCalibrationTest : public ::testing::Test {
 protected:
  // Builds the photos, gives them the library lens and locates the four
  // targets in each by clicks.
  void Photograph(const std::vector<Vec3>& places, const std::vector<std::string>& names) {
    scene = TargetScene(places);
    SceneProjectOptions options;
    options.pictureFolder = dir.Path();
    options.pictureStems = names;
    options.focalLengthKnown = false;
    built = std::make_unique<SceneProject>(scene, options);
    for (vPhoto* photo : built->photos) photo->SetCameraAndLens(photo->camera, lens);

    state.SetLens(lens);
    state.targetWidth = 1200.0;
    state.targetHeight = 800.0;
    wizard.targetWidth = state.targetWidth;
    wizard.targetHeight = state.targetHeight;
    wizard.Reset();
    for (std::size_t c = 0; c < built->photos.size(); ++c) {
      for (int target = 1; target <= 4; ++target) {
        g_refPointIndex = target;
        const auto at = scene.cameras[c].Project(kTargets[static_cast<std::size_t>(target - 1)]);
        ASSERT_TRUE(at.Visible());
        tool.photo = built->photos[c];
        tool.x = at.x;
        tool.y = at.y;
        wizard.OnLButtonUp(port, tool.photo, 0, {0, 0});
      }
    }
    g_refPointIndex = 1;
  }

  LensLibraryStandIn library;
  vLens* lens = LensLibraryStandIn::AddLens("Cam A/50mm", "Cam A", 50.0);
  ScratchDir dir;
  SyntheticScene scene;
  std::unique_ptr<SceneProject> built;
  QuietViewWindow window;
  vImageViewPort port{window, nullptr};
  TargetPointToolStandIn tool;
  vLensWizard wizard{tool};
  vLensWizardState state{true};
};

TEST_F(LensCalibrationTest, SkewPhotosGiveTheTrueFocalLengthAndLensDatKeepsIt) {
  Photograph({{-900, -1400, 1500}, {2300, -1100, 1400}}, {"left", "right"});
  g_lensLibraryChanged = 0;
  const auto result = state.CalculateFocalLength(nullptr);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.resultText, "Calculated focal length 35.0 mm");
  EXPECT_EQ(result.warningText, "");
  EXPECT_NEAR(lens->focalLength, 35.0, 0.05);
  EXPECT_EQ(g_lensLibraryChanged, 1);

  const std::string path = (dir / "lens.dat").string();
  ASSERT_EQ(WriteLensFile(path), 1);
  built.reset();
  LensLibraryStandIn::Empty();
  ASSERT_EQ(ReadLensFile(path), 1);
  ASSERT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.First()->name, "Cam A/50mm");
  EXPECT_NEAR(g_lenses.First()->focalLength, 35.0, 0.05);
}

TEST_F(LensCalibrationTest, APhotoSquareOnToTheTargetsIsNamed) {
  Photograph({{-900, -1400, 1500}, {600, 400, 2600}, {2300, -1100, 1400}}, {"skew", "above", "other"});
  const auto result = state.CalculateFocalLength(nullptr);
  EXPECT_EQ(result.resultText, "Calculated focal length 35.0 mm");
  EXPECT_NE(result.warningText.find("from image above.jpg because Y axis lines"), std::string::npos)
      << result.warningText;
}

TEST_F(LensCalibrationTest, OnlySquareOnPhotosLeaveTheLensUnchanged) {
  Photograph({{600, 400, 2600}}, {"above"});
  g_lensLibraryChanged = 0;
  const auto result = state.CalculateFocalLength(nullptr);
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(lens->focalLength, 50.0);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  EXPECT_EQ(result.resultText.rfind("Unable to calculate lens focal length.", 0), 0u);
}

}  // namespace

}  // namespace lens_wizard_calibration_test
