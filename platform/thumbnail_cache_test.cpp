#include "platform/thumbnail_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_support.h"

namespace thumbnail_cache_test {

namespace {

using tsy::testing::ScratchDir;

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  ThumbnailCacheTest() {
    std::ofstream(photo) << "the photo's bytes";
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    thumbnail = vPicture(image);
  }
  ~ThumbnailCacheTest() override { thumbnail_cache::SetFolder({}); }

  ScratchDir dir;
  std::string photo = (dir / "photo.jpg").string();
  vPicture thumbnail;
};

TEST_F(ThumbnailCacheTest, AnEntryIsFoundForTheSameFileAndSizeOnly) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  vPicture read;
  ASSERT_TRUE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  EXPECT_EQ(read.Pixels().pixel(3, 3), qRgb(1, 2, 3));
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(30, 15), 0, read));  // another size
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 2, read));  // another PhotoCD level
  EXPECT_FALSE(thumbnail_cache::Read((dir / "other.jpg").string(), QSize(20, 10), 0, read));
}

TEST_F(ThumbnailCacheTest, AChangedFileMissesItsOldEntry) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const std::string before = thumbnail_cache::EntryPath(photo, QSize(20, 10), 0);

  // The same size, a later modification time.
  const auto written = std::filesystem::last_write_time(photo);
  std::filesystem::last_write_time(photo, written + std::chrono::seconds(5));
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  std::filesystem::last_write_time(photo, written);
  EXPECT_TRUE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));

  // The same time, another size.
  std::ofstream(photo, std::ios::app) << "more";
  std::filesystem::last_write_time(photo, written);
  EXPECT_NE(thumbnail_cache::EntryPath(photo, QSize(20, 10), 0), before);
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
}

TEST_F(ThumbnailCacheTest, NothingIsKeptWithoutAFolderOrForAMissingFile) {
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  EXPECT_EQ(thumbnail_cache::EntryPath(photo, QSize(20, 10), 0), "");
  thumbnail_cache::SetFolder((dir / "cache").string());
  EXPECT_EQ(thumbnail_cache::EntryPath((dir / "missing.jpg").string(), QSize(20, 10), 0), "");
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
}

}  // namespace

}  // namespace thumbnail_cache_test
