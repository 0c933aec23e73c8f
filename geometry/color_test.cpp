/*
 * Checks the colour class's default, its conversions to and from the packed colour word and to
 * four floats, and its tolerance comparison. The packed cases use unequal channels, so swapped red
 * and blue bytes would show up.
 */
#include "geometry/color.h"

#include <gtest/gtest.h>

namespace color_test {

namespace {

TEST(Color, NewColourIsWhite) {
  const vColor c;
  EXPECT_EQ(c.Red(), 1.0);
  EXPECT_EQ(c.Green(), 1.0);
  EXPECT_EQ(c.Blue(), 1.0);
  EXPECT_EQ(c.ToCOLORREF(), 0xFFFFFFu);
}

TEST(Color, ToCOLORREF) {
  struct Case {
    double r, g, b;
    COLORREF expected;
  };
  // Red lands in the low byte: 254 is 0xFE, 1 is 0x01 and 51 is 0x33, giving 0x3301FE. In the last
  // case -0.0255 truncates to 0; rounding down would give -1, which masks to 255.
  const Case cases[] = {
      {1, 0.5, 0, 0x007FFFu},  // 127.5 truncates to 127
      {0, 0, 1, 0xFF0000u},
      {0, 0, 0, 0x000000u},
      {0.999, 0.004, 0.2, 0x3301FEu},  // 254.745, 1.02, 51
      {-0.0001, 0, 0, 0x000000u},      // truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    vColor colour;
    colour.Set(c.r, c.g, c.b);
    EXPECT_EQ(colour.ToCOLORREF(), c.expected);
  }
}

TEST(Color, FromCOLORREF) {
  struct Case {
    COLORREF c;
    double r, g, b;
  };
  const Case cases[] = {
      {0xFF0000u, 0, 0, 1},
      {0x0000FFu, 1, 0, 0},
      {0x00FF00u, 0, 1, 0},
      {0x336699u, 153 / 255.0, 102 / 255.0, 51 / 255.0},
      {0xAB000000u, 0, 0, 0},  // the top byte carries no colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    const vColor colour(c.c);
    // The conversion multiplies by a rounded 1/255, so the result may differ from the quotient in
    // its last bits; this comparison allows a few units there.
    EXPECT_DOUBLE_EQ(colour.Red(), c.r);
    EXPECT_DOUBLE_EQ(colour.Green(), c.g);
    EXPECT_DOUBLE_EQ(colour.Blue(), c.b);
  }
}

TEST(Color, RGBAAndCopy) {
  vColor c;
  c.Set(0.1, 0.2, 0.3);
  const std::array<float, 4> rgba = c.ToRGBA();
  // The components are narrowed to float, so the expected values must be float literals: 0.1f and
  // the double 0.1 are not equal.
  EXPECT_EQ(rgba[0], 0.1f);
  EXPECT_EQ(rgba[1], 0.2f);
  EXPECT_EQ(rgba[2], 0.3f);
  EXPECT_EQ(rgba[3], 1.0f);
  vColor copy;
  c.CopyTo(copy);
  EXPECT_EQ(copy.Red(), 0.1);
  EXPECT_EQ(copy.Green(), 0.2);
  EXPECT_EQ(copy.Blue(), 0.3);
}

TEST(Color, NearlyEqual) {
  vColor a;
  a.Set(0.5, 0.5, 0.5);
  struct Case {
    double r, g, b;
    bool expected;
  };
  // Against a tolerance of 0.05, differences of 0.04 pass and 0.06 fail, in either direction.
  const Case cases[] = {
      {0.5, 0.5, 0.5, true},
      {0.54, 0.46, 0.5, true},
      {0.5, 0.5, 0.56, false},  // one component is enough to differ
      {0.44, 0.5, 0.5, false},
  };
  for (const Case& c : cases) {
    vColor b;
    b.Set(c.r, c.g, c.b);
    EXPECT_EQ(a.NearlyEqual(b, 0.05), c.expected) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(b.NearlyEqual(a, 0.05), c.expected);
  }
  EXPECT_FALSE(a.NearlyEqual(a, 0.0));  // "less than" a zero tolerance never holds
}

}  // namespace

}  // namespace color_test
