#pragma once
// The Project Settings sheet's values without its window: the Colors page
// (the photo view's four colours, line width and label font), the Defaults
// page (the project's new-station switch and the user's default camera and
// odd-size JPEG switch) and the Curves page (two passes, tessellation).
// Each page applies on its own; the sheet applies Defaults, Colors, Curves.

#include <string>
#include <vector>

#include "app/font_description.h"
#include "geometry/color.h"

class vDoc;
struct vSettings;

// How close, in each of red, green and blue from 0 to 1, the selection
// colour may come to another colour.
inline constexpr double kColorTolerance = 0.05;

struct vColorSettings {
  // From the user's settings.
  explicit vColorSettings(const vSettings& settings);
  // The selection colour must differ from the point, line and face colours;
  // false after message 60233.
  bool Check() const;
  // Writes the colours, the line width and the font, and sends hint 908.
  void Apply(vSettings& settings, vDoc& doc) const;

  vColor selected;
  vColor points;
  vColor lines;
  vColor faces;
  int lineWidthIndex = 0;  // "Thin", "Medium", "Thick"
  vFontDescription font;
};

struct vDefaultSettings {
  vDefaultSettings(const vSettings& settings, const vDoc& doc);
  // The camera combo's entries: an empty one first, then the library's
  // cameras sorted by name.
  static std::vector<std::string> CameraEntries();
  void Apply(vSettings& settings, vDoc& doc) const;

  int imagesCropped = 0;
  int newStationPerImage = 0;
  int turntable = 0;
  int oddSizeJpeg = 0;
  std::string defaultCamera;
};

struct vCurveSettings {
  explicit vCurveSettings(const vDoc& doc);
  void Apply(vDoc& doc) const;

  int curvesAfterStations = 0;
  int tessellation = 0;  // 0 fine, 1 medium, 2 coarse
};
