/*
 * Drops the fraction of a double, so -2.7 gives -2, and holds the result within int32_t.
 */
#include "geometry/int_rect.h"

#include <cmath>
#include <limits>

int32_t TruncateToInt32(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  if (value <= kLow) return std::numeric_limits<int32_t>::min();
  if (value >= kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}
