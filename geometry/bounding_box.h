#pragma once
// An axis-aligned box that collects the extent of shapes, scene nodes and the
// whole project.

#include "geometry/vector3d.h"

class vBoundingBox {
 public:
  // An empty box.
  vBoundingBox();
  vBoundingBox(const vBoundingBox&) = default;
  vBoundingBox& operator=(const vBoundingBox&) = default;

  // Called after every change of the corners; nothing here.
  virtual void Changed() {}

  void Reset();
  void Include(const v3DPoint& point);
  // Includes the other box's two corners as points, so an empty other box
  // widens this one to its ±10 000 000 corners.
  void IncludeBox(const vBoundingBox& box);
  vBoundingBox Union(const vBoundingBox& box) const;

  // Judged on x alone.
  bool IsEmpty() const;
  // The sum of the three side lengths, 0 for an empty box.
  double Extent() const;
  // The middle of the corners; (0, 0, 0) for an empty box.
  v3DPoint Center() const;

  v3DPoint min;
  v3DPoint max;
};
