/*
 * Works out where Back and Next lead by testing the branching pages of the new-lens form first and
 * falling back to the neighbour in a fixed page order. The calibration form has no branches and
 * uses its order alone. No visited pages are recorded: Back is worked out afresh from the current
 * choices, so a branch changed in one direction needs its counterpart in the other.
 */
#include "dialogs/lens_wizard_flow.h"

#include <algorithm>

namespace {

// The neighbour of `page` in the form's order, or kLensStay past either end.
int Neighbour(bool calibration, int page, int step) {
  const std::vector<int>& order = LensWizardPageOrder(calibration);
  const auto at = std::find(order.begin(), order.end(), page);
  if (at == order.end()) return kLensStay;
  // Signed on purpose: step -1 on the first page gives -1, which the range test catches, where an
  // unsigned index would wrap.
  const long index = (at - order.begin()) + step;
  if (index < 0 || index >= static_cast<long>(order.size())) return kLensStay;
  return order[static_cast<std::size_t>(index)];
}

bool SkipsFilmSize(const vLensWizardChoices& c) { return c.cameraType != kCameraFilm || c.libraryCamera; }

}  // namespace

const std::vector<int>& LensWizardPageOrder(bool calibration) {
  static const std::vector<int> calibrationOrder = {
      kPageSelectLens,  kPageTargets,        kPageTargetSize,           kPagePhotographing,
      kPageAddImages,   kPageLocateTargets,  kPageCalculatedFocalLength};
  // Film size stands last although it follows the camera type, so it is entered and left only
  // through explicit cases. Pages without a case depend on their position here.
  static const std::vector<int> newLensOrder = {
      kPageCameraType,    kPageCameraName,       kPageZoomOrFixed,  kPageZoomSetting,
      kPageEquivalentNote, kPageFocalLengthSource, kPageTargets,     kPageTargetSize,
      kPagePhotographing, kPageAddImages,        kPageLocateTargets, kPageCalculatedFocalLength,
      kPageLensName,      kPageSensorSize,       kPageFocalLength,  kPageFilmSize};
  return calibration ? calibrationOrder : newLensOrder;
}

int LensWizardBack(bool calibration, int page, const vLensWizardChoices& c) {
  if (calibration) return Neighbour(true, page, -1);
  switch (page) {
    case kPageFilmSize: return kPageCameraType;
    case kPageCameraName: return SkipsFilmSize(c) ? kPageCameraType : kPageFilmSize;
    case kPageZoomSetting: return kPageZoomOrFixed;
    case kPageEquivalentNote: return c.zoomLens ? kPageZoomSetting : kPageZoomOrFixed;
    case kPageSensorSize: return kPageFocalLengthSource;
    case kPageFocalLength:
      // Film never passes the source page, so its focalLengthSource is not consulted.
      if (c.cameraType == kCameraFilm) return c.zoomLens ? kPageZoomSetting : kPageZoomOrFixed;
      return c.focalLengthSource == 2 ? kPageSensorSize : kPageFocalLengthSource;
    case kPageLensName:
      // Source 0 came through the test photos and skipped the focal length page, so Back skips it
      // too.
      if (c.cameraType != kCameraFilm && c.focalLengthSource == 0) return kPageCalculatedFocalLength;
      return kPageFocalLength;
    default: return Neighbour(false, page, -1);
  }
}

int LensWizardNext(bool calibration, int page, const vLensWizardChoices& c) {
  if (calibration) return Neighbour(true, page, +1);
  switch (page) {
    case kPageCameraType: return SkipsFilmSize(c) ? kPageCameraName : kPageFilmSize;
    case kPageFilmSize: return kPageCameraName;
    case kPageZoomOrFixed:
      if (c.zoomLens) return kPageZoomSetting;
      return c.cameraType != kCameraFilm ? kPageEquivalentNote : kPageFocalLength;
    case kPageZoomSetting: return c.cameraType != kCameraFilm ? kPageEquivalentNote : kPageFocalLength;
    case kPageEquivalentNote: return kPageFocalLengthSource;
    case kPageFocalLengthSource:
      switch (c.focalLengthSource) {
        case 0: return kPageTargets;
        case 1: return kPageFocalLength;
        case 2: return kPageSensorSize;
        default: return kLensStay;
      }
    case kPageCalculatedFocalLength: return kPageLensName;
    case kPageSensorSize: return kPageFocalLength;
    case kPageFocalLength: return kPageLensName;
    // The neighbour here would be kPageSensorSize, so the end of the form needs its own case.
    case kPageLensName: return kLensStay;
    default: return Neighbour(false, page, +1);
  }
}
