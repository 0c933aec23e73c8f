#include "model/image_buffer.h"

#include <algorithm>
#include <utility>

#include "geometry/point2d.h"
#include "geometry/rect2d.h"
#include "model/photo_image.h"
#include "model/picture_canvas.h"

bool g_oddSizeJpegTextures = false;

namespace {

// JPEG quality of texture pictures.
constexpr int32_t kJpegQuality = 75;

// A picture fraction times a pixel count, as a whole pixel. The small
// allowance keeps an edge that lies on a pixel (the views put their edges on
// whole pixels) from falling one short through rounding.
int32_t PixelOf(double fraction, int32_t pixels) { return TruncateToInt32(fraction * pixels + 1e-6); }

// The decoder's code for a file it refuses to decode.
constexpr int32_t kDecoderRefused = -11;

bool Odd(int32_t quarterTurns) { return quarterTurns % 2 != 0; }

}  // namespace

vImageBuffer::vImageBuffer(vPhotoImage& owner)
    : owner_(&owner), width_(owner.width_), height_(owner.height_), photoCdLevel_(owner.photoCdLevel_) {
  Load();
}

vImageBuffer::vImageBuffer(vPhotoImage& owner, vPictureSize size) : owner_(&owner) {
  if (owner.kind_ < 2) {
    width_ = size.width;
    height_ = size.height;
    // The decoder scales before the picture is turned, so it wants the size
    // the other way round for an odd number of quarter turns.
    decodeSize_ = {std::max(size.width, 1), std::max(size.height, 1)};
    if (Odd(owner.rotation_)) std::swap(decodeSize_.width, decodeSize_.height);
  } else {
    // PhotoCD pictures have their own small resolution.
    const bool portrait = size.height >= size.width;
    width_ = portrait ? 128 : 192;
    height_ = portrait ? 192 : 128;
    photoCdLevel_ = 2;
  }
  Load();
  decodeSize_ = {};
}

vImageBuffer::vImageBuffer(vPhotoImage& owner, const vImageBuffer* source, const v2DRect& region,
                           vPictureSize size)
    : owner_(&owner) {
  if (source == nullptr || !source->HasImage()) return;
  // The region in source pixels, held on the source picture.
  const int32_t sw = source->width_;
  const int32_t sh = source->height_;
  const int32_t x = PixelOf(region.left, sw);
  const int32_t y = PixelOf(region.top, sh);
  const QRect cut = QRect(x, y, PixelOf(region.right, sw) - x, PixelOf(region.bottom, sh) - y) &
                    source->picture_.Pixels().rect();
  if (cut.isEmpty()) return;
  vPicture picture(source->picture_.Pixels().copy(cut));
  if (picture.IsNull()) return;
  picture.Resize(QSize(std::max(size.width, 1), std::max(size.height, 1)));
  picture_ = std::move(picture);
  handle_ = 0;
  width_ = picture_.Width();
  height_ = picture_.Height();
}

int32_t vImageBuffer::Load() {
  const QSize size = decodeSize_.width > 0 ? QSize(decodeSize_.width, decodeSize_.height) : QSize();
  handle_ = vPicture::Decode(owner_->path_, size, photoCdLevel_, picture_);
  int32_t status = picture_status::kReadable;
  if (handle_ < 0) {
    switch (handle_) {
      case kDecoderRefused:
        status = picture_status::kRefused;
        break;
      case picture_code::kCannotOpen:
        status = picture_status::kCannotOpen;
        break;
      case picture_code::kNoMemory:
        status = picture_status::kNoMemory;
        break;
      case picture_code::kTooLarge:
        status = picture_status::kTooLarge;
        break;
      default:
        status = picture_status::kNotPicture;
        break;
    }
    picture_ = vPicture();
    owner_->status_ = status;
    return status;
  }
  if (owner_->invert_ != 0) picture_.Invert();
  picture_.SetLut(owner_->contrast_, owner_->brightness_);
  if (owner_->rotation_ > 0) Rotate(owner_->rotation_);
  width_ = picture_.Width();
  height_ = picture_.Height();
  // Our pixels need no separate access set-up: it always succeeds.
  status = MapStatus(0);
  if (owner_->edgeFilter_ != 0) picture_.EdgeFilter();
  owner_->status_ = status;
  return status;
}

int32_t vImageBuffer::MapStatus(int32_t code) {
  switch (code) {
    case 0:
      return picture_status::kReadable;
    case -44:
    case -43:
    case -27:
    case -26:
    case -25:
    case -17:
    case -16:
    case -15:
    case -13:
    case -12:
    case -11:
    case -9:
    case -8:
    case -6:
    case -5:
      return picture_status::kNotPicture;
    case -24:
    case -23:
    case -22:
    case -21:
    case -20:
    case -14:
      return picture_status::kNoMemory;
    case -4:
      return picture_status::kCannotOpen;
    case -3:
      return picture_status::kDiskFull;
    default:
      return 0;
  }
}

void vImageBuffer::Draw(vPictureCanvas& canvas, const vIntRect& destination) {
  if (destination.right - destination.left < 3 || destination.bottom - destination.top < 3) return;
  if (!HasImage()) return;
  canvas.DrawPicture(destination, picture_.Shown(), picture_.CropRect());
}

void vImageBuffer::DrawRegion(vPictureCanvas& canvas, const vIntRect& destination, const v2DRect& view) {
  const int32_t x = PixelOf(view.left, width_);
  const int32_t y = PixelOf(view.top, height_);
  // At least one pixel, however far the view is zoomed in.
  const int32_t w = std::max(PixelOf(view.right, width_) - x, 1);
  const int32_t h = std::max(PixelOf(view.bottom, height_) - y, 1);
  picture_.SetCropRect(QRect(x, y, w, h));
  Draw(canvas, destination);
  picture_.ResetCropRect();
}

void vImageBuffer::Rotate(int32_t quarterTurns) {
  if (quarterTurns == 1 || quarterTurns == 3) std::swap(width_, height_);
  if (HasImage() && quarterTurns > 0) picture_.RotateQuarters(quarterTurns);
}

void vImageBuffer::SetLut(int32_t contrast, int32_t brightness) {
  if (HasImage()) picture_.SetLut(contrast, brightness);
}

void vImageBuffer::EdgeFilter() {
  if (HasImage()) picture_.EdgeFilter();
}

void vImageBuffer::Invert() {
  if (HasImage()) picture_.Invert();
}

vColor vImageBuffer::PixelColor(const v2DPoint& at) const {
  if (!HasImage()) return vColor();
  // The right and bottom edges (1.0) and positions off the picture read the
  // nearest pixel on it.
  const QRgb c = picture_.PixelColor(TruncateToInt32(width_ * at.x), TruncateToInt32(height_ * at.y));
  return vColor(static_cast<COLORREF>(qRed(c)) | static_cast<COLORREF>(qGreen(c)) << 8 |
                static_cast<COLORREF>(qBlue(c)) << 16);
}

int32_t vImageBuffer::SaveBitmap(const std::string& path) {
  const int32_t code = picture_.SaveBmp(path);
  if (code >= 0) return picture_status::kReadable;
  if (code == picture_code::kCannotOpen || code == picture_code::kNoMemory) return code;
  return picture_status::kNotPicture;
}

int32_t vImageBuffer::SaveJpeg(const std::string& path) {
  if (!HasImage()) return MapStatus(jpeg_code::kWriteFailed);
  if (g_oddSizeJpegTextures) picture_.SetCropRect(QRect(0, 0, picture_.Width() - 1, picture_.Height() - 1));
  const int32_t code = picture_.SaveJpeg(path, kJpegQuality);
  picture_.ResetCropRect();
  return MapStatus(code);
}
