// The texture pictures of an export: each is copied beside the export under
// its own file name, or under a numbered one when that name is a different
// file's, and never over a file of the user's.

#include "export/export_textures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/test_support.h"

namespace export_textures_test {

namespace {

namespace tt = tsy::testing;
namespace fs = std::filesystem;

class ExportTexturesTest : public ::testing::Test {
 protected:
  ExportTexturesTest() {
    fs::create_directory(dir / "project");
    fs::create_directory(dir / "other");
    fs::create_directory(dir / "export");
    tt::WriteFile(dir / "project" / "wall.jpg", "the wall");
    tt::WriteFile(dir / "other" / "wall.jpg", "another wall");
  }

  std::string Picture(const char* folder, const char* name) { return (dir / folder / name).string(); }
  std::string Exported(const char* name) { return tt::ReadFile(dir / "export" / name); }

  tt::ScratchDir dir;
};

TEST_F(ExportTexturesTest, EachPictureIsCopiedBesideTheExportUnderANameOfItsOwn) {
  vExportTextures textures((dir / "export" / "house.wrl").string());
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall.jpg");
  // Asked again, the same name; another picture of that name gets the next.
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall.jpg");
  EXPECT_EQ(textures.Reference(Picture("other", "wall.jpg")), "wall-2.jpg");
  // A picture that cannot be read keeps its name and is not copied.
  EXPECT_EQ(textures.Reference(Picture("project", "missing.jpg")), "missing.jpg");
  EXPECT_EQ(textures.Reference("C:\\photos\\old.jpg"), "old.jpg");
  std::string error;
  ASSERT_TRUE(textures.CopyAll(error)) << error;
  EXPECT_EQ(Exported("wall.jpg"), "the wall");
  EXPECT_EQ(Exported("wall-2.jpg"), "another wall");
  EXPECT_FALSE(fs::exists(dir / "export" / "missing.jpg"));
}

TEST_F(ExportTexturesTest, AFileOfTheUsersIsNeverOverwritten) {
  tt::WriteFile(dir / "export" / "wall.jpg", "the user's own wall");
  tt::WriteFile(dir / "export" / "wall-2.jpg", "another wall");  // a copy from before
  vExportTextures textures((dir / "export" / "house.iv").string());
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall-3.jpg");
  EXPECT_EQ(textures.Reference(Picture("other", "wall.jpg")), "wall-2.jpg");
  std::string error;
  ASSERT_TRUE(textures.CopyAll(error)) << error;
  EXPECT_EQ(Exported("wall.jpg"), "the user's own wall");
  EXPECT_EQ(Exported("wall-3.jpg"), "the wall");
}

// A link in the export's folder is someone's, even one to nothing: a copy
// takes the next number instead of going through it or in its place.
TEST_F(ExportTexturesTest, ALinkAtACopysNameIsPassedOverAndNeverWrittenThrough) {
  fs::create_directory(dir / "home");
  fs::create_symlink(dir / "home" / "authorized_keys", dir / "export" / "wall.jpg");
  fs::create_symlink("../other/wall.jpg", dir / "export" / "wall-2.jpg");
  vExportTextures textures((dir / "export" / "house.wrl").string());
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall-3.jpg");
  std::string error;
  ASSERT_TRUE(textures.CopyAll(error)) << error;
  EXPECT_EQ(Exported("wall-3.jpg"), "the wall");
  EXPECT_FALSE(fs::exists(dir / "home" / "authorized_keys"));
  EXPECT_TRUE(fs::is_symlink(dir / "export" / "wall.jpg"));
  EXPECT_EQ(tt::ReadFile(dir / "other" / "wall.jpg"), "another wall");
}

// Pictures and an export named as long as the file system allows (255
// bytes): the numbered name is cut before its number to fit.
TEST_F(ExportTexturesTest, PicturesOfTheLongestNamesAreCopiedAndNumbered) {
  const std::string name = std::string(251, 'w') + ".jpg";
  tt::WriteFile(dir / "project" / name, "the wall");
  tt::WriteFile(dir / "other" / name, "another wall");
  vExportTextures textures((dir / "export" / (std::string(251, 'h') + ".wrl")).string());
  EXPECT_EQ(textures.Reference((dir / "project" / name).string()), name);
  const std::string numbered = std::string(249, 'w') + "-2.jpg";
  EXPECT_EQ(textures.Reference((dir / "other" / name).string()), numbered);
  std::string error;
  ASSERT_TRUE(textures.CopyAll(error)) << error;
  EXPECT_EQ(tt::ReadFile(dir / "export" / name), "the wall");
  EXPECT_EQ(tt::ReadFile(dir / "export" / numbered), "another wall");
}

TEST_F(ExportTexturesTest, AnExportBesideItsPicturesCopiesNothing) {
  vExportTextures textures((dir / "project" / "house.wrl").string());
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall.jpg");
  std::string error;
  ASSERT_TRUE(textures.CopyAll(error)) << error;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir / "project")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(ExportTexturesTest, AFolderThatCannotTakeThePictureIsReported) {
  vExportTextures textures((dir / "gone" / "house.wrl").string());
  EXPECT_EQ(textures.Reference(Picture("project", "wall.jpg")), "wall.jpg");
  std::string error;
  EXPECT_FALSE(textures.CopyAll(error));
  EXPECT_NE(error.find("wall.jpg"), std::string::npos) << error;
}

}  // namespace

}  // namespace export_textures_test
