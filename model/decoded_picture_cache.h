#pragma once
// The full pictures of the photos the person left most recently, kept so
// that stepping back to one shows it at once. Bounded by memory: the oldest
// go first. A picture is either here or held by its photo, never both.

#include <cstdint>
#include <list>
#include <memory>

class vImageBuffer;
class vPhotoImage;

class vDecodedPictureCache {
 public:
  static vDecodedPictureCache& Instance();

  // The most bytes of pixels kept; 0 (the default) keeps none.
  void SetLimit(int64_t bytes);
  int64_t Limit() const { return limit_; }

  // Keeps `buffer` of `owner` (replacing any it had), then drops the oldest
  // until the rest fits the limit.
  void Put(const vPhotoImage* owner, std::unique_ptr<vImageBuffer> buffer);
  // Hands back the owner's picture and forgets it; null when there is none.
  std::unique_ptr<vImageBuffer> Take(const vPhotoImage* owner);
  // Drops the owner's picture (its file or display settings changed, or it
  // is going).
  void Forget(const vPhotoImage* owner);
  void Clear();

  bool Holds(const vPhotoImage* owner) const;
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  int64_t Bytes() const { return bytes_; }

  static int64_t BytesOf(const vImageBuffer& buffer);

 private:
  struct Entry {
    const vPhotoImage* owner;
    std::unique_ptr<vImageBuffer> buffer;
    int64_t bytes;
  };
  void Trim();

  std::list<Entry> entries_;  // newest first
  int64_t bytes_ = 0;
  int64_t limit_ = 0;
};
