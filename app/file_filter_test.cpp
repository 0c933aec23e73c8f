#include "app/file_filter.h"

#include <gtest/gtest.h>

namespace file_filter_test {

namespace {

TEST(FileFilter, ParsesThePhotoChooserList) {
  const auto filters = ParseFileFilter(
      "All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp|JPEG image  (*.jpg)|*.jpg|"
      "PhotoCD (*.pcd)|*.pcd|TIFF image (*.tif)|*.tif||");
  ASSERT_EQ(filters.size(), 5u);
  EXPECT_EQ(filters[0].label, "All files (*.*)");
  EXPECT_EQ(filters[2].label, "JPEG image  (*.jpg)");
  EXPECT_EQ(filters[4].patterns, (std::vector<std::string>{"*.tif"}));
}

TEST(FileFilter, EdgeCasesOfTheListForm) {
  EXPECT_TRUE(ParseFileFilter("").empty());
  EXPECT_TRUE(ParseFileFilter("||").empty());
  // A list that lacks its closing bars still gives its entries.
  const auto open = ParseFileFilter("Pictures|*.bmp; *.jpg");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].patterns, (std::vector<std::string>{"*.bmp", "*.jpg"}));
}

TEST(FileFilter, MatchesIgnoringCase) {
  const auto filters = ParseFileFilter("All files (*.*)|*.*|Pictures|*.bmp;*.jp?||");
  EXPECT_TRUE(MatchesFileFilter(filters[0], "README"));
  EXPECT_TRUE(MatchesFileFilter(filters[1], "HOUSE.BMP"));
  EXPECT_TRUE(MatchesFileFilter(filters[1], "house.jpg"));
  EXPECT_FALSE(MatchesFileFilter(filters[1], "house.tif"));
  EXPECT_FALSE(MatchesFileFilter(filters[1], "house.bmp.txt"));
}

}  // namespace

}  // namespace file_filter_test
