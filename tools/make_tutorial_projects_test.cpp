// The tutorials' sample maker still makes the shipped samples: the same
// files, the pictures those shipped (compared pixel by pixel with a little
// room, as the last bits of the maths library's results may differ between
// processors), small enough to ship, and no working folder left behind. That
// each sample opens in the state its tutorial starts from is the tutorials'
// window test's first check.

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/made_files.h"
#include "testing/test_support.h"

namespace make_tutorial_projects_test {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

TEST(MakeTutorialProjects, MakesTheShippedSamplesAndCleansUp) {
  tt::ScratchDir dir;
  tt::MadeFiles made;
  ASSERT_NO_FATAL_FAILURE(tt::CheckMakesShippedFiles(
      TSY_MAKE_TUTORIAL_PROJECTS, dir.Path(), "tessary-tutorials-", fs::path(TSY_SOURCE_DATA_DIR) / "tutorials",
      [](const fs::path& file) { return file.extension() != ".tsy"; }, made));
  EXPECT_LT(made.bytes, 400u * 1024u);
}

}  // namespace make_tutorial_projects_test
