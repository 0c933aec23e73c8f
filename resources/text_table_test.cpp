#include "resources/text_table.h"

#include <gtest/gtest.h>

#include "resources/translation.h"

namespace text_table_test {

namespace {

TEST(TextTable, TextsStandExactlyAsTheProgramShowsThem) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
      {60100, "Analyzing data"},
      {60204, " "},
      {60256, "Memory %1% used"},
      {60263, "unnamed-%1"},
      {60203, "Locate forth point"},
      {60261, "Skipping %1 faces of object %2 because one or more verticies are not located"},
      {60295, "yz"},
      {60298, "yz?"},
      {60313,
       "All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp|"
       "Pictures (*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif;*.pcd)|"
       "*.jpg;*.jpeg;*.png;*.bmp;*.tif;*.tiff;*.gif;*.pcd|"
       "PhotoCD (*.pcd)|*.pcd|TIFF image (*.tif;*.tiff)|*.tif;*.tiff|JPEG image (*.jpg;*.jpeg)|*.jpg;*.jpeg|"
       "PNG image (*.png)|*.png|GIF image (*.gif)|*.gif||"},
      {60392, "Move with mouse button down until ellipse fits properly\n"},
      {60422, "Unable to find or read file FACT.DAT."},
      {60423,
       "JPEG texture image file not found, please locate in the next window.  If necessary, "
       "regenerate with the \"Refresh After Touchup\" button from the next window."},
      {61005, "400"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadText(c.id), c.text) << c.id;
}

TEST(TextTable, IdsWithoutATextGiveAnEmptyText) {
  EXPECT_FALSE(HasBuiltInText(61210));
  EXPECT_EQ(LoadText(61210), "");
  EXPECT_EQ(LoadText(0), "");
  EXPECT_EQ(LoadText(59999), "");
  EXPECT_EQ(BuiltInText(99999), nullptr);
}

TEST(TextTable, EveryIdTheProgramUsesHasItsText) {
  // The calculation phases, the problem messages, the data-file messages and
  // the status lines: a gap here would show an empty box.
  int count = 0;
  for (int id = 60000; id < 62000; ++id) count += HasBuiltInText(id) ? 1 : 0;
  // 271 of the program's own, four messages of the document (60500 to 60503),
  // the two calculation problems without words of their own (60504, 60505),
  // the rule base stopped while it ran (60506), the views' printing message
  // (60510), the export's refusal of a format without a writer (60520), the
  // damaged picture's message (60530), the line tool's kept kind (60550), the
  // messages of the libraries and the data folder at start-up (60580 to
  // 60583), the too large and damaged pictures' messages (60600, 60601), the
  // messages of a project full of photos and textures (60610 to 60612), the
  // photos sharing an id in a damaged file (60613), the grid point outside
  // its grid (60660), the names the library files cannot keep (60670, 60671,
  // and 60690 where one was numbered to keep two records apart), the library
  // changes a save could not write and its wait for another program (60680
  // to 60684), texture files that are not their texture maps' (60695), what
  // holds a picture file that a texture map may not take (60700, 60701), the
  // new lens's optical focal length label and the focal length an equivalent
  // one gives (60702, 60703), the question before a new texture map replaces a
  // material's texture (60704), a lens's focal length the axis lines do not
  // bear out (60720) and the dialogs' five field and help messages.
  EXPECT_EQ(count, 313);
  for (int id : {60100, 60101, 60102, 60103, 60104, 60105, 60106, 60107, 60108, 60144, 60145,
                 60366, 60391, 60321, 60322, 60323, 60324, 60234, 60373, 60240, 60241}) {
    EXPECT_TRUE(HasBuiltInText(id)) << id;
  }
}

TEST(Translation, LanguagesWithoutAFileKeepTheBuiltInTexts) {
  EXPECT_EQ(PrimaryLanguageId(QLocale::German), 7);
  EXPECT_STREQ(LanguageFileBase(7), "tsydeu");
  EXPECT_STREQ(LanguageFileBase(26), "tsycroat");
  EXPECT_EQ(PrimaryLanguageId(QLocale::English), 0);
  EXPECT_EQ(LanguageFileBase(9), nullptr);
  EXPECT_FALSE(LoadLanguageTranslation("/nonexistent", QLocale::English));
  EXPECT_FALSE(LoadLanguageTranslation("/nonexistent", QLocale::German));
  EXPECT_EQ(LoadText(60409), "Skew");
}

}  // namespace

}  // namespace text_table_test
