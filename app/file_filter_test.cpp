/*
 * Checks the parser and the matcher on literal lists first, then on the photo chooser's own list
 * from the text table. The last test also ties that list to vSettings: the entry its default
 * imageType names has to accept each photo extension tried. It therefore fails when the text or
 * the default changes without the other.
 */
#include "app/file_filter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/document_texts.h"
#include "app/settings.h"
#include "resources/text_table.h"

namespace file_filter_test {

namespace {

TEST(FileFilter, ParsesThePhotoChooserList) {
  const auto filters = ParseFileFilter(
      "All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp|JPEG image  (*.jpg)|*.jpg|"
      "PhotoCD (*.pcd)|*.pcd|TIFF image (*.tif)|*.tif||");
  // After the fifth entry the parser stands on the second closing bar, finds an empty label and
  // stops, so there is no sixth entry.
  ASSERT_EQ(filters.size(), 5u);
  EXPECT_EQ(filters[0].label, "All files (*.*)");
  // Labels keep their spaces, here two in a row; only patterns are trimmed.
  EXPECT_EQ(filters[2].label, "JPEG image  (*.jpg)");
  EXPECT_EQ(filters[4].patterns, (std::vector<std::string>{"*.tif"}));
}

TEST(FileFilter, EdgeCasesOfTheListForm) {
  // The empty text never enters the loop, and "||" ends it at once with an empty label.
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_TRUE(ParseFileFilter("||").empty());
  // A list that lacks its closing bars still gives its entries.
  const auto open = ParseFileFilter("Pictures|*.bmp; *.jpg");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].patterns, (std::vector<std::string>{"*.bmp", "*.jpg"}));
}

TEST(FileFilter, MatchesIgnoringCase) {
  const auto filters = ParseFileFilter("All files (*.*)|*.*|Pictures|*.bmp;*.jp?||");
  // A name without a dot passes only through the special case for "*.*"; as a plain wildcard it
  // would demand one.
  EXPECT_TRUE(MatchesFileFilter(filters[0], "README"));
  EXPECT_TRUE(MatchesFileFilter(filters[1], "HOUSE.BMP"));
  EXPECT_TRUE(MatchesFileFilter(filters[1], "house.jpg"));
  EXPECT_FALSE(MatchesFileFilter(filters[1], "house.tif"));
  // The pattern has to reach the end of the name, so ".bmp" in the middle is not enough.
  EXPECT_FALSE(MatchesFileFilter(filters[1], "house.bmp.txt"));
}

TEST(FileFilter, ThePhotoChooserOffersEveryFormatThePhotosAreReadInAnyLetterCase) {
  const auto filters = ParseFileFilter(LoadText(kTextPhotoFilter));
  ASSERT_GE(filters.size(), 5u);
  EXPECT_EQ(filters[0].label, "All files (*.*)");
  EXPECT_TRUE(MatchesFileFilter(filters[0], "README"));
  // The choice a new profile opens on offers them all; the choices a stored
  // profile names keep their meaning (2 bitmap, 4 PhotoCD, 5 TIFF).
  const vFileFilter& first = filters[static_cast<std::size_t>(vSettings{}.imageType - 1)];
  // Stored choices count from 1 and the vector from 0, so choices 2, 4 and 5 are at 1, 3 and 4.
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.bmp"}));
  EXPECT_EQ(filters[3].patterns, (std::vector<std::string>{"*.pcd"}));
  EXPECT_EQ(filters[4].patterns, (std::vector<std::string>{"*.tif", "*.tiff"}));
  for (std::string extension : {"jpg", "jpeg", "png", "bmp", "tif", "tiff", "gif", "pcd"}) {
    std::string upper = extension;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string mixed = extension;
    // Only the first letter is raised: "jpg" is tried as "jpg", "JPG" and "Jpg".
    mixed[0] = upper[0];
    for (const std::string& name : {"photo." + extension, "IMG_0001." + upper, "Photo." + mixed}) {
      EXPECT_TRUE(MatchesFileFilter(first, name)) << name;
      // And a choice of its own format besides.
      int own = 0;
      // Starts at 1 to pass over "All files" and skips the default choice by its address. Exactly
      // one other entry may match, so an extension listed under two formats fails with 2.
      for (std::size_t i = 1; i < filters.size(); ++i) own += &filters[i] != &first && MatchesFileFilter(filters[i], name);
      EXPECT_EQ(own, 1) << name;
    }
  }
  EXPECT_FALSE(MatchesFileFilter(first, "notes.txt"));
  EXPECT_FALSE(MatchesFileFilter(first, "house.tsy"));
}

}  // namespace

}  // namespace file_filter_test
