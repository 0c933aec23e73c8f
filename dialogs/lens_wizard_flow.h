#pragma once
// Where the lens wizards' Back and Next lead: the page order of each form and
// the moves that depend on what the person chose so far. Plain logic, so the
// sheet's pages only ask and move.

#include <array>
#include <vector>

// The page template ids of the two forms.
enum vLensWizardPageId : int {
  kPageLocateTargets = 104,
  kPageAddImages = 109,
  kPageCameraType = 111,
  kPageFilmSize = 112,
  kPageFocalLength = 114,
  kPageLensName = 115,
  kPageZoomOrFixed = 116,
  kPageZoomSetting = 117,
  kPageTargets = 118,
  kPageTargetSize = 120,
  kPagePhotographing = 121,
  kPageCalculatedFocalLength = 122,
  kPageSensorSize = 123,
  kPageSelectLens = 125,
  kPageFocalLengthSource = 385,
  kPageCameraName = 384,
  kPageEquivalentNote = 386,
};

// Camera types of the lens record.
inline constexpr int kCameraFilm = 0;
inline constexpr int kCameraDigital = 1;
inline constexpr int kCameraVideo = 2;

// What the moves depend on.
struct vLensWizardChoices {
  int cameraType = kCameraDigital;
  bool libraryCamera = false;
  bool zoomLens = true;
  // 0 test photos, 1 the maker's equivalent, 2 the maker's optical focal
  // length; -1 while none is chosen.
  int focalLengthSource = 0;
};

// The pages in the order the sheet adds them; "default" moves go to the
// neighbour in this order.
const std::vector<int>& LensWizardPageOrder(bool calibration);

// Page answers as the wizard sheet takes them: the template id to go to,
// kLensStay to stay, or the neighbour resolved already (never 0).
inline constexpr int kLensStay = -1;

// The page that Back or Next leads to from `page`. Finish on the last page
// of either form is no move and gives kLensStay here.
int LensWizardBack(bool calibration, int page, const vLensWizardChoices& choices);
int LensWizardNext(bool calibration, int page, const vLensWizardChoices& choices);
