#pragma once
// Photos decoded off the window thread: while one of these lives, thumbnails
// and full pictures are decoded on worker threads and delivered to the
// window thread by a queued call, views repaint as each arrives, recently
// left photos stay decoded within a memory bound, and thumbnails are kept
// on disk in the person's cache folder.

#include <cstdint>
#include <string>

class vBackgroundPictures {
 public:
  // Pixels the recently left photos may keep: five of 24 megapixels.
  static constexpr int64_t kCacheBytes = int64_t{512} << 20;

  // An empty folder means the thumbnails folder in the person's cache folder.
  explicit vBackgroundPictures(const std::string& thumbnailFolder = {}, int64_t cacheBytes = kCacheBytes);
  ~vBackgroundPictures();
  vBackgroundPictures(const vBackgroundPictures&) = delete;
  vBackgroundPictures& operator=(const vBackgroundPictures&) = delete;

  static std::string DefaultThumbnailFolder();
};
