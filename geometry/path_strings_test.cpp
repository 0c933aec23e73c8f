/*
 * Runs the four splitting functions over one table of paths, so that their different answers for
 * the same path stand side by side, then checks the shortening with a made-up text measure. The
 * table covers drive-relative, root, share, trailing-backslash and empty paths. PathParent and
 * PathDirectory part ways where there is no folder: C:\photo.bmp gives C: for the first and
 * nothing for the second.
 */
#include "geometry/path_strings.h"

#include <gtest/gtest.h>

namespace path_strings_test {

namespace {

TEST(PathStrings, Splitting) {
  struct Case {
    const char* path;
    const char* fileName;
    const char* fileTitle;
    const char* parent;
    const char* directory;
  };
  const Case cases[] = {
      {R"(C:\data\photo.bmp)", "photo.bmp", "photo", R"(C:\data)", R"(C:\data)"},
      {"C:photo.bmp", "photo.bmp", "photo", "C:", ""},
      {"photo.bmp", "photo.bmp", "photo", "photo.bmp", ""},
      {R"(C:\data\photo.old.bmp)", "photo.old.bmp", "photo.old", R"(C:\data)", R"(C:\data)"},
      {R"(C:\data\.hidden)", ".hidden", ".hidden", R"(C:\data)", R"(C:\data)"},
      {R"(C:\photo.bmp)", "photo.bmp", "photo", "C:", ""},
      {R"(C:\a\b\noext)", "noext", "noext", R"(C:\a\b)", R"(C:\a\b)"},
      {R"(C:\dir.v2\file)", "file", "file", R"(C:\dir.v2)", R"(C:\dir.v2)"},
      {R"(\\server\share\pic.jpg)", "pic.jpg", "pic", R"(\\server\share)", R"(\\server\share)"},
      {R"(C:\data\)", "", "", R"(C:\data)", R"(C:\data)"},
      {R"(\pic.jpg)", "pic.jpg", "pic", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    // A failed EXPECT_EQ lets the loop go on, so the trace tells which path it belongs to.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathFileName(c.path), c.fileName);
    EXPECT_EQ(PathFileTitle(c.path), c.fileTitle);
    EXPECT_EQ(PathParent(c.path), c.parent);
    EXPECT_EQ(PathDirectory(c.path), c.directory);
  }
}

TEST(PathStrings, CompactToWidth) {
  // Ten units per character, as a fixed-pitch font would measure.
  int calls = 0;
  // The counter is captured by reference, which lets the loop below see how often the path was
  // measured.
  const vTextMeasure measure = [&calls](const std::string& text) {
    ++calls;
    return 10.0 * static_cast<double>(text.size());
  };
  const std::string path = R"(C:\photos\site\north.jpg)";  // 24 characters
  struct Case {
    double width;
    std::string expected;
  };
  const Case cases[] = {
      {241, path},
      {240, R"(...\north.jpg)"},  // not narrower than the width
      {50, R"(...\north.jpg)"},   // the shortened text is not measured again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    calls = 0;
    EXPECT_EQ(PathCompactToWidth(path, c.width, measure), c.expected);
    EXPECT_EQ(calls, 1);
  }
  // An empty function means no measuring: the full path returns although its 240 units exceed the
  // width of 10.
  EXPECT_EQ(PathCompactToWidth(path, 10, vTextMeasure()), path);
}

}  // namespace

}  // namespace path_strings_test
