// Decoding a photo's pictures in the background: the thumbnail after the
// photo is inserted or read, the full picture when a view needs it (with a
// reduced one first when the view needs much less than the whole), and the
// memory cache of recently left photos.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "model/decoded_picture_cache.h"
#include "model/photo_image.h"
#include "platform/background_work.h"

namespace {

std::function<void(vPhotoImage&)>& LoadedHook() {
  static std::function<void(vPhotoImage&)> hook;
  return hook;
}

// The photo in view comes before thumbnails that are filling in: its
// thumbnail when it has none yet (so that the view shows it from its first
// paint), then its reduced picture, then its full one.
constexpr int kFirstThumbnailPriority = 3;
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

// The thumbnail of the photo about to be shown, decoded by an urgent worker
// from when the full picture is asked for; the view's first paint takes it,
// waiting for the rest of its decode when it has begun, decoding it itself
// when it has not (the workers busy with other photos).
struct vFirstThumbnail {
  enum class State { kQueued, kRunning, kDone, kTaken };
  std::mutex mutex;
  std::condition_variable done;
  State state = State::kQueued;
  vLoadResult result;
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
  std::shared_ptr<vFirstThumbnail> firstThumbnail;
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
  loads_->firstThumbnail.reset();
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

void vPhotoImage::StartFirstThumbnail() {
  vLoads& loads = Loads();
  if (thumbnail_ || loads.firstThumbnail || width_ <= 0 || height_ <= 0) return;
  auto first = std::make_shared<vFirstThumbnail>();
  loads.firstThumbnail = first;
  const vDecodeRequest request = vImageBuffer::ThumbnailRequest(*this, FitSize(kThumbnailBox, kThumbnailBox));
  const std::shared_ptr<vLoads> shared = loads_;
  const int32_t generation = loads.generation;
  background_work::Run(
      [first, request] {
        {
          std::lock_guard<std::mutex> lock(first->mutex);
          if (first->state != vFirstThumbnail::State::kQueued) return;
          first->state = vFirstThumbnail::State::kRunning;
        }
        vLoadResult result;
        result.code = vImageBuffer::DecodeInto(request, result.picture);
        std::lock_guard<std::mutex> lock(first->mutex);
        first->result = std::move(result);
        first->state = vFirstThumbnail::State::kDone;
        first->done.notify_all();
      },
      [shared, generation, first, request] {
        vPhotoImage* owner = shared->owner;
        if (!owner || shared->generation != generation || shared->firstThumbnail != first) return;
        shared->firstThumbnail.reset();
        std::unique_lock<std::mutex> lock(first->mutex);
        if (first->state != vFirstThumbnail::State::kDone) return;
        first->state = vFirstThumbnail::State::kTaken;
        if (owner->thumbnail_ || first->result.code < 0) return;
        owner->thumbnail_ =
            std::make_unique<vImageBuffer>(*owner, std::move(first->result.picture), request.photoCdLevel);
        lock.unlock();
        if (!owner->thumbnail_->HasImage()) owner->thumbnail_.reset();
        if (LoadedHook()) LoadedHook()(*owner);
      },
      kFirstThumbnailPriority);
}

void vPhotoImage::TakeThumbnailNow() {
  if (thumbnail_ || !IsReadable() || width_ <= 0 || height_ <= 0 || Loads().thumbnailTriedNow) return;
  Loads().thumbnailTriedNow = true;
  const vDecodeRequest request = vImageBuffer::ThumbnailRequest(*this, FitSize(kThumbnailBox, kThumbnailBox));
  vLoadResult result;
  bool decoded = false;
  if (const std::shared_ptr<vFirstThumbnail> first = Loads().firstThumbnail) {
    std::unique_lock<std::mutex> lock(first->mutex);
    if (first->state == vFirstThumbnail::State::kQueued) {
      // No worker has come to it: this thread is quicker.
      first->state = vFirstThumbnail::State::kTaken;
    } else {
      first->done.wait(lock, [&first] { return first->state != vFirstThumbnail::State::kRunning; });
      if (first->state == vFirstThumbnail::State::kDone) {
        result = std::move(first->result);
        decoded = true;
      }
      first->state = vFirstThumbnail::State::kTaken;
    }
  }
  if (!decoded) result.code = vImageBuffer::DecodeInto(request, result.picture);
  // The full picture's decode tells a failure.
  if (result.code < 0) return;
  thumbnail_ = std::make_unique<vImageBuffer>(*this, std::move(result.picture), request.photoCdLevel);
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
  StartFirstThumbnail();
  if (!reduced_ && kind_ < 2 && wantedWidth_ > 0 && wantedWidth_ <= width_ * kReducedShare) StartLoad(true);
  StartLoad(false);
  return false;
}
