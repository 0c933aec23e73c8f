#pragma once
// One decoded picture of a photo image, the full picture or its thumbnail,
// with what drawing, colour picking and writing textures need of it.

#include <cstdint>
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
  vImageBuffer(const vImageBuffer&) = delete;
  vImageBuffer& operator=(const vImageBuffer&) = delete;
  virtual ~vImageBuffer() = default;

  // Decodes the owner's file with the owner's display settings; returns the
  // picture status (also stored as the owner's status).
  int32_t Load();
  // Turns a result of the pixel routines into a picture status.
  static int32_t MapStatus(int32_t code);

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
