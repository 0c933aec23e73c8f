/*
 * Edits a private copy of the photo's picture, so that display changes can be previewed and
 * dropped. Load makes that copy and must come before the editing methods, which use it unchecked.
 * Apply carries the copy's settings, the orientation and the resolution to the photo. Without a
 * Load it writes nothing and returns false, so a page that was not shown leaves the photo alone.
 */
#include "dialogs/photo_display_settings.h"

#include <algorithm>

#include "app/document_host.h"
#include "model/photo.h"
#include "model/photo_image.h"

namespace {

// A picture this close to square may face any of the four ways.
constexpr double kSquareLow = 0.95;
constexpr double kSquareHigh = 1.05;

// Indexed by list entry; ResolutionEntryOfLevel is the way back and has to change with it.
constexpr int kLevelOfEntry[] = {1, 0, 3, 4};

}  // namespace

int ResolutionEntryOfLevel(int level) {
  switch (level) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 3;
    default: return 1;
  }
}

// Entry -1, which Load sets for a photo that is not a PhotoCD, gives level 0.
int LevelOfResolutionEntry(int entry) { return entry >= 0 && entry < 4 ? kLevelOfEntry[entry] : 0; }

vPhotoDisplaySettings::vPhotoDisplaySettings(vPhoto& photo) : photo_(photo) {}

// Defined where vPhotoImage is complete, which deleting it through the unique_ptr needs.
vPhotoDisplaySettings::~vPhotoDisplaySettings() = default;

void vPhotoDisplaySettings::Load() {
  shown_ = true;
  orientation = photo_.portrait;
  contrast = photo_.Contrast();
  brightness = photo_.Brightness();
  edgeFilter = photo_.HasEdgeFilter() ? 1 : 0;
  resolutionEnabled_ = photo_.IsPhotoCD();
  resolutionEntry = resolutionEnabled_ ? ResolutionEntryOfLevel(photo_.PhotoCdLevel()) : -1;
  DocumentHost().BeginWaitCursor();
  // The cast picks the picture part of the photo, so only that part is copied.
  preview_ = std::make_unique<vPhotoImage>(static_cast<const vPhotoImage&>(photo_));
  DocumentHost().EndWaitCursor();
}

void vPhotoDisplaySettings::RotateQuarter() {
  DocumentHost().BeginWaitCursor();
  preview_->RotateQuarter();
  DocumentHost().EndWaitCursor();
  orientation = (orientation + 1) % 4;
}

void vPhotoDisplaySettings::ToggleInvert() { preview_->ToggleInvert(); }

void vPhotoDisplaySettings::RestoreDefaults() {
  preview_->Rotate(0);
  // Inversion can only be toggled here, so the state is tested first; toggling blindly would
  // invert an upright picture.
  if (preview_->IsInverted()) preview_->ToggleInvert();
  preview_->SetEdgeFilter(false);
  preview_->SetContrastBrightness(0, 0);
  preview_->RebuildThumbnail();
  contrast = 0;
  brightness = 0;
  edgeFilter = 0;
  // Read after the turn is undone, so the unturned picture decides: a ratio of 1.5 gives 0, one of
  // 0.67 gives 1.
  orientation = preview_->AspectRatio() >= 1.0 ? 0 : 1;
}

void vPhotoDisplaySettings::SetContrast(int value) {
  contrast = std::clamp(value, kMinLevel, kMaxLevel);
  preview_->SetContrastBrightness(contrast, brightness);
}

void vPhotoDisplaySettings::SetBrightness(int value) {
  brightness = std::clamp(value, kMinLevel, kMaxLevel);
  preview_->SetContrastBrightness(contrast, brightness);
}

void vPhotoDisplaySettings::SetEdgeFilter(bool on) {
  edgeFilter = on ? 1 : 0;
  DocumentHost().BeginWaitCursor();
  preview_->SetEdgeFilter(on);
  DocumentHost().EndWaitCursor();
}

void vPhotoDisplaySettings::CycleOrientation() {
  orientation = (orientation + 1) % 4;
  const double aspect = preview_->AspectRatio();
  // A picture that is clearly not square takes a second step: with ratio 1.5 the orientation goes
  // 0, 2, 0, with ratio 1.0 it goes 0, 1, 2, 3.
  if (aspect < kSquareLow || aspect > kSquareHigh) orientation = (orientation + 1) % 4;
}

bool vPhotoDisplaySettings::Apply() {
  if (!shown_) return false;
  photo_.CopyDisplaySettings(*preview_);
  photo_.portrait = orientation;
  photo_.SetResolution(LevelOfResolutionEntry(resolutionEntry));
  return true;
}
