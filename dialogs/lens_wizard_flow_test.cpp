// The lens wizards' page moves, one row per transition and choice that
// changes it.

#include "dialogs/lens_wizard_flow.h"

#include <gtest/gtest.h>

namespace lens_wizard_flow_test {

namespace {

// One row gives the page, the choices in force there, and the page expected in each direction.
// Both moves are checked with the same choices, as happens when a person turns round on a page
// without changing an answer.
struct Move {
  bool calibration;
  int page;
  vLensWizardChoices choices;
  int back;
  int next;
};

// The values are positional: camera type, library camera, zoom lens, focal length source.
// Reordering the fields of vLensWizardChoices would change the meaning of these constants without
// a compile error wherever the types still fit.
constexpr vLensWizardChoices Digital{kCameraDigital, false, true, 0};
// Differs from Digital only in the fixed lens, so Next from kPageZoomOrFixed goes to the note and
// leaves out the zoom setting.
constexpr vLensWizardChoices DigitalFixed{kCameraDigital, false, false, 0};
constexpr vLensWizardChoices DigitalMaker{kCameraDigital, false, true, 1};
constexpr vLensWizardChoices DigitalOptical{kCameraDigital, false, true, 2};
// Source -1 is the one value here that holds Next on the source page, while Back still works.
constexpr vLensWizardChoices DigitalUnchosen{kCameraDigital, false, true, -1};
constexpr vLensWizardChoices Video{kCameraVideo, false, false, 0};
// Source 0 has no effect for film: Back from the lens name gives kPageFocalLength, where Digital
// with the same 0 gives kPageCalculatedFocalLength.
constexpr vLensWizardChoices FilmOther{kCameraFilm, false, false, 0};
constexpr vLensWizardChoices FilmZoom{kCameraFilm, false, true, 0};
// A library film camera passes over the film size page in both directions, unlike FilmOther.
constexpr vLensWizardChoices FilmLibrary{kCameraFilm, true, false, 0};

TEST(LensWizardFlow, EveryTransitionOfBothForms) {
  // A page appears once for each choice that alters one of its moves. For example,
  // kPageFocalLength has four rows, since Back leads to the fixed-or-zoom, zoom setting, source or
  // sensor page.
  const Move moves[] = {
      // New-lens form.
      {false, kPageCameraType, Digital, kLensStay, kPageCameraName},
      {false, kPageCameraType, Video, kLensStay, kPageCameraName},
      {false, kPageCameraType, FilmOther, kLensStay, kPageFilmSize},
      {false, kPageCameraType, FilmLibrary, kLensStay, kPageCameraName},
      {false, kPageFilmSize, FilmOther, kPageCameraType, kPageCameraName},
      {false, kPageCameraName, Digital, kPageCameraType, kPageZoomOrFixed},
      {false, kPageCameraName, FilmLibrary, kPageCameraType, kPageZoomOrFixed},
      {false, kPageCameraName, FilmOther, kPageFilmSize, kPageZoomOrFixed},
      {false, kPageZoomOrFixed, Digital, kPageCameraName, kPageZoomSetting},
      {false, kPageZoomOrFixed, DigitalFixed, kPageCameraName, kPageEquivalentNote},
      {false, kPageZoomOrFixed, FilmOther, kPageCameraName, kPageFocalLength},
      {false, kPageZoomOrFixed, FilmZoom, kPageCameraName, kPageZoomSetting},
      {false, kPageZoomSetting, Digital, kPageZoomOrFixed, kPageEquivalentNote},
      {false, kPageZoomSetting, FilmZoom, kPageZoomOrFixed, kPageFocalLength},
      {false, kPageEquivalentNote, Digital, kPageZoomSetting, kPageFocalLengthSource},
      {false, kPageEquivalentNote, DigitalFixed, kPageZoomOrFixed, kPageFocalLengthSource},
      {false, kPageFocalLengthSource, Digital, kPageEquivalentNote, kPageTargets},
      {false, kPageFocalLengthSource, DigitalMaker, kPageEquivalentNote, kPageFocalLength},
      {false, kPageFocalLengthSource, DigitalOptical, kPageEquivalentNote, kPageSensorSize},
      {false, kPageFocalLengthSource, DigitalUnchosen, kPageEquivalentNote, kLensStay},
      {false, kPageTargets, Digital, kPageFocalLengthSource, kPageTargetSize},
      {false, kPageTargetSize, Digital, kPageTargets, kPagePhotographing},
      {false, kPagePhotographing, Digital, kPageTargetSize, kPageAddImages},
      {false, kPageAddImages, Digital, kPagePhotographing, kPageLocateTargets},
      {false, kPageLocateTargets, Digital, kPageAddImages, kPageCalculatedFocalLength},
      {false, kPageCalculatedFocalLength, Digital, kPageLocateTargets, kPageLensName},
      {false, kPageSensorSize, DigitalOptical, kPageFocalLengthSource, kPageFocalLength},
      {false, kPageFocalLength, FilmOther, kPageZoomOrFixed, kPageLensName},
      {false, kPageFocalLength, FilmZoom, kPageZoomSetting, kPageLensName},
      {false, kPageFocalLength, DigitalMaker, kPageFocalLengthSource, kPageLensName},
      {false, kPageFocalLength, DigitalOptical, kPageSensorSize, kPageLensName},
      {false, kPageLensName, Digital, kPageCalculatedFocalLength, kLensStay},
      {false, kPageLensName, DigitalMaker, kPageFocalLength, kLensStay},
      {false, kPageLensName, FilmOther, kPageFocalLength, kLensStay},
      // Calibration form: straight through, 122 ends with Finish.
      {true, kPageSelectLens, Digital, kLensStay, kPageTargets},
      {true, kPageTargets, Digital, kPageSelectLens, kPageTargetSize},
      {true, kPageTargetSize, Digital, kPageTargets, kPagePhotographing},
      {true, kPagePhotographing, Digital, kPageTargetSize, kPageAddImages},
      {true, kPageAddImages, Digital, kPagePhotographing, kPageLocateTargets},
      {true, kPageLocateTargets, Digital, kPageAddImages, kPageCalculatedFocalLength},
      {true, kPageCalculatedFocalLength, Digital, kPageLocateTargets, kLensStay},
  };
  for (const Move& m : moves) {
    // The rows share the same two checks, so the trace tells which form and page id failed. It
    // does not print the choices; rows for one page have to be told apart by the expected values.
    SCOPED_TRACE(::testing::Message() << (m.calibration ? "calibration " : "new lens ") << m.page);
    EXPECT_EQ(LensWizardBack(m.calibration, m.page, m.choices), m.back);
    EXPECT_EQ(LensWizardNext(m.calibration, m.page, m.choices), m.next);
  }
}

TEST(LensWizardFlow, FormsAddTheirPagesInOrder) {
  EXPECT_EQ(LensWizardPageOrder(true).size(), 7u);
  // Stops the test on a wrong size, so front() and back() below never run on an empty order.
  ASSERT_EQ(LensWizardPageOrder(false).size(), 16u);
  EXPECT_EQ(LensWizardPageOrder(false).front(), kPageCameraType);
  // The last page in the order is not where the form ends; that is kPageLensName.
  EXPECT_EQ(LensWizardPageOrder(false).back(), kPageFilmSize);
}

}  // namespace

}  // namespace lens_wizard_flow_test
