#include "dialogs/lens_settings.h"

#include <algorithm>
#include <cmath>

#include "app/document_host.h"
#include "dialogs/object_edit_host.h"
#include "dialogs/object_settings.h"
#include "model/camera.h"
#include "model/lens.h"
#include "model/library_line.h"
#include "resources/text_format.h"

namespace {

// The pi of the distortion table's angle column.
constexpr double kTablePi = 3.1415926;

constexpr int kTextNumberPoints = 60284;

// The picture fields a lens of the dialog can hold, and what replaces a
// value outside them.
constexpr double kMinMagnification = 0.01;
constexpr int kMaxImageSide = 32768;
constexpr int kDefaultImageHeight = 512;
constexpr int kDefaultImageWidth = 768;

// As IsSameCalibration tells lengths and coefficients apart.
constexpr double kLengthTolerance = 0.001;
constexpr double kCoefficientTolerance = 1e-7;

constexpr double kMicrometresPerMillimetre = 1000.0;

// The table is shown to a millionth of a micrometre and a ten-millionth of
// a degree: finer digits are only the noise of the unit conversions, far
// below what the library tells apart.
constexpr double kShownMicrometreSteps = 1e6;
constexpr double kShownDegreeSteps = 1e7;

double RoundTo(double value, double steps) { return std::round(value * steps) / steps; }

bool IsImageSide(int pixels) { return pixels >= 1 && pixels <= kMaxImageSide; }

}  // namespace

int LensNameRefusal(const std::string& name, const vLens* lens) {
  if (name.empty()) return kTextMustGiveName;
  if (!LibraryTextFault(name).empty()) return kTextNameNotForLibrary;
  for (const vLens* other : g_lenses) {
    if (other != lens && other->name == name) return kTextNameAlreadyUsed;
  }
  return 0;
}

vCamera* LastCameraNamed(const std::string& name) {
  vCamera* found = nullptr;
  for (vCamera* camera : g_cameras) {
    if (camera->name == name) found = camera;
  }
  return found;
}

double RadiusToAngle(double radius, double focalLength) {
  return std::atan(radius / focalLength) * (180.0 / kTablePi);
}

double AngleToRadius(double angle, double focalLength) {
  return std::tan(angle * (kTablePi / 180.0)) * focalLength;
}

vFilmSize EstimateFilmSize(double focalLength, double distance, double visibleWidth, double visibleHeight) {
  return {focalLength / distance * visibleWidth, focalLength / distance * visibleHeight};
}

bool IsSameLensRecord(const vLens& a, const vLens& b) {
  if (!a.IsSameCalibration(b)) return false;
  if (a.name != b.name || a.cameraName != b.cameraName || a.digital != b.digital ||
      a.imageWidth != b.imageWidth || a.imageHeight != b.imageHeight ||
      std::fabs(a.magnification - b.magnification) >= kCoefficientTolerance) {
    return false;
  }
  // Without the manufacturer's table the table is only ever rebuilt from the
  // coefficients for showing; it is the lens's own data only with it.
  if (a.kind == 0) return true;
  if (a.tableCount != b.tableCount) return false;
  for (std::size_t i = 0; i < a.tableRadii.size(); ++i) {
    if (std::fabs(a.tableRadii[i] - b.tableRadii[i]) >= kLengthTolerance ||
        std::fabs(a.tableValues[i] - b.tableValues[i]) >= kCoefficientTolerance) {
      return false;
    }
  }
  return true;
}

vLensSettings::vLensSettings(vLens& lens) : lens_(&lens), backup_(std::make_unique<vLens>(lens)) {}

vLensSettings::vLensSettings(const std::string& presetCamera) : cameraName(presetCamera) {}

vLensSettings::~vLensSettings() = default;

void vLensSettings::LoadGeneral() {
  generalShown_ = true;
  if (lens_) {
    filmHeight = lens_->filmHeight;
    filmWidth = lens_->filmWidth;
    focalLength = lens_->focalLength;
    name = lens_->name;
    cameraName = lens_->cameraName;
    cameraType = lens_->digital;
    digital = cameraType == 1 ? 1 : 0;
    // Written the other way round, a NaN passes the test.
    magnification = lens_->magnification >= kMinMagnification ? lens_->magnification : 1.0;
    imageHeight = IsImageSide(lens_->imageHeight) ? lens_->imageHeight : kDefaultImageHeight;
    imageWidth = IsImageSide(lens_->imageWidth) ? lens_->imageWidth : kDefaultImageWidth;
    return;
  }
  filmHeight = 24.0;
  filmWidth = 36.0;
  if (cameraName.empty()) cameraName = DocumentHost().Settings().cameraType;
  magnification = 1.0;
  imageHeight = kDefaultImageHeight;
  imageWidth = kDefaultImageWidth;
  FillFromCamera(LastCameraNamed(cameraName));
}

void vLensSettings::FillFromCamera(const vCamera* camera) {
  if (!camera) return;
  filmHeight = camera->filmHeight;
  filmWidth = camera->filmWidth;
  cameraType = camera->digital;
  digital = cameraType == 1 ? 1 : 0;
  imageHeight = camera->imageHeight;
  imageWidth = camera->imageWidth;
  magnification = camera->magnification;
  cameraName = camera->name;
}

void vLensSettings::ChooseCamera(const std::string& chosen, const vCamera* camera) {
  cameraName = chosen;
  FillFromCamera(camera);
}

void vLensSettings::ApplyEstimate(double focal, double distance, double visibleWidth, double visibleHeight) {
  const vFilmSize film = EstimateFilmSize(focal, distance, visibleWidth, visibleHeight);
  focalLength = focal;
  filmWidth = film.width;
  filmHeight = film.height;
}

int vLensSettings::GeneralRefusal() const {
  if (!generalShown_) return 0;
  if (name.empty()) return kTextMustGiveName;
  if (!(focalLength >= 1.0)) return kTextFocalLengthTooSmall;
  if (!LibraryTextFault(cameraName).empty()) return kTextNameNotForLibrary;
  return LensNameRefusal(name, lens_);
}

void vLensSettings::ApplyGeneral(vLens& lens) const {
  lens.filmHeight = filmHeight;
  lens.filmWidth = filmWidth;
  lens.filmCentreY = filmHeight * 0.5;
  lens.filmCentreX = filmWidth * 0.5;
  lens.focalLength = focalLength;
  lens.name = name;
  lens.cameraName = cameraName;
  if (digital) {
    lens.imageHeight = imageHeight;
    lens.imageWidth = imageWidth;
    lens.magnification = magnification;
  }
  // The "Digital Camera" box decides between digital and the other kinds;
  // a video camera stays one while the box is clear.
  lens.digital = digital ? 1 : (cameraType == 1 ? 0 : cameraType);
}

void vLensSettings::LoadDistortion() {
  if (!lens_) return;
  distortionShown_ = true;
  if (lens_->kind == 0) lens_->BuildDistortionTable();
  pointCount = lens_->tableCount;
  manufacturer = lens_->kind;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRows); ++i) {
    const double radius = lens_->tableRadii[i];
    left[i] = unit == kAngle ? RoundTo(RadiusToAngle(radius, lens_->focalLength), kShownDegreeSteps) : radius;
    right[i] = RoundTo(lens_->tableValues[i] * kMicrometresPerMillimetre, kShownMicrometreSteps);
  }
}

void vLensSettings::StepPoints(int delta) { pointCount = std::clamp(pointCount + delta, 0, kMaxPoints); }

void vLensSettings::ResetDistortion() {
  if (!lens_) {
    right.fill(0.0);
    return;
  }
  lens_->ClearCalibration();
  LoadDistortion();
}

std::string vLensSettings::PointCountText() const { return FormatTextId(kTextNumberPoints, {pointCount}); }

void vLensSettings::ApplyDistortion(vLens& lens) const {
  lens.tableCount = pointCount;
  lens.kind = static_cast<int16_t>(manufacturer);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRows); ++i) {
    lens.tableRadii[i] = unit == kAngle ? AngleToRadius(left[i], lens.focalLength) : left[i];
    lens.tableValues[i] = right[i] / kMicrometresPerMillimetre;
  }
}

void vLensSettings::Commit(vObjectEditHost& host) {
  std::unique_ptr<vLens> made;
  if (!lens_) made = std::make_unique<vLens>();
  vLens& lens = made ? *made : *lens_;
  if (generalShown_) ApplyGeneral(lens);
  if (distortionShown_) ApplyDistortion(lens);
  if (made) {
    // The name is in place before the lens joins the library, which would
    // otherwise compare the default name with its lenses.
    made->AddToList();
    if (made->libraryFlag != vLens::kLibraryEntry) return;
    lens_ = made.release();
  }
  if (backup_ && IsSameLensRecord(*lens_, *backup_)) return;
  g_lensLibraryChanged = 1;
  host.SetModified();
}

void vLensSettings::Restore() {
  if (!lens_ || !backup_) return;
  // Assign marks a lens as a project's copy of a library lens; the lens
  // edited here keeps what it was.
  const int32_t libraryFlag = lens_->libraryFlag;
  const int16_t assigned = lens_->assigned;
  lens_->Assign(*backup_);
  lens_->libraryFlag = libraryFlag;
  lens_->assigned = assigned;
}
