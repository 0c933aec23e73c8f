#include "solver/camera_variables.h"

#include <cmath>

#include "geometry/quaternion.h"
#include "model/lens.h"
#include "model/photo.h"
#include "solver/solver_state.h"

namespace {

// A scale of no size would write the rotation away as four zeros.
double RotationScale() {
  return g_rotationScale > 0.0 && std::isfinite(g_rotationScale) ? g_rotationScale : 1.0;
}

}  // namespace

// --- photo orientation --------------------------------------------------------

vPhotoOrientationVariable::vPhotoOrientationVariable(int32_t& counter, vQuatRotation* rotation)
    : vAdjustVariable(counter, 4), rotation_(rotation) {
  rotation_->GetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
  rotation_->ClearGradients();
}

void vPhotoOrientationVariable::SetFromVector(const double* x) {
  const double* q = x + firstIndex_;
  length_ = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  if (length_ > kShortest && std::isfinite(length_)) {
    rotation_->SetQuaternion(q[0] / length_, q[1] / length_, q[2] / length_, q[3] / length_);
  } else {
    length_ = 0.0;
    rotation_->SetQuaternion(1.0, 0.0, 0.0, 0.0);
  }
}

void vPhotoOrientationVariable::WriteStart(double* x) {
  double q[4];
  rotation_->GetQuaternion(q[0], q[1], q[2], q[3]);
  const double scale = RotationScale();
  for (int k = 0; k < 4; ++k) x[firstIndex_ + k] = q[k] * scale;
}

void vPhotoOrientationVariable::GradientToVector(double* g) {
  // The rotation holds the unit quaternion, so its gradient is taken with
  // respect to unit components; the parameters are that quaternion times
  // their length, which divides the derivative. Within the shortest length
  // every parameter vector reads as the identity: no slope there.
  double d[4];
  rotation_->GetQuatGradient(d[0], d[1], d[2], d[3]);
  for (int k = 0; k < 4; ++k) g[firstIndex_ + k] = length_ > 0.0 ? d[k] / length_ : 0.0;
}

void vPhotoOrientationVariable::Restore() {
  rotation_->SetQuaternion(saved_[0], saved_[1], saved_[2], saved_[3]);
}

// --- photo interior -------------------------------------------------------------

namespace {

// The photo's interior accumulators of the four parameters, in their order:
// principal x, principal y, M00, M11.
constexpr int kInteriorSlot[4] = {4, 5, 0, 3};

}  // namespace

vPhotoLensVariable::vPhotoLensVariable(int32_t& counter, vPhoto* photo)
    : vAdjustVariable(counter, 4),
      photo_(photo),
      saved_{photo->principal.x, photo->principal.y, photo->m00, photo->m11} {
  photo_->ClearGradients();
}

void vPhotoLensVariable::SetFromVector(const double* x) {
  photo_->principal.x = x[firstIndex_];
  photo_->principal.y = x[firstIndex_ + 1];
  photo_->m00 = x[firstIndex_ + 2];
  photo_->m11 = x[firstIndex_ + 3];
}

void vPhotoLensVariable::WriteStart(double* x) {
  x[firstIndex_] = photo_->principal.x;
  x[firstIndex_ + 1] = photo_->principal.y;
  x[firstIndex_ + 2] = photo_->m00;
  x[firstIndex_ + 3] = photo_->m11;
}

void vPhotoLensVariable::GradientToVector(double* g) {
  for (int k = 0; k < 4; ++k) g[firstIndex_ + k] = photo_->interiorGradient[kInteriorSlot[k]];
}

void vPhotoLensVariable::Restore() {
  photo_->principal.x = saved_[0];
  photo_->principal.y = saved_[1];
  photo_->m00 = saved_[2];
  photo_->m11 = saved_[3];
}

// --- lens -----------------------------------------------------------------------

vLensVariable::vLensVariable(int32_t& counter, vLens* lens, int16_t distortion)
    : vAdjustVariable(counter, distortion ? 3 : 1),
      lens_(lens),
      distortion_(distortion),
      saved_{lens->focalLength, lens->k1, lens->k2} {
  savedValue_ = lens->focalLength;
  lens_->ClearAccumulators();
}

void vLensVariable::SetFromVector(const double* x) {
  lens_->focalLength = x[firstIndex_];
  if (!distortion_) return;
  lens_->k1 = x[firstIndex_ + 1];
  lens_->k2 = x[firstIndex_ + 2];
}

void vLensVariable::WriteStart(double* x) {
  x[firstIndex_] = lens_->focalLength;
  if (!distortion_) return;
  x[firstIndex_ + 1] = lens_->k1;
  x[firstIndex_ + 2] = lens_->k2;
}

void vLensVariable::GradientToVector(double* g) {
  g[firstIndex_] = lens_->focalGradient;
  if (!distortion_) return;
  g[firstIndex_ + 1] = lens_->k1Gradient;
  g[firstIndex_ + 2] = lens_->k2Gradient;
}

void vLensVariable::Restore() {
  lens_->focalLength = saved_[0];
  if (!distortion_) return;
  lens_->k1 = saved_[1];
  lens_->k2 = saved_[2];
}
