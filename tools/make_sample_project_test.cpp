// The sample project maker still makes the shipped sample: the project, the
// four photos and a BMP and JPEG texture per face, small enough to ship, the
// pictures those shipped (they follow from the scene and the calculation; the
// project's numbers are the calculation's, which the sample's own test
// checks), and no working folder left behind. Pictures are compared pixel by
// pixel with a little room: the last bits of the maths library's results may
// differ between processors, and may move an edge pixel of a cut texture.

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/made_files.h"
#include "testing/test_support.h"

namespace make_sample_project_test {

namespace fs = std::filesystem;
namespace tt = tsy::testing;

TEST(MakeSampleProject, MakesTheShippedPicturesBesideTheProjectAndCleansUp) {
  tt::ScratchDir dir;
  tt::MadeFiles made;
  ASSERT_NO_FATAL_FAILURE(tt::CheckMakesShippedFiles(
      TSY_MAKE_SAMPLE_PROJECT, dir.Path(), "tessary-sample-", fs::path(TSY_SOURCE_DATA_DIR) / "samples",
      [](const fs::path& file) { return file.filename() != "house.tsy"; }, made));
  // Four photos and eight faces' textures.
  EXPECT_EQ(made.names.size(), 1u + 4u + 2u * 8u);
  EXPECT_LT(made.bytes, 600u * 1024u);
}

}  // namespace make_sample_project_test
