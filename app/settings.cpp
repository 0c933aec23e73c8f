/*
 * Moves the program's settings between a vSettings object and a profile, and gives each a default
 * for when the profile has no key for it. Colours and font members go through tables that loading
 * and saving share, while the other settings are named one by one in both LoadProfileSettings and
 * SaveProfileSettings. Colours are kept as text, written by FormatProfileColor and read back by
 * ParseProfileColor. One setting, g_oddSizeJpegTextures, lives in a global instead of the object.
 */
#include "app/settings.h"

#include <charconv>
#include <cstring>

#include "app/profile.h"
#include "model/image_buffer.h"
#include "resources/text_table.h"

namespace {

vColor MakeColor(double r, double g, double b) {
  vColor color;
  color.Set(r, g, b);
  return color;
}

// Ties a profile key to the colour member it fills and to the default used when the key is missing
// or its text can't be read.
struct vColorKey {
  const char* key;
  vColor vSettings::*field;
  double r, g, b;
};

// The vSettings constructor repeats these defaults, so a change here has to be made there too, or
// a fresh object and one loaded from an empty profile would differ.
constexpr vColorKey kColorKeys[] = {
    {"selected", &vSettings::selectedColor, 1, 0, 0},
    {"points", &vSettings::pointColor, 0, 0, 0},
    {"lines", &vSettings::lineColor, 0, 1, 0},
    {"faces", &vSettings::faceColor, 0, 1, 1},
    {"background", &vSettings::backgroundColor, 0.5, 0.5, 0.5},
};

// The font's whole-number members in profile order, then its byte members.
struct vFontIntKey {
  const char* key;
  int32_t vFontDescription::*field;
};
struct vFontByteKey {
  const char* key;
  uint8_t vFontDescription::*field;
};

constexpr vFontIntKey kFontInts[] = {
    {"height", &vFontDescription::height},
    {"width", &vFontDescription::width},
    {"escapement", &vFontDescription::escapement},
    {"orientation", &vFontDescription::orientation},
    {"weight", &vFontDescription::weight},
};
// Kept apart from kFontInts because a pointer to a uint8_t member is another type than one to an
// int32_t member.
constexpr vFontByteKey kFontBytes[] = {
    {"italic", &vFontDescription::italic},
    {"underline", &vFontDescription::underline},
    {"strikeout", &vFontDescription::strikeOut},
    {"charset", &vFontDescription::charSet},
    {"outprecision", &vFontDescription::outPrecision},
    {"clipprecision", &vFontDescription::clipPrecision},
    {"quality", &vFontDescription::quality},
    {"pitchandfamily", &vFontDescription::pitchAndFamily},
};

// A missing key takes the value of a default-constructed vFontDescription, not the one the font
// held before the call.
void LoadFont(const vProfile& profile, vFontDescription& font) {
  const vFontDescription defaults;
  for (const vFontIntKey& k : kFontInts) {
    font.*k.field = profile.GetInt(kSectionFont, k.key, defaults.*k.field);
  }
  // Only the low byte counts, as it always has.
  for (const vFontByteKey& k : kFontBytes) {
    // So 257 is read as 1, and -1 as 255.
    font.*k.field = static_cast<uint8_t>(profile.GetInt(kSectionFont, k.key, defaults.*k.field) & 0xFF);
  }
  font.faceName.clear();
  font.SetFaceName(profile.GetString(kSectionFont, "fontname", defaults.faceName));
}

void SaveFont(vProfile& profile, const vFontDescription& font) {
  for (const vFontIntKey& k : kFontInts) profile.WriteInt(kSectionFont, k.key, font.*k.field);
  for (const vFontByteKey& k : kFontBytes) profile.WriteInt(kSectionFont, k.key, font.*k.field);
  profile.WriteString(kSectionFont, "fontname", font.faceName);
}

}  // namespace

vSettings::vSettings()
    : selectedColor(MakeColor(1, 0, 0)),
      pointColor(MakeColor(0, 0, 0)),
      lineColor(MakeColor(0, 1, 0)),
      faceColor(MakeColor(0, 1, 1)),
      backgroundColor(MakeColor(0.5, 0.5, 0.5)),
      cameraType(LoadText(60324)) {}

// Gives red, green and blue with six decimals and a space between: the default background becomes
// "0.500000 0.500000 0.500000". Finer digits are lost, so a third comes back as 0.333333.
// std::to_chars ignores the locale, so the decimal sign is a point on every system.
std::string FormatProfileColor(const vColor& color) {
  std::string text;
  for (double component : {color.Red(), color.Green(), color.Blue()}) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, component,
                                      std::chars_format::fixed, 6);
    if (!text.empty()) text += ' ';
    // std::to_chars writes no closing NUL; the end of the digits is known only from result.ptr.
    text.append(buffer, result.ptr);
  }
  return text;
}

// Takes all three numbers or none: "1 0" runs out at the third and "1,0,0" stops at the first
// comma, and both give the whole fallback. Text after the third number is ignored, and the range
// of the values isn't checked here.
vColor ParseProfileColor(const std::string& text, const vColor& fallback) {
  double values[3];
  const char* p = text.c_str();
  const char* end = p + text.size();
  for (double& value : values) {
    while (p < end && std::strchr(" \t\r\n", *p)) ++p;
    // std::from_chars skips no white space and accepts no plus sign, so both are stepped over by
    // hand.
    if (p < end && *p == '+') ++p;
    const auto result = std::from_chars(p, end, value);
    if (result.ec != std::errc()) return fallback;
    p = result.ptr;
  }
  return MakeColor(values[0], values[1], values[2]);
}

void LoadProfileSettings(const vProfile& profile, vSettings& s) {
  for (const vColorKey& k : kColorKeys) {
    const vColor fallback = MakeColor(k.r, k.g, k.b);
    // The default serves twice: as text for a missing key, and as the fallback for a key whose
    // text doesn't parse.
    s.*k.field = ParseProfileColor(profile.GetString(kSectionColors, k.key, FormatProfileColor(fallback)),
                                   fallback);
  }

  s.show3DSolid = profile.GetInt(kSection3DWindow, "show solid", 1);
  s.show3DWire = profile.GetInt(kSection3DWindow, "show wire", 1);

  LoadFont(profile, s.viewFont);

  s.imageDirectory = profile.GetString(kSectionWorkspace, "image directory");
  s.importDirectory = profile.GetString(kSectionWorkspace, "import directory");
  s.exportDirectory = profile.GetString(kSectionWorkspace, "export directory");
  s.picsFolder = profile.GetString(kSectionWorkspace, "pics");
  s.toolbarPlacement = profile.GetInt(kSectionWorkspace, "toolbar placement", 0);
  s.imageType = profile.GetInt(kSectionWorkspace, "image type", 3);

  s.cameraType = profile.GetString(kSectionDefaults, "camera type", LoadText(60324));
  s.imagesCropped = profile.GetInt(kSectionDefaults, "images cropped", 0);
  // Any number but 0 turns this on, and saving then writes it as 1. As a global, it changes for
  // the whole program, whichever vSettings is being loaded.
  g_oddSizeJpegTextures = profile.GetInt(kSectionDefaults, "odd size jpeg textures", 0) != 0;
  s.lineWeight = profile.GetInt(kSectionDefaults, "line weight", 1);

  s.tipCurve = profile.GetInt(kSectionShowTips, "curve", 1);
  s.tipCircle = profile.GetInt(kSectionShowTips, "circle", 1);
  s.tipExtrusion = profile.GetInt(kSectionShowTips, "extrusion", 1);
  s.tipLathe = profile.GetInt(kSectionShowTips, "lathe", 1);
  s.tipMerge = profile.GetInt(kSectionShowTips, "merge", 1);
}

// Sections and keys must match those in LoadProfileSettings letter for letter; a key spelled
// differently on one side would make its setting fall back to the default at the next load.
void SaveProfileSettings(vProfile& profile, const vSettings& s) {
  for (const vColorKey& k : kColorKeys) {
    profile.WriteString(kSectionColors, k.key, FormatProfileColor(s.*k.field));
  }

  profile.WriteInt(kSection3DWindow, "show solid", s.show3DSolid);
  profile.WriteInt(kSection3DWindow, "show wire", s.show3DWire);

  SaveFont(profile, s.viewFont);

  profile.WriteString(kSectionWorkspace, "image directory", s.imageDirectory);
  profile.WriteString(kSectionWorkspace, "import directory", s.importDirectory);
  profile.WriteString(kSectionWorkspace, "export directory", s.exportDirectory);
  profile.WriteString(kSectionWorkspace, "pics", s.picsFolder);
  profile.WriteInt(kSectionWorkspace, "toolbar placement", s.toolbarPlacement);
  profile.WriteInt(kSectionWorkspace, "image type", s.imageType);

  profile.WriteString(kSectionDefaults, "camera type", s.cameraType);
  profile.WriteInt(kSectionDefaults, "images cropped", s.imagesCropped);
  profile.WriteInt(kSectionDefaults, "odd size jpeg textures", g_oddSizeJpegTextures ? 1 : 0);
  profile.WriteInt(kSectionDefaults, "line weight", s.lineWeight);

  profile.WriteInt(kSectionShowTips, "curve", s.tipCurve);
  profile.WriteInt(kSectionShowTips, "circle", s.tipCircle);
  profile.WriteInt(kSectionShowTips, "extrusion", s.tipExtrusion);
  profile.WriteInt(kSectionShowTips, "lathe", s.tipLathe);
  profile.WriteInt(kSectionShowTips, "merge", s.tipMerge);
}
