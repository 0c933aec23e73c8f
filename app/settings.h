#pragma once
// The user's settings the program reads from the profile at start-up and
// writes back at exit, in six sections: "Default Colors", "3D Window",
// "Font", "Workspace", "Defaults" and "ShowTips". The "odd size jpeg
// textures" switch lives in the model (g_oddSizeJpegTextures) and is read
// and written with the rest. "Workspace" / "project type" and "default lens"
// are read and written by the New Project command and the select-lens page
// themselves.

#include <cstdint>
#include <string>

#include "app/font_description.h"
#include "geometry/color.h"

class vProfile;

inline constexpr char kSectionColors[] = "Default Colors";
inline constexpr char kSection3DWindow[] = "3D Window";
inline constexpr char kSectionFont[] = "Font";
inline constexpr char kSectionWorkspace[] = "Workspace";
inline constexpr char kSectionDefaults[] = "Defaults";
inline constexpr char kSectionShowTips[] = "ShowTips";
inline constexpr char kKeyProjectType[] = "project type";
inline constexpr char kKeyDefaultLens[] = "default lens";

struct vSettings {
  vSettings();

  // "Default Colors": the photo view's selection, points, lines and faces,
  // and the 3D preview's background.
  vColor selectedColor;
  vColor pointColor;
  vColor lineColor;
  vColor faceColor;
  vColor backgroundColor;

  // "3D Window": what the 3D preview draws.
  int32_t show3DSolid = 1;
  int32_t show3DWire = 1;

  // "Font": the photo view's label font.
  vFontDescription viewFont;

  // "Workspace".
  std::string imageDirectory;   // where the photo chooser opens
  std::string importDirectory;  // carried
  std::string exportDirectory;  // carried
  std::string picsFolder;       // the Diagnostics page's picture folder
  int32_t toolbarPlacement = 0;
  int32_t imageType = 3;        // the photo chooser's filter index

  // "Defaults".
  std::string cameraType;       // the library camera given to new photos
  int32_t imagesCropped = 0;    // carried
  int32_t lineWeight = 1;       // pen width of the photo view's lines

  // "ShowTips".
  int32_t tipCurve = 1;
  int32_t tipCircle = 1;
  int32_t tipExtrusion = 1;
  int32_t tipLathe = 1;
  int32_t tipMerge = 1;         // carried
};

// Reads every key of the six sections (the defaults where a key is missing)
// and the model's odd-size JPEG switch.
void LoadProfileSettings(const vProfile& profile, vSettings& settings);
// Writes them back in the same order.
void SaveProfileSettings(vProfile& profile, const vSettings& settings);

// A colour as the profile keeps it: "%lf %lf %lf" in the "C" format, six
// decimals each. An entry with fewer than three numbers gives `fallback`.
std::string FormatProfileColor(const vColor& color);
vColor ParseProfileColor(const std::string& text, const vColor& fallback);
