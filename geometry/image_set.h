#pragma once
// A fixed set of photo indices 0 to 511, kept by points and marks to note the
// photos they are seen in. It lives in memory only.

#include <cstdint>

class vImageSet {
 public:
  static constexpr int kSize = 512;

  vImageSet() = default;

  // Sets the index when flag is non-zero, clears it otherwise. Indices come
  // from photo ids read from files: one outside 0..511 is ignored.
  void Set(int index, int16_t flag);
  // Whether the index is in the set; false outside 0..511.
  bool Has(int index) const;
  // Non-zero when any index is set.
  uint16_t Any() const;
  // The indices in both sets.
  vImageSet And(const vImageSet& other) const;

 private:
  // Only the low 16 bits of each word carry flags: index i is bit i mod 16 of
  // word i div 16.
  uint32_t words_[32] = {};
};
