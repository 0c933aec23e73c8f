#pragma once
// A record of the lens library: a camera record with a calibration (focal
// length, radial distortion, a distortion table, the calibration date and
// the film positions of the frame's fiducial marks) and the name of the
// library camera it belongs to. The library, read from and written back to
// "lens.dat", belongs to the application and outlives projects; a project
// file carries copies of the lenses its photos use.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/camera.h"
#include "model/lens_fiducial.h"
#include "platform/archive.h"
#include "platform/linked_list.h"

// Told when camera or lens data changed, so that the views showing photos
// can follow; the user interface installs it.
class vCameraDataSink {
 public:
  virtual ~vCameraDataSink() = default;
  virtual void CamerasChanged() = 0;
};

void InstallCameraDataSink(vCameraDataSink* sink);
vCameraDataSink* GetCameraDataSink();

// The date of a lens that was never calibrated: 1 January 1900.
inline constexpr vDateTime kNoCalibrationDate{0, 2.0};

class vLens : public vCamera {
 public:
  static constexpr int32_t kTextTag = 4;
  static constexpr int32_t kTextVersion = 7;
  static constexpr uint16_t kVersion = 7;
  static constexpr int32_t kTableSize = 7;
  static constexpr int32_t kFiducialCount = 8;

  // Library flags.
  static constexpr int32_t kLibraryEntry = 0;
  static constexpr int32_t kSameAsLibrary = 1;
  static constexpr int32_t kOtherCalibration = 2;

  vLens();
  // A copy of another lens's camera and calibration, without its fiducials,
  // accumulators and assigned word; it counts as equal to the library lens.
  explicit vLens(const vLens& other);
  vLens& operator=(const vLens&) = delete;
  // Unbinds the lens from every photo and leaves the library.
  ~vLens() override;

  // Opens the lens dialog through the installed dialog host.
  void ShowProperties() override;
  // One lens.dat line of the current version, tag first, line end last.
  void WriteText(std::ostream& out) const override;
  virtual void NotifyCamerasChanged();
  // The lens record of a project file. Reading ends with MeetLibrary; a
  // table or fiducial count beyond the lens's room raises vArchiveError.
  virtual void Serialize(vArchive& ar);
  // Reads a lens record of a project file and nothing more.
  void ReadRecord(vArchive& ar);
  // Makes the names read from a project file fit lens.dat, each kept apart
  // from the other lenses and cameras (CleanLibraryName; a library lens of
  // the lens's name and calibration is this lens), then AddToList.
  void MeetLibrary();

  // Reads the lens.dat record that follows the tag; a bad field raises
  // vLibraryLineError and leaves the record half read.
  void ReadText(vLibraryLine& line);
  // Copies what the copy constructor copies, clears the accumulators and
  // marks the lens as assigned and equal to the library lens.
  void Assign(const vLens& other);
  // Takes the lens into the library unless one of its name is there; then
  // it is only flagged against that lens, and the caller keeps it.
  void AddToList();
  int16_t IsSameCalibration(const vLens& other) const;
  void ClearCalibration();
  void ClearAccumulators();
  // Fills six table entries out to 5/6 of half the film diagonal and returns
  // that largest radius.
  double BuildDistortionTable();
  // The mean focal length of the photos of this lens that have one, stored
  // as the lens's; -1 (nothing stored) when there are none.
  double AverageFocalLength();
  // The mean focal length that the axis vanishing points of this lens's
  // photos imply, stored as the lens's; -1 (nothing stored) when no photo
  // gives one.
  double FocalLengthFromAxes();

  // 0 a library entry; 1 equal to the library lens of its name; 2 a library
  // lens has its name but another calibration.
  int32_t libraryFlag = kLibraryEntry;
  // The order of arrival in the library; -1 for lenses of lens.dat.
  int32_t index = 0;
  double focalLength = 50.0;  // millimetres
  // Radial distortion (kappa(r) = 1 + k1 r + k2 r^3); k3 is kept and
  // compared but not used by the camera model.
  double k1 = 0.0;
  double k2 = 0.0;
  double k3 = 0.0;
  // Derivatives of the adjustment's objective with respect to the focal
  // length, k1 and k2; the fourth is only ever cleared.
  double focalGradient = 0.0;
  double k1Gradient = 0.0;
  double k2Gradient = 0.0;
  double spareGradient = 0.0;
  // The distortion table: radii and radial displacements in millimetres.
  int32_t tableCount = 0;
  std::array<double, kTableSize> tableRadii = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  std::array<double, kTableSize> tableValues = {};
  vDateTime calibrationDate = kNoCalibrationDate;
  int16_t kind = 0;
  int16_t assigned = 0;  // 1 after Assign
  std::string cameraName = "35mm film camera";
  std::array<vLensFiducial, kFiducialCount> fiducials;

 private:
  void CopyCalibration(const vLens& other);
  // The table count as the table can hold it.
  int32_t TableCountInRange() const;
  // How many fiducials a lens.dat line must carry to lose none.
  int32_t UsedFiducialCount() const;
};

extern vLinkedList<vLens> g_lenses;
// The index the next library lens receives.
extern int32_t g_lensIndexCounter;
// Set when the library gained or lost an entry since lens.dat was read.
extern int16_t g_lensLibraryChanged;

// Appends the lenses of a lens.dat file to g_lenses and clears
// g_lensLibraryChanged. 0 when the file cannot be read (missing, a folder,
// unreadable; the reason goes to the log and to `problems`), and the library
// is then as it was; else 1; each bad
// line is reported (to the log and to `problems`) and passed over, and the
// lines not taken are kept for WriteLensFile.
int16_t ReadLensFile(const std::string& path, std::vector<std::string>* problems = nullptr);
// Deletes every library lens and forgets the lines the last read kept: the
// library is then as before the first read.
void EmptyLensLibrary();
// Writes every library lens, then the lines the last read did not take, to a
// new file that replaces `path` (its target, when it is a symbolic link) only
// once it is complete, with the old file's permissions, and clears
// g_lensLibraryChanged. The lenses are merged by name with what the file
// holds then (WriteLibraryRecords): what another running program saved
// there since the read stays. 0 when it could not be written, or when `path`
// is a file that could not be read whole (the reason goes to the log and to
// `error`); the old file and the changed flag are then untouched.
int16_t WriteLensFile(const std::string& path, std::string* error = nullptr);
