#pragma once
// The Image Properties sheet's Image page without its window: a preview copy
// of the photo's picture that the buttons turn, invert, filter and adjust,
// the camera orientation, the PhotoCD resolution entry, and the write-back
// into the photo on OK. Nothing reaches the photo before that.

#include <memory>

class vPhoto;
class vPhotoImage;

// The resolution list's entries "384 x 256", "768 x 512", "1536 x 1024" and
// "3072 x 2048" against the PhotoCD levels 1, 0, 3 and 4 (level 2, 192 x
// 128, has no entry and shows as 768 x 512).
int ResolutionEntryOfLevel(int level);
// No entry stands for level 0.
int LevelOfResolutionEntry(int entry);

class vPhotoDisplaySettings {
 public:
  static constexpr int kMinLevel = -127;
  static constexpr int kMaxLevel = 127;

  explicit vPhotoDisplaySettings(vPhoto& photo);
  ~vPhotoDisplaySettings();
  vPhotoDisplaySettings(const vPhotoDisplaySettings&) = delete;
  vPhotoDisplaySettings& operator=(const vPhotoDisplaySettings&) = delete;

  // Takes the photo's settings and a preview copy of its picture; marks the
  // page shown.
  void Load();
  bool Shown() const { return shown_; }
  vPhotoImage* Preview() const { return preview_.get(); }
  bool ResolutionEnabled() const { return resolutionEnabled_; }

  // "Rotate 90": the preview turns a quarter and the orientation with it.
  void RotateQuarter();
  void ToggleInvert();
  // "Default": the preview's turn, inversion, filter, contrast and
  // brightness back to none; upright orientation for the picture's shape.
  void RestoreDefaults();
  // The scroll bars, clamped to -127..127.
  void SetContrast(int value);
  void SetBrightness(int value);
  void SetEdgeFilter(bool on);
  // The orientation button: the next quarter, or the next half turn for a
  // picture that is not about square.
  void CycleOrientation();

  // When shown: the preview's display settings, the orientation and the
  // chosen resolution go into the photo. False when never shown.
  bool Apply();

  int contrast = 0;
  int brightness = 0;
  int resolutionEntry = -1;
  int edgeFilter = 0;
  int orientation = 0;  // 0 to 3

 private:
  vPhoto& photo_;
  std::unique_ptr<vPhotoImage> preview_;
  bool resolutionEnabled_ = false;
  bool shown_ = false;
};
