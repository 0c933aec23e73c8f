#pragma once
// An RGB colour of three components from 0 to 1, with the screen colour word
// (red in the low byte) and the renderer's four-float form.

#include <array>
#include <cstdint>

// The screen colour word: red | green << 8 | blue << 16.
using COLORREF = std::uint32_t;

class vColor {
 public:
  vColor() = default;  // white
  explicit vColor(COLORREF c) { FromCOLORREF(c); }

  double Red() const { return r; }
  double Green() const { return g; }
  double Blue() const { return b; }
  void Set(double red, double green, double blue);
  void CopyTo(vColor& out) const;

  // Each byte divided by 255.
  void FromCOLORREF(COLORREF c);
  // Each component times 255, truncated toward zero, kept to 8 bits: 0.5
  // gives 127.
  COLORREF ToCOLORREF() const;
  // (r, g, b, 1), as the renderer takes colours.
  std::array<float, 4> ToRGBA() const;
  // True when every component differs by less than the tolerance.
  bool NearlyEqual(const vColor& other, double tolerance) const;

  double r = 1.0;
  double g = 1.0;
  double b = 1.0;
};
