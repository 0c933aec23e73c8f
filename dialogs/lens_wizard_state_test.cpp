// The lens wizard's state: the new lens in the library and its removal on
// Cancel, the name proposal and check, the film size convention, the
// diagonal, and a calculation without usable photos.

#include "dialogs/lens_wizard_state.h"

#include <gtest/gtest.h>

#include "app/wizard_globals.h"
#include "model/lens.h"
#include "testing/lens_library_stand_in.h"
#include "testing/scripted_person.h"

namespace lens_wizard_state_test {

namespace {

using tsy::testing::LensLibraryStandIn;
using tsy::testing::ScriptedPerson;

// GoogleTest builds a fresh fixture for each test, so no lens, camera or recorded message carries
// over in these members. The library is declared before the person and is therefore destroyed
// after it. A state made inside a test body is gone before either of them.
class LensWizardStateTest : public ::testing::Test {
 protected:
  LensLibraryStandIn library;
  ScriptedPerson person;
};

TEST_F(LensWizardStateTest, NewLensJoinsTheLibraryUnderAFreeNameAndCancelTakesItOut) {
  // Both starting values of the changed mark are needed. With only one, a Cancel that always
  // cleared the mark, or always set it, could still pass the last check of the loop.
  for (int changedBefore : {0, 1}) {
    LensLibraryStandIn::Empty();
    vLens* namesake = LensLibraryStandIn::AddLens("35mm film camera");
    g_lensLibraryChanged = static_cast<int16_t>(changedBefore);
    {
      vLensWizardState state(false);
      ASSERT_NE(state.Lens(), nullptr);
      EXPECT_TRUE(g_lenses.Contains(state.Lens()));
      EXPECT_EQ(state.Lens()->libraryFlag, vLens::kLibraryEntry);
      // The namesake already holds the base name, so the first free proposal is the base with "
      // 2".
      EXPECT_EQ(state.Lens()->name, "35mm film camera 2");
      EXPECT_EQ(state.Lens()->focalLength, -1.0);
      state.TakeCameraChoice("<other>");
      // No library camera is called "<other>", yet the choice still publishes the new lens through
      // g_wizardLens. Cancel has to null that pointer as well, or it would go on naming a lens the
      // library no longer holds.
      EXPECT_EQ(g_wizardLens, state.Lens());
      state.Cancel();
      EXPECT_EQ(state.Lens(), nullptr);
      EXPECT_EQ(g_wizardLens, nullptr);
    }
    // A count of one, with the namesake first, shows that Cancel took out exactly the lens the
    // state had added.
    EXPECT_EQ(g_lenses.Count(), 1);
    EXPECT_EQ(g_lenses.First(), namesake);
    EXPECT_EQ(g_lensLibraryChanged, changedBefore);
  }
}

TEST_F(LensWizardStateTest, FinishedLensStaysInTheLibrary) {
  // The pointer is kept outside the block so that the library can be asked about the lens after
  // the state's destructor has run.
  vLens* lens = nullptr;
  {
    vLensWizardState state(false);
    lens = state.Lens();
    EXPECT_EQ(state.CommitLensName("Cam A/35mm", nullptr), vLensWizardState::NameCheck::kAccepted);
  }
  // This has to be an ASSERT: if the lens had left the library, the test must stop before it reads
  // the name through the pointer.
  ASSERT_TRUE(g_lenses.Contains(lens));
  EXPECT_EQ(lens->name, "Cam A/35mm");
  EXPECT_EQ(g_lensLibraryChanged, 1);
}

TEST_F(LensWizardStateTest, CalibrationFormMakesNoLens) {
  // With true the constructor adds nothing, and Lens() stays null until SetLens gives it a lens of
  // the library.
  vLensWizardState state(true);
  EXPECT_EQ(state.Lens(), nullptr);
  EXPECT_TRUE(g_lenses.IsEmpty());
}

TEST_F(LensWizardStateTest, FilmSizeFollowsTheLensRecordsConvention) {
  vLensWizardState state(false);
  EXPECT_GT(state.filmWidth, state.filmHeight);
  EXPECT_EQ(state.filmWidth, state.Lens()->filmWidth);
  EXPECT_EQ(state.filmHeight, state.Lens()->filmHeight);
  // The height comes first in this call. Both arguments are doubles, so swapping them would
  // compile; the two unequal values, 15.6 and 23.5, make such a swap show.
  state.SetFilmSize(15.6, 23.5);
  EXPECT_EQ(state.Lens()->filmHeight, 15.6);
  EXPECT_EQ(state.Lens()->filmWidth, 23.5);
}

TEST_F(LensWizardStateTest, LibraryCameraGivesItsFieldsToTheLens) {
  vCamera* camera = LensLibraryStandIn::AddCamera("Pocket", kCameraDigital);
  vLensWizardState state(false);
  state.cameraType = kCameraDigital;
  state.TakeCameraChoice("Pocket");
  EXPECT_EQ(state.libraryCamera, camera);
  EXPECT_EQ(state.Lens()->filmWidth, 7.2);
  EXPECT_EQ(state.Lens()->imageWidth, 2048);
  EXPECT_EQ(state.Lens()->digital, kCameraDigital);
  // The chosen name replaces the proposal the lens got at construction, and it goes into both the
  // lens name and the camera name.
  EXPECT_EQ(state.Lens()->name, "Pocket");
  EXPECT_EQ(state.Lens()->cameraName, "Pocket");
  state.TakeCameraChoice("<other>");
  EXPECT_EQ(state.libraryCamera, nullptr);
}

TEST_F(LensWizardStateTest, SheetFilmSizeFollowsTheChosenLibraryCamera) {
  vCamera* webcam = LensLibraryStandIn::AddCamera("Webcam", kCameraDigital);
  webcam->filmWidth = 3.6;
  webcam->filmHeight = 2.7;
  LensLibraryStandIn::AddCamera("Pocket", kCameraDigital);  // 7.2 x 5.4
  vLensWizardState state(false);
  state.cameraType = kCameraDigital;
  // Each choice in turn, as the person goes back to the camera type page;
  // the size typed in between is kept only while the camera stays the same.
  const struct {
    const char* choice;
    double typedWidth;  // 0: nothing typed after this choice
    double width;
    double height;
  } steps[] = {
      {"Webcam", 0.0, 3.6, 2.7},  {"Pocket", 0.0, 7.2, 5.4},  {"", 0.0, 36.0, 24.0},
      {"Webcam", 3.2, 3.6, 2.7},  {"Webcam", 0.0, 3.2, 2.7},  {"<other>", 0.0, 36.0, 24.0},
      {"<other>", 30.0, 36.0, 24.0}, {"<other>", 0.0, 30.0, 24.0},
  };
  for (const auto& step : steps) {
    state.TakeCameraChoice(step.choice);
    EXPECT_EQ(state.filmWidth, step.width) << step.choice;
    EXPECT_EQ(state.filmHeight, step.height) << step.choice;
    EXPECT_EQ(state.Lens()->filmWidth, step.width) << step.choice;
    EXPECT_EQ(state.Lens()->filmHeight, step.height) << step.choice;
    // The typed width is applied after the row's checks, so it shows only in the next row. The 3.2
    // typed after the second "Webcam" is expected one row later, beside the camera's untouched
    // height of 2.7. Likewise the 30.0 typed under "<other>" lasts into the next "<other>",
    // because having no library camera twice running counts as the same choice.
    if (step.typedWidth > 0.0) state.SetFilmSize(state.filmHeight, step.typedWidth);
  }
  // No library camera leaves nothing of the last one in the lens either.
  state.TakeCameraChoice("Pocket");
  state.TakeCameraChoice("");
  // The expected width is that of a default vCamera, so the 2048 pixels taken from "Pocket" must
  // not linger. The digital field still follows the sheet's camera type, which the test set and
  // the choice does not alter.
  EXPECT_EQ(state.Lens()->imageWidth, vCamera().imageWidth);
  EXPECT_EQ(state.Lens()->magnification, 1.0);
  EXPECT_EQ(state.Lens()->digital, kCameraDigital);
}

// The cases separate cutting from rounding and from flooring: 35.8 gives 35 rather than 36, and
// -0.5 gives a plain 0, neither -1 nor "-0".
TEST_F(LensWizardStateTest, ProposedNameCutsTheFocalLengthTowardsZero) {
  const struct {
    double focal;
    const char* name;
  } cases[] = {{35.8, "Cam A/35mm"}, {-1.0, "Cam A/-1mm"}, {-0.5, "Cam A/0mm"}, {120.0, "Cam A/120mm"}};
  vLensWizardState state(false);
  state.cameraName = "Cam A";
  for (const auto& c : cases) {
    state.Lens()->focalLength = c.focal;
    EXPECT_EQ(state.ProposedLensName(), c.name) << c.focal;
  }
}

TEST_F(LensWizardStateTest, TakenNamesAreRefusedButTheLensesOwnPasses) {
  LensLibraryStandIn::AddLens("Taken");
  vLensWizardState state(false);
  // The mark is cleared after the state is built, so the later check for 0 reflects the five
  // refusals alone.
  g_lensLibraryChanged = 0;
  using Check = vLensWizardState::NameCheck;
  EXPECT_EQ(state.CommitLensName("", nullptr), Check::kEmpty);
  EXPECT_EQ(state.CommitLensName("Taken", nullptr), Check::kTaken);
  EXPECT_EQ(state.CommitLensName("Two\nlines", nullptr), Check::kUnfit);
  EXPECT_EQ(state.CommitCameraName("Cam\r\nA"), Check::kUnfit);
  EXPECT_EQ(state.CommitCameraName(""), Check::kEmpty);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  // Each of the five refusals shows exactly one message, in call order. The ASSERT keeps the
  // indexing below within the list.
  ASSERT_EQ(person.Messages().size(), 5u);
  EXPECT_EQ(person.Messages()[0].text, "Must give a name");
  EXPECT_EQ(person.Messages()[1].text, "Name already used");
  const std::string unfit =
      "A name cannot hold a line break, a carriage return or a NUL character: lens.dat and material.dat keep one "
      "record a line.";
  EXPECT_EQ(person.Messages()[2].text, unfit);
  EXPECT_EQ(person.Messages()[3].text, unfit);
  EXPECT_EQ(person.Messages()[4].text, "Must give a name");
  EXPECT_EQ(state.CommitCameraName("Cam B"), Check::kAccepted);
  EXPECT_EQ(state.cameraName, "Cam B");
  // The lens is itself in the library under this name, so the check for taken names has to leave
  // it out of the comparison.
  EXPECT_EQ(state.CommitLensName(state.Lens()->name, nullptr), Check::kAccepted);
  EXPECT_EQ(state.CommitLensName("Mine", nullptr), Check::kAccepted);
  EXPECT_EQ(state.Lens()->name, "Mine");
  EXPECT_EQ(g_lensLibraryChanged, 1);
}

// For the phone row, 24 mm is multiplied by 8.0 / 43.27, which gives about 4.44 mm. Rows whose
// figure is already the lens's own expect the typed value unchanged and an empty outcome line.
TEST_F(LensWizardStateTest, EquivalentFocalLengthBecomesTheLensesOwnByTheFrameDiagonals) {
  // Expected values from the makers' crop factors: the 35 mm frame's
  // diagonal over the sensor's (6.4 x 4.8 mm: 43.27 / 8.0 = 5.41).
  const struct {
    const char* what;
    int cameraType;
    int source;  // as page 385 left it
    double width;
    double height;
    double typed;
    double lens;
    const char* label;
    const char* outcome;
  } cases[] = {
      {"full frame", kCameraDigital, 1, 36.0, 24.0, 24.0, 24.0, "Lens equivalent focal length:",
       "The lens gets a focal length of 24.00 mm."},
      {"1/2-inch phone", kCameraDigital, 1, 6.4, 4.8, 24.0, 24.0 / 5.4083, "Lens equivalent focal length:",
       "The lens gets a focal length of 4.44 mm."},
      {"1/2.3-inch compact", kCameraDigital, 1, 6.17, 4.55, 24.0, 24.0 / 5.6438, "Lens equivalent focal length:",
       "The lens gets a focal length of 4.25 mm."},
      {"APS-C", kCameraDigital, 1, 23.5, 15.6, 35.0, 35.0 / 1.5339, "Lens equivalent focal length:",
       "The lens gets a focal length of 22.82 mm."},
      {"1/4-inch video", kCameraVideo, 1, 3.6, 2.7, 40.0, 40.0 / 9.6148, "Lens equivalent focal length:",
       "The lens gets a focal length of 4.16 mm."},
      {"maker's optical figure", kCameraDigital, 2, 6.4, 4.8, 4.4, 4.4, "Lens actual optical focal length:", ""},
      // Film lenses are marked with their own focal length, and the film
      // form never shows the source page: a source left from a walk as a
      // digital camera changes nothing.
      {"medium format film", kCameraFilm, 1, 56.0, 41.5, 75.0, 75.0, "Lens actual optical focal length:", ""},
      {"35 mm film", kCameraFilm, 0, 36.0, 24.0, 50.0, 50.0, "Lens actual optical focal length:", ""},
  };
  for (const auto& c : cases) {
    vLensWizardState state(false);
    state.cameraType = c.cameraType;
    state.focalLengthSource = c.source;
    // The film size has to be set before the focal length is asked for, since the scaling uses the
    // sensor's diagonal.
    state.SetFilmSize(c.height, c.width);
    // The tolerance is there because the expected values divide by crop factors rounded to four
    // decimals.
    EXPECT_NEAR(state.LensFocalLength(c.typed), c.lens, 0.001) << c.what;
    EXPECT_EQ(state.FocalLengthLabel(), c.label) << c.what;
    EXPECT_EQ(state.FocalLengthOutcome(std::to_string(c.typed)), c.outcome) << c.what;
    state.SetFocalLength(c.typed);
    EXPECT_NEAR(state.Lens()->focalLength, c.lens, 0.001) << c.what;
    state.Cancel();
  }
}

TEST_F(LensWizardStateTest, NoOutcomeLineForWhatThePageWouldNotTake) {
  vLensWizardState state(false);
  state.focalLengthSource = 1;
  state.SetFilmSize(4.8, 6.4);
  // The refused texts cover nothing typed, no number, a number with a unit behind it, zero, a
  // value just too small, a negative one, one too large and one that is not a number.
  for (const char* typed : {"", "abc", "24mm", "0", "0.05", "-24", "1e7", "nan"}) {
    EXPECT_EQ(state.FocalLengthOutcome(typed), "") << typed;
  }
  // The smallest value tried that the page takes, with blanks around it to show that they are
  // ignored. On this sensor 0.1 / 5.41 is about 0.018, shown as 0.02.
  EXPECT_EQ(state.FocalLengthOutcome(" 0.1 "), "The lens gets a focal length of 0.02 mm.");
}

// DiagonalText is static and needs no lens library, so this test does without the fixture.
TEST(LensWizardDiagonal, SquareRootOfTheSidesWithSixDecimals) {
  EXPECT_EQ(vLensWizardState::DiagonalText(3.0, 4.0), "5.000000");
  EXPECT_EQ(vLensWizardState::DiagonalText(1.0, 1.0), "1.414214");
}

TEST_F(LensWizardStateTest, NoUsablePhotoLeavesTheLensAsItWas) {
  vLens* lens = LensLibraryStandIn::AddLens("Kept", "35mm film camera", 28.0);
  g_lensLibraryChanged = 0;
  // The calibration form brings no lens of its own, so the test picks one with SetLens, as the
  // select-lens page would.
  vLensWizardState state(true);
  state.SetLens(lens);
  const auto result = state.CalculateFocalLength(nullptr);
  EXPECT_FALSE(result.accepted);
  EXPECT_EQ(lens->focalLength, 28.0);
  EXPECT_EQ(g_lensLibraryChanged, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // text begins and leaves its remainder open.
  EXPECT_EQ(result.resultText.rfind("Unable to calculate lens focal length.", 0), 0u);
  EXPECT_EQ(result.warningText, "");
}

}  // namespace

}  // namespace lens_wizard_state_test
