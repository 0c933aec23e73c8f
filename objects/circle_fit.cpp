#include "objects/circle_fit.h"

#include <algorithm>

#include "objects/circle_error_terms.h"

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

void vCircleFit::LoadStart() {}

void vCircleFit::Commit(const double* x) { Unpack(x); }

int32_t vCircleFit::Pack(double* x) {
  LoadStart();
  int32_t k = 0;
  if (!fixed_.centreX) x[k++] = centre_.x;
  if (!fixed_.centreY) x[k++] = centre_.y;
  if (!fixed_.centreZ) x[k++] = centre_.z;
  if (!fixed_.plane) {
    x[k++] = normal_.x;
    x[k++] = normal_.y;
    x[k++] = normal_.z;
  }
  if (!fixed_.radius) x[k++] = radius_;
  return k;
}

void vCircleFit::Unpack(const double* x) {
  int32_t k = 0;
  if (!fixed_.centreX) centre_.x = x[k++];
  if (!fixed_.centreY) centre_.y = x[k++];
  if (!fixed_.centreZ) centre_.z = x[k++];
  if (!fixed_.plane) {
    normal_.x = x[k++];
    normal_.y = x[k++];
    normal_.z = x[k++];
  }
  if (!fixed_.radius) radius_ = x[k++];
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
    g[k++] = gradient_[3];
    g[k++] = gradient_[4];
    g[k++] = gradient_[5];
  }
  if (!fixed_.radius) g[k++] = gradient_[6];
}

int32_t vCircleFit::Run(double tolerance) {
  double x[7] = {};
  const int32_t n = Pack(x);
  if (n <= 0) return n;
  vMinimizer minimizer(*this, n, x, tolerance);
  minimizer.CopyResult(x);
  Commit(x);
  return n;
}
