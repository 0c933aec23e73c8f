#include "geometry/bounding_box.h"

#include <algorithm>

namespace {

// The corners of an empty box: far outside any model, and placed so that the
// first included point becomes both corners.
constexpr double kEmptyCorner = 10000000.0;

}  // namespace

vBoundingBox::vBoundingBox() { Reset(); }

void vBoundingBox::Reset() {
  min = v3DPoint(kEmptyCorner, kEmptyCorner, kEmptyCorner);
  max = v3DPoint(-kEmptyCorner, -kEmptyCorner, -kEmptyCorner);
  Changed();
}

void vBoundingBox::Include(const v3DPoint& point) {
  min = v3DPoint(std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z));
  max = v3DPoint(std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z));
  Changed();
}

void vBoundingBox::IncludeBox(const vBoundingBox& box) {
  // Copies first: the other box may be this one.
  const v3DPoint low = box.min;
  const v3DPoint high = box.max;
  Include(low);
  Include(high);
}

vBoundingBox vBoundingBox::Union(const vBoundingBox& box) const {
  vBoundingBox result;
  result.min = min;
  result.max = max;
  result.IncludeBox(box);
  return result;
}

bool vBoundingBox::IsEmpty() const { return min.x > max.x; }

double vBoundingBox::Extent() const {
  if (IsEmpty()) return 0.0;
  return (max.x - min.x) + (max.y - min.y) + (max.z - min.z);
}

v3DPoint vBoundingBox::Center() const {
  return {(min.x + max.x) * 0.5, (min.y + max.y) * 0.5, (min.z + max.z) * 0.5};
}
