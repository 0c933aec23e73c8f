#include "objects/circle_fit.h"

#include <algorithm>
#include <cmath>

#include "model/curve_object.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/station.h"
#include "objects/circle.h"
#include "objects/circle_error_terms.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"

namespace {

// Six samples around the ellipse, a sixth of the full turn apart as the
// turn has always been counted.
constexpr int kEllipseSamples = 6;
constexpr double kEllipseStep = 1.0471975333333332;
// How many times the minimiser may start again from where it stopped.
constexpr int kMaxRounds = 20;

}  // namespace

vCircleFit::vCircleFit(vCircleItem& item) : vObjective(0), item_(&item) {
  vPointPosition* centre = item.GetCentrePosition();
  if (centre) {
    fixed_.centreX = centre->enteredX;
    fixed_.centreY = centre->enteredY;
    fixed_.centreZ = centre->enteredZ;
  }
  vCircle* circle = item.Circle();
  fixed_.plane = circle && circle->GetPlaneKind() != 0 ? 1 : 0;
  fixed_.radius = item.measuredSet;
  SetDof(CountFree());
  for (vCurveTrace* trace : item.traces) {
    auto* photo = dynamic_cast<vPhoto*>(trace->photo);
    auto* circleTrace = dynamic_cast<vCircleTrace*>(trace);
    if (!photo || !circleTrace || !photo->IsSolved()) continue;
    const v3DPoint origin = photo->station->coordinate;
    for (vPointMark* mark : trace->marks) AddSample(vLine3d(origin, photo->MarkWorldRay(*mark)));
    double t = 0.0;
    for (int k = 0; k < kEllipseSamples; ++k, t += kEllipseStep) {
      v2DPoint at;
      circleTrace->ellipse.PointAt(t, at);
      AddSample(vLine3d(origin, photo->ImageToWorldRay(at)));
    }
  }
}

vCircleFit::vCircleFit(const v3DPoint& centre, const v3DVector& normal, double radius,
                       const Fixed& fixed)
    : vObjective(0), centre_(centre), normal_(normal), radius_(radius), fixed_(fixed) {
  SetDof(CountFree());
}

int32_t vCircleFit::CountFree() const {
  int32_t n = 0;
  if (!fixed_.centreX) ++n;
  if (!fixed_.centreY) ++n;
  if (!fixed_.centreZ) ++n;
  if (!fixed_.plane) n += 3;
  if (!fixed_.radius) ++n;
  return n;
}

void vCircleFit::LoadStart() {
  if (!item_) return;
  if (const vPointPosition* centre = item_->GetCentrePosition()) centre_ = centre->coordinate;
  normal_ = item_->normal;
  // A held radius is the one the user measured; the estimate beside it is
  // only what the rays say.
  radius_ = fixed_.radius ? item_->measuredRadius : item_->radius;
}

void vCircleFit::Commit(const double* x) {
  Unpack(x);
  if (!item_) return;
  if (vPointPosition* centre = item_->GetCentrePosition()) {
    if (!fixed_.centreX) centre->coordinate.x = centre_.x;
    if (!fixed_.centreY) centre->coordinate.y = centre_.y;
    if (!fixed_.centreZ) centre->coordinate.z = centre_.z;
  }
  if (!fixed_.plane) item_->normal.SetXYZ(normal_.x, normal_.y, normal_.z);
  if (!fixed_.radius) item_->radius = radius_;
}

int32_t vCircleFit::Pack(double* x) {
  LoadStart();
  startCentre_ = centre_;
  startNormal_ = normal_;
  startRadius_ = radius_;
  // Tilting the normal moves the rim by the radius times the tilt: in a
  // model of some thousands of units an unscaled normal is stiffer than the
  // centre by the radius squared, and the fit does not move at all. Scaled
  // by a tenth of the radius it stays within a hundred times the centre.
  // Smaller circles keep the normal as it is: the rays of a few photos also
  // fit other circles near the start, and which one conjugate gradients
  // reach depends on their path (scaled by the whole radius, a tilted circle
  // a little over a unit across ends in one eight degrees off).
  const double r = std::fabs(radius_);
  normalScale_ = r > 0.0 && std::isfinite(r) ? std::max(1.0, r / 10.0) : 1.0;
  const int32_t n = CountFree();
  std::fill(x, x + n, 0.0);
  return n;
}

void vCircleFit::Unpack(const double* x) {
  int32_t k = 0;
  if (!fixed_.centreX) centre_.x = startCentre_.x + x[k++];
  if (!fixed_.centreY) centre_.y = startCentre_.y + x[k++];
  if (!fixed_.centreZ) centre_.z = startCentre_.z + x[k++];
  if (!fixed_.plane) {
    normal_.x = startNormal_.x + x[k++] / normalScale_;
    normal_.y = startNormal_.y + x[k++] / normalScale_;
    normal_.z = startNormal_.z + x[k++] / normalScale_;
  }
  if (!fixed_.radius) radius_ = startRadius_ + x[k++];
}

double vCircleFit::SampleError(const vLine3d& ray, int16_t gradient) {
  if (!gradient) return RayCircleError(ray.origin, ray.direction, centre_, normal_, radius_, nullptr);
  vRayCircleDerivatives d;
  const double value = RayCircleError(ray.origin, ray.direction, centre_, normal_, radius_, &d);
  gradient_[0] += d.centre.x;
  gradient_[1] += d.centre.y;
  gradient_[2] += d.centre.z;
  gradient_[3] += d.normal.x;
  gradient_[4] += d.normal.y;
  gradient_[5] += d.normal.z;
  gradient_[6] += d.radius;
  return value;
}

double vCircleFit::Value(const double* x) {
  Unpack(x);
  double sum = 0.0;
  for (const vLine3d& ray : samples_) sum += SampleError(ray, 0);
  return sum;
}

void vCircleFit::Gradient(const double* x, double* g) {
  Unpack(x);
  std::fill(std::begin(gradient_), std::end(gradient_), 0.0);
  for (const vLine3d& ray : samples_) SampleError(ray, 1);
  int32_t k = 0;
  if (!fixed_.centreX) g[k++] = gradient_[0];
  if (!fixed_.centreY) g[k++] = gradient_[1];
  if (!fixed_.centreZ) g[k++] = gradient_[2];
  if (!fixed_.plane) {
    g[k++] = gradient_[3] / normalScale_;
    g[k++] = gradient_[4] / normalScale_;
    g[k++] = gradient_[5] / normalScale_;
  }
  if (!fixed_.radius) g[k++] = gradient_[6];
}

int32_t vCircleFit::Run(double tolerance) {
  double x[7] = {};
  const int32_t n = Pack(x);
  if (n <= 0) return n;
  // Conjugate gradients stop at the first line search that gains less than
  // the tolerance, which in the fit's long valleys (circles turned about the
  // lines of sight) can come long before the minimum; started again from
  // there they take a fresh steepest descent, until a whole run gains less
  // than the tolerance.
  double value = Value(x);
  for (int round = 0; round < kMaxRounds; ++round) {
    vMinimizer minimizer(*this, n, x, tolerance);
    double next[7] = {};
    minimizer.CopyResult(next);
    const double reached = Value(next);
    if (!(reached < value)) break;
    std::copy(next, next + n, x);
    const bool gained = 2.0 * (value - reached) > tolerance * (value + reached);
    value = reached;
    if (!gained) break;
  }
  Commit(x);
  return n;
}
