/*
 * Decodes a photo's picture, applies the owner's display settings and keeps the result for
 * drawing, colour picking and texture output. The decoding constructors go through Load, which
 * builds a request, has DecodeInto fill the picture and stores the outcome in handle_ and in the
 * owner's status. DecodeInto works from the request alone, so a picture can also be decoded
 * elsewhere and handed to the constructor that takes one. HasImage, which needs both a
 * non-negative handle_ and a picture that is not null, guards the drawing and pixel operations.
 */
#include "model/image_buffer.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "geometry/point2d.h"
#include "geometry/rect2d.h"
#include "model/photo_image.h"
#include "model/picture_canvas.h"
#include "platform/background_work.h"
#include "platform/thumbnail_cache.h"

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

// Compares with 0 and not with 1, because the remainder of a negative odd number is -1.
bool Odd(int32_t quarterTurns) { return quarterTurns % 2 != 0; }

// Atomic because DecodeInto may run on several threads at once.
std::atomic<int32_t> g_fullDecodes{0};
std::atomic<int32_t> g_fullDecodesOnWindowThread{0};

void ApplySettings(const vPictureSettings& settings, vPicture& picture) {
  if (settings.invert) picture.Invert();
  // Set even when both values are 0, while the other steps are skipped when their setting is off.
  picture.SetLut(settings.contrast, settings.brightness);
  if (settings.rotation > 0) picture.RotateQuarters(settings.rotation);
  if (settings.edgeFilter) picture.EdgeFilter();
}

}  // namespace

// The owner's size is only a first value: Load replaces it with the decoded picture's size, and it
// remains when the decode fails.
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
    // For example, 100 by 60 wanted with one quarter turn is decoded at 60 by 100, and the turn
    // makes it 100 by 60. The floor of 1 above matters because DecodeInto takes a width of 0 as a
    // request for the full size.
    if (Odd(owner.rotation_)) std::swap(decodeSize_.width, decodeSize_.height);
  } else {
    // PhotoCD pictures have their own small resolution.
    const bool portrait = size.height >= size.width;
    width_ = portrait ? 128 : 192;
    height_ = portrait ? 192 : 128;
    photoCdLevel_ = 2;
  }
  Load();
  // The small size holds for this one decode; a later Load reads the full size again.
  decodeSize_ = {};
}

vImageBuffer::vImageBuffer(vPhotoImage& owner, const vImageBuffer* source, const v2DRect& region,
                           vPictureSize size)
    : owner_(&owner) {
  // Returning early leaves handle_ at -1, so the buffer reports no image.
  if (source == nullptr || !source->HasImage()) return;
  // The region in source pixels, held on the source picture.
  const int32_t sw = source->width_;
  const int32_t sh = source->height_;
  const int32_t x = PixelOf(region.left, sw);
  const int32_t y = PixelOf(region.top, sh);
  // Both edges are converted and then subtracted, so neighbouring regions share their edge. With
  // 101 pixels split at 0.5, the left part covers 0 to 50 and the right part 50 to 101, without
  // gap or overlap.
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

vImageBuffer::vImageBuffer(vPhotoImage& owner, vPicture picture, int32_t photoCdLevel)
    : owner_(&owner), picture_(std::move(picture)), photoCdLevel_(photoCdLevel) {
  // Reads the member, since the parameter has been moved from. Unlike Load, this leaves the
  // owner's status alone.
  handle_ = picture_.IsNull() ? -1 : 0;
  width_ = picture_.Width();
  height_ = picture_.Height();
}

vPictureSettings vImageBuffer::SettingsOf(const vPhotoImage& owner) {
  vPictureSettings settings;
  settings.rotation = owner.rotation_;
  settings.invert = owner.invert_ != 0;
  settings.edgeFilter = owner.edgeFilter_ != 0;
  settings.contrast = owner.contrast_;
  settings.brightness = owner.brightness_;
  return settings;
}

vDecodeRequest vImageBuffer::ThumbnailRequest(const vPhotoImage& owner, vPictureSize size) {
  vDecodeRequest request;
  request.path = owner.path_;
  request.settings = SettingsOf(owner);
  request.thumbnail = true;
  // Sizes the request as the thumbnail constructor does, so that a picture decoded elsewhere comes
  // out the same.
  if (owner.kind_ < 2) {
    request.size = {std::max(size.width, 1), std::max(size.height, 1)};
    if (Odd(owner.rotation_)) std::swap(request.size.width, request.size.height);
  } else {
    request.photoCdLevel = 2;
  }
  return request;
}

vDecodeRequest vImageBuffer::FullRequest(const vPhotoImage& owner) {
  vDecodeRequest request;
  request.path = owner.path_;
  request.settings = SettingsOf(owner);
  request.photoCdLevel = owner.photoCdLevel_;
  return request;
}

int32_t vImageBuffer::DecodeInto(const vDecodeRequest& request, vPicture& out) {
  const QSize size = request.size.width > 0 ? QSize(request.size.width, request.size.height) : QSize();
  int32_t code = picture_code::kOk;
  // The cache is keyed by path, size and level and holds the pixels before the display settings. A
  // change of contrast or rotation therefore needs no new entry of its own, and the settings are
  // applied to cached and fresh pictures alike.
  if (!request.thumbnail || !thumbnail_cache::Read(request.path, size, request.photoCdLevel, out)) {
    // A PhotoCD thumbnail has an empty size too, so the size alone does not tell a full decode.
    if (size.isEmpty() && !request.thumbnail) {
      ++g_fullDecodes;
      if (background_work::Enabled() && background_work::OnDeliveringThread()) ++g_fullDecodesOnWindowThread;
    }
    code = vPicture::Decode(request.path, size, request.photoCdLevel, out, request.wanted.get());
    if (code < 0) {
      out = vPicture();
      return code;
    }
    if (request.thumbnail) thumbnail_cache::Write(request.path, size, request.photoCdLevel, out);
  }
  ApplySettings(request.settings, out);
  return code;
}

int32_t vImageBuffer::FullDecodes() { return g_fullDecodes; }
int32_t vImageBuffer::FullDecodesOnWindowThread() { return g_fullDecodesOnWindowThread; }

int32_t vImageBuffer::DecodeStatus(int32_t code) {
  switch (code) {
    case kDecoderRefused:
      return picture_status::kRefused;
    case picture_code::kCannotOpen:
      return picture_status::kCannotOpen;
    case picture_code::kNoMemory:
      return picture_status::kNoMemory;
    case picture_code::kTooLarge:
      return picture_status::kTooLarge;
    default:
      return picture_status::kNotPicture;
  }
}

int32_t vImageBuffer::Load() {
  vDecodeRequest request = FullRequest(*owner_);
  // The buffer's own level and size replace the owner's, as they differ for a thumbnail. The
  // request's thumbnail flag stays false, so Load goes past the disk cache.
  request.photoCdLevel = photoCdLevel_;
  request.size = decodeSize_;
  handle_ = DecodeInto(request, picture_);
  // handle_ keeps the decoder's negative code for Handle, while the owner gets the translated
  // status.
  if (handle_ < 0) {
    const int32_t status = DecodeStatus(handle_);
    owner_->status_ = status;
    return status;
  }
  width_ = picture_.Width();
  height_ = picture_.Height();
  // Our pixels need no separate access set-up: it always succeeds.
  const int32_t status = MapStatus(0);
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
  // Draw takes its source from the crop rectangle. It is reset afterwards, or the next plain Draw
  // would show only this region.
  picture_.SetCropRect(QRect(x, y, w, h));
  Draw(canvas, destination);
  picture_.ResetCropRect();
}

void vImageBuffer::Rotate(int32_t quarterTurns) {
  // The size follows even without an image, while the pixels are turned only when there are some.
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
  // QRgb keeps red in the higher byte and COLORREF in the lowest, so the channels are put together
  // anew: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
  return vColor(static_cast<COLORREF>(qRed(c)) | static_cast<COLORREF>(qGreen(c)) << 8 |
                static_cast<COLORREF>(qBlue(c)) << 16);
}

int32_t vImageBuffer::SaveBitmap(const std::string& path) {
  const int32_t code = picture_.SaveBmp(path);
  if (code >= 0) return picture_status::kReadable;
  // These two codes are passed on unchanged; other failures become kNotPicture.
  if (code == picture_code::kCannotOpen || code == picture_code::kNoMemory) return code;
  return picture_status::kNotPicture;
}

int32_t vImageBuffer::SaveJpeg(const std::string& path) {
  if (!HasImage()) return MapStatus(jpeg_code::kWriteFailed);
  // A 256 by 256 picture is written as 255 by 255. The crop is undone after writing, so drawing
  // still shows the last row and column.
  if (g_oddSizeJpegTextures) picture_.SetCropRect(QRect(0, 0, picture_.Width() - 1, picture_.Height() - 1));
  const int32_t code = picture_.SaveJpeg(path, kJpegQuality);
  picture_.ResetCropRect();
  return MapStatus(code);
}

int32_t vImageBuffer::EncodeBitmap(std::string& bytes) {
  const int32_t code = picture_.EncodeBmp(bytes);
  if (code >= 0) return picture_status::kReadable;
  return code == picture_code::kNoMemory ? code : picture_status::kNotPicture;
}

int32_t vImageBuffer::EncodeJpeg(std::string& bytes) {
  if (!HasImage()) return MapStatus(jpeg_code::kWriteFailed);
  // The same crop and quality as in SaveJpeg, so that both ways produce the same texture.
  if (g_oddSizeJpegTextures) picture_.SetCropRect(QRect(0, 0, picture_.Width() - 1, picture_.Height() - 1));
  const int32_t code = picture_.EncodeJpeg(bytes, kJpegQuality);
  picture_.ResetCropRect();
  return MapStatus(code);
}
