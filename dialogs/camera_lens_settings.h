#pragma once
// The Camera Lens page's values without its window: which camera and lens a
// photo is bound to, the focal length its axis lines give, whether it is
// placed in 3D, whether it takes part in Calculate 3D, and the write-back
// into the photo when the sheet ends with OK.
//
// The lists carry the library records themselves, and OK binds the record
// that was picked: a look-up by name could pick another record of the name.

#include <string>

class vCamera;
class vLens;
class vObjectEditHost;
class vPhoto;

inline constexpr int kTextFocalEstimate = 60346;
inline constexpr int kText3DOk = 60354;
inline constexpr int kText3DUnknown = 60355;

// The estimate text for a focal length found from the axis lines: empty
// unless it lies between 0 and 99999 (exclusive).
std::string FocalEstimateText(double focalLength);

class vCameraLensSettings {
 public:
  explicit vCameraLensSettings(vPhoto& photo);

  vPhoto& Photo() const { return photo_; }

  // The photo's values, its axis-line focal length and status; marks the
  // page shown.
  void Load();
  bool Shown() const { return shown_; }

  // A lens entry was picked (null: the blank entry); its camera comes with it.
  void ChooseLens(vLens* lens);
  // A camera entry was picked (null: the blank entry); only while no lens is.
  void ChooseCamera(vCamera* camera);
  // A new lens was made for the photo.
  void TakeNewLens(vLens* lens) { ChooseLens(lens); }
  // The camera list is for photos without a lens: the lens decides.
  bool CameraListEnabled() const { return lens_ == nullptr; }

  vLens* Lens() const { return lens_; }
  vCamera* Camera() const { return camera_; }

  // Writes the page into the photo when it was shown: cropped, projection,
  // plane, the picked camera and lens (hint 901), and the use flag (hint 916
  // when it changed). False when the page was never shown.
  bool Apply(vObjectEditHost& host);

  // Members in the order the page has always kept them.
  int useFlag = 1;
  std::string cameraName;
  std::string lensName;
  std::string estimateText;
  int planeEntry = 0;
  std::string statusText;
  int cropped = 0;
  int projection = 0;  // 0 perspective, 1 ortho

 private:
  vPhoto& photo_;
  vLens* lens_ = nullptr;
  vCamera* camera_ = nullptr;
  bool shown_ = false;
};
