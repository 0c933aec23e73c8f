#pragma once
// The values of the Camera Station dialog and of the Image Properties
// sheet's Station Location page without their windows: a station's
// calculated and measured coordinates as texts, the measured ones read back
// and stored, the station a photo is moved to, and the camera target point
// of a placed photo.

#include <array>
#include <string>
#include <vector>

class vObjectEditHost;
class vPhoto;
class vStation;

using vXyzTexts = std::array<std::string, 3>;

// Calculated: each axis that has a state; measured: each axis that is set.
vXyzTexts CalculatedTexts(const vStation* station);
vXyzTexts MeasuredTexts(const vStation* station);

// Reads the three measured texts, any number allowed; at the first that is
// not a number its message is shown and nothing is stored (false). Else
// each axis's measured value and set flag are stored, and a set value also
// becomes the station's position on that axis, as given by measurement.
bool StoreMeasuredTexts(vStation& station, const vXyzTexts& measured);

// The ids of the project's stations in decimal, in list order.
std::vector<std::string> StationNumbers();

class vCameraStationSettings {
 public:
  // Longer measured texts are refused by the field itself.
  static constexpr int kMaxMeasuredLength = 32;

  // Null: a new station is made on OK.
  explicit vCameraStationSettings(vStation* station);

  // The picture paths of the station's photos.
  std::vector<std::string> PhotoPaths() const;
  // The measured texts are read first: one that is not a number shows its
  // message and nothing is changed (false). Else the document is marked
  // modified, a new station is made when there is none, and the measured
  // values are stored.
  bool Commit(vObjectEditHost& host);
  vStation* Station() const { return station_; }

  vXyzTexts measured;
  vXyzTexts calculated;

 private:
  vStation* station_;
};

class vStationLocationSettings {
 public:
  explicit vStationLocationSettings(vPhoto& photo);

  // The photo's station with its texts, the camera target point when the
  // photo is placed, and the station numbers; marks the page shown.
  void Load();
  bool Shown() const { return shown_; }
  // A number was picked: its station becomes the page's.
  void ChooseNumber(const std::string& number);
  // The Camera Station dialog made a station: the page shows it, and it is
  // the station the photo goes to on OK, as the number list now shows.
  void TakeNewStation(vStation& station);
  vStation* Station() const { return station_; }
  // The page's station's number, or empty.
  std::string StationNumber() const;

  // When shown: moves the photo to the picked station (a number of no
  // station moves nothing), then stores the measured texts in the page's
  // station unless one of them is not a number. False when never shown.
  bool Apply();

  vXyzTexts calculated;
  vXyzTexts measured;
  vXyzTexts target;
  std::string numberText;

 private:
  void FillTexts();

  vPhoto& photo_;
  vStation* station_ = nullptr;
  bool shown_ = false;
};
