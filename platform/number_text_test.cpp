/*
 * Pins the exact text that numbers take in files, the fields the parsers accept or refuse, and
 * line reading. One test sets a decimal-comma locale for the process, and the last covers the DXF
 * stream's layer group.
 */
#include "platform/number_text.h"

#include <clocale>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/text_stream.h"

namespace number_text_test {

namespace {

// Fixed notation holds for decimal exponents from -4 to 5: 0.0001 and 100000 stay plain, while
// 1e-5 and 1e7 switch to exponent form.
TEST(NumberText, SixSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.1234567, "0.123457"}, {2.5, "2.5"},       {-3.0, "-3"},   {0.0, "0"},
      {1e7, "1e+07"},          {123456789.0, "1.23457e+08"},      {1e-5, "1e-05"},
      {0.0001, "0.0001"},      {100000.0, "100000"}, {1.7320508, "1.73205"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatNumber(value), text) << value;
}

TEST(NumberText, IgnoresTheProcessLocale) {
  // A locale with a decimal comma must not leak into files.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale here";
  EXPECT_EQ(FormatNumber(2.5), "2.5");
  EXPECT_EQ(ParseNumber("2.5"), 2.5);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, Parsing) {
  EXPECT_EQ(ParseNumber(" 1.5 "), 1.5);
  EXPECT_EQ(ParseNumber("+2"), 2.0);
  EXPECT_EQ(ParseNumber("1e+007"), 1e7);
  EXPECT_EQ(ParseNumber("-4.5E-003"), -4.5e-3);
  EXPECT_FALSE(ParseNumber(""));
  EXPECT_FALSE(ParseNumber("1,5"));
  EXPECT_FALSE(ParseNumber("abc"));
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_FALSE(ParseInteger("4.2"));
}

// The last line has no line break and still counts as a line; only the read after it, which finds
// no characters, returns false.
TEST(NumberText, LinesEndInLfOrCrLf) {
  std::istringstream in("a\r\nb\nc");
  std::string line;
  ASSERT_TRUE(ReadTextLine(in, line));
  EXPECT_EQ(line, "a");
  ASSERT_TRUE(ReadTextLine(in, line));
  EXPECT_EQ(line, "b");
  ASSERT_TRUE(ReadTextLine(in, line));
  EXPECT_EQ(line, "c");
  EXPECT_FALSE(ReadTextLine(in, line));
}

// Until SetLayer is called the layer is written as "0". The number written last gets six digits
// and no line break after it.
TEST(TextStream, DxfLayerGroup) {
  std::stringbuf buf;
  vDxfStream dxf(&buf);
  dxf.WriteLayer();
  dxf.SetLayer("walls");
  dxf.WriteLayer();
  dxf << 0.1234567;
  EXPECT_EQ(buf.str(), "     8\n0\n     8\nwalls\n0.123457");
}

}  // namespace

}  // namespace number_text_test
