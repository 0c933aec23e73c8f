#pragma once
// The Camera Lens Properties sheet's values without its windows: the General
// page's camera and film fields, the Lens Distortion page's table, the
// target size estimate, and the write-back into the lens library with the
// backup that Cancel restores.
//
// Names are unique in the lens library: the library, the photos' lens lists
// and the project files all find a lens by its name, so a second lens of a
// name would quietly stand in for the first.

#include <array>
#include <memory>
#include <string>

class vCamera;
class vLens;
class vObjectEditHost;

inline constexpr int kTextFocalLengthTooSmall = 60183;

// 0 when the lens (null: a new one) may take the name, else the id of the
// text that refuses it: 60155 for no name, 60154 for another lens's name.
int LensNameRefusal(const std::string& name, const vLens* lens);

// The last camera of the camera library with exactly that name, or null.
vCamera* LastCameraNamed(const std::string& name);

// The distortion table's left column in degrees: the angle off the axis at
// which a ray meets the film at that radius. The eight-digit pi is the one
// the table has always been shown with, both ways, so a value that is not
// typed over comes back as it went.
double RadiusToAngle(double radius, double focalLength);
double AngleToRadius(double angle, double focalLength);

// The film size a lens of focal length f gives a target that sees
// visible width x height at the distance (lengths of one unit).
struct vFilmSize {
  double width = 0.0;
  double height = 0.0;
};
vFilmSize EstimateFilmSize(double focalLength, double distance, double visibleWidth, double visibleHeight);

// Whether two lens records would write the same lens.dat line as far as
// the dialog can edit it: the calibration as IsSameCalibration compares
// it, the names, the picture fields and the distortion table.
bool IsSameLensRecord(const vLens& a, const vLens& b);

class vLensSettings {
 public:
  static constexpr int kRows = 6;
  static constexpr int kMaxPoints = 6;
  enum Unit { kRadius = 0, kAngle = 1 };

  // An existing lens, edited in place on Commit; a backup is kept for Cancel.
  explicit vLensSettings(vLens& lens);
  // A new lens of the camera (empty: the default camera type); it exists
  // only after Commit.
  explicit vLensSettings(const std::string& cameraName);
  ~vLensSettings();
  vLensSettings(const vLensSettings&) = delete;
  vLensSettings& operator=(const vLensSettings&) = delete;

  vLens* Lens() const { return lens_; }
  bool HasLens() const { return lens_ != nullptr; }

  // ---- General page ----
  // The fields from the lens, or for a new lens the defaults and the preset
  // camera's values; marks the page shown.
  void LoadGeneral();
  // A camera of the library gives its name, film, type, picture size and
  // magnification; null changes nothing.
  void FillFromCamera(const vCamera* camera);
  // A Type entry was chosen: its text, and its camera (null for the blank
  // entry, which only changes the name).
  void ChooseCamera(const std::string& name, const vCamera* camera);
  // What the Estimate dialog gave: the focal length and the film size.
  void ApplyEstimate(double focalLength, double distance, double visibleWidth, double visibleHeight);
  // 0, or the id of the text that keeps the page open (60155, 60183, 60154).
  int GeneralRefusal() const;
  bool GeneralShown() const { return generalShown_; }

  std::string name;
  double focalLength = 50.0;
  std::string cameraName;
  int cameraType = 0;  // 0 film, 1 digital, 2 video
  double filmHeight = 24.0;
  double filmWidth = 36.0;
  int digital = 0;
  int imageHeight = 512;
  int imageWidth = 768;
  double magnification = 1.0;

  // ---- Lens Distortion page ----
  // The table from the lens in the current unit (a lens not calibrated by
  // its manufacturer has its table rebuilt first); marks the page shown.
  void LoadDistortion();
  // "+" and "-": one table point more or less, within 0 to 6.
  void StepPoints(int delta);
  // Clears the lens's calibration at once (Cancel puts it back) and shows
  // the emptied table.
  void ResetDistortion();
  bool PointButtonsEnabled() const { return manufacturer != 0; }
  bool RowEnabled(int row) const { return manufacturer != 0 && pointCount > row; }
  bool CalibrateEnabled() const { return manufacturer == 0; }
  std::string PointCountText() const;
  bool DistortionShown() const { return distortionShown_; }

  int manufacturer = 0;  // "Calibrated by manufacturer"
  int pointCount = 0;
  int unit = kRadius;
  std::array<double, kRows> left = {};   // radius (mm) or angle (degrees)
  std::array<double, kRows> right = {};  // distortion (micrometres)

  // ---- The sheet ----
  // Writes the shown pages into the lens (a new one is made and joins the
  // library); when the record changed, marks the lens library changed and
  // the document modified.
  void Commit(vObjectEditHost& host);
  // Cancel: the lens takes the values it had when the sheet was built.
  void Restore();

 private:
  void ApplyGeneral(vLens& lens) const;
  void ApplyDistortion(vLens& lens) const;

  vLens* lens_ = nullptr;
  std::unique_ptr<vLens> backup_;
  bool generalShown_ = false;
  bool distortionShown_ = false;
};
