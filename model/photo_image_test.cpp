/*
 * Checks a photo from probing its file to storing its archive record, covering turns, drawing,
 * colour picking, display settings, textures and PhotoCD levels in between. Most tests write a
 * picture of four coloured quadrants into a scratch folder, load it, change one setting, and then
 * read colours back through PixelColor or through a canvas that paints into an image. The colours
 * show both which way up the picture is and which buffer or setting was applied. No background
 * work is switched on here, so a readable photo is expected to have its thumbnail as soon as it is
 * constructed, while its full picture waits for EnsureBuffer or a save. Tests that need
 * ImageMagick skip themselves when its commands are not installed.
 */
#include "model/photo_image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include <QImageWriter>
#include <QPainter>

#include "geometry/point2d.h"
#include "model/picture_canvas.h"
#include "platform/archive.h"
#include "testing/test_support.h"

namespace photo_image_test {

namespace {

using tsy::testing::ScratchDir;

// These carry an alpha of 0xFF because QImage::pixel reports RGB32 pixels as opaque; without it
// the exact comparisons in the drawing tests would fail.
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBeyond = 0xFFF0F0F0;  // RGB (240, 240, 240)
// Background of the test canvases. It is a colour that no test picture or fill uses, so finding it
// afterwards proves that nothing was painted there.
constexpr QRgb kUntouched = 0xFF010203;

// Clockwise from the top left: red, green, white, blue. A quarter turn
// clockwise moves each colour one place on.
using Quadrants = std::array<QRgb, 4>;
constexpr Quadrants kUpright = {kRed, kGreen, kWhite, kBlue};

// Index i moves on by one place for each turn and wraps at 4. With one turn, red goes from 0 (top
// left) to 1 (top right), and blue goes from 3 to 0.
Quadrants TurnedClockwise(const Quadrants& q, int turns) {
  Quadrants out{};
  for (int i = 0; i < 4; ++i) out[(i + turns) % 4] = q[i];
  return out;
}

// The exclusive or flips the three colour bytes and leaves alpha alone, so that red 0xFFFF0000
// becomes 0xFF00FFFF. Applying it twice gives the first colours back.
Quadrants Inverted(const Quadrants& q) {
  Quadrants out{};
  for (int i = 0; i < 4; ++i) out[i] = q[i] ^ 0x00FFFFFF;
  return out;
}

// Halves are cut with integer division, so an odd size gives the extra column or row to the right
// or bottom: 101 pixels across make 50 on the left and 51 on the right.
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

// With no format given, the writer gets an empty one and goes by the file's extension. A failed
// write is recorded but does not stop the test, and the path comes back either way, since a fatal
// assertion cannot be used in a function that returns a value.
std::string Write(const QImage& image, const std::filesystem::path& path, const char* format = nullptr) {
  QImageWriter writer(QString::fromStdString(path.string()), format ? QByteArray(format) : QByteArray());
  if (!writer.write(image)) ADD_FAILURE() << "cannot write " << path << ": " << writer.errorString().toStdString();
  return path.string();
}

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the bytes have to be taken
// apart and put together again: 0x000000FF becomes 0xFFFF0000.
QRgb ToRgb(const vColor& c) {
  const COLORREF ref = c.ToCOLORREF();
  return qRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// Each channel must be within the tolerance by itself, and alpha is not compared. A tolerance of 0
// asks for exact colours.
bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The picture's colours at the middle of each quadrant, as colour picking sees them.
void ExpectQuadrants(const vPhotoImage& p, const Quadrants& expected, int tolerance) {
  // The points run clockwise from the top left, in the same order as Quadrants, so index i means
  // the same corner in both. They lie far from the borders between colours, where scaling and JPEG
  // blend neighbouring pixels.
  const v2DPoint at[] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
  for (int i = 0; i < 4; ++i) {
    const QRgb got = ToRgb(p.PixelColor(at[i]));
    EXPECT_TRUE(Near(got, expected[i], tolerance))
        << "quadrant " << i << ": got " << std::hex << got << ", expected " << expected[i];
  }
}

// A canvas that paints into a picture, as the photo views paint into windows.
class ImageCanvas : public vPictureCanvas {
 public:
  ImageCanvas(int w, int h) : image(w, h, QImage::Format_RGB32) { image.fill(kUntouched); }

  // The rectangle's right and bottom edges are exclusive, but QRect takes a width and a height,
  // hence the subtractions. Fills are not counted in pictures, so a test can tell them from drawn
  // pictures.
  void FillSolidRect(const vIntRect& a, COLORREF c) override {
    QPainter painter(&image);
    painter.fillRect(QRect(a.left, a.top, a.right - a.left, a.bottom - a.top),
                     QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  // Scales without smooth filtering, so a flat area keeps its exact colour at any size. The source
  // and the picture's width are kept so that a test can see which buffer was drawn and which part
  // of it.
  void DrawPicture(const vIntRect& d, const QImage& picture, const QRect& source) override {
    QPainter painter(&image);
    painter.drawImage(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top), picture, source);
    ++pictures;
    lastSource = source;
    lastPictureWidth = picture.width();
  }

  QImage image;
  int pictures = 0;
  QRect lastSource;
  int lastPictureWidth = 0;
};

// Serialize works in both directions: a default-constructed archive is written to, and one built
// from bytes is read from. Tests that load a record therefore build a second archive from the
// bytes of this one.
vArchive StoreRecord(vPhotoImage& p) {
  vArchive out;
  p.Serialize(out);
  return out;
}

// ---------------------------------------------------------------------------
// Pictures of every format, turned before and after decoding.

struct FormatCase {
  const char* format;
  const char* extension;
  int tolerance;  // JPEG is lossy
};

// Each test runs 16 times, once for each of the four formats with each of the four turns.
class PhotoImageFormats : public ::testing::TestWithParam<std::tuple<FormatCase, int>> {
 protected:
  void SetUp() override {
    const FormatCase& c = std::get<0>(GetParam());
    // Made at 768 x 512 so that the fit into the 200-pixel box has to drop a fraction: 200 * 512 /
    // 768 = 133.3, giving a thumbnail of 200 x 133.
    path_ = Write(QuadrantPicture(768, 512), dir_ / (std::string("photo.") + c.extension), c.format);
  }
  ScratchDir dir_;
  std::string path_;
};

// The thumbnail is decoded upright first, so Rotate has to turn the picture already in memory, and
// the full picture decoded afterwards has to come out turned the same way.
TEST_P(PhotoImageFormats, TurnedAfterDecodingAtThumbnailAndFullSize) {
  const auto& [c, turns] = GetParam();
  vPhotoImage p(path_);
  ASSERT_TRUE(p.IsReadable());
  EXPECT_EQ(p.Kind(), picture_kind::kOrdinary);
  ASSERT_NE(p.Thumbnail(), nullptr);
  EXPECT_EQ(p.FullBuffer(), nullptr);

  p.Rotate(turns);
  // An odd number of quarter turns swaps width and height; two turns move the colours but keep the
  // size.
  const bool portrait = turns % 2 == 1;
  EXPECT_EQ(p.Width(), portrait ? 512 : 768);
  EXPECT_EQ(p.Height(), portrait ? 768 : 512);
  EXPECT_EQ(p.Thumbnail()->Width(), portrait ? 133 : 200);
  EXPECT_EQ(p.Thumbnail()->Height(), portrait ? 200 : 133);
  ExpectQuadrants(p, TurnedClockwise(kUpright, turns), c.tolerance);  // from the thumbnail

  EXPECT_EQ(p.EnsureBuffer(), picture_status::kReadable);
  ASSERT_NE(p.FullBuffer(), nullptr);
  EXPECT_EQ(p.FullBuffer()->Width(), p.Width());
  EXPECT_EQ(p.FullBuffer()->Height(), p.Height());
  ExpectQuadrants(p, TurnedClockwise(kUpright, turns), c.tolerance);  // from the full picture
}

TEST_P(PhotoImageFormats, TurnedBeforeDecodingAtThumbnailAndFullSize) {
  // A project record keeps the quarter turns; loading it decodes the picture
  // already turned, so the decode size must be asked the file's way round.
  const auto& [c, turns] = GetParam();
  // This photo serves to produce a record with the turns in it. The photo under test starts empty
  // and learns its path and rotation from that record.
  vPhotoImage original(path_);
  original.Rotate(turns);
  vArchive stored = StoreRecord(original);
  vArchive in(stored.Bytes());
  vPhotoImage p;
  p.Serialize(in);

  ASSERT_TRUE(p.IsReadable());
  const bool portrait = turns % 2 == 1;
  EXPECT_EQ(p.Rotation(), turns);
  EXPECT_EQ(p.Width(), portrait ? 512 : 768);
  EXPECT_EQ(p.Height(), portrait ? 768 : 512);
  ASSERT_NE(p.Thumbnail(), nullptr);
  EXPECT_EQ(p.Thumbnail()->Width(), portrait ? 133 : 200);
  EXPECT_EQ(p.Thumbnail()->Height(), portrait ? 200 : 133);
  ExpectQuadrants(p, TurnedClockwise(kUpright, turns), c.tolerance);

  EXPECT_EQ(p.EnsureBuffer(), picture_status::kReadable);
  ASSERT_NE(p.FullBuffer(), nullptr);
  EXPECT_EQ(p.FullBuffer()->Width(), p.Width());
  EXPECT_EQ(p.FullBuffer()->Height(), p.Height());
  ExpectQuadrants(p, TurnedClockwise(kUpright, turns), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    FormatsAndTurns, PhotoImageFormats,
    ::testing::Combine(::testing::Values(FormatCase{"bmp", "bmp", 0}, FormatCase{"jpeg", "jpg", 40},
                                         FormatCase{"png", "png", 0}, FormatCase{"tiff", "tif", 0}),
                       ::testing::Values(0, 1, 2, 3)),
    [](const auto& info) {
      // Builds names such as tif_turn3. They must differ from each other and hold nothing but
      // letters, digits and underscores, so the extension and the turn count are both needed.
      return std::string(std::get<0>(info.param).extension) + "_turn" + std::to_string(std::get<1>(info.param));
    });

// ---------------------------------------------------------------------------

class PhotoImage : public ::testing::Test {
 protected:
  // Two calls with the same name write the same file, the second replacing the first. A test that
  // needs both files on disk must pass a second name.
  std::string Picture(int w, int h, const char* name = "p.png") {
    return Write(QuadrantPicture(w, h), dir_ / name);
  }
  ScratchDir dir_;
};

// Rotate sets the rotation instead of adding to it. Going from 3 to 1 takes two quarter turns, (1
// - 3) modulo 4, and both positions are upright rectangles of 200 x 300, so the size must not be
// swapped.
TEST_F(PhotoImage, TurningFromThreeToOneAppliesTwoQuarterTurnsAndKeepsTheSize) {
  vPhotoImage p(Picture(300, 200));
  p.Rotate(3);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 300);
  p.Rotate(1);
  EXPECT_EQ(p.Rotation(), 1);
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 300);
  ExpectQuadrants(p, TurnedClockwise(kUpright, 1), 0);

  // Unlike Rotate, this adds one turn to the present rotation: 1 becomes 2, and the width goes
  // back to 300.
  p.RotateQuarter();
  EXPECT_EQ(p.Rotation(), 2);
  EXPECT_EQ(p.Width(), 300);
  ExpectQuadrants(p, TurnedClockwise(kUpright, 2), 0);
}

TEST_F(PhotoImage, PicturesThatCannotBeReadKeepNoSizeNoThumbnailAndDrawNothing) {
  // The name promises a PNG but the content is plain text, which has to give a different status
  // from a file that is missing.
  tsy::testing::WriteFile(dir_ / "notes.png", "not a picture\n");
  const struct {
    std::string path;
    int32_t status;
  } cases[] = {{(dir_ / "missing.png").string(), picture_status::kCannotOpen},
               {(dir_ / "notes.png").string(), picture_status::kNotPicture}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    vPhotoImage p(c.path);
    EXPECT_EQ(p.Status(), c.status);
    EXPECT_FALSE(p.IsReadable());
    EXPECT_EQ(p.Width(), -1);
    EXPECT_EQ(p.Height(), -1);
    EXPECT_EQ(p.Thumbnail(), nullptr);
    ImageCanvas canvas(50, 50);
    p.Draw(canvas, {0, 0, 50, 50}, v2DRect());
    p.DrawSmall(canvas, {0, 0, 50, 50});
    // Not even the grey for areas beyond the picture or a placeholder may be painted when the
    // photo has no readable file.
    EXPECT_EQ(canvas.image.pixel(25, 25), kUntouched);
    // Colour picking answers white when there is no buffer to read from, so callers get a usable
    // colour and not an error.
    EXPECT_EQ(ToRgb(p.PixelColor({0.5, 0.5})), kWhite);
    // Saving hands back the status from loading, not one about the output file, because there is
    // no picture to write.
    EXPECT_EQ(p.SaveBitmap((dir_ / "out.bmp").string()), c.status);
  }
}

// Today's cameras make photos of 24 to 60 megapixels, beyond the decoder's
// default allocation limit: a 40-megapixel JPEG loads at full size and as a
// thumbnail.
TEST_F(PhotoImage, AFortyMegapixelPhotoLoadsAtFullSizeAndAsAThumbnail) {
  const auto path = dir_ / "camera.jpg";
  {
    // At 4 bytes a pixel this image takes 160,000,000 bytes. The enclosing block releases it
    // before the photo is decoded, so the two large pictures are not held together.
    QImage image(8000, 5000, QImage::Format_RGB32);
    image.fill(qRgb(40, 120, 200));
    QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
    writer.setQuality(30);
    ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  }
  vPhotoImage p(path.string());
  ASSERT_EQ(p.Status(), picture_status::kReadable);
  EXPECT_EQ(p.Width(), 8000);
  EXPECT_EQ(p.Height(), 5000);
  ASSERT_NE(p.Thumbnail(), nullptr);
  EXPECT_EQ(p.Thumbnail()->Width(), 200);
  // The width limits the fit: 200 / 8000 of the 5000 rows gives 125.
  EXPECT_EQ(p.Thumbnail()->Height(), 125);
  ASSERT_EQ(p.EnsureBuffer(), picture_status::kReadable);
  ASSERT_NE(p.FullBuffer(), nullptr);
  EXPECT_EQ(p.FullBuffer()->Width(), 8000);
  EXPECT_EQ(p.FullBuffer()->Height(), 5000);
  EXPECT_NEAR(qBlue(ToRgb(p.PixelColor({0.5, 0.5}))), 200, 8);
}

TEST_F(PhotoImage, SetPathProbesAgainAndDropsTheBuffers) {
  vPhotoImage p(Picture(300, 200));
  p.EnsureBuffer();
  // The height limits this one: 400 rows into 200 halves the picture, so its thumbnail is 50 x
  // 200. The full picture decoded from the earlier file must be gone, or the view would show the
  // wrong photo.
  EXPECT_EQ(p.SetPath(Picture(100, 400, "tall.bmp")), picture_status::kReadable);
  EXPECT_EQ(p.Width(), 100);
  EXPECT_EQ(p.Height(), 400);
  EXPECT_EQ(p.FullBuffer(), nullptr);
  ASSERT_NE(p.Thumbnail(), nullptr);
  EXPECT_EQ(p.Thumbnail()->Width(), 50);
  EXPECT_EQ(p.Thumbnail()->Height(), 200);

  // A failed change of path must clear the thumbnail too, so that nothing of the previous file is
  // still shown.
  EXPECT_EQ(p.SetPath((dir_ / "gone.bmp").string()), picture_status::kCannotOpen);
  EXPECT_EQ(p.Thumbnail(), nullptr);
  EXPECT_FALSE(p.IsReadable());
}

TEST_F(PhotoImage, FitSizeKeepsTheShapeInsideTheBox) {
  vPhotoImage wide(Picture(768, 512));
  EXPECT_EQ(wide.FitSize(200, 200), (vPictureSize{200, 133}));
  wide.Rotate(1);
  EXPECT_EQ(wide.FitSize(200, 200), (vPictureSize{133, 200}));
  // The ratio is width over height as turned, 512 / 768. The part fitted next is 256 x 768 pixels,
  // and its height limits it: 300 / 768 * 256 = 100.
  EXPECT_DOUBLE_EQ(wide.AspectRatio(), 512.0 / 768.0);
  // The left half of the turned picture: 256 x 768 pixels.
  EXPECT_EQ(wide.FitRectSize({300, 300}, v2DRect(0.0, 0.0, 0.5, 1.0)), (vPictureSize{100, 300}));
}

TEST_F(PhotoImage, FitViewRectShapesTheViewToTheWindowOnWholePixels) {
  vPhotoImage p(Picture(768, 512));
  v2DRect view(0.25, 0.25, 0.75, 0.75);  // centre (0.5, 0.5)
  // Window 400 x 200 at zoom 0.25: width sqrt(2 * 0.25) = 0.70711, height
  // 1.5 * 0.25 / 0.70711 = 0.53033; the edges 0.14645, 0.23483, 0.85355,
  // 0.76517 fall to pixels 112, 120, 655 and 391.
  p.FitViewRect(view, 0.25, {0, 0, 400, 200});
  // Edges are cut down to whole pixels, not rounded to the nearest: 0.85355 * 768 = 655.5 gives
  // 655, and 0.76517 * 512 = 391.8 gives 391. Rounding would give 392 for the bottom edge.
  EXPECT_DOUBLE_EQ(view.left, 112.0 / 768.0);
  EXPECT_DOUBLE_EQ(view.top, 120.0 / 512.0);
  EXPECT_DOUBLE_EQ(view.right, 655.0 / 768.0);
  EXPECT_DOUBLE_EQ(view.bottom, 391.0 / 512.0);

  // Top and bottom are both 10, so the window has no width-to-height ratio to shape the view by,
  // and the view must come back as it was.
  const v2DRect before = view;
  p.FitViewRect(view, 0.25, {0, 10, 400, 10});  // a window without height
  EXPECT_EQ(view.left, before.left);
  EXPECT_EQ(view.bottom, before.bottom);
}

TEST_F(PhotoImage, PixelColourAtTheEdgesAndBeyondReadsThePictureItself) {
  // Four columns: red, green, blue, white.
  QImage columns(4, 2, QImage::Format_RGB32);
  const QRgb colours[] = {kRed, kGreen, kBlue, kWhite};
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 2; ++y) columns.setPixel(x, y, colours[x]);
  }
  vPhotoImage p(Write(columns, dir_ / "columns.bmp"));
  // Colours are to be read from the four real columns, so the full picture is decoded before the
  // thumbnail could be used for them.
  p.EnsureBuffer();
  const struct {
    double x, y;
    QRgb colour;
  } cases[] = {{0.0, 0.0, kRed},  {0.3, 0.5, kGreen}, {1.0, 0.5, kWhite}, {1.0, 1.0, kWhite},
               {1.7, -0.2, kWhite}, {-0.5, 2.0, kRed}, {0.99, 0.0, kWhite}};
  // The column is the position times 4, cut to a whole number and held within 0 to 3: 0.3 gives
  // 1.2 and so column 1, green, while 1.0 and 1.7 would pass the end and stay at column 3, white.
  // Both rows hold the same colours, so the y values test only that reading stays inside the
  // picture.
  for (const auto& c : cases) {
    EXPECT_EQ(ToRgb(p.PixelColor({c.x, c.y})), c.colour) << c.x << ", " << c.y;
  }
}

TEST_F(PhotoImage, DrawFillsWhatLiesBeyondThePictureWithLightGrey) {
  vPhotoImage p(Picture(200, 100));
  // The view is 1.5 pictures wide over 300 pixels, so the picture covers 200 of them and grey
  // starts at x = 200.
  ImageCanvas canvas(300, 100);
  // The view reaches half a picture beyond the right edge.
  p.Draw(canvas, {0, 0, 300, 100}, v2DRect(0.0, 0.0, 1.5, 1.0));
  EXPECT_EQ(canvas.image.pixel(50, 25), kRed);
  EXPECT_EQ(canvas.image.pixel(150, 25), kGreen);
  EXPECT_EQ(canvas.image.pixel(150, 75), kWhite);
  EXPECT_EQ(canvas.image.pixel(50, 75), kBlue);
  EXPECT_EQ(canvas.image.pixel(201, 50), kBeyond);
  EXPECT_EQ(canvas.image.pixel(299, 99), kBeyond);

  // Reaching beyond the top and left too.
  ImageCanvas around(200, 200);
  // The view spans 2 picture widths and 4 heights over 200 pixels each way, making the picture 100
  // x 50 on the canvas. It starts at x = 0.5 * 100 = 50 and y = 1 * 50 = 50.
  p.Draw(around, {0, 0, 200, 200}, v2DRect(-0.5, -1.0, 1.5, 3.0));
  EXPECT_EQ(around.image.pixel(5, 5), kBeyond);       // above and left
  EXPECT_EQ(around.image.pixel(55, 55), kRed);        // the picture: x 50..150, y 50..100
  EXPECT_EQ(around.image.pixel(145, 95), kWhite);
  EXPECT_EQ(around.image.pixel(100, 150), kBeyond);   // below
  EXPECT_EQ(around.image.pixel(175, 75), kBeyond);    // right
}

TEST_F(PhotoImage, DrawSkipsViewsOffThePictureAndTinyDestinations) {
  vPhotoImage p(Picture(200, 100));
  // The first four views share just an edge with the picture, which counts as lying off it. The
  // last two see the whole picture, but their destinations are 2 pixels across or high, which is
  // too small to draw.
  const struct {
    vIntRect destination;
    v2DRect view;
  } cases[] = {{{0, 0, 50, 50}, v2DRect(1.0, 0.0, 2.0, 1.0)},   {{0, 0, 50, 50}, v2DRect(0.0, 1.0, 1.0, 2.0)},
               {{0, 0, 50, 50}, v2DRect(-1.0, 0.0, 0.0, 1.0)},  {{0, 0, 50, 50}, v2DRect(0.0, -1.0, 1.0, 0.0)},
               {{0, 0, 2, 50}, v2DRect()},                      {{0, 0, 50, 2}, v2DRect()}};
  for (const auto& c : cases) {
    ImageCanvas canvas(50, 50);
    p.Draw(canvas, c.destination, c.view);
    EXPECT_EQ(canvas.image.pixel(1, 1), kUntouched);
    EXPECT_EQ(canvas.pictures, 0);
  }
  ImageCanvas small(50, 50);
  p.DrawSmall(small, {0, 0, 2, 2});
  EXPECT_EQ(small.pictures, 0);
  // Each quadrant takes 20 x 10 pixels here, so (5, 5) falls in the red one and (35, 15) in the
  // white one.
  p.DrawSmall(small, {0, 0, 40, 20});
  EXPECT_EQ(small.pictures, 1);
  EXPECT_EQ(small.image.pixel(5, 5), kRed);
  EXPECT_EQ(small.image.pixel(35, 15), kWhite);
}

TEST_F(PhotoImage, ThumbnailServesUntilTheFullPictureIsNeeded) {
  vPhotoImage p(Picture(768, 512));
  // The whole picture into 200 pixels: the 200-pixel thumbnail is fine enough.
  EXPECT_EQ(p.ChooseBuffer({0, 0, 200, 133}, v2DRect()), p.Thumbnail());
  EXPECT_FALSE(p.FullBufferWanted());

  // A quarter of the picture's width across 400 pixels wants 1600 pixels.
  const v2DRect zoomed(0.5, 0.5, 0.75, 0.75);
  EXPECT_EQ(p.ChooseBuffer({0, 0, 400, 400}, zoomed), p.Thumbnail());
  EXPECT_TRUE(p.FullBufferWanted());

  EXPECT_EQ(p.EnsureBuffer(), picture_status::kReadable);
  EXPECT_FALSE(p.FullBufferWanted());
  EXPECT_EQ(p.ChooseBuffer({0, 0, 400, 400}, zoomed), p.FullBuffer());

  // The zoomed view is cut from the full picture's pixels.
  ImageCanvas canvas(400, 400);
  p.Draw(canvas, {0, 0, 400, 400}, zoomed);
  EXPECT_EQ(canvas.lastPictureWidth, 768);
  // The view cuts from the 768 x 512 picture: 0.5 * 768 = 384 and 0.5 * 512 = 256 for the corner,
  // then a quarter of each side, 192 x 128.
  EXPECT_EQ(canvas.lastSource, QRect(384, 256, 192, 128));
  EXPECT_EQ(canvas.image.pixel(200, 200), kWhite);

  // Freeing drops the full picture and keeps the thumbnail, so views still have something to draw.
  // A destination needs at least 3 pixels on each side; below that no buffer is chosen, in line
  // with what Draw skips.
  p.FreeBuffer();
  EXPECT_EQ(p.FullBuffer(), nullptr);
  EXPECT_EQ(p.ChooseBuffer({0, 0, 3, 3}, v2DRect()), p.Thumbnail());
  EXPECT_EQ(p.ChooseBuffer({0, 0, 2, 3}, v2DRect()), nullptr);
}

TEST_F(PhotoImage, TextureIsCutFromTheSourcesFullPicture) {
  vPhotoImage source(Picture(600, 400));
  const v2DRect middle(0.25, 0.25, 0.75, 0.75);

  // Without its full picture the source gives nothing to cut.
  vPhotoImage empty(source, middle, {300, 150}, "empty.bmp");
  EXPECT_EQ(empty.FullBuffer(), nullptr);

  // A texture takes its pixels from the source's full buffer at the moment it is constructed, so
  // the source must be decoded first.
  source.EnsureBuffer();
  vPhotoImage texture(source, middle, {300, 150}, "texture.bmp");
  EXPECT_TRUE(texture.IsReadable());
  // The pixels come from memory, so the named file is not probed: the texture is readable with its
  // path merely kept as given.
  EXPECT_EQ(texture.Kind(), picture_kind::kNotProbed);
  EXPECT_EQ(texture.Path(), "texture.bmp");
  EXPECT_EQ(texture.Width(), 300);
  EXPECT_EQ(texture.Height(), 150);
  ASSERT_NE(texture.FullBuffer(), nullptr);
  EXPECT_EQ(texture.FullBuffer()->Width(), 300);
  EXPECT_EQ(texture.FullBuffer()->Height(), 150);
  ASSERT_NE(texture.Thumbnail(), nullptr);
  EXPECT_EQ(texture.Thumbnail()->Width(), 200);
  EXPECT_EQ(texture.Thumbnail()->Height(), 100);
  // The middle of the source keeps its four quadrants.
  ExpectQuadrants(texture, kUpright, 0);

  // A narrow texture keeps its own size as its thumbnail.
  vPhotoImage narrow(source, v2DRect(0.0, 0.0, 0.25, 0.5), {150, 150}, "narrow.bmp");
  // At 150 pixels the texture already fits the 200-pixel box, and it is not enlarged to fill it.
  // The area cut lies wholly within the source's red quadrant.
  ASSERT_NE(narrow.Thumbnail(), nullptr);
  EXPECT_EQ(narrow.Thumbnail()->Width(), 150);
  EXPECT_EQ(ToRgb(narrow.PixelColor({0.5, 0.5})), kRed);
}

TEST_F(PhotoImage, DisplaySettingsApplyToBothBuffersAndToLaterDecodes) {
  vPhotoImage p(Picture(400, 300));
  p.EnsureBuffer();
  p.ToggleInvert();
  EXPECT_TRUE(p.IsInverted());
  ExpectQuadrants(p, Inverted(kUpright), 0);
  // Colour picking prefers the full picture, so that one has to go before the check can show that
  // the thumbnail was inverted as well.
  p.FreeBuffer();  // only the thumbnail now
  ExpectQuadrants(p, Inverted(kUpright), 0);
  p.EnsureBuffer();  // decoded again, inverted by itself
  ExpectQuadrants(p, Inverted(kUpright), 0);
  p.ToggleInvert();
  ExpectQuadrants(p, kUpright, 0);

  // Contrast and brightness change what is drawn, not the picture's colours.
  p.SetContrastBrightness(0, -100);
  ExpectQuadrants(p, kUpright, 0);
  ImageCanvas canvas(40, 30);
  p.DrawSmall(canvas, {0, 0, 40, 30});
  // The point lies in the white quadrant, and a brightness of -100 takes each channel from 255 to
  // 155.
  EXPECT_EQ(canvas.image.pixel(30, 25), qRgb(155, 155, 155));

  // Going back to 0 must restore pure white. Were the adjustment written into the stored pixels,
  // the picture would stay darkened.
  p.SetContrastBrightness(0, 0);
  ImageCanvas plain(40, 30);
  p.DrawSmall(plain, {0, 0, 40, 30});
  EXPECT_EQ(plain.image.pixel(30, 25), kWhite);
}

TEST_F(PhotoImage, EdgeFilterSharpensAndSwitchingItOffDecodesAgain) {
  // Grey 100 on the left, 150 on the right.
  QImage step(40, 20, QImage::Format_RGB32);
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 20; ++y) step.setPixel(x, y, x < 20 ? qRgb(100, 100, 100) : qRgb(150, 150, 150));
  }
  vPhotoImage p(Write(step, dir_ / "step.png"));
  p.EnsureBuffer();
  // The half-pixel offsets hit the middle of columns 19 and 20, the last dark and the first light
  // one, where the filter has its effect.
  const v2DPoint darkSide(19.5 / 40.0, 0.5);
  const v2DPoint lightSide(20.5 / 40.0, 0.5);
  EXPECT_EQ(ToRgb(p.PixelColor(darkSide)), qRgb(100, 100, 100));

  p.SetEdgeFilter(true);
  EXPECT_TRUE(p.HasEdgeFilter());
  // Sharpening overshoots at a step: the dark side falls below 100 and the light side rises above
  // 150, while column 4, far from the step, has equal neighbours and keeps its value.
  EXPECT_LT(qRed(ToRgb(p.PixelColor(darkSide))), 100);
  EXPECT_GT(qRed(ToRgb(p.PixelColor(lightSide))), 150);
  EXPECT_EQ(ToRgb(p.PixelColor({0.1, 0.5})), qRgb(100, 100, 100));  // flat stays flat

  p.SetEdgeFilter(false);
  EXPECT_FALSE(p.HasEdgeFilter());
  ASSERT_NE(p.FullBuffer(), nullptr);
  ASSERT_NE(p.Thumbnail(), nullptr);
  // The first values must return exactly. Sharpened pixels do not hold them any more, so switching
  // the filter off has to read the file again, and both buffers must be present afterwards.
  EXPECT_EQ(ToRgb(p.PixelColor(darkSide)), qRgb(100, 100, 100));
  EXPECT_EQ(ToRgb(p.PixelColor(lightSide)), qRgb(150, 150, 150));
}

TEST_F(PhotoImage, CopiesTakeTheFileAndSettingsWithAThumbnailOfTheirOwn) {
  vPhotoImage p(Picture(400, 300));
  p.Rotate(1);
  p.ToggleInvert();
  p.SetContrastBrightness(20, -30);
  p.EnsureBuffer();

  vPhotoImage copy(p);
  EXPECT_EQ(copy.Status(), p.Status());
  EXPECT_EQ(copy.Path(), p.Path());
  EXPECT_EQ(copy.Width(), 300);
  EXPECT_EQ(copy.Height(), 400);
  EXPECT_EQ(copy.Rotation(), 1);
  EXPECT_EQ(copy.Contrast(), 20);
  EXPECT_EQ(copy.Brightness(), -30);
  // A copy does not take over the full picture, even though the source has one; it decodes its own
  // when that is needed.
  EXPECT_EQ(copy.FullBuffer(), nullptr);
  ASSERT_NE(copy.Thumbnail(), nullptr);
  EXPECT_EQ(copy.Thumbnail()->Width(), 150);
  EXPECT_EQ(copy.Thumbnail()->Height(), 200);
  ExpectQuadrants(copy, Inverted(TurnedClockwise(kUpright, 1)), 0);

  // A preview edited on its own, then handed back.
  copy.Rotate(3);
  copy.ToggleInvert();
  copy.SetContrastBrightness(0, 0);
  // The settings replace those of the photo and are not added to them: rotation 1 becomes 3, and
  // the inversion goes off. The stored picture has to be turned and inverted to match.
  p.CopyDisplaySettings(copy);
  EXPECT_EQ(p.Rotation(), 3);
  EXPECT_EQ(p.Width(), 300);
  EXPECT_FALSE(p.IsInverted());
  EXPECT_EQ(p.Contrast(), 0);
  ExpectQuadrants(p, TurnedClockwise(kUpright, 3), 0);
}

TEST(ImageBuffer, MapStatusTurnsPixelRoutineResultsIntoStatuses) {
  // Both sides are plain numbers, not named constants, so renumbering a status makes this fail.
  // Besides the failures with a status of their own, the table holds codes that give 0, such as -7
  // and the positive 1.
  const struct {
    int32_t code, status;
  } cases[] = {{0, 1},    {-4, -2},  {-3, -4},  {-10, 0},  {-5, -3}, {-6, -3}, {-7, 0},  {-8, -3},
               {-9, -3},  {-11, -3}, {-13, -3}, {-14, -1}, {-15, -3}, {-17, -3}, {-18, 0}, {-20, -1},
               {-24, -1}, {-25, -3}, {-27, -3}, {-28, 0},  {-43, -3}, {-44, -3}, {-45, 0}, {-1, 0},
               {1, 0}};
  for (const auto& c : cases) EXPECT_EQ(vImageBuffer::MapStatus(c.code), c.status) << c.code;
}

// ---------------------------------------------------------------------------
// Textures written as BMP and JPEG, read back by an independent reader.

std::string IdentifiedSize(const std::string& path) {
  // The format string has no line break, so the output can be compared with a text such as 128x100
  // as it is.
  const auto result =
      tsy::testing::RunCommand("identify -format '%wx%h' " + tsy::testing::ShellQuote(path));
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

class TextureFiles : public PhotoImage {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the tests need no check of their own.
    if (!tsy::testing::HasCommand("identify")) GTEST_SKIP() << "ImageMagick's identify is not installed";
  }
  // The switch is global and outlives the test, so it is put back here, which also happens after a
  // failed assertion. Left on, it would shrink the JPEG files of later tests.
  void TearDown() override { g_oddSizeJpegTextures = false; }
};

TEST_F(TextureFiles, BmpAndJpegHaveThePicturesSize) {
  vPhotoImage source(Picture(600, 400));
  source.EnsureBuffer();
  vPhotoImage texture(source, v2DRect(0.1, 0.1, 0.6, 0.9), {128, 100}, "t.bmp");
  const std::string bmp = (dir_ / "t.bmp").string();
  const std::string jpg = (dir_ / "t.jpg").string();
  EXPECT_EQ(texture.SaveBitmap(bmp), picture_status::kReadable);
  EXPECT_EQ(texture.SaveJpeg(jpg), picture_status::kReadable);
  EXPECT_EQ(IdentifiedSize(bmp), "128x100");
  EXPECT_EQ(IdentifiedSize(jpg), "128x100");

  // A photo writes its full picture, decoding it first.
  vPhotoImage photo(Picture(101, 77));
  // Nothing has decoded this photo beyond its thumbnail, so a file of 101 x 77 shows that saving
  // fetched the full picture first.
  EXPECT_EQ(photo.SaveJpeg(jpg), picture_status::kReadable);
  EXPECT_NE(photo.FullBuffer(), nullptr);
  EXPECT_EQ(IdentifiedSize(jpg), "101x77");
}

TEST_F(TextureFiles, OddSizeJpegTexturesAreOnePixelSmaller) {
  // The switch takes one pixel off each side of a JPEG, 128 x 64 becoming 127 x 63, and leaves BMP
  // alone. The bitmap is saved after the JPEG to show that the shortened size does not stay with
  // the picture.
  g_oddSizeJpegTextures = true;
  vPhotoImage photo(Picture(128, 64));
  const std::string bmp = (dir_ / "t.bmp").string();
  const std::string jpg = (dir_ / "t.jpg").string();
  EXPECT_EQ(photo.SaveJpeg(jpg), picture_status::kReadable);
  EXPECT_EQ(photo.SaveBitmap(bmp), picture_status::kReadable);
  EXPECT_EQ(IdentifiedSize(jpg), "127x63");
  EXPECT_EQ(IdentifiedSize(bmp), "128x64");
  // The picture itself keeps its size.
  EXPECT_EQ(photo.FullBuffer()->Picture().CropRect(), QRect(0, 0, 128, 64));
}

TEST_F(PhotoImage, WritingWhereNoFileCanBeMadeReportsIt) {
  vPhotoImage photo(Picture(16, 16));
  // Neither folder exists, and saving is expected to report that instead of creating them.
  const std::string nowhere = (dir_ / "no" / "folder" / "t").string();
  EXPECT_EQ(photo.SaveBitmap(nowhere + ".bmp"), picture_status::kCannotOpen);
  EXPECT_EQ(photo.SaveJpeg(nowhere + ".jpg"), picture_status::kCannotOpen);
  // A device in the way is not written through.
  if (std::filesystem::exists("/dev/full")) {
    // On Linux this device can be opened but refuses each write for lack of space, so the answer
    // expected is the one for a file that cannot be made.
    EXPECT_EQ(photo.SaveJpeg("/dev/full"), picture_status::kCannotOpen);
    EXPECT_EQ(photo.SaveBitmap("/dev/full"), picture_status::kCannotOpen);
  }
}

// ---------------------------------------------------------------------------
// PhotoCD scans, made by ImageMagick.

class PhotoCdImage : public PhotoImage {
 protected:
  void SetUp() override {
    if (!tsy::testing::HasCommand("convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
  std::string Scan(int w, int h) {
    const std::string path = (dir_ / (std::to_string(w) + "x" + std::to_string(h) + ".pcd")).string();
    // Draws a blue picture whose top left quarter is red. The rectangle's corners are inclusive,
    // hence the - 1: for 768 x 512 it runs from 0,0 to 383,255. The pcd: prefix sets the output
    // format.
    const auto result = tsy::testing::RunCommand("convert -size " + std::to_string(w) + "x" + std::to_string(h) +
                                                 " xc:blue -fill red -draw 'rectangle 0,0 " +
                                                 std::to_string(w / 2 - 1) + "," + std::to_string(h / 2 - 1) +
                                                 "' " + tsy::testing::ShellQuote("pcd:" + path));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return path;
  }
};

TEST_F(PhotoCdImage, ResolutionLevelsGiveTheirSizes) {
  vPhotoImage p(Scan(768, 512));
  ASSERT_TRUE(p.IsReadable());
  EXPECT_TRUE(p.IsPhotoCD());
  EXPECT_EQ(p.Kind(), picture_kind::kPhotoCd);
  EXPECT_EQ(p.Width(), 768);
  EXPECT_EQ(p.Height(), 512);
  ASSERT_NE(p.Thumbnail(), nullptr);
  // The thumbnail is 192 x 128, the size of level 2, and not the 200 x 133 that an ordinary
  // picture of this shape gets.
  EXPECT_EQ(p.Thumbnail()->Width(), 192);
  EXPECT_EQ(p.Thumbnail()->Height(), 128);
  const vColor topLeft = p.PixelColor({0.2, 0.2});
  // The bounds are loose because the scan format does not keep the colours exactly; they are tight
  // enough to tell red from blue.
  EXPECT_GT(topLeft.Red(), 0.7);
  EXPECT_LT(topLeft.Blue(), 0.35);

  // Levels 1 and 2 each halve the size, and level 0 comes last to check the way back up. Each
  // change must make EnsureBuffer decode again, or the buffer would keep the size of the level
  // before.
  const struct {
    int level, w, h;
  } cases[] = {{1, 384, 256}, {2, 192, 128}, {0, 768, 512}};
  for (const auto& c : cases) {
    p.SetResolution(c.level);
    EXPECT_EQ(p.Width(), c.w);
    EXPECT_EQ(p.Height(), c.h);
    EXPECT_EQ(p.EnsureBuffer(), picture_status::kReadable);
    ASSERT_NE(p.FullBuffer(), nullptr);
    EXPECT_EQ(p.FullBuffer()->Width(), c.w);
    EXPECT_EQ(p.FullBuffer()->Height(), c.h);
  }
}

TEST_F(PhotoCdImage, HigherResolutionsProbeButCannotBeDecoded) {
  vPhotoImage p(Scan(512, 768));
  EXPECT_EQ(p.Width(), 512);
  EXPECT_EQ(p.Height(), 768);
  ASSERT_NE(p.Thumbnail(), nullptr);
  EXPECT_EQ(p.Thumbnail()->Width(), 128);
  EXPECT_EQ(p.Thumbnail()->Height(), 192);

  // Level 3 doubles the base size to 1024 x 1536. The photo counts as readable on its probed size
  // alone, until EnsureBuffer tries to decode and sets the failing status.
  p.SetResolution(3);
  EXPECT_TRUE(p.IsReadable());
  EXPECT_EQ(p.Width(), 1024);
  EXPECT_EQ(p.Height(), 1536);
  EXPECT_EQ(p.EnsureBuffer(), picture_status::kNotPicture);
  EXPECT_FALSE(p.IsReadable());
  EXPECT_EQ(p.FullBuffer(), nullptr);

  // The size still follows the level after the failed decode, doubling again to 2048 x 3072.
  p.SetResolution(4);
  EXPECT_EQ(p.Width(), 2048);
  EXPECT_EQ(p.Height(), 3072);
}

// ---------------------------------------------------------------------------
// The archive record.

TEST_F(PhotoImage, RecordHoldsTheFileAndSettingsInOrder) {
  vPhotoImage p((dir_ / "a.bmp").string());  // missing: size -1 x -1
  p.SetContrastBrightness(-5, 7);
  p.SetResolution(2);
  vArchive out = StoreRecord(p);

  vArchive expected;
  expected.WriteU16(1);
  expected.WriteString((dir_ / "a.bmp").string());
  // In order: width, height, kind, depth, rotation, invert, edge filter, contrast, brightness,
  // PhotoCD level and option. A change of order or width here would make stored projects
  // unreadable.
  for (int32_t v : {-1, -1, 1, 24, 0, 0, 0, -5, 7, 2, 1}) expected.WriteI32(v);
  EXPECT_EQ(out.Bytes(), expected.Bytes());
}

TEST_F(PhotoImage, RecordLoadsOlderVersionsAndForgetsTheResolution) {
  const std::string path = Picture(300, 200);
  for (uint16_t version : {0, 1}) {
    SCOPED_TRACE(version);
    vArchive record;
    record.WriteU16(version);
    record.WriteString(path);
    record.WriteI32(300);
    record.WriteI32(200);
    // The upper half, 7, must be ignored; the lower half, 1, is the ordinary kind expected below.
    record.WriteI32(0x00070001);  // kind: the low 16 bits count
    record.WriteI32(24);
    record.WriteI32(2);  // rotation
    record.WriteI32(1);  // invert
    // Version 0 has no edge filter field. A reader that expected one would take the contrast for
    // it and shift each later value by one place.
    if (version > 0) record.WriteI32(0);
    record.WriteI32(-12);  // contrast
    record.WriteI32(34);   // brightness
    record.WriteI32(3);    // PhotoCD level, not kept
    record.WriteI32(9);    // option
    vArchive in(record.Bytes());
    vPhotoImage p;
    p.Serialize(in);
    // Reaching the exact end shows that the reader took as many fields as the version holds.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(p.Path(), path);
    EXPECT_EQ(p.Kind(), picture_kind::kOrdinary);
    EXPECT_EQ(p.Rotation(), 2);
    EXPECT_TRUE(p.IsInverted());
    EXPECT_FALSE(p.HasEdgeFilter());
    EXPECT_EQ(p.Contrast(), -12);
    EXPECT_EQ(p.Brightness(), 34);
    // The record says level 3, but a loaded photo starts again at 0.
    EXPECT_EQ(p.PhotoCdLevel(), 0);
    EXPECT_EQ(p.Option(), 9);
    EXPECT_TRUE(p.IsReadable());
    ExpectQuadrants(p, Inverted(TurnedClockwise(kUpright, 2)), 0);
  }
}

TEST_F(PhotoImage, DamagedRecordsAreRefused) {
  vPhotoImage good(Picture(30, 20));
  good.Rotate(1);
  const std::vector<uint8_t> bytes = StoreRecord(good).Bytes();

  std::vector<uint8_t> turned = bytes;
  // The quarter turns follow the version, path, size, kind and depth.
  const std::size_t at = 2 + 1 + good.Path().size() + 4 * 4;
  // The offset skips 2 bytes of version, 1 of path length, the path and four 4-byte numbers.
  // Writing 9 there puts the rotation outside 0 to 3, which loading must refuse.
  turned[at] = 9;
  vArchive badTurns(turned);
  vPhotoImage p;
  EXPECT_THROW(p.Serialize(badTurns), vArchiveError);

  // Three of the last number's four bytes are missing, so the final read runs past the end and has
  // to throw instead of returning a partial value.
  vArchive cut(std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
  vPhotoImage q;
  EXPECT_THROW(q.Serialize(cut), vArchiveError);
}

}  // namespace

}  // namespace photo_image_test
