#pragma once
// Points where bundles of rays meet: a station is placed where the rays of
// its photo's marks meet, a point is triangulated where the rays of its marks
// in several photos meet. Both start from the pair of rays nearest to
// perpendicular and refine by least squares over all rays; a point held to a
// plane may take the mean of the places where its rays pierce the plane.

#include <cstdint>
#include <memory>

#include "geometry/objective.h"
#include "geometry/shape3d.h"
#include "geometry/vector3d.h"
#include "platform/linked_list.h"

class vPlane;

// The sum of the squared distances of one point (three parameters) from a
// list of rays that it does not own. It has no gradient, so it is minimised
// by Powell's method.
class vRayPointObjective : public vObjective {
 public:
  explicit vRayPointObjective(const vLinkedList<vLine3d>& rays);
  ~vRayPointObjective() override = default;

  double Evaluate(const double* x) override;

 private:
  const vLinkedList<vLine3d>& rays_;
};

// The first ray of the list whose origin lies closer than tolerance to the
// item's origin, or null; keeps callers from adding the same ray twice.
vLine3d* FindPointNear(const vLinkedList<vLine3d>& list, const vLine3d& item, double tolerance);

// Where the rays meet: the midpoint of the closest approach of the first ray
// and the ray most nearly perpendicular to it, refined over all rays when
// there are more than two. Null with fewer than two rays, when even the best
// pair has |cos| of at least limit, or, with forwardOnly set, when the pair
// meets behind the origin of either ray.
std::unique_ptr<v3DPoint> BestPerpendicularLine(const vLinkedList<vLine3d>& rays, double limit,
                                                int16_t forwardOnly);

// The mean of the points where the rays cross the plane ahead of their
// origins, or null when none does.
std::unique_ptr<v3DPoint> MeanPlaneIntersection(const vLinkedList<vLine3d>& rays, const vPlane& plane);
