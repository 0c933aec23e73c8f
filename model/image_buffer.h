#pragma once
// One decoded picture of a photo image, the full picture or its thumbnail,
// with what drawing, colour picking and writing textures need of it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "geometry/color.h"
#include "geometry/int_rect.h"
#include "platform/picture_file.h"

class vPhotoImage;
class vPictureCanvas;
class v2DPoint;
class v2DRect;

// A size in pixels.
struct vPictureSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const vPictureSize&) const = default;
};

// The profile setting "odd size jpeg textures" (section "Defaults"): JPEG
// textures are written one pixel narrower and lower, for 3D viewers that
// mis-tile textures of even sizes. Read at start-up, written back on exit.
extern bool g_oddSizeJpegTextures;

// The display settings a decode applies to the pixels it read.
struct vPictureSettings {
  int32_t rotation = 0;  // quarter turns clockwise
  bool invert = false;
  bool edgeFilter = false;
  int32_t contrast = 0;
  int32_t brightness = 0;
};

// One decode of a photo file, self-contained so that a worker thread can run
// it: the size is in the file's own orientation (empty: the full size).
struct vDecodeRequest {
  std::string path;
  vPictureSize size;
  int32_t photoCdLevel = 0;
  vPictureSettings settings;
  bool thumbnail = false;  // kept in the thumbnail cache on disk
  // While set, the decode stops once it reads false (picture_code::kAbandoned).
  std::shared_ptr<const std::atomic<bool>> wanted;
};

class vImageBuffer {
 public:
  // Decodes the owner's picture at its full size and PhotoCD level.
  explicit vImageBuffer(vPhotoImage& owner);
  // Decodes the owner's picture at `size` (as the owner shows it); a PhotoCD
  // picture at its smallest resolution instead.
  vImageBuffer(vPhotoImage& owner, vPictureSize size);
  // Cuts `region` (picture fractions) out of `source` and scales it to
  // `size`; holds no image when the source has none.
  vImageBuffer(vPhotoImage& owner, const vImageBuffer* source, const v2DRect& region, vPictureSize size);
  // Takes a picture decoded elsewhere (DecodeInto), display settings applied.
  vImageBuffer(vPhotoImage& owner, vPicture picture, int32_t photoCdLevel);
  vImageBuffer(const vImageBuffer&) = delete;
  vImageBuffer& operator=(const vImageBuffer&) = delete;
  virtual ~vImageBuffer() = default;

  // Decodes the owner's file with the owner's display settings; returns the
  // picture status (also stored as the owner's status).
  int32_t Load();
  // Turns a result of the pixel routines into a picture status.
  static int32_t MapStatus(int32_t code);
  // Turns a decoder's result into a picture status.
  static int32_t DecodeStatus(int32_t code);

  // What decoding the owner's thumbnail of `size` (as the owner shows it)
  // reads, and what its full picture reads.
  static vDecodeRequest ThumbnailRequest(const vPhotoImage& owner, vPictureSize size);
  static vDecodeRequest FullRequest(const vPhotoImage& owner);
  static vPictureSettings SettingsOf(const vPhotoImage& owner);
  // Decodes and applies the display settings; safe on any thread. Returns
  // the decoder's code (negative on failure).
  static int32_t DecodeInto(const vDecodeRequest& request, vPicture& out);
  // Full-size decodes so far, and those of them made on the thread that
  // shows pictures while background work is on (which should be none).
  static int32_t FullDecodes();
  static int32_t FullDecodesOnWindowThread();

  // Both draw nothing into a destination below 3 pixels either way.
  virtual void DrawRegion(vPictureCanvas& canvas, const vIntRect& destination, const v2DRect& view);
  virtual void Draw(vPictureCanvas& canvas, const vIntRect& destination);
  // Turns the picture clockwise; width and height follow.
  virtual void Rotate(int32_t quarterTurns);

  void SetLut(int32_t contrast, int32_t brightness);
  void EdgeFilter();
  void Invert();

  // The colour under a picture position; positions off the picture read the
  // nearest pixel on it. White without an image.
  vColor PixelColor(const v2DPoint& at) const;

  // Each returns 1 on success, else a negative picture status.
  int32_t SaveBitmap(const std::string& path);
  int32_t SaveJpeg(const std::string& path);
  // The bytes those would write, for a caller that writes the files itself;
  // 1 when made, else a negative picture status.
  int32_t EncodeBitmap(std::string& bytes);
  int32_t EncodeJpeg(std::string& bytes);

  bool HasImage() const { return handle_ >= 0 && !picture_.IsNull(); }
  // 0 with an image; -1 none, -2 the file did not open, other negatives the
  // decoder's error.
  int32_t Handle() const { return handle_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t PhotoCdLevel() const { return photoCdLevel_; }
  const vPicture& Picture() const { return picture_; }

 private:
  vPhotoImage* owner_;
  int32_t handle_ = -1;
  vPicture picture_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t photoCdLevel_ = 0;
  // The size the next Load decodes at, in the file's orientation; empty for
  // the full size.
  vPictureSize decodeSize_;
};
