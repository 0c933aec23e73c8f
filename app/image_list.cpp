/*
 * Gathers a project's images of one kind as pointers the list does not own, and derives a row's
 * height from the picture's shape.
 */
#include "app/image_list.h"

#include <algorithm>
#include <cmath>

#include "model/photo.h"
#include "model/project.h"
#include "model/project_image.h"
#include "model/texture.h"

namespace {

constexpr int kItemTextHeight = 19;
constexpr double kThumbnailHeight = 100.0;

}  // namespace

std::vector<vProjectImage*> ImageListEntries(const vProject& project, int kind) {
  std::vector<vProjectImage*> entries;
  switch (kind) {
    case kImageListAll:
      for (vProjectImage* image : project.images) entries.push_back(image);
      break;
    case kImageListPhotos:
      for (vPhoto* photo : project.photos) entries.push_back(photo);
      break;
    case kImageListTextures:
      for (vTexture* texture : project.textures) entries.push_back(texture);
      break;
    default:
      break;
  }
  return entries;
}

int ImageListItemHeight(double aspectRatio, int defaultHeight) {
  // The negated comparison also catches NaN, which compares false with everything.
  if (!(aspectRatio > 0.0) || !std::isfinite(aspectRatio)) return defaultHeight;
  // Ratio 2 gives 100 / 2 + 19 = 69; ratio 0.75 would give 133, so it is capped at 100, making
  // 119.
  return kItemTextHeight + static_cast<int>(std::min(kThumbnailHeight, kThumbnailHeight / aspectRatio));
}
