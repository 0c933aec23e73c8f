#include "geometry/color.h"

#include <cmath>

namespace {

// 1/255 as the screen colour conversion has always written it.
constexpr double kByteToUnit = 0.00392156862745098;

COLORREF ComponentByte(double component) {
  const double scaled = std::trunc(component * 255.0);
  // A value far outside 0..1 (or not a number) cannot be converted to an
  // integer safely; it has no meaningful byte anyway.
  if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return 0;
  return static_cast<COLORREF>(static_cast<int32_t>(scaled)) & 0xFFu;
}

}  // namespace

void vColor::Set(double red, double green, double blue) {
  r = red;
  g = green;
  b = blue;
}

void vColor::CopyTo(vColor& out) const { out.Set(r, g, b); }

void vColor::FromCOLORREF(COLORREF c) {
  r = static_cast<double>(c & 0xFFu) * kByteToUnit;
  g = static_cast<double>((c >> 8) & 0xFFu) * kByteToUnit;
  b = static_cast<double>((c >> 16) & 0xFFu) * kByteToUnit;
}

COLORREF vColor::ToCOLORREF() const {
  return ComponentByte(r) | ComponentByte(g) << 8 | ComponentByte(b) << 16;
}

std::array<float, 4> vColor::ToRGBA() const {
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f};
}

bool vColor::NearlyEqual(const vColor& other, double tolerance) const {
  return std::fabs(r - other.r) < tolerance && std::fabs(g - other.g) < tolerance &&
         std::fabs(b - other.b) < tolerance;
}
