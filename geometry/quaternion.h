#pragma once
// Rotations as unit quaternions (w, x, y, z) with a cached 3x3 matrix, and the
// absolute-orientation fit that finds the rotation between two sets of
// directions.
//
// The matrix convention holds for every user: the stored matrix M carries
// model (world) directions into the rotated frame. For a photo that frame is
// the camera's, so a world direction D is seen in the camera as M * D and M's
// third row is the viewing axis in world coordinates. M is the transpose of
// the usual rotation matrix R(q) of v -> q v q*; M^T = R(q) carries frame
// directions back into the world. Matrices travel as nine doubles in row
// order (m11, m12, m13, m21, ..., m33).

#include <cstdint>

#include "geometry/vector3d.h"

class vArchive;

class vQuaternion {
 public:
  vQuaternion();
  // Copies both quaternions; the copy rebuilds its own matrix.
  vQuaternion(const vQuaternion& other);
  vQuaternion& operator=(const vQuaternion& other);
  virtual ~vQuaternion() = default;

  // Stores the raw values and normalises them into the rotation in use.
  void Set(double w, double x, double y, double z);
  // quaternion := raw / |raw| when |raw| > 0.0001, else the identity.
  void Normalize();
  // Stores nine values as they are; the quaternion follows when next asked.
  void SetMatrix(const double m[9]);
  void GetMatrix(double m[9]) const;
  // Derives the quaternion first when the matrix was set directly (a plain
  // vQuaternion cannot, and keeps its old quaternion).
  void GetQuaternion(double& w, double& x, double& y, double& z);
  // The values last given to Set, before normalisation.
  void GetRawQuaternion(double& w, double& x, double& y, double& z) const;
  void UpdateMatrix();

  v3DVector RotatePoint(const v3DVector& v) const;    // M * v
  v3DVector RotateInverse(const v3DVector& v) const;  // M^T * v

  // The Hamilton product this (x) other, not normalised.
  vQuaternion Compose(const vQuaternion& other) const;
  // (cos(angle / 2), sin(angle / 2) * axis) for a unit axis, in radians; the
  // raw quaternion stays as it was.
  void SetAngleAxis(const v3DVector& axis, double angle);
  // Stores (x, y, z) through the output's SetXYZ (a unit vector comes back
  // normalised) and returns the angle 2 acos(w) in radians.
  double AngleAxis(v3DVector& axis) const;

 protected:
  // Derives the quaternion from a directly set matrix.
  virtual void FromMatrix() {}

  enum State : int32_t { kCurrent = 0, kMatrixStale = 1, kMatrixSet = 2 };
  void SetState(State state) const { state_ = state; }

 private:
  double q_[4];
  double raw_[4];
  // The matrix is a cache of the quaternion except after SetMatrix.
  mutable int32_t state_;
  mutable double m_[9];
};

// The rotation that the adjustment treats as free parameters: the error terms
// add their derivatives with respect to the nine matrix entries, and the
// variable block reads them once per pass as derivatives with respect to the
// four raw quaternion components.
class vQuatRotation : public vQuaternion {
 public:
  vQuatRotation();
  vQuatRotation(const vQuatRotation&) = default;
  vQuatRotation& operator=(const vQuatRotation&) = default;
  ~vQuatRotation() override = default;

  void SetQuaternion(double w, double x, double y, double z) { Set(w, x, y, z); }

  // Frame direction to world direction: M^T * v = R(q) * v.
  v3DVector Rotate(const v3DVector& v) const { return RotateInverse(v); }
  // The third matrix row normalised: a photo's viewing axis in the world.
  v3DUnitVector GetRow3() const;

  void ClearGradients();
  void AddMatrixGradient(const double g[9]);
  void GetMatrixGradient(double g[9]) const;
  void GetQuatGradient(double& w, double& x, double& y, double& z);
  // Adds to the quaternion sums the matrix sums taken through the matrix of
  // the normalised raw quaternion.
  void UpdateQuatGradient();

  // Four doubles w, x, y, z with no version word; loading normalises them.
  void Serialize(vArchive& ar);

 protected:
  // The unit quaternion nearest to the directly set matrix; the matrix is
  // kept exactly as set.
  void FromMatrix() override;

 private:
  double quatGradient_[4];
  int16_t gradientStale_;
  double matrixGradient_[9];
};

// The rotation member of photos, face and object frames and plane objects.
class vOrientation : public vQuatRotation {
 public:
  vOrientation() = default;

  // Set by the photo once its orientation has been computed.
  int16_t orientationKnown = 0;
  // Counts as known too for the photo's facts; nothing sets it.
  int16_t secondKnown = 0;
};

// The sums of one absolute-orientation problem: weighted pairs of directions,
// p in the frame to be rotated and q its partner. Solve finds the rotation
// with R(q) carrying each p as close to its q as the weights allow, so that the
// stored matrix carries the q side into the p side: pass camera-frame
// directions as p and world directions as q to orient a camera.
class vOrientationFit {
 public:
  vOrientationFit() = default;

  void AddPair(const v3DVector& p, const v3DVector& q, double w);
  // 1 when a rotation was stored, 0 with fewer than two pairs (the rotation
  // is then left as it was). Raises vNumericalError for non-finite sums.
  int16_t Solve(vQuaternion& rotation) const;
  int32_t Count() const { return count_; }

 private:
  int32_t count_ = 0;
  double s_ = 0.0;   // sum of w (p . q)
  v3DVector c_;      // sum of w (p x q)
  // Upper triangle of sum of w (p q^T + q p^T).
  double a11_ = 0.0, a12_ = 0.0, a13_ = 0.0, a22_ = 0.0, a23_ = 0.0, a33_ = 0.0;
};
