#pragma once
// The settings of a font as the profile keeps them: the height and width in
// logical pixels (a negative height is the character height without the
// internal leading), weight 0 to 1000 (400 normal, 700 bold), the byte-sized
// flags, and a face name of at most 31 characters. The photo view draws its
// labels with the font made from it; the Colors page edits it.

#include <cstdint>
#include <string>

class QFont;

inline constexpr std::size_t kFaceNameLimit = 31;

struct vFontDescription {
  int32_t height = -10;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName = "System";

  // Keeps the first 31 characters of the name (whole UTF-8 characters).
  void SetFaceName(const std::string& name);

  bool operator==(const vFontDescription&) const = default;
};

// The screen font for a description; heights are taken as pixels.
QFont ToQFont(const vFontDescription& font);
// The description of a font the person chose; the members a screen font does
// not carry (escapement, orientation, the precision and quality bytes) are
// taken from `base`.
vFontDescription FromQFont(const QFont& font, const vFontDescription& base);
