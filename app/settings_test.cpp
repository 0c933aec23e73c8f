/*
 * Checks that settings saved to a profile file load back unchanged, that missing or malformed
 * entries give the defaults, and that colours keep a decimal point under any locale. RoundTrip
 * ties the helpers together: ChangedSettings supplies the values, one profile object writes them,
 * a second reads them, and ExpectSame compares the two. The tests that use a file make it in a
 * ScratchDir of their own. The JPEG switch is a global outside vSettings, so it is set and checked
 * separately and is left off for the tests that follow.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "app/profile.h"
#include "model/image_buffer.h"
#include "testing/german_locale.h"
#include "testing/test_support.h"

namespace settings_test {

namespace {

using tsy::testing::ScratchDir;

// EXPECT_DOUBLE_EQ allows a few units in the last place, so a channel parsed from text may be
// compared with a decimal literal such as 0.1.
void ExpectColor(const vColor& color, double r, double g, double b) {
  EXPECT_DOUBLE_EQ(color.Red(), r);
  EXPECT_DOUBLE_EQ(color.Green(), g);
  EXPECT_DOUBLE_EQ(color.Blue(), b);
}

vColor Color(double r, double g, double b) {
  vColor color;
  color.Set(r, g, b);
  return color;
}

// Every setting away from its default.
vSettings ChangedSettings() {
  // A field left at its default would pass the round trip even if it were not saved at all, so a
  // field added to vSettings needs a different value here and a line in ExpectSame.
  vSettings s;
  s.selectedColor = Color(0.1, 0.2, 0.3);
  // Six decimals are as many as the profile text holds. A value such as 0.1234567 would be written
  // as 0.123457 and would not compare equal after loading.
  s.pointColor = Color(0.123456, 0.654321, 1);
  s.lineColor = Color(0.25, 0.5, 0.75);
  s.faceColor = Color(1, 1, 0);
  s.backgroundColor = Color(0, 0, 0.2);
  s.show3DSolid = 0;
  s.show3DWire = 0;
  s.viewFont.height = -14;
  s.viewFont.width = 6;
  s.viewFont.escapement = 900;
  s.viewFont.orientation = 900;
  s.viewFont.weight = 700;
  s.viewFont.italic = 1;
  s.viewFont.underline = 1;
  s.viewFont.strikeOut = 1;
  s.viewFont.charSet = 238;
  s.viewFont.outPrecision = 3;
  s.viewFont.clipPrecision = 2;
  s.viewFont.quality = 4;
  s.viewFont.pitchAndFamily = 34;
  s.viewFont.faceName = "DejaVu Sans, Bold";  // a comma must survive the INI form
  s.imageDirectory = "/home/user/photos";
  s.importDirectory = "/home/user/in";
  s.exportDirectory = "/home/user/out dir";
  s.picsFolder = "/data/pics";
  s.toolbarPlacement = 2;
  s.imageType = 1;
  s.cameraType = "Digital camera";
  s.imagesCropped = 1;
  s.lineWeight = 3;
  s.tipCurve = 0;
  s.tipCircle = 0;
  s.tipExtrusion = 0;
  s.tipLathe = 0;
  s.tipMerge = 0;
  return s;
}

// The EXPECT checks do not stop at the first difference, so one run reports each field that was
// lost.
void ExpectSame(const vSettings& a, const vSettings& b) {
  // Pointers to members let one loop take the same colour from both structures; a new colour has
  // to be added to this list.
  for (auto field : {&vSettings::selectedColor, &vSettings::pointColor, &vSettings::lineColor,
                     &vSettings::faceColor, &vSettings::backgroundColor}) {
    ExpectColor(b.*field, (a.*field).Red(), (a.*field).Green(), (a.*field).Blue());
  }
  EXPECT_EQ(a.show3DSolid, b.show3DSolid);
  EXPECT_EQ(a.show3DWire, b.show3DWire);
  EXPECT_EQ(a.viewFont, b.viewFont);
  EXPECT_EQ(a.imageDirectory, b.imageDirectory);
  EXPECT_EQ(a.importDirectory, b.importDirectory);
  EXPECT_EQ(a.exportDirectory, b.exportDirectory);
  EXPECT_EQ(a.picsFolder, b.picsFolder);
  EXPECT_EQ(a.toolbarPlacement, b.toolbarPlacement);
  EXPECT_EQ(a.imageType, b.imageType);
  EXPECT_EQ(a.cameraType, b.cameraType);
  EXPECT_EQ(a.imagesCropped, b.imagesCropped);
  EXPECT_EQ(a.lineWeight, b.lineWeight);
  EXPECT_EQ(a.tipCurve, b.tipCurve);
  EXPECT_EQ(a.tipCircle, b.tipCircle);
  EXPECT_EQ(a.tipExtrusion, b.tipExtrusion);
  EXPECT_EQ(a.tipLathe, b.tipLathe);
  EXPECT_EQ(a.tipMerge, b.tipMerge);
}

void RoundTrip(const std::string& path) {
  const vSettings written = ChangedSettings();
  g_oddSizeJpegTextures = true;
  {
    // The writing profile is destroyed at the end of this block, before another one opens the same
    // path, so the values read below must come from the file and not from memory.
    vProfile profile(path);
    SaveProfileSettings(profile, written);
    ASSERT_TRUE(profile.Flush());
  }
  // Switched off between saving and loading, so that only LoadProfileSettings can turn it on
  // again.
  g_oddSizeJpegTextures = false;
  vProfile profile(path);
  vSettings read;
  LoadProfileSettings(profile, read);
  ExpectSame(written, read);
  EXPECT_TRUE(g_oddSizeJpegTextures);
  g_oddSizeJpegTextures = false;
}

// Starts from changed values and a switch that is on, so each default found afterwards shows that
// loading overwrites a setting even when its key is missing.
TEST(Settings, AMissingProfileGivesTheDefaults) {
  ScratchDir dir;
  vProfile profile((dir / "missing.ini").string());
  vSettings s = ChangedSettings();
  g_oddSizeJpegTextures = true;
  LoadProfileSettings(profile, s);
  ExpectColor(s.selectedColor, 1, 0, 0);
  ExpectColor(s.pointColor, 0, 0, 0);
  ExpectColor(s.lineColor, 0, 1, 0);
  ExpectColor(s.faceColor, 0, 1, 1);
  ExpectColor(s.backgroundColor, 0.5, 0.5, 0.5);
  EXPECT_EQ(s.show3DSolid, 1);
  EXPECT_EQ(s.show3DWire, 1);
  // Comparing with a fresh vFontDescription covers the whole font; the three checks after it pin
  // actual values, so a changed default is noticed too.
  EXPECT_EQ(s.viewFont, vFontDescription());
  EXPECT_EQ(s.viewFont.faceName, "System");
  EXPECT_EQ(s.viewFont.height, -10);
  EXPECT_EQ(s.viewFont.weight, 400);
  EXPECT_EQ(s.imageDirectory, "");
  EXPECT_EQ(s.toolbarPlacement, 0);
  EXPECT_EQ(s.imageType, 3);
  EXPECT_EQ(s.cameraType, "35mm film camera");
  EXPECT_EQ(s.imagesCropped, 0);
  EXPECT_EQ(s.lineWeight, 1);
  EXPECT_FALSE(g_oddSizeJpegTextures);
  for (int tip : {s.tipCurve, s.tipCircle, s.tipExtrusion, s.tipLathe, s.tipMerge}) EXPECT_EQ(tip, 1);
  // Reading alone creates no file.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

TEST(Settings, EverySettingSurvivesARoundTrip) {
  ScratchDir dir;
  RoundTrip((dir / "tessary.ini").string());
}

TEST(Settings, RoundTripUnderAGermanLocaleKeepsTheCFormat) {
  tsy::testing::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale could be made here";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  // Proves that the locale is really in force. With a decimal point still in use, the checks below
  // would pass without testing anything.
  ASSERT_EQ(std::string(probe), "0,5") << "the locale did not switch the decimal sign";
  ScratchDir dir;
  RoundTrip((dir / "tessary.ini").string());
  // No number may hold a decimal comma. The comma in the font name follows a letter, so it cannot
  // match this search.
  EXPECT_EQ(tsy::testing::ReadFile(dir / "tessary.ini").find("0,"), std::string::npos);
  EXPECT_NE(tsy::testing::ReadFile(dir / "tessary.ini").find("0.250000 0.500000 0.750000"),
            std::string::npos);
}

TEST(Settings, ColoursAsTheProfileKeepsThem) {
  EXPECT_EQ(FormatProfileColor(Color(1, 0, 0.5)), "1.000000 0.000000 0.500000");
  const vColor fallback = Color(0.5, 0.5, 0.5);
  ExpectColor(ParseProfileColor("0.1 0.2 0.3", fallback), 0.1, 0.2, 0.3);
  // Leading blanks, a tab between numbers and a plus sign are accepted, and whatever follows the
  // third number is ignored.
  ExpectColor(ParseProfileColor("  1\t0 +1 trailing", fallback), 1, 0, 1);
  ExpectColor(ParseProfileColor("1e-1 2E-1 0", fallback), 0.1, 0.2, 0);
  // Fewer than three numbers: the entry is damaged and the default stands.
  ExpectColor(ParseProfileColor("1 0", fallback), 0.5, 0.5, 0.5);
  ExpectColor(ParseProfileColor("", fallback), 0.5, 0.5, 0.5);
  ExpectColor(ParseProfileColor("red", fallback), 0.5, 0.5, 0.5);
  // With decimal commas, reading stops after the first 0, which leaves one number instead of
  // three, so the fallback is returned.
  ExpectColor(ParseProfileColor("0,5 0,5 0,5", fallback), 0.5, 0.5, 0.5);
}

TEST(Settings, DamagedEntriesFallBackWithoutHarm) {
  ScratchDir dir;
  // Written as raw INI text, with the blanks in section and key names as %20. The valid image type
  // stands among the damaged entries to show that they do not keep it from being read.
  tsy::testing::WriteFile(dir / "hand.ini",
                          "[Font]\nfontname=" + std::string(40, 'F') +
                              "\nweight=heavy\nitalic=257\n[Workspace]\nimage%20type=2\n"
                              "[Default%20Colors]\nlines=0 0\n");
  vProfile profile((dir / "hand.ini").string());
  vSettings s;
  LoadProfileSettings(profile, s);
  // The 40 letters are cut to 31; an overlong name is shortened, not replaced by the default.
  EXPECT_EQ(s.viewFont.faceName, std::string(31, 'F'));
  EXPECT_EQ(s.viewFont.weight, 400);
  EXPECT_EQ(s.viewFont.italic, 1);  // the low byte of 257
  EXPECT_EQ(s.imageType, 2);
  // "0 0" holds only two numbers, so the line colour keeps its default green.
  ExpectColor(s.lineColor, 0, 1, 0);
}

}  // namespace

}  // namespace settings_test
