#include "app/font_description.h"

#include <QFont>
#include <algorithm>
#include <cmath>

void vFontDescription::SetFaceName(const std::string& name) {
  // Count characters, not bytes, so a cut never splits a UTF-8 sequence.
  std::size_t characters = 0;
  std::size_t end = 0;
  while (end < name.size() && characters < kFaceNameLimit) {
    ++end;
    while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
    ++characters;
  }
  faceName = name.substr(0, end);
}

QFont ToQFont(const vFontDescription& font) {
  QFont qfont(QString::fromStdString(font.faceName));
  // A height of 0 asks for the default size; either sign names the size in
  // pixels (the difference between cell and character height is small at
  // label sizes and the toolkit has no cell-height request).
  if (font.height != 0) qfont.setPixelSize(std::abs(font.height));
  if (font.weight > 0) qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  qfont.setItalic(font.italic != 0);
  qfont.setUnderline(font.underline != 0);
  qfont.setStrikeOut(font.strikeOut != 0);
  if ((font.pitchAndFamily & 0x03) == 1) qfont.setFixedPitch(true);
  return qfont;
}

vFontDescription FromQFont(const QFont& qfont, const vFontDescription& base) {
  vFontDescription font = base;
  font.SetFaceName(qfont.family().toStdString());
  if (qfont.pixelSize() > 0) {
    font.height = -qfont.pixelSize();
  } else if (qfont.pointSizeF() > 0) {
    // Points to pixels at the desktop's usual 96 dots per inch.
    font.height = -static_cast<int32_t>(std::lround(qfont.pointSizeF() * 96.0 / 72.0));
  }
  font.width = 0;
  font.weight = static_cast<int32_t>(qfont.weight());
  font.italic = qfont.italic() ? 1 : 0;
  font.underline = qfont.underline() ? 1 : 0;
  font.strikeOut = qfont.strikeOut() ? 1 : 0;
  return font;
}
