#pragma once
// The variable blocks of the cameras: a photo's rotation, a photo's interior
// values (principal point and film scale), and a lens's focal length with
// its radial distortion.
//
// The minimiser works in single precision and takes one step length for all
// parameters, so every block scales its parameters to the same currency:
// one parameter unit moves the photo's rays by about one model unit where
// they meet the points. Without that a principal point (a picture fraction)
// weighs some 10^5 times a point and a film scale a hundredth of that, and
// the pass ends after its first line search.

#include <cstdint>

#include "solver/adjust_variable.h"

class vLens;
class vPhoto;
class vPointVariable;
class vQuatRotation;

// The four quaternion components of a photo's rotation, multiplied by the
// rotation scale so that they are about as large as the model's
// coordinates. The parameters are normalised when read, so their common
// length does not change the rotation, and the gradient is taken through
// that normalisation at the parameters' actual length. Like the point
// blocks, the block carries them as offsets from the scaled quaternion the
// last WriteStart found: scaled components of some thousands in single
// precision turn the camera in steps of about 1e-7 radians, a rounding
// noise along every line search that stopped the first pass a quarter
// above its minimum.
//
// Moving a station across its camera's axis shifts the picture as turning
// the camera does, a long narrow valley along which the conjugate
// gradients crawl until the pass stops on its tolerance a few percent above
// its minimum. When the photo's station is carried too, the camera
// therefore turns with the station's move so that the point at the
// station's balance depth stays where the camera sees it: the station's
// parameters then change only the parallax between near and far points,
// the rotation's the rest.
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
  double ParameterScale(int32_t k) const override;

  // Turns the camera with the station's block from here on: a move t of
  // the station turns it about the point on its axis at the given depth, as
  // the rotation's orientation at this call and t's part across the axis
  // say. The station's block must come after this one, which adds its
  // share of the gradient to the station's accumulators.
  void FollowStation(const vPointVariable* station, double depth);
  // The camera no longer turns with the station.
  void LeaveStation() { station_ = nullptr; }
  vQuatRotation* Rotation() const { return rotation_; }

 private:
  vQuatRotation* rotation_;
  const vPointVariable* station_ = nullptr;
  // The parameters' offsets per unit move of the station along x, y and z.
  double turnPerMove_[3][4] = {};
  double saved_[4];
  double origin_[4] = {0.0, 0.0, 0.0, 0.0};
  // The parameters' length when last read, which the gradient divides by.
  double length_ = 0.0;
};

// Principal point x and y, film-matrix entries M00 (film width) and M11
// (film height), each multiplied by its scale: the model units its rays move
// at the photo's points for one unit of the quantity. A principal point
// shifts the film by the film size, a film scale by the marks' distance
// from the principal point; a film shift d turns the rays by d / focal
// length, which the points' distance from the station carries out to them.
// The scales are taken when the block is made and hold for its life.
class vPhotoLensVariable : public vAdjustVariable {
 public:
  // Clears the photo's accumulators.
  vPhotoLensVariable(int32_t& counter, vPhoto* photo);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t k) const override { return scale_[k]; }

 private:
  vPhoto* photo_;
  double saved_[4];
  double scale_[4];
};

// The lens's focal length and, with the distortion flag, k1 and k2, each
// multiplied by its scale, taken over the solved photos of the lens as for
// the interior block: a focal length change df moves a film position p by
// |p| df / f, k1 by |p|^2 and k2 by |p|^4.
class vLensVariable : public vAdjustVariable {
 public:
  // Clears the lens's accumulators.
  vLensVariable(int32_t& counter, vLens* lens, int16_t distortion);

  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;
  double ParameterScale(int32_t k) const override { return scale_[k]; }

 private:
  vLens* lens_;
  int16_t distortion_;
  double saved_[3];
  double scale_[3];
};
