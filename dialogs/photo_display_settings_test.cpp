#include "dialogs/photo_display_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/photo_image.h"
#include "testing/photo_stand_in.h"

namespace photo_display_settings_test {

namespace {

class PhotoDisplaySettingsTest : public ::testing::Test, public tsy::testing::PhotoProjectStandIn {};

TEST(ResolutionEntries, TheListStandsForThePhotoCdLevels) {
  struct Case {
    int level;
    int entry;
    int levelOfEntry;
  };
  // Level 2 has no entry: it shows as 768 x 512, which stores level 0.
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{3, 2, 3}, Case{4, 3, 4}}) {
    EXPECT_EQ(ResolutionEntryOfLevel(c.level), c.entry) << c.level;
    EXPECT_EQ(LevelOfResolutionEntry(ResolutionEntryOfLevel(c.level)), c.levelOfEntry) << c.level;
  }
  EXPECT_EQ(LevelOfResolutionEntry(-1), 0);
}

TEST_F(PhotoDisplaySettingsTest, TheOrientationButtonSkipsTheCrossWaysForAPictureThatIsNotSquare) {
  struct Case {
    int width;
    int height;
    std::vector<int> cycle;  // from the default orientation, three presses
  };
  // 51 x 50 differs by 2 percent and still steps through the four quarters; 53 x 50 differs by 6
  // percent and moves by half turns, so the limit for about square lies between them.
  for (const Case& c : {Case{60, 40, {0, 2, 0, 2}}, Case{40, 60, {1, 3, 1, 3}}, Case{50, 50, {0, 1, 2, 3}},
                        Case{51, 50, {0, 1, 2, 3}}, Case{53, 50, {0, 2, 0, 2}}}) {
    vPhoto* photo = AddPhoto(c.width, c.height);
    // None of the cases defaults to 3, so this value shows that Load takes the photo's orientation
    // and that RestoreDefaults replaces it.
    photo->portrait = 3;
    vPhotoDisplaySettings settings(*photo);
    settings.Load();
    EXPECT_EQ(settings.orientation, 3);
    settings.RestoreDefaults();
    std::vector<int> seen{settings.orientation};
    for (int press = 0; press < 3; ++press) {
      settings.CycleOrientation();
      seen.push_back(settings.orientation);
    }
    EXPECT_EQ(seen, c.cycle) << c.width << " x " << c.height;
  }
}

TEST_F(PhotoDisplaySettingsTest, ThePreviewChangesReachThePhotoOnlyOnApply) {
  vPhoto* photo = AddPhoto(60, 40);
  vPhotoDisplaySettings settings(*photo);
  EXPECT_FALSE(settings.Apply());  // never shown
  settings.Load();
  // This photo offers no resolution choice, so the entry stays at -1 and the level is still 0
  // after Apply.
  EXPECT_FALSE(settings.ResolutionEnabled());
  EXPECT_EQ(settings.resolutionEntry, -1);
  settings.RotateQuarter();
  settings.ToggleInvert();
  // Out of range on purpose: 200 is clamped to 127, while the -20 below passes unchanged.
  settings.SetContrast(200);
  settings.SetBrightness(-20);
  settings.SetEdgeFilter(true);
  EXPECT_EQ(settings.orientation, 1);
  EXPECT_EQ(settings.contrast, 127);
  EXPECT_EQ(settings.Preview()->Rotation(), 1);
  EXPECT_EQ(photo->Rotation(), 0);
  EXPECT_FALSE(photo->IsInverted());
  EXPECT_EQ(photo->Contrast(), 0);

  ASSERT_TRUE(settings.Apply());
  EXPECT_EQ(photo->Rotation(), 1);
  EXPECT_EQ(photo->marksRotation, 1);  // the marks turned with the picture
  EXPECT_EQ(photo->Width(), 40);
  EXPECT_TRUE(photo->IsInverted());
  EXPECT_TRUE(photo->HasEdgeFilter());
  EXPECT_EQ(photo->Contrast(), 127);
  EXPECT_EQ(photo->Brightness(), -20);
  EXPECT_EQ(photo->portrait, 1);
  EXPECT_EQ(photo->PhotoCdLevel(), 0);

  vPhotoDisplaySettings again(*photo);
  again.Load();
  EXPECT_EQ(again.contrast, 127);
  EXPECT_EQ(again.edgeFilter, 1);
  again.RestoreDefaults();
  EXPECT_EQ(again.Preview()->Rotation(), 0);
  EXPECT_FALSE(again.Preview()->IsInverted());
  EXPECT_EQ(again.contrast, 0);
  // The photo is now 40 wide, but undoing the preview's turn makes the picture 60 x 40 again, and
  // the upright orientation for that shape is 0.
  EXPECT_EQ(again.orientation, 0);
}

}  // namespace

}  // namespace photo_display_settings_test
