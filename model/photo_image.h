#pragma once
// The picture part of every photo and texture: the picture file, what a probe
// learnt about it, the display settings (quarter turns, invert, contrast and
// brightness, edge filter, PhotoCD resolution) and up to two decoded buffers,
// the full picture (decoded on demand) and a thumbnail of at most 200 x 200
// pixels that serves drawing whenever it is fine enough.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geometry/color.h"
#include "geometry/int_rect.h"
#include "geometry/rect2d.h"
#include "model/image_buffer.h"

class vArchive;
class vPictureCanvas;
class v2DPoint;

// Picture statuses; the write operations return them too.
namespace picture_status {
inline constexpr int32_t kNotProbed = 0;
inline constexpr int32_t kReadable = 1;     // for writing: written
inline constexpr int32_t kNoMemory = -1;
inline constexpr int32_t kCannotOpen = -2;  // the file is missing or could not be opened
inline constexpr int32_t kNotPicture = -3;  // not a readable picture (or resolution)
inline constexpr int32_t kDiskFull = -4;
inline constexpr int32_t kRefused = -5;     // the decoder refused the file
inline constexpr int32_t kTooLarge = -6;    // a picture of more than 100 megapixels
}  // namespace picture_status

// Picture kinds.
namespace picture_kind {
inline constexpr int16_t kNotProbed = 0;
inline constexpr int16_t kOrdinary = 1;
inline constexpr int16_t kPhotoCd = 5;
}  // namespace picture_kind

class vPhotoImage {
 public:
  // The largest thumbnail, either way.
  static constexpr int32_t kThumbnailBox = 200;

  // An empty picture: no path, not probed.
  vPhotoImage();
  // The picture in the file `path`, probed at once; a readable one gets its
  // thumbnail.
  explicit vPhotoImage(const std::string& path);
  // A texture picture named `name`: `region` (fractions) of the source's full
  // picture, scaled to `size`.
  vPhotoImage(const vPhotoImage& source, const v2DRect& region, vPictureSize size, const std::string& name);
  // A copy of the file, size and display settings, with a thumbnail of its own.
  vPhotoImage(const vPhotoImage& other);
  vPhotoImage& operator=(const vPhotoImage&) = delete;
  virtual ~vPhotoImage();

  // Takes the other's file, kind, size and display settings; drops the
  // buffers; keeps the status.
  void Assign(const vPhotoImage& other);

  virtual void FreeBuffer();
  // Draws the `view` part of the picture (fractions, may reach beyond it)
  // into `destination`; what lies beyond the picture is filled light grey.
  virtual void Draw(vPictureCanvas& canvas, const vIntRect& destination, const v2DRect& view);
  // Draws the whole picture into `destination`.
  virtual void DrawSmall(vPictureCanvas& canvas, const vIntRect& destination);
  virtual v2DRect Bounds() const;
  virtual void Serialize(vArchive& ar);
  virtual void RotateQuarter();
  // Returns the status after probing the new file.
  virtual int32_t SetPath(const std::string& path);
  virtual void SetResolution(int32_t level);
  // Turns the picture to `target` quarter turns (0 to 3).
  virtual void Rotate(int32_t target);

  void Probe();
  bool IsReadable() const { return status_ == picture_status::kReadable; }
  bool IsPhotoCD() const { return kind_ > 3; }
  // Width over height, probing first when the size is not known.
  double AspectRatio();

  // Decodes the full picture when there is none; returns the status.
  int32_t EnsureBuffer();
  // Asks for the full picture without waiting for it: true when it is there
  // now (still held, or kept from a recent visit). Otherwise, with background
  // work on, a worker decodes it, and first, when the view needs much less
  // than the whole, a reduced picture of the size the view last asked for;
  // each is taken when delivered, and the loaded hook told. Without
  // background work it decodes at once, as EnsureBuffer.
  bool RequestFullBuffer();
  // Called on the window thread whenever a picture decoded in the background
  // has been taken (thumbnail, reduced or full), so that views redraw.
  static void SetLoadedHook(std::function<void(vPhotoImage&)> hook);
  // Decodes everything again, from a new probe.
  void RebuildThumbnail();

  // The largest size of the picture's shape inside the box.
  vPictureSize FitSize(int32_t boxWidth, int32_t boxHeight) const;
  // The same for the shape of the `view` part of the picture.
  vPictureSize FitRectSize(vPictureSize box, const v2DRect& view) const;

  void ToggleInvert();
  void SetContrastBrightness(int32_t contrast, int32_t brightness);
  void SetEdgeFilter(bool on);
  void CopyDisplaySettings(const vPhotoImage& other);

  // The buffer that draws `view` into `destination`: the thumbnail when it
  // is fine enough, else the full picture; without one the full picture is
  // asked for (FullBufferWanted) and the reduced picture or the thumbnail
  // serves meanwhile. With background work on, a view that would otherwise
  // show nothing of the photo takes its thumbnail at once (TakeThumbnailNow).
  vImageBuffer* ChooseBuffer(const vIntRect& destination, const v2DRect& view);
  // Shapes the view (fractions) to the window at the given zoom around its
  // centre, with its edges on whole picture pixels.
  void FitViewRect(v2DRect& view, double zoom, const vIntRect& window);
  // The colour under a picture position, from the finest buffer there is.
  vColor PixelColor(const v2DPoint& at) const;
  // A photo image keeps no cropped buffer: always false.
  bool GetCropRect(v2DRect& rect) const;

  // Write the full picture; 1 on success, else a negative status.
  int32_t SaveBitmap(const std::string& path);
  int32_t SaveJpeg(const std::string& path);
  // The bytes those would write, for a caller that writes the files itself.
  int32_t EncodeBitmap(std::string& bytes);
  int32_t EncodeJpeg(std::string& bytes);

  const std::string& Path() const { return path_; }
  int32_t Status() const { return status_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Depth() const { return depth_; }
  int32_t Rotation() const { return rotation_; }
  bool IsInverted() const { return invert_ != 0; }
  bool HasEdgeFilter() const { return edgeFilter_ != 0; }
  int32_t Contrast() const { return contrast_; }
  int32_t Brightness() const { return brightness_; }
  int32_t PhotoCdLevel() const { return photoCdLevel_; }
  int32_t Option() const { return option_; }
  int16_t Kind() const { return kind_; }
  bool FullBufferWanted() const { return fullBufferWanted_ != 0; }
  vImageBuffer* FullBuffer() const { return full_.get(); }
  vImageBuffer* Thumbnail() const { return thumbnail_.get(); }
  // The reduced picture that serves while the full one is decoded.
  vImageBuffer* ReducedBuffer() const { return reduced_.get(); }
  // Whether a decode of this picture runs in the background.
  bool Loading() const;
  // Whether the full picture is held, or asked for and on its way.
  bool FullBufferComing() const;
  bool ThumbnailLoading() const;

 protected:
  friend class vImageBuffer;  // a decode leaves its status here

  void BuildThumbnail();
  void FreeBuffers();

  // Work in flight and how its results find their way back.
  struct vLoads;
  vLoads& Loads();
  // Forgets what is decoding and what the memory cache keeps: the file or
  // the display settings changed.
  void DropLoads();
  // The photo is going: work in flight finds no photo to hand its pictures to.
  void OrphanLoads();
  // The photo was left: queued full decodes of it are skipped.
  void StopWantingFull();
  void StartThumbnailLoad();
  void StartLoad(bool reduced);
  // A photo asked for in full that has no thumbnail yet has it decoded
  // first, by an urgent worker.
  void StartFirstThumbnail();
  // For a view that has nothing else to show: the thumbnail that worker
  // decodes, waited for when it has begun, else decoded on this thread
  // (from the thumbnails kept on disk when they hold it). Tried once.
  void TakeThumbnailNow();

  std::string path_;
  int32_t status_ = picture_status::kNotProbed;
  std::unique_ptr<vImageBuffer> full_;
  int32_t width_ = -1;
  int32_t height_ = -1;
  std::unique_ptr<vImageBuffer> thumbnail_;
  int32_t depth_ = 24;
  int32_t rotation_ = 0;
  int32_t invert_ = 0;
  int32_t edgeFilter_ = 0;
  int32_t contrast_ = 0;
  int32_t brightness_ = 0;
  int32_t photoCdLevel_ = 0;
  int32_t option_ = 1;
  int16_t kind_ = picture_kind::kNotProbed;
  int32_t fullBufferWanted_ = 0;
  // Screen pixels across the whole picture's width that drawing last asked
  // the full picture for.
  int32_t wantedWidth_ = 0;
  std::unique_ptr<vImageBuffer> reduced_;
  std::shared_ptr<vLoads> loads_;
};
