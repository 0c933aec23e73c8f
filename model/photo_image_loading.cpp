// Decoding a photo's pictures in the background: the thumbnail after the
// photo is inserted or read, the full picture when a view needs it (with a
// reduced one first when the view needs much less than the whole), and the
// memory cache of recently left photos.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "model/decoded_picture_cache.h"
#include "model/photo_image.h"
#include "platform/background_work.h"

namespace {

std::function<void(vPhotoImage&)>& LoadedHook() {
  static std::function<void(vPhotoImage&)> hook;
  return hook;
}

// The photo in view comes before thumbnails that are filling in, and its
// reduced picture before its full one.
constexpr int kReducedPriority = 2;
constexpr int kFullPriority = 1;

// A reduced picture is worth decoding first while the view needs at most
// this part of the full width: the decoder then reads at a half or less.
constexpr double kReducedShare = 0.5;

struct vLoadResult {
  vPicture picture;
  int32_t code = picture_code::kOk;
  bool skipped = false;
};

}  // namespace

struct vPhotoImage::vLoads {
  // The photo, on the window thread only; null once it is gone.
  vPhotoImage* owner = nullptr;
  // Raised whenever results in flight no longer fit the photo.
  std::atomic<int32_t> generation{0};
  // Whether the full picture is still wanted; workers skip it when not.
  std::atomic<bool> wanted{false};
  bool thumbnail = false;
  bool reduced = false;
  bool full = false;
  // The thumbnail was decoded on the window thread once: a file that fails
  // it is not tried again at each paint.
  bool thumbnailTriedNow = false;
};

vPhotoImage::vLoads& vPhotoImage::Loads() {
  if (!loads_) {
    loads_ = std::make_shared<vLoads>();
    loads_->owner = this;
  }
  return *loads_;
}

void vPhotoImage::SetLoadedHook(std::function<void(vPhotoImage&)> hook) { LoadedHook() = std::move(hook); }

bool vPhotoImage::Loading() const { return loads_ && (loads_->thumbnail || loads_->reduced || loads_->full); }

bool vPhotoImage::FullBufferComing() const { return full_ || (loads_ && loads_->wanted && loads_->full); }

bool vPhotoImage::ThumbnailLoading() const { return loads_ && loads_->thumbnail; }

void vPhotoImage::DropLoads() {
  vDecodedPictureCache::Instance().Forget(this);
  if (!loads_) return;
  ++loads_->generation;
  loads_->thumbnail = loads_->reduced = loads_->full = false;
  loads_->thumbnailTriedNow = false;
}

void vPhotoImage::OrphanLoads() {
  DropLoads();
  if (!loads_) return;
  loads_->owner = nullptr;
  loads_->wanted = false;
}

void vPhotoImage::StopWantingFull() {
  if (loads_) loads_->wanted = false;
}

void vPhotoImage::StartThumbnailLoad() {
  if (width_ <= 0 || height_ <= 0) return;
  vLoads& loads = Loads();
  if (loads.thumbnail) return;
  loads.thumbnail = true;
  const vDecodeRequest request = vImageBuffer::ThumbnailRequest(*this, FitSize(kThumbnailBox, kThumbnailBox));
  const std::shared_ptr<vLoads> shared = loads_;
  const int32_t generation = loads.generation;
  auto result = std::make_shared<vLoadResult>();
  background_work::Run(
      [shared, generation, request, result] {
        if (shared->generation != generation) {
          result->skipped = true;
          return;
        }
        result->code = vImageBuffer::DecodeInto(request, result->picture);
      },
      [shared, generation, request, result] {
        vPhotoImage* owner = shared->owner;
        if (!owner || shared->generation != generation || result->skipped) return;
        shared->thumbnail = false;
        if (result->code < 0) {
          owner->status_ = vImageBuffer::DecodeStatus(result->code);
        } else {
          owner->thumbnail_ =
              std::make_unique<vImageBuffer>(*owner, std::move(result->picture), request.photoCdLevel);
          if (!owner->thumbnail_->HasImage()) owner->thumbnail_.reset();
        }
        if (LoadedHook()) LoadedHook()(*owner);
      });
}

void vPhotoImage::DecodeThumbnailNow() {
  if (!IsReadable() || width_ <= 0 || height_ <= 0 || Loads().thumbnailTriedNow) return;
  Loads().thumbnailTriedNow = true;
  const vDecodeRequest request = vImageBuffer::ThumbnailRequest(*this, FitSize(kThumbnailBox, kThumbnailBox));
  vPicture picture;
  const int32_t code = vImageBuffer::DecodeInto(request, picture);
  if (code < 0) {
    // The full picture's decode tells the same failure.
    return;
  }
  thumbnail_ = std::make_unique<vImageBuffer>(*this, std::move(picture), request.photoCdLevel);
  if (!thumbnail_->HasImage()) thumbnail_.reset();
}

void vPhotoImage::StartLoad(bool reduced) {
  vLoads& loads = Loads();
  bool& pending = reduced ? loads.reduced : loads.full;
  if (pending) return;
  pending = true;
  vDecodeRequest request = vImageBuffer::FullRequest(*this);
  if (reduced) {
    const int32_t w = std::clamp(wantedWidth_, 1, width_);
    const int32_t h = std::max(1, static_cast<int32_t>(std::lround(static_cast<double>(w) * height_ / width_)));
    request.size = {w, h};
    if (rotation_ % 2 != 0) std::swap(request.size.width, request.size.height);
  }
  const std::shared_ptr<vLoads> shared = loads_;
  // A photo stepped away from stops its decode, so that the next one's
  // starts at once.
  request.wanted = std::shared_ptr<const std::atomic<bool>>(shared, &shared->wanted);
  const int32_t generation = loads.generation;
  auto result = std::make_shared<vLoadResult>();
  background_work::Run(
      [shared, generation, request, result] {
        if (shared->generation != generation || !shared->wanted) {
          result->skipped = true;
          return;
        }
        result->code = vImageBuffer::DecodeInto(request, result->picture);
        if (result->code == picture_code::kAbandoned) result->skipped = true;
      },
      [shared, generation, request, result, reduced] {
        vPhotoImage* owner = shared->owner;
        if (!owner || shared->generation != generation) return;
        (reduced ? shared->reduced : shared->full) = false;
        if (result->skipped) {
          // Shown again after the worker skipped or stopped it: the
          // request made meanwhile found this decode pending and started
          // none.
          if (!reduced && shared->wanted && background_work::Enabled()) owner->StartLoad(false);
          return;
        }
        if (result->code < 0) {
          // A reduced picture that fails leaves the full one to tell.
          if (reduced) return;
          owner->status_ = vImageBuffer::DecodeStatus(result->code);
          owner->fullBufferWanted_ = 0;
        } else {
          auto buffer = std::make_unique<vImageBuffer>(*owner, std::move(result->picture), request.photoCdLevel);
          // A full picture decoded meanwhile on demand wins: one copy only.
          if (owner->full_ || vDecodedPictureCache::Instance().Holds(owner)) return;
          if (reduced) {
            if (!shared->wanted) return;
            owner->reduced_ = std::move(buffer);
          } else if (!shared->wanted) {
            // Left before it was ready: kept for a step back.
            vDecodedPictureCache::Instance().Put(owner, std::move(buffer));
            return;
          } else {
            owner->full_ = std::move(buffer);
            owner->reduced_.reset();
            owner->fullBufferWanted_ = 0;
          }
        }
        if (LoadedHook()) LoadedHook()(*owner);
      },
      reduced ? kReducedPriority : kFullPriority);
}

bool vPhotoImage::RequestFullBuffer() {
  if (!full_) full_ = vDecodedPictureCache::Instance().Take(this);
  if (full_) {
    reduced_.reset();
    fullBufferWanted_ = 0;
    if (loads_) loads_->wanted = true;
    return true;
  }
  if (!background_work::Enabled()) {
    EnsureBuffer();
    return full_ != nullptr;
  }
  if (!IsReadable()) return false;
  Loads().wanted = true;
  if (!reduced_ && kind_ < 2 && wantedWidth_ > 0 && wantedWidth_ <= width_ * kReducedShare) StartLoad(true);
  StartLoad(false);
  return false;
}
