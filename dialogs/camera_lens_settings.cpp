#include "dialogs/camera_lens_settings.h"

#include <charconv>

#include "app/document_host.h"
#include "app/update_hints.h"
#include "dialogs/lens_settings.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/solver_constants.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

// Beyond this the axis lines are as good as parallel: no estimate.
constexpr double kNoEstimate = 99999.0;

}  // namespace

std::string FocalEstimateText(double focalLength) {
  if (!(focalLength > 0.0 && focalLength < kNoEstimate)) return {};
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, focalLength, std::chars_format::fixed, 1);
  if (error != std::errc()) return {};
  return FormatTextId(kTextFocalEstimate, {std::string(digits, end)});
}

vCameraLensSettings::vCameraLensSettings(vPhoto& photo) : photo_(photo) {}

void vCameraLensSettings::Load() {
  shown_ = true;
  cropped = photo_.cropped;
  useFlag = photo_.useInCalculation;
  projection = photo_.projectionKind;
  planeEntry = PlaneEntryOfKind(photo_.drawingPlane);
  photo_.UpdateAxisStatus();
  // On the frame the lens describes: through the film scale a calculation
  // fitted, the lines would only give the lens's own focal length back.
  estimateText = FocalEstimateText(photo_.FocalLengthFromAxisLines(g_solverConstants.focalVanishingLimit));
  statusText = LoadText(photo_.IsSolved() ? kText3DOk : kText3DUnknown);
  camera_ = photo_.GetCamera();
  cameraName = camera_ ? camera_->name : std::string();
  ChooseLens(photo_.GetLens());
}

void vCameraLensSettings::ChooseLens(vLens* lens) {
  lens_ = lens;
  lensName = lens ? lens->name : std::string();
  if (!lens) return;
  cameraName = lens->cameraName;
  camera_ = LastCameraNamed(cameraName);
}

void vCameraLensSettings::ChooseCamera(vCamera* camera) {
  if (lens_) return;
  camera_ = camera;
  cameraName = camera ? camera->name : std::string();
}

bool vCameraLensSettings::Apply(vObjectEditHost& host) {
  if (!shown_) return false;
  photo_.cropped = static_cast<int16_t>(cropped);
  photo_.projectionKind = static_cast<int16_t>(projection);
  photo_.drawingPlane = PlaneKindOfEntry(planeEntry, photo_.drawingPlane);
  photo_.SetCameraAndLens(camera_, lens_);
  host.SendHint(kHintCameraChanged);
  if (useFlag != photo_.useInCalculation) {
    photo_.useInCalculation = static_cast<int16_t>(useFlag);
    // The preview and the photo views rebuild as after a calculation.
    DocumentHost().BeginWaitCursor();
    host.SendHint(kHintCalculated);
    DocumentHost().EndWaitCursor();
  }
  return true;
}
