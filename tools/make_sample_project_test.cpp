// The sample project maker still makes the shipped sample: the project, the
// four photos and a BMP and JPEG texture per face, small enough to ship, the
// pictures byte for byte the shipped ones (they follow from the scene alone;
// the project's numbers are the calculation's, which the sample's own test
// checks), and no working folder left behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "testing/test_support.h"

namespace make_sample_project_test {

namespace fs = std::filesystem;

std::set<std::string> WorkFolders() {
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tessary-sample-", 0) == 0) folders.insert(name);
  }
  return folders;
}

TEST(MakeSampleProject, MakesTheShippedPicturesBesideTheProjectAndCleansUp) {
  tsy::testing::ScratchDir dir;
  const std::set<std::string> before = WorkFolders();
  const std::string command = tsy::testing::ShellQuote(TSY_MAKE_SAMPLE_PROJECT) + " " +
                              tsy::testing::ShellQuote(dir.Path().string()) + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(WorkFolders(), before);

  const fs::path shipped = fs::path(TSY_SOURCE_DATA_DIR) / "samples";
  std::set<std::string> made;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    made.insert(name);
    bytes += entry.file_size();
    if (name == "house.tsy") continue;
    EXPECT_EQ(tsy::testing::ReadFile(entry.path()), tsy::testing::ReadFile(shipped / name)) << name;
  }
  std::set<std::string> expected;
  for (const auto& entry : fs::directory_iterator(shipped)) expected.insert(entry.path().filename().string());
  EXPECT_EQ(made, expected);
  // Four photos and eight faces' textures.
  EXPECT_EQ(made.size(), 1u + 4u + 2u * 8u);
  EXPECT_LT(bytes, 600u * 1024u);
}

}  // namespace make_sample_project_test
