#include "dialogs/lens_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "testing/test_support.h"

namespace lens_settings_test {

namespace {

using tsy::testing::RecordingEditHost;
using Strings = std::vector<std::string>;

class LensSettingsTest : public ::testing::Test, public tsy::testing::LensLibraryStandIn {
 protected:
  // GoogleTest builds a new fixture object for each test, so the log starts empty and comparing
  // all of it also shows that the document was marked modified exactly once.
  RecordingEditHost host;
};

TEST(LensSettingsMath, EstimateGivesTheFilmOfATargetSeenAtADistance) {
  // 50 / 2000 is a scale of 0.025, so 1440 becomes 36 and 960 becomes 24.
  const vFilmSize film = EstimateFilmSize(50.0, 2000.0, 1440.0, 960.0);
  EXPECT_DOUBLE_EQ(film.width, 36.0);
  EXPECT_DOUBLE_EQ(film.height, 24.0);
}

TEST(LensSettingsMath, AnglesUseTheTablesEightDigitPiBothWays) {
  // Exactly 45 degrees would be atan(1) with the full pi.
  EXPECT_NEAR(RadiusToAngle(50.0, 50.0), 45.0000008, 1e-7);
  // The shorter pi makes the result about 7.7e-7 too large; with the full pi the difference would
  // be near zero and this bound would fail.
  EXPECT_GT(RadiusToAngle(50.0, 50.0) - 45.0, 5e-7);
  struct Case {
    double radius;
    double focal;
    double degrees;
  };
  for (const Case& c : {Case{0.0, 50.0, 0.0}, Case{10.0, 35.0, 15.945395900922854},
                        Case{21.6, 24.0, 41.98721249581666}}) {
    const double angle = RadiusToAngle(c.radius, c.focal);
    // This tolerance would accept either pi. The round trip below is the strict check, since the
    // same pi cancels out only when both directions use it.
    EXPECT_NEAR(angle, c.degrees, 1e-5) << c.radius;
    EXPECT_NEAR(AngleToRadius(angle, c.focal), c.radius, 1e-12) << c.radius;
  }
}

TEST_F(LensSettingsTest, ALensOutsideThePictureRangesShowsTheDefaults) {
  struct Case {
    double magnification;
    int width;
    int height;
    double shownMagnification;
    int shownWidth;
    int shownHeight;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first two cases lie outside the limits, with 32769 one pixel too wide and NaN failing
  // every comparison. The third sits exactly on the limits, which are still accepted.
  for (const Case& c : {Case{0.0, 0, 0, 1.0, 768, 512}, Case{nan, 32769, -4, 1.0, 768, 512},
                        Case{0.01, 1, 32768, 0.01, 1, 32768}, Case{2.5, 640, 480, 2.5, 640, 480}}) {
    vLens* lens = AddLens("wide " + std::to_string(c.width));
    lens->magnification = c.magnification;
    lens->imageWidth = c.width;
    lens->imageHeight = c.height;
    vLensSettings settings(*lens);
    settings.LoadGeneral();
    EXPECT_EQ(settings.magnification, c.shownMagnification) << c.width;
    EXPECT_EQ(settings.imageWidth, c.shownWidth);
    EXPECT_EQ(settings.imageHeight, c.shownHeight);
  }
}

TEST_F(LensSettingsTest, ANewLensOfALibraryCameraTakesItsValuesAndTheBlankEntryOnlyItsName) {
  AddCamera("Pocket digital", 1);
  vLensSettings settings("Pocket digital");
  settings.LoadGeneral();
  EXPECT_EQ(settings.cameraName, "Pocket digital");
  EXPECT_EQ(settings.filmWidth, 7.2);
  EXPECT_EQ(settings.filmHeight, 5.4);
  EXPECT_EQ(settings.digital, 1);
  EXPECT_EQ(settings.cameraType, 1);
  EXPECT_EQ(settings.imageWidth, 2048);
  EXPECT_EQ(settings.magnification, 1.5);

  // The name is stored before the null camera is looked at, so it is blanked while film and
  // picture size stay those of the earlier camera.
  settings.ChooseCamera("", nullptr);
  EXPECT_EQ(settings.cameraName, "");
  EXPECT_EQ(settings.filmWidth, 7.2);
  EXPECT_EQ(settings.imageWidth, 2048);

  // No preset camera: the default camera type, which no record names here.
  vLensSettings plain("");
  plain.LoadGeneral();
  EXPECT_EQ(plain.cameraName, "35mm film camera");
  EXPECT_EQ(plain.filmWidth, 36.0);
  EXPECT_EQ(plain.imageHeight, 512);
}

TEST_F(LensSettingsTest, RefusesAnEmptyNameAShortFocalLengthAndAnotherLenssName) {
  vLens* wide = AddLens("wide");
  AddLens("tele");
  struct Case {
    std::string name;
    double focal;
    int refusal;
  };
  // The checks run in order: empty name, focal length, camera name, then the lens name. "wide" at
  // 1.0 passes because 1.0 is the lowest length allowed and a lens is not compared with itself.
  for (const Case& c : {Case{"", 50.0, 60155}, Case{"wide", 0.9, 60183}, Case{"tele", 50.0, 60154},
                        Case{"wide\nangle", 50.0, 60670}, Case{"wide\r", 50.0, 60670}, Case{"wide", 1.0, 0},
                        Case{"wider", 28.0, 0}}) {
    vLensSettings edit(*wide);
    edit.LoadGeneral();
    edit.name = c.name;
    edit.focalLength = c.focal;
    EXPECT_EQ(edit.GeneralRefusal(), c.refusal) << c.name << " " << c.focal;
  }
  // The lens's record keeps its camera's name too.
  vLensSettings camera(*wide);
  camera.LoadGeneral();
  camera.cameraName = "Cam\nA";
  EXPECT_EQ(camera.GeneralRefusal(), 60670);
  vLensSettings fresh("");
  EXPECT_EQ(fresh.GeneralRefusal(), 0);  // a page never shown passes
  fresh.LoadGeneral();
  // A new lens has no record of its own to skip, so the name that was fine for its owner above is
  // refused here.
  fresh.name = "wide";
  EXPECT_EQ(fresh.GeneralRefusal(), 60154);
}

TEST_F(LensSettingsTest, AnUnchangedOkLeavesTheLibraryUnmarkedAChangedOneIsSavedAndReadsBack) {
  vLens* lens = AddLens("wide", "35mm film camera", 28.0);
  lens->k1 = 1e-4;
  {
    vLensSettings settings(*lens);
    settings.LoadGeneral();
    settings.LoadDistortion();  // rebuilds the shown table from the coefficients
    settings.unit = vLensSettings::kAngle;
    settings.LoadDistortion();
    // The commit does write a table converted to degrees and back, but with kind 0 the comparison
    // with the backup stops before the table, so rounding can't count as a change.
    settings.Commit(host);
  }
  EXPECT_EQ(g_lensLibraryChanged, 0);
  EXPECT_TRUE(host.log.empty());

  {
    vLensSettings settings(*lens);
    settings.LoadGeneral();
    settings.focalLength = 28.5;
    settings.name = "wide 28";
    settings.Commit(host);
  }
  EXPECT_EQ(g_lensLibraryChanged, 1);
  EXPECT_EQ(host.log, (Strings{"modified"}));

  tsy::testing::ScratchDir dir;
  ASSERT_EQ(WriteLensFile((dir / "lens.dat").string()), 1);
  // Emptying the library first proves that the lens found below came from the file.
  Empty();
  ASSERT_EQ(ReadLensFile((dir / "lens.dat").string()), 1);
  ASSERT_EQ(g_lenses.Count(), 1);
  EXPECT_EQ(g_lenses.Head()->item->name, "wide 28");
  EXPECT_DOUBLE_EQ(g_lenses.Head()->item->focalLength, 28.5);
}

TEST_F(LensSettingsTest, ARenameAloneMarksTheLibrary) {
  vLens* lens = AddLens("wide");
  vLensSettings settings(*lens);
  settings.LoadGeneral();
  settings.name = "wide angle";
  settings.Commit(host);
  EXPECT_EQ(lens->name, "wide angle");
  EXPECT_EQ(g_lensLibraryChanged, 1);
}

TEST_F(LensSettingsTest, CancelAfterResetRestoresTheLens) {
  vLens* lens = AddLens("wide");
  lens->k1 = 2e-4;
  lens->k2 = -3e-7;
  lens->calibrationDate = vDateTime{0, 40000.5};
  vLensSettings settings(*lens);
  settings.LoadDistortion();
  ASSERT_NE(settings.right[3], 0.0);
  // The reset clears the library lens at once, without waiting for Commit, so only the backup
  // taken at construction can bring k1 and k2 back.
  settings.ResetDistortion();
  EXPECT_EQ(lens->k1, 0.0);
  EXPECT_EQ(settings.right[3], 0.0);

  settings.Restore();
  EXPECT_EQ(lens->k1, 2e-4);
  EXPECT_EQ(lens->k2, -3e-7);
  EXPECT_EQ(lens->calibrationDate.days, 40000.5);
  // Still the library's own record, not a project's copy of it.
  EXPECT_EQ(lens->libraryFlag, vLens::kLibraryEntry);
  EXPECT_EQ(lens->assigned, 0);
}

TEST_F(LensSettingsTest, TheManufacturersTableIsEditedInEitherUnit) {
  vLens* lens = AddLens("fisheye", "35mm film camera", 10.0);
  lens->kind = 1;
  lens->tableCount = 2;
  // The record has seven entries but the dialog six rows, so the last entry is neither loaded nor
  // written.
  lens->tableRadii = {0.0, 10.0, 20.0, 3.0, 4.0, 5.0, 6.0};
  lens->tableValues = {0.0, 0.004, 0.010, 0.0, 0.0, 0.0, 0.0};
  vLensSettings settings(*lens);
  settings.unit = vLensSettings::kAngle;
  settings.LoadDistortion();
  EXPECT_EQ(settings.pointCount, 2);  // not rebuilt: the manufacturer's own table
  // Radius 10 at focal length 10 is atan(1), about 45.00000077 with the table's pi, which rounds
  // to this value.
  EXPECT_EQ(settings.left[1], 45.0000008);  // shown to a ten-millionth of a degree
  EXPECT_DOUBLE_EQ(settings.right[2], 10.0);
  EXPECT_TRUE(settings.RowEnabled(1));
  EXPECT_FALSE(settings.RowEnabled(2));
  EXPECT_FALSE(settings.CalibrateEnabled());
  EXPECT_EQ(settings.PointCountText(), "Number points: 2");

  settings.StepPoints(+1);
  settings.left[2] = 60.0;
  settings.right[2] = 25.0;
  // Switching units shows the lens again: what was typed is dropped.
  settings.unit = vLensSettings::kRadius;
  settings.LoadDistortion();
  EXPECT_EQ(settings.left[2], 20.0);
  settings.unit = vLensSettings::kAngle;
  settings.LoadDistortion();
  // The reload also set the point count back to 2, so the step to 3 has to be repeated.
  settings.StepPoints(+1);
  settings.left[2] = 60.0;
  settings.right[2] = 25.0;
  settings.Commit(host);
  EXPECT_EQ(lens->tableCount, 3);
  // tan(60°) is the square root of 3, times the focal length of 10. The tolerance leaves room for
  // the shorter pi.
  EXPECT_NEAR(lens->tableRadii[2], 10.0 * std::sqrt(3.0), 1e-5);
  EXPECT_NEAR(lens->tableRadii[1], 10.0, 1e-6);
  EXPECT_DOUBLE_EQ(lens->tableValues[2], 0.025);
  EXPECT_EQ(g_lensLibraryChanged, 1);

  // Nine steps overshoot the range from either end, so both limits are reached by clamping.
  for (int step = 0; step < 9; ++step) settings.StepPoints(+1);
  EXPECT_EQ(settings.pointCount, 6);
  for (int step = 0; step < 9; ++step) settings.StepPoints(-1);
  EXPECT_EQ(settings.pointCount, 0);
}

TEST_F(LensSettingsTest, ANewLensJoinsTheLibraryUnderItsOwnName) {
  AddLens("35mm film camera");  // a lens named like the default one
  vLensSettings settings("");
  settings.LoadGeneral();
  settings.name = "zoom";
  settings.focalLength = 70.0;
  // With no backup to compare against, committing a new lens marks the library and the document
  // without a comparison.
  settings.Commit(host);
  ASSERT_NE(settings.Lens(), nullptr);
  EXPECT_EQ(g_lenses.Tail()->item, settings.Lens());
  EXPECT_EQ(settings.Lens()->name, "zoom");
  EXPECT_EQ(settings.Lens()->libraryFlag, vLens::kLibraryEntry);
  EXPECT_EQ(settings.Lens()->focalLength, 70.0);
  // The film centre is half the default 36 mm width.
  EXPECT_EQ(settings.Lens()->filmCentreX, 18.0);
  EXPECT_EQ(g_lensLibraryChanged, 1);
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

TEST_F(LensSettingsTest, TheDigitalBoxDecidesTheCameraType) {
  struct Case {
    int type;
    int box;
    int stored;
  };
  // Clearing the box turns type 1 into 0 but leaves type 2 alone, while ticking it gives 1
  // whatever the type was.
  for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 0}, Case{2, 0, 2}, Case{2, 1, 1}, Case{1, 1, 1}}) {
    vLens* lens = AddLens("lens " + std::to_string(c.type) + std::to_string(c.box));
    lens->digital = c.type;
    vLensSettings settings(*lens);
    settings.LoadGeneral();
    // This has to follow LoadGeneral, which sets the box from the lens's type.
    settings.digital = c.box;
    settings.imageWidth = 1000;
    settings.Commit(host);
    EXPECT_EQ(lens->digital, c.stored) << c.type << " " << c.box;
    // The picture size is the lens's only while the box is ticked.
    EXPECT_EQ(lens->imageWidth, c.box ? 1000 : 768);
  }
}

}  // namespace

}  // namespace lens_settings_test
