#include "geometry/curve2d.h"

#include <cmath>
#include <vector>

#include "geometry/line2d.h"

namespace {

// Fixed parameter steps of the sampling operations, whatever the curve.
constexpr double kDistanceStep = 0.02;
constexpr double kCoarseStep = 0.1;
constexpr double kNoDistance = 999999.0;
constexpr double kNoCrossing = 99999.0;
// Tessellation points per unit of parameter, and the fewest steps of a walk.
constexpr double kStepsPerUnit = 8.0;
constexpr int kFewestSteps = 3;
// A ceiling on the points of one tessellation, so a wild parameter span
// cannot exhaust memory.
constexpr double kMostSteps = 100000.0;

v2DVector Unit(const v2DVector& v) {
  const double length = v.Length();
  return length != 0.0 ? v2DVector(v.x / length, v.y / length) : v;
}

// Distance of x from the line through a and b.
double ChordDistance(const v2DPoint& x, const v2DPoint& a, const v2DPoint& b) {
  return std::fabs(Cross(Unit(FromPoints(b, a)), FromPoints(x, a)));
}

double Sine(const v2DVector& u, const v2DVector& v) { return std::fabs(Cross(Unit(u), Unit(v))); }

// One simplification pass over the points; true when it dropped a point.
bool SimplifyPass(std::vector<std::unique_ptr<v2DHandlePoint>>& pts, double distanceTol, double sineTol) {
  bool removed = false;
  auto at = [&pts](std::size_t i) -> const v2DPoint& { return *pts[i]; };
  auto drop = [&pts, &removed](std::size_t i) {
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  };
  std::size_t s = 0;
  // Only the first window may drop its second point.
  if (s + 2 < pts.size()) {
    const double sine = s + 3 < pts.size() ? Sine(FromPoints(at(s + 2), at(s)), FromPoints(at(s + 3), at(s + 2))) : 0.0;
    if (ChordDistance(at(s + 1), at(s), at(s + 2)) < distanceTol && sine < sineTol) drop(s + 1);
  }
  for (;;) {
    if (s + 3 < pts.size()) {
      const v2DVector chord = FromPoints(at(s + 3), at(s + 1));
      const double before = Sine(FromPoints(at(s + 1), at(s)), chord);
      const double after = s + 4 < pts.size() ? Sine(chord, FromPoints(at(s + 4), at(s + 3))) : 0.0;
      if (ChordDistance(at(s + 2), at(s + 1), at(s + 3)) < distanceTol && before < sineTol && after < sineTol) {
        drop(s + 2);
      }
    }
    if (s + 5 < pts.size()) {
      ++s;
      continue;
    }
    break;
  }
  // The last window may drop its fourth point.
  if (s + 4 < pts.size()) {
    const double sine = Sine(FromPoints(at(s + 2), at(s + 1)), FromPoints(at(s + 4), at(s + 2)));
    if (ChordDistance(at(s + 3), at(s + 2), at(s + 4)) < distanceTol && sine < sineTol) drop(s + 3);
  }
  return removed;
}

}  // namespace

void vCurveIterator::Advance(double& current, double step) {
  if (!(step > 0.0)) {
    // A walk that cannot move forward lands on the end and stops there.
    if (clamped_) {
      stopped_ = true;
    } else {
      current = end_;
      clamped_ = 1;
    }
    return;
  }
  if (clamped_ || end_ - current >= step) {
    current += step;
  } else {
    current = end_;
    clamped_ = 1;
  }
}

bool vCurveIterator::RangeIsWalkable() const { return std::isfinite(start_) && std::isfinite(end_); }

v2DPoint* vCurveStepper::Next(double step, v2DPoint& point, double& t) {
  if (stopped_ || !RangeIsWalkable() || current_ > end_) return nullptr;
  curve_->PointAt(current_, point);
  t = current_;
  Advance(current_, step);
  return &point;
}

double vCurve2d::Curvature(double t) const {
  v2DVector d1;
  v2DVector d2;
  Derivatives(t, d1, d2);
  const double speed2 = d1.LengthSquared();
  if (speed2 == 0.0) return 0.0;
  return (d1.x * d2.y - d2.x * d1.y) / std::pow(speed2, 1.5);
}

double vCurve2d::SampledDistance(const v2DPoint& p) const {
  auto stepper = NewStepper(0.0, StartParameter(), EndParameter());
  double best = kNoDistance;
  v2DPoint sample;
  double t = 0.0;
  bool any = false;
  while (stepper->Next(kDistanceStep, sample, t)) {
    const double d = sample.DistanceTo(p);
    if (!any || d < best) best = d;
    any = true;
  }
  return best;
}

double vCurve2d::NearestParameter(const v2DPoint& p, double step) const {
  auto stepper = NewStepper(0.0, StartParameter(), EndParameter());
  double best = 0.0;
  double bestT = 0.0;
  bool any = false;
  v2DPoint sample;
  double t = 0.0;
  while (stepper->Next(step, sample, t)) {
    const double d = sample.DistanceTo(p);
    if (!any || d < best) {
      best = d;
      bestT = t;
    }
    any = true;
  }
  return bestT;
}

bool vCurve2d::InsideRect(const v2DRect& r) const {
  auto stepper = NewStepper(0.0, StartParameter(), EndParameter());
  v2DPoint sample;
  double t = 0.0;
  while (stepper->Next(kCoarseStep, sample, t)) {
    if (!r.Contains(sample)) return false;
  }
  return true;
}

int32_t vCurve2d::IntersectLine(const v2DLine& line, vLinkedList<v2DCurvePoint>& list, double tolerance, double lo,
                                double hi) const {
  double bestDistance = kNoCrossing;
  v2DCurvePoint best(v2DPoint(0.0, 0.0), 0.0);
  auto stepper = NewStepper(0.0, lo, hi);
  v2DPoint previous;
  double t0 = 0.0;
  if (stepper->Next(kCoarseStep, previous, t0)) {
    double d0 = line.SignedDistance(previous);
    v2DPoint sample;
    double t1 = 0.0;
    while (stepper->Next(kCoarseStep, sample, t1)) {
      const double d1 = line.SignedDistance(sample);
      if (d0 * d1 < 0.0) {
        // Two secant steps between the samples that straddle the line; the
        // interval is the real one, which is shorter than a step at the end.
        const double ta = t0 + (t1 - t0) * std::fabs(d0 / (d1 - d0));
        const double da = line.SignedDistance(PointAt(ta));
        const double tb = d1 != da ? ta + (t1 - ta) * std::fabs(da / (d1 - da)) : ta;
        list.AddTail(new v2DCurvePoint(PointAt(tb), tb));
      } else if (std::fabs(d0) < tolerance && std::fabs(d0) < bestDistance) {
        bestDistance = std::fabs(d0);
        best = v2DCurvePoint(previous, t0);
      }
      previous = sample;
      t0 = t1;
      d0 = d1;
    }
  }
  if (list.Count() < 1 && bestDistance < tolerance) list.AddTail(new v2DCurvePoint(best));
  return list.Count();
}

v2DDirection vCurve2d::TangentAt(double t) const {
  v2DVector d1;
  v2DVector d2;
  Derivatives(t, d1, d2);
  return v2DDirection(d1);
}

v2DPoint vCurve2d::PointAt(double t) const {
  v2DPoint p;
  PointAt(t, p);
  return p;
}

void vCurve2d::Tessellate(double t0, double t1, double distanceTolerance, double sineTolerance,
                          vLinkedList<v2DHandlePoint>& list) const {
  double span = t1 - t0;
  if (!std::isfinite(span)) return;
  const double start = StartParameter();
  const double end = EndParameter();
  const double range = end - start;
  // The number of points follows the requested span, even when a closed
  // curve is then walked the other way round.
  const int n = std::max(kFewestSteps, static_cast<int>(std::min(std::fabs(span) * kStepsPerUnit, kMostSteps)));
  if (IsClosed() && std::fabs(span) >= range / 2.0) span = t1 <= t0 ? span + range : span - range;
  const double step = span / n;

  std::vector<std::unique_ptr<v2DHandlePoint>> points;
  double t = t0;
  for (int i = 0; i <= n; ++i) {
    auto point = std::make_unique<v2DHandlePoint>(this, t);
    PointAt(t, *point);
    points.push_back(std::move(point));
    t += step;
    if (t < start) t += range;
    if (t > end) t -= range;
  }
  while (points.size() > 2 && SimplifyPass(points, distanceTolerance, sineTolerance)) {
  }
  for (auto& point : points) list.AddTail(point.release());
}
