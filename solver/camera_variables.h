#pragma once
// The variable blocks of the cameras: a photo's rotation, a photo's interior
// values (principal point and film scale), and a lens's focal length with
// its radial distortion.

#include <cstdint>

#include "solver/adjust_variable.h"

class vLens;
class vPhoto;
class vQuatRotation;

// The four quaternion components of a photo's rotation, multiplied by the
// rotation scale so that they are about as large as the model's
// coordinates. The parameters are normalised when read, so their common
// length does not change the rotation, and the gradient is taken through
// that normalisation at the parameters' actual length.
class vPhotoOrientationVariable : public vAdjustVariable {
 public:
  // Parameters shorter than this read as the identity rotation.
  static constexpr double kShortest = 0.0001;

  // Clears the rotation's gradient sums.
  vPhotoOrientationVariable(int32_t& counter, vQuatRotation* rotation);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vQuatRotation* rotation_;
  double saved_[4];
  // The parameters' length when last read, which the gradient divides by.
  double length_ = 0.0;
};

// Principal point x and y, film-matrix entries M00 (film width) and M11
// (film height).
class vPhotoLensVariable : public vAdjustVariable {
 public:
  // Clears the photo's accumulators.
  vPhotoLensVariable(int32_t& counter, vPhoto* photo);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vPhoto* photo_;
  double saved_[4];
};

// The lens's focal length and, with the distortion flag, k1 and k2.
class vLensVariable : public vAdjustVariable {
 public:
  // Clears the lens's accumulators.
  vLensVariable(int32_t& counter, vLens* lens, int16_t distortion);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 private:
  vLens* lens_;
  int16_t distortion_;
  double saved_[3];
};
