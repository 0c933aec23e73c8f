#include "platform/thumbnail_cache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

// A photo named as long as the file system allows (255 bytes) keeps its
// thumbnail: the entry is named by a hash of the photo's name.
TEST_F(ThumbnailCacheTest, APhotoOfTheLongestNameHasItsEntry) {
  const std::string longest = (dir / (std::string(251, 'p') + ".jpg")).string();
  std::ofstream(longest) << "the photo's bytes";
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(longest, QSize(20, 10), 0, thumbnail);
  vPicture read;
  ASSERT_TRUE(thumbnail_cache::Read(longest, QSize(20, 10), 0, read));
  EXPECT_EQ(read.Pixels().pixel(3, 3), qRgb(1, 2, 3));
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

// A valid 9000 x 9000 PNG in an entry once became the photo's thumbnail:
// the wrong picture, decoded for seconds into gigabytes.
TEST_F(ThumbnailCacheTest, AnEntryOfAnotherSizeIsNotUsed) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const std::string entry = thumbnail_cache::EntryPath(photo, QSize(20, 10), 0);
  QImage other(90, 90, QImage::Format_RGB32);
  other.fill(qRgb(9, 9, 9));
  ASSERT_TRUE(other.save(QString::fromStdString(entry), "png"));
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  // A PhotoCD thumbnail has its resolution's size, either way round.
  QImage level2(128, 192, QImage::Format_RGB32);
  level2.fill(qRgb(4, 5, 6));
  thumbnail_cache::Write(photo, QSize(), 2, vPicture(level2));
  EXPECT_TRUE(thumbnail_cache::Read(photo, QSize(), 2, read));
  ASSERT_TRUE(other.save(QString::fromStdString(thumbnail_cache::EntryPath(photo, QSize(), 2)), "png"));
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(), 2, read));
}

// A photo replaced by another of the same name, size and modification time
// once showed the old thumbnail.
TEST_F(ThumbnailCacheTest, APhotoReplacedWithTheSameSizeAndTimeMisses) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const auto written = std::filesystem::last_write_time(photo);
  // Written over in place (the same file), then given the old time.
  std::fstream(photo, std::ios::in | std::ios::out) << "The";
  std::filesystem::last_write_time(photo, written);
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));

  // Another file put in its place, with the same bytes and time.
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const std::string other = (dir / "other.jpg").string();
  std::filesystem::copy_file(photo, other);
  std::filesystem::last_write_time(other, written);
  std::filesystem::rename(other, photo);
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
}

// The folder keeps within its limit: the entries used longest ago go.
TEST_F(ThumbnailCacheTest, TheEntriesUsedLongestAgoGoFirst) {
  const std::string folder = (dir / "cache").string();
  thumbnail_cache::SetFolder(folder);
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const auto entryBytes =
      static_cast<int64_t>(std::filesystem::file_size(thumbnail_cache::EntryPath(photo, QSize(20, 10), 0)));
  std::filesystem::remove_all(folder);
  // Room for three and a half entries.
  thumbnail_cache::SetFolder(folder, entryBytes * 7 / 2);

  std::vector<std::string> photos;
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (int i = 0; i < 3; ++i) {
    photos.push_back((dir / ("p" + std::to_string(i) + ".jpg")).string());
    std::ofstream(photos.back()) << "photo " << i;
    thumbnail_cache::Write(photos.back(), QSize(20, 10), 0, thumbnail);
    // Written in this order, long ago.
    std::filesystem::last_write_time(thumbnail_cache::EntryPath(photos.back(), QSize(20, 10), 0),
                                     past + std::chrono::minutes(i));
  }
  vPicture read;
  ASSERT_TRUE(thumbnail_cache::Read(photos[0], QSize(20, 10), 0, read));  // used now
  photos.push_back((dir / "p3.jpg").string());
  std::ofstream(photos.back()) << "photo 3";
  thumbnail_cache::Write(photos.back(), QSize(20, 10), 0, thumbnail);

  EXPECT_TRUE(thumbnail_cache::Read(photos[0], QSize(20, 10), 0, read));
  EXPECT_FALSE(thumbnail_cache::Read(photos[1], QSize(20, 10), 0, read));
  EXPECT_TRUE(thumbnail_cache::Read(photos[2], QSize(20, 10), 0, read));
  EXPECT_TRUE(thumbnail_cache::Read(photos[3], QSize(20, 10), 0, read));
  std::uintmax_t kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) kept += entry.file_size();
  EXPECT_LE(static_cast<int64_t>(kept), entryBytes * 7 / 2);
}

// Entries carry their key: one moved into another's place (or written
// before keys were kept) is not taken for that photo's picture, and the
// photo's own entry is then written again.
TEST_F(ThumbnailCacheTest, AnEntryInAnotherEntrysPlaceMisses) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  const std::string other = (dir / "other.jpg").string();
  std::ofstream(other) << "another photo's bytes";
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(qRgb(7, 8, 9));
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  thumbnail_cache::Write(other, QSize(20, 10), 0, vPicture(image));
  const std::string mine = thumbnail_cache::EntryPath(photo, QSize(20, 10), 0);
  const std::string theirs = thumbnail_cache::EntryPath(other, QSize(20, 10), 0);
  ASSERT_NE(mine, theirs);

  // Exchanged.
  std::filesystem::rename(mine, mine + ".swap");
  std::filesystem::rename(theirs, mine);
  std::filesystem::rename(mine + ".swap", theirs);
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  EXPECT_FALSE(thumbnail_cache::Read(other, QSize(20, 10), 0, read));

  // A picture of the right size without a key.
  ASSERT_TRUE(image.save(QString::fromStdString(mine), "png"));
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));

  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  ASSERT_TRUE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  EXPECT_EQ(read.Pixels().pixel(3, 3), qRgb(1, 2, 3));
}

// A pipe in an entry's place once kept a worker waiting for ever (and the
// program from ending): the cache never opens it.
TEST_F(ThumbnailCacheTest, APipeInAnEntrysPlaceIsNeverOpened) {
  thumbnail_cache::SetFolder((dir / "cache").string());
  thumbnail_cache::Write(photo, QSize(20, 10), 0, thumbnail);
  const std::string entry = thumbnail_cache::EntryPath(photo, QSize(20, 10), 0);
  std::filesystem::remove(entry);
  ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);

  // A writer can open the pipe only while a reader has it open: it notes
  // that, and lets a waiting reader go on.
  std::atomic<bool> done{false};
  std::atomic<bool> opened{false};
  std::thread writer([&] {
    while (!done) {
      const int fd = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        opened = true;
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  vPicture read;
  EXPECT_FALSE(thumbnail_cache::Read(photo, QSize(20, 10), 0, read));
  done = true;
  writer.join();
  EXPECT_FALSE(opened) << "the cache opened the pipe";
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
