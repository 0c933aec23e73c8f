#include "platform/printable_path.h"

#include <gtest/gtest.h>

#include <string>

namespace printable_path_test {

namespace {

TEST(PrintablePath, AnyPathIsShownOnOneLineWithItsBreaksVisible) {
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/home/ann/photos/house.tsy", "/home/ann/photos/house.tsy"},
      {"", ""},
      {"/home/ann/My Data\nFolder/lens.dat", "/home/ann/My Data\\nFolder/lens.dat"},
      {"/data\r\n/x\n", "/data\\r\\n/x\\n"},
      {"/a\tb/\x1b[31m/\x7f", "/a\\tb/\\x1b[31m/\\x7f"},
      {std::string("/nul\0here", 9), "/nul\\x00here"},
      // Unicode's own line breaks, as a label breaks at them.
      {"/line\xe2\x80\xa8sep/para\xe2\x80\xa9sep/next\xc2\x85line", "/line\\u2028sep/para\\u2029sep/next\\u0085line"},
      // Any other character stands: letters of other scripts, a backslash
      // of a path written on another system, a stray byte.
      {"/Fotos/K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac/", "/Fotos/K\xc3\xb6ln \xe6\x9d\xb1\xe4\xba\xac/"},
      {"C:\\maps\\wall.bmp", "C:\\maps\\wall.bmp"},
      {"/cut\xe2\x80", "/cut\xe2\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string shown = PrintablePath(c.path);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(shown.find_first_of("\n\r"), std::string::npos);
  }
}

}  // namespace

}  // namespace printable_path_test
