/*
 * Turns a station's coordinates into texts and back for two windows. Reading goes through
 * vMeasured first, and a station is written only once its three texts have parsed. Measured values
 * live in the station's entered fields with a flag for each axis; a set one is also copied to the
 * station's coordinate, from which the calculated texts come. The location settings work on a
 * photo: Load must run before Apply does anything, and picks in between change the page's station
 * but not yet the photo.
 */
#include "dialogs/station_settings.h"

#include <charconv>

#include "app/optional_number.h"
#include "dialogs/object_edit_host.h"
#include "model/axis_state_coord.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/project.h"
#include "model/station.h"

namespace {

// Parsed values kept apart from the station, so a bad Z cannot leave X already stored.
struct vMeasured {
  std::array<double, 3> values = {};
  std::array<bool, 3> set = {};
};

// Axis 0 is x, 1 is y, and anything else is taken as z.
double& EnteredValue(vStation& station, int axis) {
  return axis == 0 ? station.entered.x : axis == 1 ? station.entered.y : station.entered.z;
}

int16_t& EnteredFlag(vStation& station, int axis) {
  return axis == 0 ? station.enteredX : axis == 1 ? station.enteredY : station.enteredZ;
}

double EnteredValue(const vStation& station, int axis) {
  return axis == 0 ? station.entered.x : axis == 1 ? station.entered.y : station.entered.z;
}

// Stops at the first text that does not parse. For "1.5", "", "high" X is set, Y is unset and Z
// ends the reading with false, so the caller must drop what was filled in.
bool ReadMeasured(const vXyzTexts& texts, vMeasured& measured) {
  for (std::size_t axis = 0; axis < 3; ++axis) {
    bool set = false;
    if (!ParseOptionalNumber(texts[axis], measured.values[axis], set, false)) return false;
    measured.set[axis] = set;
  }
  return true;
}

void StoreMeasured(vStation& station, const vMeasured& measured) {
  vAxisStateCoord& position = station.coordinate;
  for (int axis = 0; axis < 3; ++axis) {
    const double value = measured.values[static_cast<std::size_t>(axis)];
    const bool set = measured.set[static_cast<std::size_t>(axis)];
    EnteredValue(station, axis) = value;
    EnteredFlag(station, axis) = set ? 1 : 0;
    // An emptied axis loses its entered flag but keeps its position and state: after 1.5 was
    // stored and the text cleared, the coordinate is still 1.5.
    if (!set) continue;
    (axis == 0 ? position.x : axis == 1 ? position.y : position.z) = value;
    (axis == 0 ? position.stateX : axis == 1 ? position.stateY : position.stateZ) = kAxisComputed;
  }
}

// A station number as the list shows it: decimal digits and nothing else.
bool ReadNumber(const std::string& text, int32_t& id) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, id);
  // from_chars skips no blanks and stops at the first foreign character, so " 12" and "12a" fail,
  // and so does a number too large for 32 bits.
  return !text.empty() && error == std::errc() && at == end;
}

}  // namespace

// No station gives three empty texts, so callers can pass a null pointer on.
vXyzTexts CalculatedTexts(const vStation* station) {
  vXyzTexts texts;
  if (!station) return texts;
  for (int axis = 0; axis < 3; ++axis) {
    texts[static_cast<std::size_t>(axis)] =
        FormatOptionalNumber(station->coordinate.Value(axis), station->coordinate.State(axis) != kAxisNotSet);
  }
  return texts;
}

vXyzTexts MeasuredTexts(const vStation* station) {
  vXyzTexts texts;
  if (!station) return texts;
  for (int axis = 0; axis < 3; ++axis) {
    texts[static_cast<std::size_t>(axis)] = FormatOptionalNumber(EnteredValue(*station, axis), station->Entered(axis) != 0);
  }
  return texts;
}

bool StoreMeasuredTexts(vStation& station, const vXyzTexts& texts) {
  vMeasured measured;
  if (!ReadMeasured(texts, measured)) return false;
  StoreMeasured(station, measured);
  return true;
}

std::vector<std::string> StationNumbers() {
  std::vector<std::string> numbers;
  if (!g_stations) return numbers;
  for (const vStation* station : *g_stations) numbers.push_back(std::to_string(station->Id()));
  return numbers;
}

// ---- Camera Station dialog ----

vCameraStationSettings::vCameraStationSettings(vStation* station)
    : measured(MeasuredTexts(station)), calculated(CalculatedTexts(station)), station_(station) {}

std::vector<std::string> vCameraStationSettings::PhotoPaths() const {
  std::vector<std::string> paths;
  if (!station_) return paths;
  for (const vPhoto* photo : station_->photos) paths.push_back(photo->Path());
  return paths;
}

bool vCameraStationSettings::Commit(vObjectEditHost& host) {
  vMeasured values;
  if (!ReadMeasured(measured, values)) return false;
  // A project is needed only to make a station; an existing one can be edited without it.
  if (!station_ && !g_project) return false;
  // Comes after both refusals, so a failed OK does not mark the document modified.
  host.SetModified();
  // The new station is kept in station_, so another Commit edits it rather than making a second
  // one.
  if (!station_) station_ = g_project->NewStationPoint();
  StoreMeasured(*station_, values);
  return true;
}

// ---- Station Location page ----

vStationLocationSettings::vStationLocationSettings(vPhoto& photo) : photo_(photo) {}

void vStationLocationSettings::Load() {
  shown_ = true;
  station_ = photo_.GetStation();
  FillTexts();
  // Cleared first, so a photo that is not solved shows no target from an earlier Load.
  target = {};
  if (photo_.IsSolved()) {
    const v3DPoint at = photo_.ComputeViewTarget();
    target = {FormatOptionalNumber(at.x, true), FormatOptionalNumber(at.y, true), FormatOptionalNumber(at.z, true)};
  }
}

// Replaces measured texts that were edited but not yet stored.
void vStationLocationSettings::FillTexts() {
  calculated = CalculatedTexts(station_);
  measured = MeasuredTexts(station_);
}

void vStationLocationSettings::ChooseNumber(const std::string& number) {
  // Kept even when no station has this number; Apply looks it up again. In that case the page
  // stays on its old station.
  numberText = number;
  int32_t id = 0;
  if (!ReadNumber(number, id)) return;
  if (vStation* found = FindStation(id)) station_ = found;
  FillTexts();
}

void vStationLocationSettings::TakeNewStation(vStation& station) {
  station_ = &station;
  // Without this Apply would store the texts in the new station but leave the photo at its old
  // one.
  numberText = std::to_string(station.Id());
  FillTexts();
}

std::string vStationLocationSettings::StationNumber() const {
  return station_ ? std::to_string(station_->Id()) : std::string();
}

bool vStationLocationSettings::Apply() {
  if (!shown_) return false;
  int32_t id = 0;
  // numberText is empty until a number is picked or a station is made, and then the photo is not
  // moved.
  if (ReadNumber(numberText, id)) {
    if (vStation* found = FindStation(id)) photo_.SetStation(found);
  }
  // The result is not passed on: a bad text leaves the station's values alone, while the move
  // above stands and Apply still returns true.
  if (station_) StoreMeasuredTexts(*station_, measured);
  return true;
}
