// The shipped target picture is the one the calibration grid's geometry
// gives: regenerating it reproduces data/target4.bmp byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/test_support.h"

namespace make_target_picture_test {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MakeTargetPicture, TheShippedPictureIsTheGridsOwn) {
  tsy::testing::ScratchDir dir;
  const std::string made = (dir / "target4.bmp").string();
  ASSERT_EQ(std::system((std::string(TSY_MAKE_TARGET_PICTURE) + " " + made).c_str()), 0);
  const std::string bytes = ReadAll(made);
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(bytes, ReadAll(std::string(TSY_SOURCE_DATA_DIR) + "target4.bmp"));
}

}  // namespace

}  // namespace make_target_picture_test
