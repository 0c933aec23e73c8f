#include "platform/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImageWriter>

#include "testing/file_size_limit.h"
#include "testing/test_support.h"

namespace picture_file_test {

namespace {

using tsy::testing::ScratchDir;

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;

// Clockwise from the top left: red, green, white, blue. A quarter turn
// clockwise moves each colour one place on.
using Quadrants = std::array<QRgb, 4>;
constexpr Quadrants kUpright = {kRed, kGreen, kWhite, kBlue};

Quadrants TurnedClockwise(const Quadrants& q, int turns) {
  Quadrants out{};
  for (int i = 0; i < 4; ++i) out[(i + turns) % 4] = q[i];
  return out;
}

QImage QuadrantPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool left = x < w / 2;
      const bool top = y < h / 2;
      image.setPixel(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
    }
  }
  return image;
}

// The colours at the middle of each quadrant, clockwise from the top left.
Quadrants SampleQuadrants(const vPicture& p) {
  const int w = p.Width();
  const int h = p.Height();
  return {p.PixelColor(w / 4, h / 4), p.PixelColor(3 * w / 4, h / 4),
          p.PixelColor(3 * w / 4, 3 * h / 4), p.PixelColor(w / 4, 3 * h / 4)};
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

void ExpectQuadrants(const vPicture& p, const Quadrants& expected, int tolerance) {
  const Quadrants got = SampleQuadrants(p);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Near(got[i], expected[i], tolerance))
        << "quadrant " << i << ": got " << std::hex << got[i] << ", expected " << expected[i];
  }
}

std::string Write(const QImage& image, const std::filesystem::path& path, const char* format) {
  QImageWriter writer(QString::fromStdString(path.string()), format);
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << path << ": " << writer.errorString().toStdString();
  return path.string();
}

// A JPEG file with an EXIF orientation tag (Qt's JPEG writer turns the
// pixels instead of tagging the file): the smallest EXIF block, one IFD entry,
// put right after the start-of-image marker.
std::string WriteJpegWithOrientation(const QImage& image, const std::filesystem::path& path, int orientation) {
  Write(image, path, "jpeg");
  std::string bytes = tsy::testing::ReadFile(path);
  const unsigned char block[] = {
      0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,     // APP1, its length, the EXIF name
      'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,          // little-endian TIFF header
      0x01, 0x00,                                            // one entry:
      0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,        //   orientation, one short,
      static_cast<unsigned char>(orientation), 0, 0, 0,      //   its value
      0, 0, 0, 0};                                           // no further IFD
  const std::string exif(reinterpret_cast<const char*>(block), sizeof block);
  bytes.insert(2, exif);
  tsy::testing::WriteFile(path, bytes);
  return path.string();
}

std::string WriteTiffWithOrientation(const QImage& image, const std::filesystem::path& path,
                                     QImageIOHandler::Transformations transformation) {
  QImageWriter writer(QString::fromStdString(path.string()), "tiff");
  writer.setTransformation(transformation);
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << path << ": " << writer.errorString().toStdString();
  return path.string();
}

struct FormatCase {
  const char* format;
  const char* extension;
  vPictureFileType type;
  int tolerance;  // JPEG is lossy
};

class PictureFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormats, ProbesAndDecodesAtFullAndThumbnailSize) {
  const FormatCase& c = GetParam();
  ScratchDir dir;
  const std::string path = Write(QuadrantPicture(320, 240), dir / (std::string("p.") + c.extension), c.format);

  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(path, info), picture_code::kOk);
  EXPECT_EQ(info.type, c.type);
  EXPECT_EQ(info.width, 320);
  EXPECT_EQ(info.height, 240);
  EXPECT_EQ(info.bitsPerPixel, 24);
  EXPECT_EQ(info.quarterTurns, 0);

  vPicture full;
  ASSERT_EQ(vPicture::Decode(path, QSize(), 0, full), picture_code::kOk);
  EXPECT_EQ(full.Width(), 320);
  EXPECT_EQ(full.Height(), 240);
  ExpectQuadrants(full, kUpright, c.tolerance);

  vPicture thumb;
  ASSERT_EQ(vPicture::Decode(path, QSize(200, 150), 0, thumb), picture_code::kOk);
  EXPECT_EQ(thumb.Width(), 200);
  EXPECT_EQ(thumb.Height(), 150);
  ExpectQuadrants(thumb, kUpright, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormats,
                         ::testing::Values(FormatCase{"bmp", "bmp", vPictureFileType::kBmp, 0},
                                           FormatCase{"jpeg", "jpg", vPictureFileType::kJpeg, 40},
                                           FormatCase{"png", "png", vPictureFileType::kPng, 0},
                                           FormatCase{"tiff", "tif", vPictureFileType::kTiff, 0}),
                         [](const auto& info) { return std::string(info.param.extension); });

struct OrientationCase {
  const char* extension;
  int quarterTurns;  // clockwise, to show the stored picture
  int tolerance;
};

class FileOrientations : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(FileOrientations, TurnThePictureAndItsDecodeSize) {
  // A picture stored landscape whose file says how to turn it for showing:
  // it probes, decodes and thumbnails as shown.
  const OrientationCase& c = GetParam();
  ScratchDir dir;
  const QImage stored = QuadrantPicture(120, 80);
  const auto file = dir / (std::string("turned.") + c.extension);
  // EXIF orientation numbers for 0, 1, 2, 3 clockwise quarter turns.
  constexpr int kExif[] = {1, 6, 3, 8};
  constexpr QImageIOHandler::Transformation kQt[] = {
      QImageIOHandler::TransformationNone, QImageIOHandler::TransformationRotate90,
      QImageIOHandler::TransformationRotate180, QImageIOHandler::TransformationRotate270};
  const std::string path = std::string(c.extension) == "jpg"
                               ? WriteJpegWithOrientation(stored, file, kExif[c.quarterTurns])
                               : WriteTiffWithOrientation(stored, file, kQt[c.quarterTurns]);
  const bool portrait = c.quarterTurns % 2 == 1;
  const int shownW = portrait ? 80 : 120;
  const int shownH = portrait ? 120 : 80;

  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(path, info), picture_code::kOk);
  EXPECT_EQ(info.width, shownW);
  EXPECT_EQ(info.height, shownH);
  EXPECT_EQ(info.quarterTurns, c.quarterTurns);
  EXPECT_FALSE(info.mirrored);

  vPicture full;
  ASSERT_EQ(vPicture::Decode(path, QSize(), 0, full), picture_code::kOk);
  EXPECT_EQ(full.Width(), shownW);
  EXPECT_EQ(full.Height(), shownH);
  ExpectQuadrants(full, TurnedClockwise(kUpright, c.quarterTurns), c.tolerance);

  vPicture thumb;
  ASSERT_EQ(vPicture::Decode(path, QSize(shownW / 2, shownH / 2), 0, thumb), picture_code::kOk);
  EXPECT_EQ(thumb.Width(), shownW / 2);
  EXPECT_EQ(thumb.Height(), shownH / 2);
  ExpectQuadrants(thumb, TurnedClockwise(kUpright, c.quarterTurns), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Orientations, FileOrientations,
                         ::testing::Values(OrientationCase{"jpg", 0, 40}, OrientationCase{"jpg", 1, 40},
                                           OrientationCase{"jpg", 2, 40}, OrientationCase{"jpg", 3, 40},
                                           OrientationCase{"tif", 1, 0}, OrientationCase{"tif", 3, 0}),
                         [](const auto& info) {
                           return std::string(info.param.extension) + std::to_string(info.param.quarterTurns);
                         });

// A large picture is decoded in place into memory of the program's own
// (large pages): every row where it belongs, turned by the file's
// orientation, and its pixels changed and freed as any other.
TEST(PictureFile, ALargePictureDecodesWholeAndTurned) {
  ScratchDir dir;
  // 2400 x 1800 pixels take 17 MB.
  const QImage large = QuadrantPicture(2400, 1800);
  for (const int orientation : {1, 6}) {
    SCOPED_TRACE(orientation);
    const std::string path = WriteJpegWithOrientation(large, dir / ("large" + std::to_string(orientation) + ".jpg"),
                                                      orientation);
    vPicture picture;
    ASSERT_EQ(vPicture::Decode(path, QSize(), 0, picture), picture_code::kOk);
    const bool turned = orientation == 6;
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), turned ? QSize(1800, 2400) : QSize(2400, 1800));
    EXPECT_EQ(picture.Pixels().format(), QImage::Format_RGB32);
    ExpectQuadrants(picture, TurnedClockwise(kUpright, turned ? 1 : 0), 24);
    // The last row is the picture's, not what the memory held.
    EXPECT_TRUE(Near(picture.PixelColor(picture.Width() - 1, picture.Height() - 1),
                     TurnedClockwise(kUpright, turned ? 1 : 0)[2], 24));
    const vPicture copy = picture;
    picture.Invert();
    EXPECT_TRUE(Near(picture.PixelColor(0, 0), ~TurnedClockwise(kUpright, turned ? 1 : 0)[0] | 0xFF000000, 24));
    ExpectQuadrants(copy, TurnedClockwise(kUpright, turned ? 1 : 0), 24);
  }
}

// A photo stepped away from stops its decode: the decode reads nothing more
// once its picture is no longer wanted, and hands over no picture.
TEST(PictureFile, ADecodeNoLongerWantedStopsWithoutAPicture) {
  ScratchDir dir;
  const std::string path = WriteJpegWithOrientation(QuadrantPicture(2400, 1800), dir / "large.jpg", 1);
  std::atomic<bool> wanted{false};
  vPicture picture;
  EXPECT_EQ(vPicture::Decode(path, QSize(), 0, picture, &wanted), picture_code::kAbandoned);
  EXPECT_TRUE(picture.IsNull());
  EXPECT_EQ(vPicture::Decode(path, QSize(600, 450), 0, picture, &wanted), picture_code::kAbandoned);
  EXPECT_TRUE(picture.IsNull());
  wanted = true;
  ASSERT_EQ(vPicture::Decode(path, QSize(), 0, picture, &wanted), picture_code::kOk);
  ExpectQuadrants(picture, kUpright, 24);
}

// A stopped decode says nothing of damage on the error stream, where a file
// that is cut short still does.
TEST(PictureFile, AStoppedDecodeWarnsOfNoDamage) {
  ScratchDir dir;
  const std::string path = WriteJpegWithOrientation(QuadrantPicture(2400, 1800), dir / "large.jpg", 1);
  const std::string cut = tsy::testing::FixturePath("damaged/pic-jpeg-cut-halfway.jpg").string();
  std::atomic<bool> wanted{false};
  vPicture picture;
  const auto warnings = [&](const std::string& file, const std::atomic<bool>* decodeWanted) {
    ::testing::internal::CaptureStderr();
    vPicture::Decode(file, QSize(), 0, picture, decodeWanted);
    return ::testing::internal::GetCapturedStderr();
  };
  EXPECT_EQ(warnings(path, &wanted), "");
  EXPECT_NE(warnings(cut, nullptr).find("premature end"), std::string::npos);
}

TEST(PictureFile, ReportsFilesThatAreMissingOrNotPictures) {
  ScratchDir dir;
  vPictureInfo info;
  vPicture picture;
  EXPECT_EQ(vPicture::Probe((dir / "missing.jpg").string(), info), picture_code::kCannotOpen);
  EXPECT_EQ(vPicture::Decode((dir / "missing.jpg").string(), QSize(), 0, picture), picture_code::kCannotOpen);

  const auto text = dir / "notes.jpg";
  tsy::testing::WriteFile(text, "these are not the pixels you are looking for\n");
  EXPECT_EQ(vPicture::Probe(text.string(), info), picture_code::kNotPicture);
  EXPECT_EQ(vPicture::Decode(text.string(), QSize(), 0, picture), picture_code::kNotPicture);
  EXPECT_TRUE(picture.IsNull());

  // A PNG cut short after its header: the probe may read the size, but the
  // pixels cannot be decoded.
  const auto png = dir / "whole.png";
  Write(QuadrantPicture(64, 64), png, "png");
  const std::string bytes = tsy::testing::ReadFile(png);
  const auto cut = dir / "cut.png";
  tsy::testing::WriteFile(cut, bytes.substr(0, 60));
  EXPECT_EQ(vPicture::Decode(cut.string(), QSize(), 0, picture), picture_code::kNotPicture);
}

// Only regular files are opened: a pipe or a device named as a picture
// would make the read wait for ever. Each counts as a missing picture.
TEST(PictureFile, WhatIsNoRegularFileCannotBeOpened) {
  ScratchDir dir;
  const auto pipe = dir / "pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.jpg");
  for (const std::string& path : {pipe.string(), (dir / "folder.jpg").string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    vPictureInfo info;
    vPicture picture;
    EXPECT_EQ(vPicture::Probe(path, info), picture_code::kCannotOpen);
    EXPECT_EQ(vPicture::Decode(path, QSize(), 0, picture), picture_code::kCannotOpen);
  }
}

// A 300-byte JPEG with a damaged Huffman table, found by fuzzing: Qt's
// reader reports no usable pixel format for it, which must not be used.
TEST(PictureFile, ADamagedJpegHeaderIsNoPicture) {
  const std::string path = tsy::testing::FixturePath("damaged/pic-ub-uninit-jpeg-format.jpg").string();
  vPictureInfo info;
  vPicture picture;
  const int32_t probed = vPicture::Probe(path, info);
  if (probed == picture_code::kOk) {
    // The header may still give a size; the pixels then do not decode.
    EXPECT_GT(info.bitsPerPixel, 0);
  } else {
    EXPECT_EQ(probed, picture_code::kNotPicture);
  }
  EXPECT_EQ(vPicture::Decode(path, QSize(), 0, picture), picture_code::kNotPicture);
  EXPECT_EQ(vPicture::Decode(path, QSize(20, 20), 0, picture), picture_code::kNotPicture);
  EXPECT_TRUE(picture.IsNull());
}

// The size fields of a JPEG's frame header, rewritten: a header that claims
// more than 100 megapixels is too large and refused before decoding.
TEST(PictureFile, AHeaderClaimingMoreThanAHundredMegapixelsIsTooLarge) {
  ScratchDir dir;
  const auto small = dir / "small.jpg";
  Write(QuadrantPicture(64, 48), small, "jpeg");
  const std::string bytes = tsy::testing::ReadFile(small);
  // The frame header among the segments after the start-of-image marker.
  std::size_t frame = 2;
  while (frame + 4 < bytes.size() && static_cast<unsigned char>(bytes[frame + 1]) != 0xC0) {
    frame += 2 + (static_cast<unsigned char>(bytes[frame + 2]) << 8 | static_cast<unsigned char>(bytes[frame + 3]));
  }
  ASSERT_LT(frame + 9, bytes.size());
  const struct {
    int width;
    int height;
  } sizes[] = {{12000, 9000}, {30000, 20000}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    std::string claimed = bytes;
    // Marker, length and precision, then the height and the width, big-endian.
    claimed[frame + 5] = static_cast<char>(size.height >> 8);
    claimed[frame + 6] = static_cast<char>(size.height & 0xFF);
    claimed[frame + 7] = static_cast<char>(size.width >> 8);
    claimed[frame + 8] = static_cast<char>(size.width & 0xFF);
    const auto path = dir / "claimed.jpg";
    tsy::testing::WriteFile(path, claimed);
    vPictureInfo info;
    vPicture picture;
    EXPECT_EQ(vPicture::Probe(path.string(), info), picture_code::kTooLarge);
    EXPECT_EQ(vPicture::Decode(path.string(), QSize(), 0, picture), picture_code::kTooLarge);
    EXPECT_EQ(vPicture::Decode(path.string(), QSize(200, 150), 0, picture), picture_code::kTooLarge);
  }
}

// A BMP stored top down says so by a negative height. pic-bmp-top-down-past-
// 100mp.bmp claims 64 x 2,949,121 pixels in 139 bytes; its size went unread,
// so it passed the limit and was decoded whole (2 s, 738 MB). A small top-down
// picture is told at its size and decodes upright.
TEST(PictureFile, ATopDownBmpIsToldAtTheSizeItClaims) {
  ScratchDir dir;
  std::string bytes = tsy::testing::ReadFile(Write(QuadrantPicture(40, 30), dir / "up.bmp", "bmp"));
  constexpr int32_t rowBytes = 40 * 3;  // 24-bit rows of 40 pixels: a multiple of four, no padding
  const int32_t pixelsAt = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(pixelsAt + 30 * rowBytes));
  // The rows in the opposite order, and the height negated.
  std::string topDown = bytes.substr(0, pixelsAt);
  for (int row = 29; row >= 0; --row) topDown += bytes.substr(pixelsAt + row * rowBytes, rowBytes);
  topDown.replace(22, 4, std::string("\xE2\xFF\xFF\xFF", 4));  // -30, little-endian
  const auto smallPath = dir / "down.bmp";
  tsy::testing::WriteFile(smallPath, topDown);

  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(smallPath.string(), info), picture_code::kOk);
  EXPECT_EQ(info.width, 40);
  EXPECT_EQ(info.height, 30);
  vPicture picture;
  ASSERT_EQ(vPicture::Decode(smallPath.string(), QSize(), 0, picture), picture_code::kOk);
  ExpectQuadrants(picture, kUpright, 0);

  const std::string tall = tsy::testing::FixturePath("damaged/pic-bmp-top-down-past-100mp.bmp").string();
  ASSERT_EQ(vPicture::Probe(tall, info), picture_code::kTooLarge);
  EXPECT_EQ(info.type, vPictureFileType::kBmp);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 2'949'121);
  EXPECT_EQ(vPicture::Decode(tall, QSize(), 0, picture), picture_code::kTooLarge);
  EXPECT_EQ(vPicture::Decode(tall, QSize(64, 64), 0, picture), picture_code::kTooLarge);
  EXPECT_TRUE(picture.IsNull());
}

// Only the formats a photo comes in are read. MNG animations claiming 32 x
// 4,345,120 and 2,097,152 x 32 pixels once decoded for many seconds into
// gigabytes; other formats Qt reads are refused alike, before decoding.
TEST(PictureFile, FormatsNoPhotoComesInAreNoPictures) {
  ScratchDir dir;
  std::vector<std::string> paths = {
      tsy::testing::FixturePath("damaged/pic-mng-139mp-declared.mng").string(),
      tsy::testing::FixturePath("damaged/pic-mng-67mp-declared.mng").string()};
  for (const char* format : {"ppm", "xpm", "ico"}) {
    paths.push_back(Write(QuadrantPicture(32, 32), dir / (std::string("p.") + format), format));
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    vPictureInfo info;
    vPicture picture;
    EXPECT_EQ(vPicture::Probe(path, info), picture_code::kNotPicture);
    EXPECT_EQ(vPicture::Decode(path, QSize(), 0, picture), picture_code::kNotPicture);
    EXPECT_EQ(vPicture::Decode(path, QSize(20, 20), 0, picture), picture_code::kNotPicture);
    EXPECT_TRUE(picture.IsNull());
  }
}

// A JPEG or BMP file cut short decodes without an error, the rest grey: the
// cut is found by walking the file. pic-jpeg-cut-halfway.jpg is a photo cut
// at half its bytes.
TEST(PictureFile, FilesThatHoldLessThanTheirPictureAreDamaged) {
  ScratchDir dir;
  const QImage image = QuadrantPicture(320, 240);
  const std::string jpeg = Write(image, dir / "whole.jpg", "jpeg");
  const std::string bmp = Write(image, dir / "whole.bmp", "bmp");
  const std::string png = Write(image, dir / "whole.png", "png");
  const std::string exif = WriteJpegWithOrientation(image, dir / "exif.jpg", 6);
  // A 1 x 1 GIF: header, screen, two colours, one image of two LZW bytes,
  // trailer (Qt writes no GIF).
  const unsigned char gifBytes[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                    0xFF, 0xFF, 0xFF, 0, 0, 0,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  const std::string gif = (dir / "dot.gif").string();
  tsy::testing::WriteFile(gif, std::string(reinterpret_cast<const char*>(gifBytes), sizeof gifBytes));
  // A header whose rows times row length pass any 64-bit count of bytes.
  std::string hugeBmp = tsy::testing::ReadFile(bmp).substr(0, 64);
  for (const std::size_t at : {std::size_t{18}, std::size_t{22}}) hugeBmp.replace(at, 4, "\xFF\xFF\xFF\x7F");
  hugeBmp.replace(28, 2, std::string("\x20\x00", 2));
  const std::string huge = (dir / "huge.bmp").string();
  tsy::testing::WriteFile(huge, hugeBmp);
  QImageWriter progressive(QString::fromStdString((dir / "progressive.jpg").string()), "jpeg");
  progressive.setProgressiveScanWrite(true);
  ASSERT_TRUE(progressive.write(image));
  const auto cut = [&](const std::string& path, std::size_t keep, const char* name) {
    const std::string bytes = tsy::testing::ReadFile(path);
    const auto to = dir / name;
    tsy::testing::WriteFile(to, bytes.substr(0, keep == 0 ? bytes.size() / 2 : bytes.size() - keep));
    return to.string();
  };
  const struct {
    std::string path;
    bool damaged;
  } cases[] = {
      {jpeg, false},
      {exif, false},
      {(dir / "progressive.jpg").string(), false},
      {bmp, false},
      {png, false},
      {(dir / "missing.jpg").string(), false},
      {tsy::testing::FixturePath("damaged/pic-jpeg-cut-halfway.jpg").string(), true},
      {cut(jpeg, 0, "half.jpg"), true},
      {cut(jpeg, 2, "no-end.jpg"), true},
      {cut((dir / "progressive.jpg").string(), 0, "half-progressive.jpg"), true},
      {cut(bmp, 0, "half.bmp"), true},
      {cut(bmp, 1, "short.bmp"), true},
      {huge, true},
      {gif, false},
      {cut(gif, 1, "no-trailer.gif"), false},
      {cut(gif, 4, "short.gif"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(vPicture::IsDamaged(c.path), c.damaged);
  }
  // A damaged picture still decodes, for what it shows; GIF is read too.
  vPicture picture;
  EXPECT_EQ(vPicture::Decode(cases[6].path, QSize(), 0, picture), picture_code::kOk);
  EXPECT_EQ(vPicture::Decode(gif, QSize(), 0, picture), picture_code::kOk);
  EXPECT_EQ(picture.Width(), 1);
}

TEST(PictureFile, QuarterTurnsMoveTheQuadrantsClockwise) {
  for (int turns = -1; turns <= 4; ++turns) {
    vPicture p(QuadrantPicture(60, 40));
    p.RotateQuarters(turns);
    const int clockwise = ((turns % 4) + 4) % 4;
    EXPECT_EQ(p.Width(), clockwise % 2 ? 40 : 60) << turns;
    EXPECT_EQ(p.Height(), clockwise % 2 ? 60 : 40) << turns;
    ExpectQuadrants(p, TurnedClockwise(kUpright, clockwise), 0);
  }
}

TEST(PictureFile, PixelColourIsHeldInsideThePicture) {
  vPicture p(QuadrantPicture(10, 10));
  EXPECT_EQ(p.PixelColor(10, 0), kGreen);  // one column past the right edge
  EXPECT_EQ(p.PixelColor(-3, 0), kRed);
  EXPECT_EQ(p.PixelColor(0, 99), kBlue);
  EXPECT_EQ(p.PixelColor(99, 99), kWhite);
  EXPECT_EQ(vPicture().PixelColor(0, 0), kWhite);
}

TEST(PictureFile, LookUpTableChangesWhatIsShownNotThePixels) {
  QImage grey(4, 4, QImage::Format_RGB32);
  grey.fill(qRgb(100, 150, 200));
  vPicture p(grey);
  EXPECT_EQ(p.Shown().pixel(1, 1), qRgb(100, 150, 200));

  p.SetLut(0, 50);  // brighter
  EXPECT_EQ(p.Shown().pixel(1, 1), qRgb(150, 200, 250));
  EXPECT_EQ(p.PixelColor(1, 1), qRgb(100, 150, 200));

  p.SetLut(-127, 0);  // flat: everything near mid-grey
  const QRgb flat = p.Shown().pixel(1, 1);
  EXPECT_NEAR(qRed(flat), 128, 1);
  EXPECT_NEAR(qBlue(flat), 128, 1);

  p.SetLut(127, 0);  // steep: pushed away from mid-grey
  const QRgb steep = p.Shown().pixel(1, 1);
  EXPECT_LT(qRed(steep), 100);
  EXPECT_GT(qBlue(steep), 200);

  p.SetLut(0, 0);
  EXPECT_EQ(p.Shown().pixel(1, 1), qRgb(100, 150, 200));
}

TEST(PictureFile, InvertResizeAndEdgeFilterChangeThePixels) {
  vPicture p(QuadrantPicture(40, 40));
  p.Invert();
  ExpectQuadrants(p, {0xFF00FFFF, 0xFFFF00FF, 0xFF000000, 0xFFFFFF00}, 0);

  p.Resize(QSize(10, 30));
  EXPECT_EQ(p.Width(), 10);
  EXPECT_EQ(p.Height(), 30);
  EXPECT_EQ(p.CropRect(), QRect(0, 0, 10, 30));

  // Flat areas stay as they are; across an edge the dark side gets darker
  // and the light side lighter.
  QImage step(8, 4, QImage::Format_RGB32);
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 4; ++y) step.setPixel(x, y, x < 4 ? qRgb(100, 100, 100) : qRgb(150, 150, 150));
  }
  vPicture e(step);
  e.EdgeFilter();
  EXPECT_EQ(qRed(e.PixelColor(1, 1)), 100);
  EXPECT_EQ(qRed(e.PixelColor(6, 1)), 150);
  EXPECT_LT(qRed(e.PixelColor(3, 1)), 100);
  EXPECT_GT(qRed(e.PixelColor(4, 1)), 150);
}

TEST(PictureFile, CropRectIsClippedToThePicture) {
  vPicture p(QuadrantPicture(40, 30));
  p.SetCropRect(QRect(30, 20, 50, 50));
  EXPECT_EQ(p.CropRect(), QRect(30, 20, 10, 10));
  p.ResetCropRect();
  EXPECT_EQ(p.CropRect(), QRect(0, 0, 40, 30));
}

// The sizes that ImageMagick's identify reads from a file, as "WxH".
std::string IdentifiedSize(const std::string& path) {
  const auto result =
      tsy::testing::RunCommand("identify -format '%wx%h' " + tsy::testing::ShellQuote(path));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

TEST(PictureFile, SavedCropIsReadBackByAnIndependentReader) {
  if (!tsy::testing::HasCommand("identify")) GTEST_SKIP() << "ImageMagick's identify is not installed";
  ScratchDir dir;
  vPicture p(QuadrantPicture(101, 77));
  p.SetCropRect(QRect(10, 5, 51, 50));
  ASSERT_EQ(p.SaveBmp((dir / "t.bmp").string()), picture_code::kOk);
  ASSERT_EQ(p.SaveJpeg((dir / "t.jpg").string(), 75), jpeg_code::kOk);
  EXPECT_EQ(IdentifiedSize((dir / "t.bmp").string()), "51x50");
  EXPECT_EQ(IdentifiedSize((dir / "t.jpg").string()), "51x50");

  // And our own reader agrees on the pixels of the lossless one.
  vPicture back;
  ASSERT_EQ(vPicture::Decode((dir / "t.bmp").string(), QSize(), 0, back), picture_code::kOk);
  EXPECT_EQ(back.PixelColor(0, 0), kRed);
  EXPECT_EQ(back.PixelColor(50, 49), kWhite);
}

// Texture pictures named as long as the file system allows (255 bytes),
// written and then replaced: the new file beside each takes a shorter name.
TEST(PictureFile, PicturesOfTheLongestNamesAreWrittenAndReplaced) {
  ScratchDir dir;
  vPicture p(QuadrantPicture(16, 16));
  const std::string bmp = (dir / (std::string(251, 't') + ".bmp")).string();
  const std::string jpeg = (dir / (std::string(251, 't') + ".jpg")).string();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(p.SaveBmp(bmp), picture_code::kOk);
    ASSERT_EQ(p.SaveJpeg(jpeg, 75), jpeg_code::kOk);
  }
  for (const std::string& path : {bmp, jpeg}) {
    vPicture back;
    ASSERT_EQ(vPicture::Decode(path, QSize(), 0, back), picture_code::kOk) << path;
    EXPECT_EQ(back.Width(), 16);
  }
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);
}

TEST(PictureFile, WriteFailuresAreToldApart) {
  ScratchDir dir;
  vPicture p(QuadrantPicture(16, 16));
  const std::string nowhere = (dir / "no" / "such" / "folder" / "t.bmp").string();
  EXPECT_EQ(p.SaveBmp(nowhere), picture_code::kCannotOpen);
  EXPECT_EQ(p.SaveJpeg(nowhere, 75), jpeg_code::kCannotCreate);
  EXPECT_EQ(vPicture().SaveBmp((dir / "empty.bmp").string()), picture_code::kNotPicture);

  // A device in the way is not written through: pictures are files.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(p.SaveBmp("/dev/full"), picture_code::kCannotOpen);
    EXPECT_EQ(p.SaveJpeg("/dev/full", 75), jpeg_code::kCannotCreate);
  }
}

// A picture is replaced only by a whole new file written beside it: a write
// that fails part way (as on a full disk) leaves the old picture as it was,
// and nothing beside it.
TEST(PictureFile, AFailedWriteLeavesTheOldPictureWhole) {
  ScratchDir dir;
  const vPicture small(QuadrantPicture(8, 8));
  const std::string bmp = (dir / "t.bmp").string();
  const std::string jpg = (dir / "t.jpg").string();
  ASSERT_EQ(small.SaveBmp(bmp), picture_code::kOk);
  ASSERT_EQ(small.SaveJpeg(jpg, 75), jpeg_code::kOk);
  const std::string oldBmp = tsy::testing::ReadFile(bmp);
  const std::string oldJpg = tsy::testing::ReadFile(jpg);
  const vPicture large(QuadrantPicture(400, 300));
  {
    const tsy::testing::FileSizeLimit limit(std::max(oldBmp.size(), oldJpg.size()) + 16);
    EXPECT_EQ(large.SaveBmp(bmp), picture_code::kWriteFailed);
    EXPECT_EQ(large.SaveJpeg(jpg, 75), jpeg_code::kWriteFailed);
  }
  EXPECT_EQ(tsy::testing::ReadFile(bmp), oldBmp);
  EXPECT_EQ(tsy::testing::ReadFile(jpg), oldJpg);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 2);
  ASSERT_EQ(large.SaveBmp(bmp), picture_code::kOk);
  vPictureInfo info;
  ASSERT_EQ(vPicture::Probe(bmp, info), picture_code::kOk);
  EXPECT_EQ(info.width, 400);
}

}  // namespace

}  // namespace picture_file_test
