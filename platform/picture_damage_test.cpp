#include "platform/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "testing/test_support.h"

namespace picture_damage_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::FixturePath;
using tsy::testing::ReadFile;
using tsy::testing::ScratchDir;
using tsy::testing::WriteFile;

std::string Encoded(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 3 % 256, (x + y) % 256));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) ADD_FAILURE() << "cannot encode " << format;
  return bytes.toStdString();
}

// pic-jpeg-decode-slow.jpg claims 720 x 57,345 pixels in 1.2 KB and ends in
// a marker its decoder refuses, which it found only after decoding every
// row: seconds and hundreds of megabytes. The check refuses it from a decode
// at a small size; a photo merely cut short stays a damaged picture.
TEST(PictureDamage, ADamagedFileTheDecoderRefusesIsToldApart) {
  const struct {
    std::string path;
    bool damaged;
    bool refused;
  } cases[] = {
      {FixturePath("damaged/pic-jpeg-decode-slow.jpg").string(), true, true},
      {FixturePath("damaged/pic-jpeg-cut-halfway.jpg").string(), true, false},
      {FixturePath("damaged/photo-too-large-20000x20000.png").string(), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const vDamageCheck check = vPicture::CheckDamage(c.path);
    EXPECT_TRUE(check.finished);
    EXPECT_EQ(check.damaged, c.damaged);
    EXPECT_EQ(check.refused, c.refused);
  }
}

// A picture followed by gigabytes that take no disk (a hole): the walks stop
// at the picture's end or seek over the rest, reading a buffer or two.
TEST(PictureDamage, AHugeFileIsCheckedReadingOnlyItsPicture) {
  ScratchDir dir;
  constexpr std::uintmax_t kHuge = std::uintmax_t{3} << 30;
  constexpr int64_t kFewBuffers = 256 << 10;
  // A 1 x 1 GIF: header, screen, two colours, one image, trailer (Qt
  // writes no GIF).
  const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                               0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  for (const char* format : {"jpeg", "bmp", "gif"}) {
    SCOPED_TRACE(format);
    const fs::path path = dir / (std::string("huge.") + format);
    WriteFile(path, std::string(format) == "gif" ? std::string(reinterpret_cast<const char*>(gif), sizeof gif)
                                                 : Encoded(120, 80, format));
    fs::resize_file(path, kHuge);
    const vDamageCheck check = vPicture::CheckDamage(path.string());
    EXPECT_TRUE(check.finished);
    EXPECT_FALSE(check.damaged);
    EXPECT_LE(check.bytesRead, kFewBuffers);
  }
}

// A JPEG cut inside its scan and followed by a hole must be read to its end
// to be told: with a budget the check stops there, unfinished, for a worker
// to finish without one.
TEST(PictureDamage, ABudgetEndsTheCheckUnfinished) {
  ScratchDir dir;
  const std::string jpeg = Encoded(400, 300, "jpeg");
  const fs::path path = dir / "cut-then-hole.jpg";
  WriteFile(path, jpeg.substr(0, jpeg.size() / 2));
  fs::resize_file(path, std::uintmax_t{64} << 20);
  constexpr int64_t kBudget = 1 << 20;
  const vDamageCheck budgeted = vPicture::CheckDamage(path.string(), kBudget);
  EXPECT_FALSE(budgeted.finished);
  EXPECT_FALSE(budgeted.damaged);
  EXPECT_LE(budgeted.bytesRead, kBudget);

  const vDamageCheck whole = vPicture::CheckDamage(path.string());
  EXPECT_TRUE(whole.finished);
  EXPECT_TRUE(whole.damaged);
  EXPECT_FALSE(whole.refused);

  // Within its budget a file is told at once.
  WriteFile(path, jpeg.substr(0, jpeg.size() / 2));
  const vDamageCheck small = vPicture::CheckDamage(path.string(), kBudget);
  EXPECT_TRUE(small.finished);
  EXPECT_TRUE(small.damaged);
}

}  // namespace

}  // namespace picture_damage_test
