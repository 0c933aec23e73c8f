/*
 * Tries four places for a floating bar in order of preference and takes the first that passes both
 * rectangle tests below. If all fail, the third place is moved onto the screen, and keepClear no
 * longer counts.
 */
#include "app/floating_bar_place.h"

#include <algorithm>

namespace {

// The gap between the bar and what it stands beside.
constexpr int kGap = 8;

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const vIntRect& a, const vIntRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Edges may coincide, so a bar flush with the screen's edge still fits.
bool Inside(const vIntRect& inner, const vIntRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

vIntPoint FloatingBarPlace(const vBarSurroundings& around, int width, int height) {
  const vIntRect& view = around.photoView;
  const vIntPoint candidates[] = {
      {around.window.right + kGap, view.top},
      {around.window.left - kGap - width, view.top},
      {view.left + kGap, view.top + kGap},
      {view.right - kGap - width, view.top + kGap},
  };
  for (const vIntPoint& at : candidates) {
    const vIntRect bar{at.x, at.y, at.x + width, at.y + height};
    if (!Inside(bar, around.screen)) continue;
    if (std::none_of(around.keepClear.begin(), around.keepClear.end(),
                     [&bar](const vIntRect& clear) { return Overlap(bar, clear); })) {
      return at;
    }
  }
  // std::max keeps the upper bound from falling below the lower, which std::clamp requires. A bar
  // 340 high on a screen from 0 to 300 gives max(0, -40) = 0, so its top left corner stays
  // visible.
  const vIntRect& screen = around.screen;
  return {std::clamp(candidates[2].x, screen.left, std::max(screen.left, screen.right - width)),
          std::clamp(candidates[2].y, screen.top, std::max(screen.top, screen.bottom - height))};
}
