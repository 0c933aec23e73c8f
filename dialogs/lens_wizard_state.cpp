#include "dialogs/lens_wizard_state.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/document.h"
#include "app/person_interface.h"
#include "app/update_hints.h"
#include "app/wizard_globals.h"
#include "model/camera.h"
#include "model/entity_lists.h"
#include "model/lens.h"
#include "model/library_line.h"
#include "model/photo.h"
#include "model/project.h"
#include "model/project_image.h"
#include "platform/number_text.h"
#include "resources/text_format.h"
#include "resources/text_table.h"

namespace {

constexpr int kTextCalculatedFocalLength = 60142;
constexpr int kTextNameUsed = 60154;
constexpr int kTextMustGiveName = 60155;
constexpr int kTextNameNotForLibrary = 60670;
constexpr int kTextXAxisUnusable = 60344;
constexpr int kTextYAxisUnusable = 60345;
constexpr int kTextNoFocalLength = 60429;
constexpr int kTextCannotPrintTargets = 60186;
constexpr int kTextOpticalFocalLength = 60702;
constexpr int kTextLensGetsFocalLength = 60703;

// A focal length outside this open window is no calibration.
constexpr double kLowestFocalLength = 0.01;
constexpr double kHighestFocalLength = 999999.0;

// The range the focal length page takes.
constexpr double kLowestTypedFocalLength = 0.1;
constexpr double kHighestTypedFocalLength = 999999.0;

// An equivalent focal length keeps the angle of view across the diagonal,
// the one measure that does not depend on the frame's proportions.
double FullFrameDiagonal() { return std::hypot(36.0, 24.0); }

// An axis set gives a focal length only through a vanishing point at a
// finite place: parallel, too short, disagreeing or missing lines give none.
bool AxisSetFails(const vAxisVanishingPoint& set) {
  return set.lineCount < 2 || set.pointMode == 0 || set.consistent == 0;
}

// The photo as the warning names it: its own name, else its picture's file
// name.
std::string PhotoName(const vPhoto& photo) {
  if (!photo.name.empty()) return photo.name;
  return std::filesystem::path(photo.Path()).filename().string();
}

// A name the person typed for a library record: refused, with its message,
// when it is empty or the library file could not keep it.
vLensWizardState::NameCheck CheckTypedName(const std::string& name) {
  using NameCheck = vLensWizardState::NameCheck;
  if (name.empty()) {
    ShowMessageId(kTextMustGiveName);
    return NameCheck::kEmpty;
  }
  if (!LibraryTextFault(name).empty()) {
    ShowMessageId(kTextNameNotForLibrary);
    return NameCheck::kUnfit;
  }
  return NameCheck::kAccepted;
}

}  // namespace

std::string UniqueLensName(const std::string& base) {
  auto taken = [](const std::string& name) {
    for (vLens* lens : g_lenses) {
      if (lens->name == name) return true;
    }
    return false;
  };
  if (!taken(base)) return base;
  for (int n = 2;; ++n) {
    std::string name = base + " " + std::to_string(n);
    if (!taken(name)) return name;
  }
}

vLensWizardState::vLensWizardState(bool calibration) : calibration_(calibration) {
  if (calibration_) return;
  auto lens = std::make_unique<vLens>();
  lens->name = UniqueLensName(lens->name);
  lens->AddToList();
  lens->focalLength = -1.0;  // still to be found
  newLens_ = lens.release();  // the library holds it now
  lens_ = newLens_;
}

vLensWizardChoices vLensWizardState::Choices() const {
  return {cameraType, libraryCamera != nullptr, zoomLens != 0, focalLengthSource};
}

void vLensWizardState::Cancel() {
  if (!newLens_) return;
  if (g_wizardLens == newLens_) g_wizardLens = nullptr;
  if (lens_ == newLens_) lens_ = nullptr;
  // Taking the wizard's lens out is no change of the library; a change made
  // meanwhile (in Lens Properties, say) still is.
  const int16_t changed = g_lensLibraryChanged;
  delete newLens_;
  newLens_ = nullptr;
  g_lensLibraryChanged = changed;
}

vCamera* vLensWizardState::FindLibraryCamera(const std::string& name) {
  vCamera* found = nullptr;
  for (vCamera* camera : g_cameras) {
    if (camera->name == name) found = camera;
  }
  return found;
}

void vLensWizardState::TakeCameraChoice(const std::string& selected) {
  cameraName = selected;
  libraryCamera = FindLibraryCamera(selected);
  const std::string cameraNow = libraryCamera ? libraryCamera->name : std::string();
  const bool cameraChanged = cameraNow != filmSizeCamera_;
  filmSizeCamera_ = cameraNow;
  if (cameraChanged) {
    // A sensor page proposing another camera's frame would give a lens that
    // sees a wholly wrong angle to a person who only presses Next.
    const vCamera defaults;
    const vCamera& source = libraryCamera ? *libraryCamera : defaults;
    filmWidth = source.filmWidth;
    filmHeight = source.filmHeight;
    // The camera left behind takes none of its fields with it; the same
    // camera again keeps what the person typed since.
    if (lens_) lens_->vCamera::Assign(source);
  }
  if (!lens_) return;
  // The camera word of the record holds the camera type.
  lens_->digital = cameraType;
  lens_->name = selected;
  lens_->cameraName = selected;
  g_wizardLens = lens_;
}

void vLensWizardState::SetFilmSize(double height, double width) {
  filmHeight = height;
  filmWidth = width;
  if (!lens_) return;
  lens_->filmHeight = height;
  lens_->filmWidth = width;
}

bool vLensWizardState::FocalLengthIsEquivalent() const {
  return cameraType != kCameraFilm && focalLengthSource == 1;
}

double vLensWizardState::LensFocalLength(double typed) const {
  if (!FocalLengthIsEquivalent()) return typed;
  const vCamera defaults;
  const vCamera& frame = lens_ ? static_cast<const vCamera&>(*lens_) : defaults;
  return typed * std::hypot(frame.filmWidth, frame.filmHeight) / FullFrameDiagonal();
}

std::string vLensWizardState::FocalLengthLabel() const {
  // The equivalent choice keeps the page's own words.
  return FocalLengthIsEquivalent() ? "Lens equivalent focal length:" : LoadText(kTextOpticalFocalLength);
}

std::string vLensWizardState::FocalLengthOutcome(const std::string& typed) const {
  if (!FocalLengthIsEquivalent()) return {};
  const std::optional<double> value = ParseNumber(typed);
  if (!value || !(*value >= kLowestTypedFocalLength && *value <= kHighestTypedFocalLength)) return {};
  char number[64];
  std::snprintf(number, sizeof number, "%.2f", LensFocalLength(*value));
  return FormatTextId(kTextLensGetsFocalLength, {std::string(number)});
}

void vLensWizardState::SetFocalLength(double typed) {
  if (lens_) lens_->focalLength = LensFocalLength(typed);
}

std::string vLensWizardState::ProposedLensName() const {
  const double focal = lens_ ? lens_->focalLength : -1.0;
  const long whole = static_cast<long>(std::trunc(focal));
  return FormatTextId(60421, {cameraName, whole});
}

vLensWizardState::NameCheck vLensWizardState::CommitLensName(const std::string& name, vDoc* document) {
  if (const NameCheck typed = CheckTypedName(name); typed != NameCheck::kAccepted) return typed;
  for (vLens* other : g_lenses) {
    if (other != lens_ && other->name == name) {
      ShowMessageId(kTextNameUsed);
      return NameCheck::kTaken;
    }
  }
  if (lens_) lens_->name = name;
  g_lensLibraryChanged = 1;
  if (document) document->UpdateAllViews(nullptr, kHintCameraChanged);
  return NameCheck::kAccepted;
}

vLensWizardState::NameCheck vLensWizardState::CommitCameraName(const std::string& name) {
  if (const NameCheck typed = CheckTypedName(name); typed != NameCheck::kAccepted) return typed;
  cameraName = name;
  return NameCheck::kAccepted;
}

bool vLensWizardState::PrintTargets(const std::string& dataFolder) {
  const std::string target = dataFolder + "target4.bmp";
  if (Person().PrintFile(target)) return true;
  ShowMessageIdAbout(kTextCannotPrintTargets, target);
  return false;
}

std::string vLensWizardState::DiagonalText(double width, double height) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", std::sqrt(width * width + height * height));
  return text;
}

vLensWizardState::FocalLengthResult vLensWizardState::CalculateFocalLength(vDoc* document) {
  FocalLengthResult result;
  if (lens_ && lens_->digital == kCameraDigital && g_project && !g_project->images.IsEmpty()) {
    const vProjectImage* first = g_project->images.First();
    if (first->Width() > 0 && first->Height() > 0) {
      lens_->imageWidth = first->Width();
      lens_->imageHeight = first->Height();
    }
  }
  if (lens_) {
    const double before = lens_->focalLength;
    result.value = lens_->FocalLengthFromAxes();
    result.accepted = result.value > kLowestFocalLength && result.value < kHighestFocalLength;
    if (result.accepted) {
      g_lensLibraryChanged = 1;
      if (document) document->SetModifiedFlag(true);
    } else {
      lens_->focalLength = before;  // a failed calculation changes nothing
    }
  }
  if (result.accepted) {
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", result.value);
    result.resultText = FormatTextId(kTextCalculatedFocalLength, {std::string(number)});
  } else {
    result.resultText = LoadText(kTextNoFocalLength);
  }
  if (g_photos) {
    for (vPhoto* photo : *g_photos) {
      photo->UpdateAxisStatus();
      int failed = 0;
      if (AxisSetFails(photo->axisSetX)) failed = kTextXAxisUnusable;
      if (AxisSetFails(photo->axisSetY)) failed = kTextYAxisUnusable;
      if (failed) {
        result.warningText = FormatTextId(failed, {PhotoName(*photo)});
        break;
      }
    }
  }
  return result;
}
