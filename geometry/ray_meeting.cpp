#include "geometry/ray_meeting.h"

#include <cmath>

#include "geometry/closest_approach.h"
#include "geometry/surface.h"

namespace {

// Fractional tolerance of the refinement; the closed-form pair meeting is
// already close, so the minimiser only polishes it.
constexpr double kRefineTolerance = 0.001;
// Any |cos| of two directions is below this, so the first other ray is
// always taken to begin with.
constexpr double kNoPairYet = 999.0;

}  // namespace

vRayPointObjective::vRayPointObjective(const vLinkedList<vLine3d>& rays) : vObjective(3), rays_(rays) {}

double vRayPointObjective::Evaluate(const double* x) {
  const v3DPoint point(x[0], x[1], x[2]);
  double sum = 0.0;
  for (const vLine3d* ray : rays_) sum += ray->DistanceSquaredTo(point);
  return sum;
}

vLine3d* FindPointNear(const vLinkedList<vLine3d>& list, const vLine3d& item, double tolerance) {
  for (vLine3d* entry : list) {
    if (entry->origin.DistanceTo(item.origin) < tolerance) return entry;
  }
  return nullptr;
}

std::unique_ptr<v3DPoint> BestPerpendicularLine(const vLinkedList<vLine3d>& rays, double limit,
                                                int16_t forwardOnly) {
  if (rays.Count() < 2) return nullptr;
  const vLine3d* base = rays.First();
  // Directions are compared as unit vectors whatever their stored length.
  const v3DUnitVector baseDirection = MakeUnitVector(base->direction);
  const vLine3d* best = nullptr;
  double bestCos = kNoPairYet;
  bool first = true;
  for (const vLine3d* ray : rays) {
    if (first) {
      first = false;
      continue;
    }
    const double c = std::fabs(v3DVector::Dot(baseDirection, MakeUnitVector(ray->direction)));
    if (c < bestCos) {
      bestCos = c;
      best = ray;
    }
  }
  if (!best || !(bestCos < limit)) return nullptr;

  auto point = std::make_unique<v3DPoint>();
  double onBase = 0.0, onBest = 0.0;
  // Below the limit the pair is not parallel, so the approach is defined.
  if (ClosestApproachOfLines(*base, *best, *point, onBase, onBest) == -1.0) return nullptr;
  if (forwardOnly && (onBase < 0.0 || onBest < 0.0)) return nullptr;

  if (rays.Count() > 2) {
    vRayPointObjective objective(rays);
    const double start[3] = {point->x, point->y, point->z};
    double result[3] = {point->x, point->y, point->z};
    {
      vMinimizer minimizer(objective, 3, start, kRefineTolerance);
      if (minimizer.CopyResult(result)) point->SetXYZ(result[0], result[1], result[2]);
    }
  }
  return point;
}

std::unique_ptr<v3DPoint> MeanPlaneIntersection(const vLinkedList<vLine3d>& rays, const vPlane& plane) {
  std::unique_ptr<v3DPoint> sum;
  int count = 0;
  for (const vLine3d* ray : rays) {
    double t = 0.0;
    const std::unique_ptr<v3DPoint> crossing = plane.IntersectLine(*ray, t);
    if (!crossing || t <= 0.0) continue;
    if (!sum) {
      sum = std::make_unique<v3DPoint>(*crossing);
    } else {
      sum->SetXYZ(sum->x + crossing->x, sum->y + crossing->y, sum->z + crossing->z);
    }
    ++count;
  }
  if (sum && count > 1) sum->SetXYZ(sum->x / count, sum->y / count, sum->z / count);
  return sum;
}
