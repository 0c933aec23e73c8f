#include "model/photo_image.h"

#include <gtest/gtest.h>

#include <QImageWriter>
#include <QPainter>
#include <QThread>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "model/decoded_picture_cache.h"
#include "model/picture_canvas.h"
#include "platform/background_work.h"
#include "platform/thumbnail_cache.h"
#include "testing/test_support.h"

namespace photo_image_loading_test {

namespace {

using tsy::testing::ScratchDir;

std::string WritePicture(const std::filesystem::path& path, int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QImageWriter writer(QString::fromStdString(path.string()), "png");
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << path;
  return path.string();
}

class NullCanvas : public vPictureCanvas {
 public:
  void FillSolidRect(const vIntRect& /*area*/, COLORREF colour) override { fills.push_back(colour); }
  void DrawPicture(const vIntRect& /*destination*/, const QImage& picture, const QRect& /*source*/) override {
    drawnWidths.push_back(picture.width());
  }
  std::vector<int> drawnWidths;
  std::vector<COLORREF> fills;
};

// Background work on, delivered only when a test says so (WaitAndDeliver),
// by one worker, so that work finishes in the order it was started.
class PhotoLoadingTest : public ::testing::Test {
 protected:
  PhotoLoadingTest() {
    background_work::SetWake([] {});
    background_work::SetWorkers(1);
    thumbnail_cache::SetFolder((dir / "thumbnails").string());
    vDecodedPictureCache::Instance().SetLimit(0);
    vPhotoImage::SetLoadedHook([this](vPhotoImage& photo) {
      const vImageBuffer* shown = photo.FullBuffer() ? photo.FullBuffer() : photo.ReducedBuffer();
      const std::string kind = photo.FullBuffer() ? "full " : photo.ReducedBuffer() ? "reduced " : "thumbnail ";
      events.push_back(kind + std::to_string(shown ? shown->Width() : photo.Thumbnail()->Width()));
    });
  }
  ~PhotoLoadingTest() override {
    background_work::SetWake({});
    background_work::WaitAndDeliver();
    background_work::SetWorkers(0);
    vPhotoImage::SetLoadedHook({});
    vDecodedPictureCache::Instance().Clear();
    vDecodedPictureCache::Instance().SetLimit(0);
    thumbnail_cache::SetFolder({});
  }

  // Draws the whole photo at `width` screen pixels across.
  void Show(vPhotoImage& photo, int width) {
    photo.Draw(canvas, {0, 0, width, width * photo.Height() / photo.Width()}, v2DRect());
  }

  ScratchDir dir;
  NullCanvas canvas;
  std::vector<std::string> events;
};

TEST_F(PhotoLoadingTest, AThumbnailIsDecodedInTheBackgroundAndAPlaceholderShowsMeanwhile) {
  vPhotoImage photo(WritePicture(dir / "a.png", 900, 600, qRgb(200, 10, 10)));
  EXPECT_TRUE(photo.IsReadable());
  EXPECT_EQ(photo.Thumbnail(), nullptr);
  EXPECT_TRUE(photo.Loading());
  photo.DrawSmall(canvas, {0, 0, 90, 60});
  EXPECT_TRUE(canvas.drawnWidths.empty());
  EXPECT_EQ(canvas.fills.size(), 1u);  // the placeholder
  EXPECT_FALSE(photo.FullBufferWanted());

  background_work::WaitAndDeliver();
  ASSERT_NE(photo.Thumbnail(), nullptr);
  EXPECT_EQ(photo.Thumbnail()->Width(), vPhotoImage::kThumbnailBox);
  EXPECT_EQ(events, std::vector<std::string>{"thumbnail 200"});
  EXPECT_FALSE(photo.Loading());
}

TEST_F(PhotoLoadingTest, TheReducedPictureComesBeforeTheFullOneAndNothingFullIsDecodedOnTheWindowThread) {
  vPhotoImage photo(WritePicture(dir / "a.png", 1200, 800, qRgb(10, 200, 10)));
  background_work::WaitAndDeliver();
  events.clear();
  const int decodedBefore = vImageBuffer::FullDecodes();

  Show(photo, 400);  // needs a third of the width
  EXPECT_EQ(photo.FullBuffer(), nullptr);
  EXPECT_TRUE(photo.FullBufferWanted());
  background_work::WaitAndDeliver();

  // The reduced picture at the size the view needs, then the full one.
  EXPECT_EQ(events, (std::vector<std::string>{"reduced 400", "full 1200"}));
  ASSERT_NE(photo.FullBuffer(), nullptr);
  EXPECT_EQ(photo.FullBuffer()->Width(), 1200);
  EXPECT_EQ(photo.ReducedBuffer(), nullptr);  // one copy: the full one replaces it
  EXPECT_EQ(vImageBuffer::FullDecodes(), decodedBefore + 1);
  EXPECT_EQ(vImageBuffer::FullDecodesOnWindowThread(), 0);
  canvas.drawnWidths.clear();
  Show(photo, 400);
  EXPECT_EQ(canvas.drawnWidths, std::vector<int>{1200});
}

// The photo shown after Insert Photo or an open, whose thumbnail waits
// behind the full picture's decode: the view shows the thumbnail from its
// first paint, never a blank, and then the full picture.
TEST_F(PhotoLoadingTest, AViewWithNothingOfThePhotoYetShowsItsThumbnailAtOnceThenTheFullPicture) {
  vPhotoImage photo(WritePicture(dir / "a.png", 1200, 800, qRgb(10, 200, 10)));
  ASSERT_EQ(photo.Thumbnail(), nullptr);

  Show(photo, 900);
  EXPECT_EQ(canvas.drawnWidths, std::vector<int>{vPhotoImage::kThumbnailBox});
  EXPECT_TRUE(canvas.fills.empty());  // no placeholder
  EXPECT_TRUE(photo.FullBufferWanted());  // a worker's

  background_work::WaitAndDeliver();
  canvas.drawnWidths.clear();
  Show(photo, 900);
  EXPECT_EQ(canvas.drawnWidths, std::vector<int>{1200});
  EXPECT_EQ(vImageBuffer::FullDecodesOnWindowThread(), 0);

  // A file that cannot give a thumbnail shows the placeholder.
  const std::string gone = WritePicture(dir / "gone.png", 1200, 800, qRgb(10, 10, 10));
  vPhotoImage missing(gone);
  std::filesystem::remove(gone);
  canvas.fills.clear();
  Show(missing, 900);
  Show(missing, 900);
  EXPECT_EQ(canvas.fills, (std::vector<COLORREF>(2, 200 | 200 << 8 | 200 << 16)));
}

// Asked for in full (as an open asks for the photo its window shows first)
// before its thumbnail came, a photo has its thumbnail decoded first by an
// urgent worker, not behind the thumbnails that are filling in.
TEST_F(PhotoLoadingTest, AskingForTheFullPictureOfAPhotoWithoutAThumbnailDecodesTheThumbnailFirst) {
  // The thumbnails' one worker is held: they fill in later.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  background_work::Run([released] { released.wait(); }, [] {});
  vPhotoImage photo(WritePicture(dir / "a.png", 1200, 800, qRgb(10, 200, 10)));
  EXPECT_FALSE(photo.RequestFullBuffer());
  // A bound far above the decodes, so that a fault fails rather than hangs.
  for (int i = 0; i < 10000 && !(photo.Thumbnail() && photo.FullBuffer()); ++i) {
    background_work::Deliver();
    QThread::msleep(1);
  }
  release.set_value();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "thumbnail 200");
  EXPECT_EQ(events[1], "full 1200");
  background_work::WaitAndDeliver();
  canvas.drawnWidths.clear();
  Show(photo, 900);
  EXPECT_EQ(canvas.drawnWidths, std::vector<int>{1200});
}

TEST_F(PhotoLoadingTest, ALeftPhotoIsKeptWithinTheBoundAndTakenBackWithoutDecoding) {
  // Each full picture is 600 x 400 x 4 bytes; room for two.
  const int64_t one = int64_t{600} * 400 * 4;
  vDecodedPictureCache& cache = vDecodedPictureCache::Instance();
  cache.SetLimit(2 * one + one / 2);
  std::vector<std::unique_ptr<vPhotoImage>> photos;
  for (int i = 0; i < 3; ++i) {
    photos.push_back(std::make_unique<vPhotoImage>(
        WritePicture(dir / ("p" + std::to_string(i) + ".png"), 600, 400, qRgb(50 * i, 0, 0))));
  }
  background_work::WaitAndDeliver();
  for (auto& photo : photos) {
    Show(*photo, 600);
    background_work::WaitAndDeliver();
    ASSERT_NE(photo->FullBuffer(), nullptr);
    photo->FreeBuffer();
    // One copy: the photo gives its picture up to the cache.
    EXPECT_EQ(photo->FullBuffer(), nullptr);
  }
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_LE(cache.Bytes(), cache.Limit());
  EXPECT_FALSE(cache.Holds(photos[0].get()));  // the oldest went first

  const int decodedBefore = vImageBuffer::FullDecodes();
  Show(*photos[2], 600);  // a step back: at once, without waiting
  EXPECT_NE(photos[2]->FullBuffer(), nullptr);
  EXPECT_FALSE(cache.Holds(photos[2].get()));
  EXPECT_EQ(vImageBuffer::FullDecodes(), decodedBefore);

  // A changed display setting makes the kept picture useless; a photo that
  // goes takes its picture along.
  photos[1]->ToggleInvert();
  EXPECT_FALSE(cache.Holds(photos[1].get()));
  photos[2]->FreeBuffer();
  ASSERT_TRUE(cache.Holds(photos[2].get()));
  photos[2].reset();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.Bytes(), 0);
}

// The person leaves a photo while its full decode waits for a worker, and
// comes back before that decode is delivered: the worker skipped it, and the
// photo asks again rather than stay on its thumbnail.
TEST_F(PhotoLoadingTest, APhotoLeftAndShownAgainWhileItsDecodeWaitedIsStillDecoded) {
  vPhotoImage photo(WritePicture(dir / "a.png", 600, 400, qRgb(10, 10, 200)));
  background_work::WaitAndDeliver();
  events.clear();

  // The one urgent worker is held, so that the full decode waits in line.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  background_work::Run([released] { released.wait(); }, [] {}, 5);
  Show(photo, 600);
  ASSERT_TRUE(photo.Loading());
  photo.FreeBuffer();
  release.set_value();
  // Other work starts once no urgent work is left: the full decode has been
  // skipped by then, not yet delivered.
  std::promise<void> skipped;
  background_work::Run([&skipped] { skipped.set_value(); }, [] {});
  skipped.get_future().wait();

  Show(photo, 600);
  background_work::WaitAndDeliver();
  ASSERT_NE(photo.FullBuffer(), nullptr);
  EXPECT_EQ(photo.FullBuffer()->Width(), 600);
  EXPECT_EQ(events, std::vector<std::string>{"full 600"});
}

TEST_F(PhotoLoadingTest, AThumbnailIsReadFromDiskUntilItsFileChanges) {
  const std::string path = WritePicture(dir / "a.png", 900, 600, qRgb(200, 10, 10));
  {
    vPhotoImage first(path);
    background_work::WaitAndDeliver();
  }
  const std::string entry = thumbnail_cache::EntryPath(path, QSize(200, 133), 0);
  ASSERT_TRUE(std::filesystem::exists(entry));
  // What the cache holds is what a reopened photo shows (the entry keeps
  // its key).
  QImage marked(QString::fromStdString(entry));
  ASSERT_EQ(marked.size(), QSize(200, 133));
  marked.fill(qRgb(0, 0, 250));
  ASSERT_TRUE(marked.save(QString::fromStdString(entry), "png"));
  {
    vPhotoImage again(path);
    background_work::WaitAndDeliver();
    ASSERT_NE(again.Thumbnail(), nullptr);
    EXPECT_EQ(again.Thumbnail()->Picture().Pixels().pixel(5, 5), qRgb(0, 0, 250));
  }
  // Another picture in the entry's place (here larger than the thumbnail):
  // decoded anew, and the entry made right again.
  QImage larger(900, 900, QImage::Format_RGB32);
  larger.fill(qRgb(0, 250, 0));
  ASSERT_TRUE(larger.save(QString::fromStdString(entry), "png"));
  {
    vPhotoImage again(path);
    background_work::WaitAndDeliver();
    ASSERT_NE(again.Thumbnail(), nullptr);
    EXPECT_EQ(again.Thumbnail()->Width(), 200);
    EXPECT_EQ(again.Thumbnail()->Picture().Pixels().pixel(5, 5), qRgb(200, 10, 10));
    EXPECT_EQ(QImage(QString::fromStdString(entry)).size(), QSize(200, 133));
  }
  // The file changes (its size with it): decoded anew.
  WritePicture(dir / "a.png", 900, 600, qRgb(10, 200, 10));
  std::filesystem::resize_file(path, std::filesystem::file_size(path) + 16);
  vPhotoImage changed(path);
  background_work::WaitAndDeliver();
  ASSERT_NE(changed.Thumbnail(), nullptr);
  EXPECT_EQ(changed.Thumbnail()->Picture().Pixels().pixel(5, 5), qRgb(10, 200, 10));
}

}  // namespace

}  // namespace photo_image_loading_test
