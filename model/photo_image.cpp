/*
 * Holds a picture file's state and chooses which decoded pixels to draw. A probe sets status and
 * size first, then a thumbnail is built, and the full picture is decoded when a drawing needs more
 * detail or a save asks for it. Display settings are applied in place to whichever buffers exist,
 * after dropping background decodes and cached pictures that still carry the old settings. With
 * background work on, buffers may arrive later, so the drawing code accepts a missing one and
 * paints a plain grey instead.
 */
#include "model/photo_image.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/point2d.h"
#include "model/decoded_picture_cache.h"
#include "model/picture_canvas.h"
#include "platform/archive.h"
#include "platform/background_work.h"

namespace {

// What shows around a picture where a view reaches beyond it.
constexpr COLORREF kBeyondPicture = 240 | 240 << 8 | 240 << 16;
// What shows of a picture whose thumbnail is still being decoded.
constexpr COLORREF kPicturePending = 200 | 200 << 8 | 200 << 16;

// The thumbnail serves drawing while it has at least 1/1.2 of the screen
// pixels the picture covers.
constexpr double kThumbnailMargin = 1.2;

// Version 1 added the edge filter word; Serialize reads records of version 0 without it.
constexpr uint16_t kRecordVersion = 1;

// PhotoCD sizes by resolution level: base, base/4, base/16, 4 base, 16 base.
constexpr vPictureSize kPhotoCdSizes[] = {{768, 512}, {384, 256}, {192, 128}, {1536, 1024}, {3072, 2048}};
constexpr int32_t kPhotoCdLevels = 5;

// Open and not-a-picture codes pass through unchanged, so they must have the same values as the
// matching statuses. A code not listed here is reported as not a picture.
int32_t ProbeStatus(int32_t code) {
  if (code == picture_code::kCannotOpen || code == picture_code::kNotPicture) return code;
  if (code == picture_code::kNoMemory) return picture_status::kNoMemory;
  if (code == picture_code::kTooLarge) return picture_status::kTooLarge;
  return picture_status::kNotPicture;
}

// Tries the full box height first and falls back to the full width when that is too wide. A 3:2
// picture in a 200 x 200 box would be 300 wide, so it becomes 200 x 133; a 1:2 picture becomes 100
// x 200. A height of zero makes the aspect infinite or NaN, which yields an empty size.
vPictureSize FitAspect(double aspect, int32_t boxWidth, int32_t boxHeight) {
  if (!std::isfinite(aspect) || aspect <= 0.0) return {0, 0};
  const int32_t c = TruncateToInt32(aspect * boxHeight);
  const int32_t d = TruncateToInt32(boxWidth / aspect);
  if (c > boxWidth) return {boxWidth, d};
  return {c, boxHeight};
}

int32_t RectWidth(const vIntRect& r) { return r.right - r.left; }
int32_t RectHeight(const vIntRect& r) { return r.bottom - r.top; }

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. Plain truncation would shift edges
// differently on either side of zero.
int32_t Round(double v) { return TruncateToInt32(std::floor(v + 0.5)); }

}  // namespace

vPhotoImage::vPhotoImage() = default;

vPhotoImage::vPhotoImage(const std::string& path) : path_(path), kind_(picture_kind::kOrdinary) {
  Probe();
  if (IsReadable()) BuildThumbnail();
}

// The name is not probed as a file, so status and size are set here. The source's full buffer is
// used as it stands and not decoded, so the caller loads it beforehand. Width and height are set
// before the body runs because FitSize reads them: 400 x 200 gets a 200 x 100 thumbnail, while a
// picture 150 wide keeps its own size.
vPhotoImage::vPhotoImage(const vPhotoImage& source, const v2DRect& region, vPictureSize size,
                         const std::string& name)
    : path_(name),
      status_(picture_status::kReadable),
      width_(size.width),
      height_(size.height),
      depth_(source.depth_) {
  const vImageBuffer* from = source.full_.get();
  full_ = std::make_unique<vImageBuffer>(*this, from, region, size);
  const vPictureSize thumbnail = size.width > kThumbnailBox ? FitSize(kThumbnailBox, kThumbnailBox) : size;
  thumbnail_ = std::make_unique<vImageBuffer>(*this, from, region, thumbnail);
  if (!full_->HasImage()) full_.reset();
  if (!thumbnail_->HasImage()) thumbnail_.reset();
}

// The status is copied here because Assign leaves it alone. Pixels are not shared: Assign frees
// the buffers, so the copy builds its own thumbnail.
vPhotoImage::vPhotoImage(const vPhotoImage& other) : status_(other.status_) {
  Assign(other);
  if (!thumbnail_) BuildThumbnail();
}

vPhotoImage::~vPhotoImage() {
  // Work in flight finds no photo to hand its pictures to.
  OrphanLoads();
}

void vPhotoImage::Assign(const vPhotoImage& other) {
  path_ = other.path_;
  kind_ = other.kind_;
  depth_ = other.depth_;
  rotation_ = other.rotation_;
  invert_ = other.invert_;
  edgeFilter_ = other.edgeFilter_;
  contrast_ = other.contrast_;
  brightness_ = other.brightness_;
  width_ = other.width_;
  height_ = other.height_;
  FreeBuffers();
  photoCdLevel_ = 0;
  option_ = 1;
  fullBufferWanted_ = 0;
}

// Loads are dropped first, so that a decode started for the old file or settings cannot fill the
// buffers again. Unlike FreeBuffer, nothing goes to the cache and the thumbnail goes too.
void vPhotoImage::FreeBuffers() {
  DropLoads();
  full_.reset();
  reduced_.reset();
  thumbnail_.reset();
}

// With background work on this returns before the thumbnail is there, so callers must still expect
// a null thumbnail_.
void vPhotoImage::BuildThumbnail() {
  // Nothing to fit while the picture's size is unknown.
  if (width_ <= 0 || height_ <= 0) return;
  if (background_work::Enabled()) {
    StartThumbnailLoad();
    return;
  }
  thumbnail_ = std::make_unique<vImageBuffer>(*this, FitSize(kThumbnailBox, kThumbnailBox));
  // A failed decode leaves its status; an empty buffer would serve nothing.
  if (!thumbnail_->HasImage()) thumbnail_.reset();
}

void vPhotoImage::Probe() {
  vPictureInfo info;
  const int32_t code = vPicture::Probe(path_, info);
  if (code < 0) {
    status_ = ProbeStatus(code);
    // Negative sizes mark the picture as unmeasured: AspectRatio probes again and BuildThumbnail
    // does nothing.
    width_ = -1;
    height_ = -1;
    return;
  }
  status_ = picture_status::kReadable;
  if (info.type == vPictureFileType::kPhotoCd) {
    kind_ = picture_kind::kPhotoCd;
    // A PhotoCD's size comes from the chosen level, not from the file's own figures, which just
    // decide between landscape and portrait. Level 0 of a portrait file is 512 x 768.
    const vPictureSize size = kPhotoCdSizes[std::clamp(photoCdLevel_, 0, kPhotoCdLevels - 1)];
    width_ = size.width;
    height_ = size.height;
    if (info.width < info.height) std::swap(width_, height_);
  } else {
    kind_ = picture_kind::kOrdinary;
    width_ = info.width;
    height_ = info.height;
  }
  // width_ and height_ describe the picture as turned. After an odd number of quarter turns they
  // are the file's sizes swapped.
  if (rotation_ % 2 != 0) std::swap(width_, height_);
}

double vPhotoImage::AspectRatio() {
  if (width_ < 0 || height_ < 0) Probe();
  // When the probe fails both sizes are -1 and the result is 1.0, so callers get a square shape
  // rather than a division by zero.
  return static_cast<double>(width_) / height_;
}

// A picture kept from a recent visit is taken back before decoding. The wanted flag is cleared
// even when decoding fails, so success is judged by full_ and not by the flag. The reduced picture
// goes once the full one is held, as it has no further use.
int32_t vPhotoImage::EnsureBuffer() {
  if (!full_) full_ = vDecodedPictureCache::Instance().Take(this);
  if (!full_) {
    full_ = std::make_unique<vImageBuffer>(*this);
    // Keep no empty buffer, so that a later call tries again.
    if (!full_->HasImage()) full_.reset();
  }
  if (full_) reduced_.reset();
  fullBufferWanted_ = 0;
  return status_;
}

void vPhotoImage::FreeBuffer() {
  // Kept for a while (within the cache's bound), so that stepping back is
  // immediate.
  if (full_) vDecodedPictureCache::Instance().Put(this, std::move(full_));
  reduced_.reset();
  StopWantingFull();
}

// Old pixels go before the new probe, and the full picture is decoded on the calling thread even
// when background work is on.
void vPhotoImage::RebuildThumbnail() {
  FreeBuffers();
  Probe();
  BuildThumbnail();
  EnsureBuffer();
}

// Turns, invert and the other settings stay as they were and apply to the new file. The wanted
// thumbnail is skipped for a file that cannot be opened or is no picture.
int32_t vPhotoImage::SetPath(const std::string& path) {
  path_ = path;
  Probe();
  FreeBuffers();
  if (status_ != picture_status::kCannotOpen && status_ != picture_status::kNotPicture) BuildThumbnail();
  return status_;
}

// The level is clamped to the table. The thumbnail is kept: the listed sizes share the shape 3:2,
// so its fitted size is the same at each level. The new probe then sets the size for that level.
void vPhotoImage::SetResolution(int32_t level) {
  level = std::clamp(level, 0, kPhotoCdLevels - 1);
  if (level == photoCdLevel_) return;
  photoCdLevel_ = level;
  DropLoads();
  full_.reset();
  reduced_.reset();
  Probe();
}

vPictureSize vPhotoImage::FitSize(int32_t boxWidth, int32_t boxHeight) const {
  return FitAspect(static_cast<double>(width_) / height_, boxWidth, boxHeight);
}

vPictureSize vPhotoImage::FitRectSize(vPictureSize box, const v2DRect& view) const {
  return FitAspect((view.Width() * width_) / (view.Height() * height_), box.width, box.height);
}

void vPhotoImage::Rotate(int32_t target) {
  // Reduces the difference to 0 to 3 forward turns. C++ keeps the sign in %, hence the added 4:
  // from 3 to 0 the remainder is -3, which becomes one turn.
  const int32_t d = ((target - rotation_) % 4 + 4) % 4;
  rotation_ = (rotation_ + d) % 4;
  if (d % 2 != 0) std::swap(width_, height_);
  if (d > 0) {
    DropLoads();
    if (full_) full_->Rotate(d);
    if (reduced_) reduced_->Rotate(d);
    if (thumbnail_) thumbnail_->Rotate(d);
  }
}

void vPhotoImage::RotateQuarter() {
  rotation_ = (rotation_ + 1) % 4;
  std::swap(width_, height_);
  // Pictures decoding now, and those in the cache, still have the old orientation; taking one
  // later would show it unturned.
  DropLoads();
  if (full_) full_->Rotate(1);
  if (reduced_) reduced_->Rotate(1);
  if (thumbnail_) thumbnail_->Rotate(1);
}

void vPhotoImage::ToggleInvert() {
  invert_ = invert_ != 0 ? 0 : 1;
  DropLoads();
  if (full_) full_->Invert();
  if (reduced_) reduced_->Invert();
  if (thumbnail_) thumbnail_->Invert();
}

// SetLut gets the new values themselves, not the change from the previous ones.
void vPhotoImage::SetContrastBrightness(int32_t contrast, int32_t brightness) {
  contrast_ = contrast;
  brightness_ = brightness;
  DropLoads();
  if (full_) full_->SetLut(contrast, brightness);
  if (reduced_) reduced_->SetLut(contrast, brightness);
  if (thumbnail_) thumbnail_->SetLut(contrast, brightness);
}

void vPhotoImage::SetEdgeFilter(bool on) {
  if (on == (edgeFilter_ != 0)) return;
  if (on) {
    edgeFilter_ = 1;
    DropLoads();
    if (full_) full_->EdgeFilter();
    if (reduced_) reduced_->EdgeFilter();
    if (thumbnail_) thumbnail_->EdgeFilter();
  } else {
    // The filter cannot be undone on the pixels: decode them again.
    edgeFilter_ = 0;
    RebuildThumbnail();
  }
}

// Goes through the setters so that existing buffers follow. The filter comes last because
// switching it off decodes again, by which time the other settings have their new values.
void vPhotoImage::CopyDisplaySettings(const vPhotoImage& other) {
  depth_ = other.depth_;
  Rotate(other.rotation_);
  if ((invert_ != 0) != (other.invert_ != 0)) ToggleInvert();
  if (contrast_ != other.contrast_ || brightness_ != other.brightness_) {
    SetContrastBrightness(other.contrast_, other.brightness_);
  }
  SetEdgeFilter(other.edgeFilter_ != 0);
}

vImageBuffer* vPhotoImage::ChooseBuffer(const vIntRect& destination, const v2DRect& view) {
  if (RectWidth(destination) < 3 || RectHeight(destination) < 3) return nullptr;
  if (!thumbnail_) BuildThumbnail();
  // Screen pixels across the whole picture's width.
  const double needed = RectWidth(destination) / view.Width();
  // A thumbnail on its way will do: no full picture for a small drawing.
  if (!thumbnail_ && ThumbnailLoading() && FitSize(kThumbnailBox, kThumbnailBox).width * kThumbnailMargin > needed) {
    return nullptr;
  }
  if (thumbnail_ && thumbnail_->Width() * kThumbnailMargin > needed) return thumbnail_.get();
  if (full_) return full_.get();
  fullBufferWanted_ = 1;
  // Capped at the picture's own width, since a reduced picture finer than the original gains
  // nothing. The lower cap of 1 covers an unknown width of -1.
  wantedWidth_ = static_cast<int32_t>(std::min(std::ceil(needed), static_cast<double>(std::max(width_, 1))));
  // In the background the decode starts now, not at the next idle pass; a
  // picture kept from a recent visit serves at once.
  if (background_work::Enabled() && RequestFullBuffer()) return full_.get();
  // Something coarser serves until the full picture arrives: the reduced picture first, then the
  // thumbnail, which may still be null.
  if (reduced_) return reduced_.get();
  // The photo just shown after Insert Photo or an open, whose thumbnail
  // waits behind the full picture's decode: a blank view until a worker
  // delivers something reads as a window that has not answered.
  if (!thumbnail_ && background_work::Enabled()) TakeThumbnailNow();
  return thumbnail_.get();
}

void vPhotoImage::Draw(vPictureCanvas& canvas, const vIntRect& destination, const v2DRect& view) {
  if (RectWidth(destination) < 3 || RectHeight(destination) < 3 || !IsReadable()) return;
  // Views that miss the picture or have no extent leave the canvas untouched. This also keeps the
  // scale divisions below away from zero.
  if (view.left >= 1.0 || view.top >= 1.0 || view.right <= 0.0 || view.bottom <= 0.0) return;
  if (view.Width() <= 0.0 || view.Height() <= 0.0) return;

  // Splits the view into the part on the picture and the rest. For a view from -0.5 to 1.5 drawn
  // 100 pixels wide the scale is 50, so the picture fills pixels 25 to 75.
  const v2DRect shown(std::max(view.left, 0.0), std::max(view.top, 0.0), std::min(view.right, 1.0),
                      std::min(view.bottom, 1.0));
  const double sx = RectWidth(destination) / view.Width();
  const double sy = RectHeight(destination) / view.Height();
  const vIntRect inner{destination.left + Round((shown.left - view.left) * sx),
                       destination.top + Round((shown.top - view.top) * sy),
                       destination.left + Round((shown.right - view.left) * sx),
                       destination.top + Round((shown.bottom - view.top) * sy)};

  // The top and bottom strips span the full width, and the side strips run just between them, so
  // no pixel is filled twice.
  const vIntRect margins[] = {
      {destination.left, destination.top, destination.right, inner.top},
      {destination.left, inner.bottom, destination.right, destination.bottom},
      {destination.left, inner.top, inner.left, inner.bottom},
      {inner.right, inner.top, destination.right, inner.bottom},
  };
  for (const vIntRect& margin : margins) {
    if (RectWidth(margin) > 0 && RectHeight(margin) > 0) canvas.FillSolidRect(margin, kBeyondPicture);
  }

  vImageBuffer* buffer = ChooseBuffer(destination, view);
  if (buffer && buffer->HasImage()) {
    buffer->DrawRegion(canvas, inner, shown);
  } else if (RectWidth(inner) > 0 && RectHeight(inner) > 0) {
    canvas.FillSolidRect(inner, kPicturePending);
  }
}

// No margins are needed as the whole picture is drawn. As in Draw, a missing buffer is normal
// while decoding and gives the pending grey.
void vPhotoImage::DrawSmall(vPictureCanvas& canvas, const vIntRect& destination) {
  if (RectWidth(destination) <= 2 || RectHeight(destination) <= 2 || !IsReadable()) return;
  vImageBuffer* buffer = ChooseBuffer(destination, v2DRect());
  if (buffer && buffer->HasImage()) {
    buffer->Draw(canvas, destination);
  } else {
    canvas.FillSolidRect(destination, kPicturePending);
  }
}

void vPhotoImage::FitViewRect(v2DRect& view, double zoom, const vIntRect& window) {
  if (RectHeight(window) == 0) return;
  const v2DPoint centre = view.Center();
  const double aspect = AspectRatio();
  // Width and height are fractions of different lengths, so the aspect ratio enters the height.
  // The two satisfy w * h = aspect * zoom, and the part shown has the window's shape. A 400 x 100
  // window at zoom 1 on a 3:2 picture gives w = 2 and h = 0.75.
  const double w = std::sqrt(static_cast<double>(RectWidth(window)) / RectHeight(window) * zoom);
  // Written as a negated test so that NaN from a negative zoom is caught along with zero, before
  // the division.
  if (!(w > 0.0)) return;
  const double h = aspect * zoom / w;
  view.Set(centre.x - w / 2.0, centre.y - h / 2.0, centre.x + w / 2.0, centre.y + h / 2.0);
  if (width_ > 0 && height_ > 0) {
    // Edges are cut toward zero to a whole pixel: at 1000 pixels 0.1234 becomes 0.123, and -0.0015
    // becomes -0.001.
    auto snap = [](double edge, int32_t pixels) {
      return static_cast<double>(TruncateToInt32(edge * pixels)) / pixels;
    };
    view.Set(snap(view.left, width_), snap(view.top, height_), snap(view.right, width_),
             snap(view.bottom, height_));
  }
}

vColor vPhotoImage::PixelColor(const v2DPoint& at) const {
  if (full_ && full_->HasImage()) return full_->PixelColor(at);
  if (reduced_ && reduced_->HasImage()) return reduced_->PixelColor(at);
  if (thumbnail_ && thumbnail_->HasImage()) return thumbnail_->PixelColor(at);
  return vColor();
}

bool vPhotoImage::GetCropRect(v2DRect& /*rect*/) const { return false; }

v2DRect vPhotoImage::Bounds() const { return v2DRect(0.0, 0.0, 0.0, 0.0); }

int32_t vPhotoImage::SaveBitmap(const std::string& path) {
  EnsureBuffer();
  // The buffer is tested, not the status, because there may be no pixels without a negative
  // status. The caller then still gets an error.
  if (!full_) return status_ < 0 ? status_ : picture_status::kNotPicture;
  return full_->SaveBitmap(path);
}

int32_t vPhotoImage::SaveJpeg(const std::string& path) {
  EnsureBuffer();
  if (!full_) return status_ < 0 ? status_ : picture_status::kNotPicture;
  return full_->SaveJpeg(path);
}

int32_t vPhotoImage::EncodeBitmap(std::string& bytes) {
  EnsureBuffer();
  if (!full_) return status_ < 0 ? status_ : picture_status::kNotPicture;
  return full_->EncodeBitmap(bytes);
}

int32_t vPhotoImage::EncodeJpeg(std::string& bytes) {
  EnsureBuffer();
  if (!full_) return status_ < 0 ? status_ : picture_status::kNotPicture;
  return full_->EncodeJpeg(bytes);
}

void vPhotoImage::Serialize(vArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << path_ << width_ << height_ << static_cast<int32_t>(kind_) << depth_ << rotation_
       << invert_ << edgeFilter_ << contrast_ << brightness_ << photoCdLevel_ << option_;
    // Storing can start a thumbnail as a side effect, but its pixels are not part of the record.
    if (!thumbnail_) BuildThumbnail();
    return;
  }
  uint16_t version = 0;
  int32_t kind = 0;
  int32_t rotation = 0;
  ar >> version >> path_ >> width_ >> height_ >> kind >> depth_ >> rotation;
  // Checked before it reaches rotation_, because the turn arithmetic and the size swap rely on 0
  // to 3. The path and sizes are already overwritten when this throws.
  if (rotation < 0 || rotation > 3) throw vArchiveError("picture: quarter turns out of range");
  rotation_ = rotation;
  kind_ = static_cast<int16_t>(kind & 0xFFFF);
  ar >> invert_;
  edgeFilter_ = 0;
  if (version > 0) ar >> edgeFilter_;
  int32_t storedLevel = 0;
  // The stored level must be read although it is not used, or option_ would take its value.
  ar >> contrast_ >> brightness_ >> storedLevel >> option_;
  // The resolution is chosen again in each session.
  photoCdLevel_ = 0;
  FreeBuffers();
  fullBufferWanted_ = 0;
  // The file may have changed since the save, so a successful probe replaces the size and kind
  // just read. If the file is gone, the sizes become -1 and no thumbnail is built.
  Probe();
  if (IsReadable()) BuildThumbnail();
}
