/*
 * Keeps set membership as bits, 16 to a word, so intersection and the empty test work on whole
 * words.
 */
#include "geometry/image_set.h"

namespace {

constexpr int kBitsPerWord = 16;

bool InRange(int index) { return index >= 0 && index < vImageSet::kSize; }

}  // namespace

void vImageSet::Set(int index, int16_t flag) {
  // Checked before any indexing, since a negative index would give a negative shift.
  if (!InRange(index)) return;
  // Index 300 is bit 12 of word 18.
  const uint32_t bit = 1u << (index % kBitsPerWord);
  uint32_t& word = words_[index / kBitsPerWord];
  if (flag != 0) {
    word |= bit;
  } else {
    word &= ~bit;
  }
}

bool vImageSet::Has(int index) const {
  if (!InRange(index)) return false;
  return (words_[index / kBitsPerWord] >> (index % kBitsPerWord) & 1u) != 0;
}

uint16_t vImageSet::Any() const {
  uint32_t any = 0;
  for (uint32_t word : words_) any |= word;
  return static_cast<uint16_t>(any & 0xFFFFu);
}

vImageSet vImageSet::And(const vImageSet& other) const {
  vImageSet result;
  for (int k = 0; k < 32; ++k) result.words_[k] = words_[k] & other.words_[k];
  return result;
}
