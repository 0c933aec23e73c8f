/*
 * Checks membership bit by bit, including word boundaries, rejected indices and intersection.
 */
#include "geometry/image_set.h"

#include <gtest/gtest.h>

#include <climits>

namespace image_set_test {

namespace {

TEST(ImageSet, NewSetIsClear) {
  const vImageSet set;
  EXPECT_EQ(set.Any(), 0);
  for (int i = 0; i < vImageSet::kSize; ++i) EXPECT_FALSE(set.Has(i));
}

TEST(ImageSet, SetAndClearSingleIndices) {
  for (int index : {0, 15, 16, 17, 255, 496, 510, 511}) {
    SCOPED_TRACE(index);
    vImageSet set;
    set.Set(index, 1);
    EXPECT_NE(set.Any(), 0);
    // Scanning the whole set shows that no neighbouring or aliased index was touched.
    for (int other = 0; other < vImageSet::kSize; ++other) {
      EXPECT_EQ(set.Has(other), other == index) << other;
    }
    set.Set(index, 0);
    EXPECT_FALSE(set.Has(index));
    EXPECT_EQ(set.Any(), 0);
  }
}

TEST(ImageSet, AnyFlagValueSets) {
  vImageSet set;
  set.Set(3, -1);
  EXPECT_TRUE(set.Has(3));
  // The low byte of 256 is 0, so a flag narrowed to eight bits would clear the index.
  set.Set(3, 256);
  EXPECT_TRUE(set.Has(3));
}

TEST(ImageSet, IndicesOutsideTheSetAreIgnored) {
  // Photo ids come from project files; a damaged one must not reach memory
  // outside the set.
  for (int index : {-1, -16, 512, 513, 1 << 20, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    vImageSet set;
    set.Set(index, 1);
    EXPECT_EQ(set.Any(), 0);
    EXPECT_FALSE(set.Has(index));
  }
  vImageSet set;
  set.Set(5, 1);
  // 517 must not wrap round to 5 and clear it.
  set.Set(512 + 5, 0);
  EXPECT_TRUE(set.Has(5));
}

TEST(ImageSet, And) {
  vImageSet a, b;
  // 300 and 301 share a word but not a bit, as do 1 and 2, so the intersection must compare bits,
  // not occupied words.
  for (int i : {1, 17, 300, 511}) a.Set(i, 1);
  for (int i : {2, 17, 301, 511}) b.Set(i, 1);
  const vImageSet both = a.And(b);
  for (int i = 0; i < vImageSet::kSize; ++i) EXPECT_EQ(both.Has(i), i == 17 || i == 511) << i;
  vImageSet c;
  c.Set(2, 1);
  EXPECT_EQ(a.And(c).Any(), 0);
}

}  // namespace

}  // namespace image_set_test
