/*
 * Works out where a picture lands on a printed page and how window pixels map onto it.
 * PrintedWindowArea finds the part of the window to print, FitOnPage places a picture of a given
 * size on the page, and TransformOnPage turns two such rectangles into scales and offsets. These
 * three keep no state and answer empty sizes with an empty rectangle or the default transform.
 * RunPrintJob stands apart and passes a finished job on.
 */
#include "app/print_layout.h"

#include <algorithm>
#include <cmath>

#include "app/image_view_geometry.h"
#include "resources/text_format.h"

namespace {

constexpr double kMmPerInch = 25.4;

int32_t Width(const vIntRect& r) { return r.right - r.left; }
int32_t Height(const vIntRect& r) { return r.bottom - r.top; }

}  // namespace

vIntRect FitOnPage(int32_t pictureWidth, int32_t pictureHeight, const vPrintPage& page, bool keepAspect) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || page.width <= 0 || page.height <= 0) return {};
  // On a small page the margin gives way, so that half the page is left.
  const double wanted = kPrintMarginMm / kMmPerInch * page.dotsPerInch;
  // At 100 dots an inch 10 mm is 39.37 dots, so the margin is 39. A 40 x 40 page at 600 dots wants
  // 236 and gets a quarter of its side, 10.
  const auto margin = static_cast<int32_t>(
      std::lround(std::min({wanted, page.width / 4.0, page.height / 4.0})));
  const vIntRect area{margin, margin, page.width - margin, page.height - margin};
  if (!keepAspect) return area;
  const double scale = std::min(static_cast<double>(Width(area)) / pictureWidth,
                                static_cast<double>(Height(area)) / pictureHeight);
  const auto width = static_cast<int32_t>(std::lround(pictureWidth * scale));
  const auto height = static_cast<int32_t>(std::lround(pictureHeight * scale));
  // A 100 x 400 picture in an area 722 x 972 has scale 2.43 and width 243, so left is 39 + 239 =
  // 278.
  const int32_t left = area.left + (Width(area) - width) / 2;
  return {left, area.top, left + width, area.top + height};
}

vIntRect PrintedWindowArea(const vImageViewGeometry& geometry) {
  if (!geometry.Picture()) return {};
  const vIntRect picture = geometry.ImageToWindowRect(v2DRect{0.0, 0.0, 1.0, 1.0});
  const vIntRect area{std::max(picture.left, 0), std::max(picture.top, 0),
                      std::min(picture.right, geometry.ClientWidth()),
                      std::min(picture.bottom, geometry.ClientHeight())};
  // A picture wholly outside the window leaves the edges crossed, such as left 450 and right 400.
  if (area.right <= area.left || area.bottom <= area.top) return {};
  return area;
}

vPrintTransform TransformOnPage(const vIntRect& windowArea, const vIntRect& pageRect) {
  vPrintTransform transform;
  if (Width(windowArea) <= 0 || Height(windowArea) <= 0) return transform;
  transform.scaleX = static_cast<double>(Width(pageRect)) / Width(windowArea);
  transform.scaleY = static_cast<double>(Height(pageRect)) / Height(windowArea);
  // Chosen so that the window area's left and top edges land exactly on those of the page
  // rectangle.
  transform.offsetX = pageRect.left - transform.scaleX * windowArea.left;
  transform.offsetY = pageRect.top - transform.scaleY * windowArea.top;
  return transform;
}

vPrintResult RunPrintJob(const vPrintJob& job, bool preview) {
  const vPrintResult result = preview ? Person().PrintPreview(job) : Person().Print(job);
  if (result == vPrintResult::kFailed) ShowMessage(FormatTextId(kUnablePrintText, {job.documentName}));
  return result;
}
