/*
 * Makes real image packs with an external command, then probes and decodes them. Each quadrant of
 * a scan has its own colour, so sampling four points shows both that the colours are converted
 * properly and that the picture is the right way up. Further tests cover unavailable levels,
 * truncated files and the route through vPicture.
 */
#include "platform/photo_cd.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/picture_file.h"
#include "testing/test_support.h"

namespace photo_cd_test {

namespace {

using tsy::testing::ScratchDir;

// Scans made by ImageMagick, which writes the three base resolutions of an
// image pack: red top left, green top right, grey bottom right, blue bottom
// left. A portrait scan is stored turned a quarter and marked so.
class PhotoCd : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so MakeScan can count on the command being
  // there.
  void SetUp() override {
    if (!tsy::testing::HasCommand("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }

  // The canvas starts blue and three rectangles cover all but the bottom left quadrant. Rectangle
  // corners are inclusive, hence the -1: at 768 x 512 red spans 0,0 to 383,255 and green starts at
  // x = 384. A failed command is recorded but does not stop the test, and the path is returned all
  // the same.
  std::string MakeScan(const std::string& name, int w, int h) {
    const std::string path = (dir_ / name).string();
    const std::string draw = "-fill red -draw 'rectangle 0,0 " + std::to_string(w / 2 - 1) + "," +
                             std::to_string(h / 2 - 1) + "' -fill lime -draw 'rectangle " +
                             std::to_string(w / 2) + ",0 " + std::to_string(w - 1) + "," +
                             std::to_string(h / 2 - 1) + "' -fill gray50 -draw 'rectangle " +
                             std::to_string(w / 2) + "," + std::to_string(h / 2) + " " +
                             std::to_string(w - 1) + "," + std::to_string(h - 1) + "'";
    const auto result = tsy::testing::RunCommand("convert -size " + std::to_string(w) + "x" +
                                                 std::to_string(h) + " xc:blue " + draw + " " +
                                                 tsy::testing::ShellQuote("pcd:" + path));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return path;
  }

  ScratchDir dir_;
};

enum class Hue { kRed, kGreen, kBlue, kGrey };

// Plausible colours, not exact ones: the scans went through a lossy colour
// space and half-resolution chroma.
void ExpectHue(QRgb c, Hue hue, const char* where) {
  const int r = qRed(c), g = qGreen(c), b = qBlue(c);
  SCOPED_TRACE(std::string(where) + ": " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
  switch (hue) {
    case Hue::kRed:
      EXPECT_GT(r, 180);
      EXPECT_LT(g, 90);
      EXPECT_LT(b, 90);
      break;
    case Hue::kGreen:
      EXPECT_GT(g, 180);
      EXPECT_LT(r, 90);
      EXPECT_LT(b, 90);
      break;
    case Hue::kBlue:
      EXPECT_GT(b, 180);
      EXPECT_LT(r, 90);
      EXPECT_LT(g, 90);
      break;
    case Hue::kGrey:
      // Grey is judged by its channels lying close together, which a colour cast would break; its
      // brightness may vary widely.
      EXPECT_NEAR(r, g, 8);
      EXPECT_NEAR(g, b, 8);
      EXPECT_GT(r, 90);
      EXPECT_LT(r, 230);
      break;
  }
}

// Samples the middle of each quadrant, clockwise from the top left.
void ExpectQuadrants(const QImage& image, Hue tl, Hue tr, Hue br, Hue bl) {
  // At 768 x 512 the points are (192,128), (576,128), (576,384) and (192,384), far from the
  // quadrant borders, where half-resolution chroma mixes neighbouring colours.
  const int w = image.width(), h = image.height();
  ExpectHue(image.pixel(w / 4, h / 4), tl, "top left");
  ExpectHue(image.pixel(3 * w / 4, h / 4), tr, "top right");
  ExpectHue(image.pixel(3 * w / 4, 3 * h / 4), br, "bottom right");
  ExpectHue(image.pixel(w / 4, 3 * h / 4), bl, "bottom left");
}

// One open file serves every call, because the decoder seeks to absolute offsets and does not
// depend on where the last call left the position.
TEST_F(PhotoCd, BaseResolutionsDecodeAtTheirSizesWithPlausibleColours) {
  QFile file(QString::fromStdString(MakeScan("land.pcd", 768, 512)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(IsPhotoCd(file));

  vPhotoCdInfo info;
  ASSERT_EQ(ProbePhotoCd(file, info), picture_code::kOk);
  EXPECT_EQ(info.width, 768);
  EXPECT_EQ(info.height, 512);
  EXPECT_EQ(info.quarterTurns, 0);

  const struct {
    int level, w, h;
  } cases[] = {{0, 768, 512}, {1, 384, 256}, {2, 192, 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    QImage image;
    ASSERT_EQ(DecodePhotoCd(file, c.level, image), picture_code::kOk);
    EXPECT_EQ(image.width(), c.w);
    EXPECT_EQ(image.height(), c.h);
    ExpectQuadrants(image, Hue::kRed, Hue::kGreen, Hue::kGrey, Hue::kBlue);
  }
}

// Level 2 is stored as 192 x 128 and comes out as 128 x 192. The size would be the same for a
// quarter turn either way; only the quadrant colours tell the right direction from the wrong one.
TEST_F(PhotoCd, PortraitScanIsTurnedUpright) {
  QFile file(QString::fromStdString(MakeScan("portrait.pcd", 512, 768)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  vPhotoCdInfo info;
  ASSERT_EQ(ProbePhotoCd(file, info), picture_code::kOk);
  EXPECT_EQ(info.width, 512);
  EXPECT_EQ(info.height, 768);

  QImage image;
  ASSERT_EQ(DecodePhotoCd(file, 2, image), picture_code::kOk);
  EXPECT_EQ(image.width(), 128);
  EXPECT_EQ(image.height(), 192);
  ExpectQuadrants(image, Hue::kRed, Hue::kGreen, Hue::kGrey, Hue::kBlue);
}

// Levels below zero or past the table get the same code as 3 and 4, and the output image is left
// untouched.
TEST_F(PhotoCd, HigherResolutionsAreReportedUnreadable) {
  QFile file(QString::fromStdString(MakeScan("land.pcd", 768, 512)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  for (int level : {3, 4, -1, 7}) {
    QImage image;
    EXPECT_EQ(DecodePhotoCd(file, level, image), picture_code::kResolutionUnavailable) << level;
    EXPECT_TRUE(image.isNull());
  }
}

TEST_F(PhotoCd, ShortOrForeignFilesAreNotPictures) {
  const std::string bytes = tsy::testing::ReadFile(MakeScan("land.pcd", 768, 512));
  // Cut inside the base resolution: the small ones still decode.
  const auto cut = dir_ / "cut.pcd";
  // The cut keeps 262144 bytes. Level 2 starts at 8192 and needs 192 * 128 * 3 / 2 = 36864, so it
  // ends at 45056, well inside. The base starts at 196608 and needs 589824, so its read comes up
  // short.
  tsy::testing::WriteFile(cut, bytes.substr(0, 0x40000));
  QFile file(QString::fromStdString(cut.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QImage image;
  EXPECT_EQ(DecodePhotoCd(file, 2, image), picture_code::kOk);
  EXPECT_EQ(DecodePhotoCd(file, 0, image), picture_code::kNotPicture);

  const auto header = dir_ / "header.pcd";
  // 0x900 bytes include the signature at 0x800 but end before the attribute byte at 0xE02, so the
  // header read fails although the signature is there.
  tsy::testing::WriteFile(header, bytes.substr(0, 0x900));
  QFile shortFile(QString::fromStdString(header.string()));
  ASSERT_TRUE(shortFile.open(QIODevice::ReadOnly));
  EXPECT_FALSE(IsPhotoCd(shortFile));
  vPhotoCdInfo info;
  EXPECT_EQ(ProbePhotoCd(shortFile, info), picture_code::kNotPicture);
}

TEST_F(PhotoCd, PictureFileReadsScansThroughTheDecoder) {
  const std::string path = MakeScan("portrait.pcd", 512, 768);
  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(path, info), picture_code::kOk);
  EXPECT_EQ(info.type, vPictureFileType::kPhotoCd);
  EXPECT_EQ(info.width, 512);
  EXPECT_EQ(info.height, 768);

  vPicture picture;
  // Level 1 is stored as 384 x 256 and turned to 256 x 384. The 10 x 10 size passed in does not
  // shrink the result.
  ASSERT_EQ(vPicture::Decode(path, QSize(10, 10), 1, picture), picture_code::kOk);
  EXPECT_EQ(picture.Width(), 256);
  EXPECT_EQ(picture.Height(), 384);
  EXPECT_EQ(vPicture::Decode(path, QSize(), 3, picture), picture_code::kResolutionUnavailable);
}

}  // namespace

}  // namespace photo_cd_test
