#pragma once
// Our stand-in for the image-file library that photos are read through and
// texture pictures written with: probing a picture file without decoding it,
// decoding it at a chosen size, the pixel operations of the photo views (crop,
// resize, quarter turns, invert, look-up table, edge filter, pixel colour) and
// writing BMP and JPEG files. Built on Qt's image classes (PhotoCD through our
// own decoder), so it needs no window or display.

#include <atomic>
#include <cstdint>
#include <string>

#include <QImage>
#include <QRect>
#include <QSize>

// Result codes of probing, decoding and writing BMP files; zero is success.
// The numbers are the ones the picture objects' status tables were made for.
namespace picture_code {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kNoMemory = -1;
inline constexpr int32_t kCannotOpen = -2;   // the file could not be opened or created
inline constexpr int32_t kNotPicture = -3;   // not a picture we read, or a damaged one
inline constexpr int32_t kWriteFailed = -6;  // the file was created but not written
inline constexpr int32_t kDiskFull = -7;
inline constexpr int32_t kResolutionUnavailable = -13;  // a PhotoCD resolution we do not decode
inline constexpr int32_t kTooLarge = -30;  // more than 100 megapixels, as the header claims
inline constexpr int32_t kAbandoned = -31;  // stopped before its end: no longer wanted
}  // namespace picture_code

// Result codes of the JPEG writer, which keeps the numbering of the pixel
// routines that wrote JPEG files beside the image-file library.
namespace jpeg_code {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kDiskFull = -3;
inline constexpr int32_t kCannotCreate = -4;
inline constexpr int32_t kWriteFailed = -5;
inline constexpr int32_t kNoMemory = -20;
}  // namespace jpeg_code

enum class vPictureFileType { kUnknown, kBmp, kJpeg, kPng, kTiff, kPhotoCd, kOther };

// What a probe learns about a picture file.
struct vPictureInfo {
  vPictureFileType type = vPictureFileType::kUnknown;
  int32_t width = 0;          // pixels as the file asks to be shown (orientation applied)
  int32_t height = 0;
  int32_t bitsPerPixel = 0;   // of the stored pixels: 1, 8, 24, 32, ...
  int32_t quarterTurns = 0;   // clockwise quarter turns the file's orientation asks for
  bool mirrored = false;      // the orientation also mirrors the picture
};

// What the damage check found of a picture file.
struct vDamageCheck {
  // False when the read budget ran out before the check could tell: then
  // nothing below is known, and a check without a budget will tell.
  bool finished = true;
  // The file holds less than its picture (see vPicture::IsDamaged).
  bool damaged = false;
  // A damaged JPEG that its decoder refuses: no picture at all.
  bool refused = false;
  // Bytes of the file the check read (it seeks over the rest).
  int64_t bytesRead = 0;
};

// One decoded picture: RGB pixels, a crop rectangle that drawing and saving
// use, and a display look-up table (contrast and brightness) that changes what
// is shown without touching the pixels, so it can be set again at will.
class vPicture {
 public:
  vPicture() = default;
  explicit vPicture(const QImage& image);

  // The most pixels a picture may have: a hundred megapixels.
  static constexpr int64_t kLargestPixels = 100'000'000;

  // Learns type, size, depth and orientation without decoding the pixels.
  // Only regular files are read (anything else cannot be opened); only BMP,
  // JPEG, PNG, TIFF, GIF and PhotoCD files are pictures; a picture of more
  // than kLargestPixels is too large (its type and claimed size are still
  // told).
  static int32_t Probe(const std::string& path, vPictureInfo& info);

  // Decodes `path` into `out`. `size` is the wanted size in the file's shown
  // orientation (as Probe reports it); an empty size decodes at full size.
  // JPEG files decode straight at a reduced size, which makes thumbnails
  // cheap. PhotoCD files ignore `size` and decode the resolution `photoCdLevel`.
  // With `wanted`, a decode that finds it false between its reads stops
  // (kAbandoned, no picture); what it still runs of the decoder then no
  // longer keeps other urgent work waiting (background_work::StepAside).
  static int32_t Decode(const std::string& path, QSize size, int32_t photoCdLevel, vPicture& out,
                        const std::atomic<bool>* wanted = nullptr);

  // Whether the file holds less than its picture: a JPEG cut short or with
  // broken markers, an uncompressed BMP missing rows, a GIF cut inside its
  // blocks. Their decoders report no error and fill the rest. False for
  // other files and for what cannot be opened.
  static bool IsDamaged(const std::string& path);
  // The same check, telling also whether a damaged JPEG is refused by its
  // decoder (found by a decode at a small size, before anything decodes it
  // whole). It looks at the file's type first and reads through a buffer of
  // fixed size, seeking over segments it need not see; with a budget
  // (bytes, negative for none) it stops unfinished once it has read that
  // much, so that the caller can leave a large file to a worker.
  static vDamageCheck CheckDamage(const std::string& path, int64_t readBudget = -1);

  bool IsNull() const { return pixels_.isNull(); }
  int32_t Width() const { return pixels_.width(); }
  int32_t Height() const { return pixels_.height(); }
  // The stored pixels (RGB32), without the look-up table.
  const QImage& Pixels() const { return pixels_; }

  // The part that drawing and saving use; clipped to the picture. The whole
  // picture unless set.
  void SetCropRect(const QRect& rect);
  void ResetCropRect();
  QRect CropRect() const { return crop_; }

  // Scales the pixels to `size` with interpolation; the crop becomes the whole.
  void Resize(QSize size);
  // Turns the picture `count` quarter turns clockwise (negative: anticlockwise).
  void RotateQuarters(int32_t count);
  void Invert();
  // Contrast and brightness from -127 to 127 each; 0, 0 shows the pixels as
  // they are.
  void SetLut(int32_t contrast, int32_t brightness);
  // Sharpens edges (the picture plus its Laplacian), which makes corners and
  // lines easier to see and mark.
  void EdgeFilter();

  // The colour at pixel (x, y), held inside the picture.
  QRgb PixelColor(int32_t x, int32_t y) const;

  // The whole picture with the look-up table applied: what drawing shows.
  const QImage& Shown() const;

  // Write the crop rectangle's pixels (without the look-up table). SaveBmp
  // returns a picture code, SaveJpeg a JPEG code.
  int32_t SaveBmp(const std::string& path) const;
  int32_t SaveJpeg(const std::string& path, int32_t quality) const;
  // The bytes those would write, for a caller that writes them itself; the
  // same codes, kOk when made.
  int32_t EncodeBmp(std::string& bytes) const;
  int32_t EncodeJpeg(std::string& bytes, int32_t quality) const;

 private:
  void PixelsChanged();

  QImage pixels_;
  QRect crop_;
  int32_t contrast_ = 0;
  int32_t brightness_ = 0;
  mutable QImage shown_;  // cache of Shown(), rebuilt after any change
};
