/*
 * Holds decoded pictures in a newest-first list with a running byte total. Put and Take move
 * ownership in and out, and Trim drops entries from the old end whenever the total exceeds the
 * limit.
 */
#include "model/decoded_picture_cache.h"

#include <utility>

#include "model/image_buffer.h"

vDecodedPictureCache& vDecodedPictureCache::Instance() {
  // Never destroyed: photos may go after static objects at exit.
  static auto* cache = new vDecodedPictureCache;
  return *cache;
}

void vDecodedPictureCache::SetLimit(int64_t bytes) {
  limit_ = bytes < 0 ? 0 : bytes;
  Trim();
}

int64_t vDecodedPictureCache::BytesOf(const vImageBuffer& buffer) {
  if (!buffer.HasImage()) return 0;
  const QImage& pixels = buffer.Picture().Pixels();
  return static_cast<int64_t>(pixels.sizeInBytes());
}

void vDecodedPictureCache::Put(const vPhotoImage* owner, std::unique_ptr<vImageBuffer> buffer) {
  // The old entry goes first, even when the new buffer turns out to be null or without an image.
  Forget(owner);
  if (!buffer || !buffer->HasImage()) return;
  const int64_t bytes = BytesOf(*buffer);
  entries_.push_front(Entry{owner, std::move(buffer), bytes});
  bytes_ += bytes;
  Trim();
}

std::unique_ptr<vImageBuffer> vDecodedPictureCache::Take(const vPhotoImage* owner) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->owner != owner) continue;
    std::unique_ptr<vImageBuffer> buffer = std::move(it->buffer);
    // Subtracts the size noted by Put, so the total stays exact.
    bytes_ -= it->bytes;
    entries_.erase(it);
    return buffer;
  }
  return nullptr;
}

void vDecodedPictureCache::Forget(const vPhotoImage* owner) { Take(owner); }

void vDecodedPictureCache::Clear() {
  entries_.clear();
  bytes_ = 0;
}

bool vDecodedPictureCache::Holds(const vPhotoImage* owner) const {
  for (const Entry& entry : entries_) {
    if (entry.owner == owner) return true;
  }
  return false;
}

void vDecodedPictureCache::Trim() {
  // The newest entry is not spared: with a limit of 100, a picture of 150 bytes is dropped as soon
  // as it is put in.
  while (!entries_.empty() && bytes_ > limit_) {
    bytes_ -= entries_.back().bytes;
    entries_.pop_back();
  }
}
