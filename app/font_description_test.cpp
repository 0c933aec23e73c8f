/*
 * Checks that face names are cut at whole characters and that a description survives the way to a
 * QFont and back.
 */
#include "app/font_description.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>

namespace font_description_test {

namespace {

TEST(FontDescription, FaceNameKeepsAtMost31Characters) {
  vFontDescription font;
  font.SetFaceName(std::string(40, 'A'));
  EXPECT_EQ(font.faceName, std::string(31, 'A'));
  // Characters, not bytes: a name of 40 two-byte letters keeps 31 of them.
  std::string umlauts;
  for (int i = 0; i < 40; ++i) umlauts += "\xC3\xA4";
  font.SetFaceName(umlauts);
  // 31 letters of two bytes each.
  EXPECT_EQ(font.faceName.size(), 62u);
  font.SetFaceName("Sans");
  EXPECT_EQ(font.faceName, "Sans");
}

TEST(FontDescription, ScreenFontRoundTrip) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name};
  // Qt's fonts need the application object, which refers to argc and argv for its whole life, so
  // both are declared before it.
  QGuiApplication app(argc, argv);

  vFontDescription font;
  font.SetFaceName("DejaVu Sans");
  font.height = -13;
  font.weight = 700;
  font.italic = 1;
  font.quality = 2;
  const QFont qfont = ToQFont(font);
  EXPECT_EQ(qfont.family().toStdString(), "DejaVu Sans");
  EXPECT_EQ(qfont.pixelSize(), 13);
  EXPECT_EQ(qfont.weight(), QFont::Bold);
  EXPECT_TRUE(qfont.italic());

  // A QFont does not carry the quality byte; it comes back as 2 because font is also the base. The
  // height loses its sign in ToQFont (13) and regains it here (-13).
  const vFontDescription back = FromQFont(qfont, font);
  EXPECT_EQ(back, font);
}

}  // namespace

}  // namespace font_description_test
