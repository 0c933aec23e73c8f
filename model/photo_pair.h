#pragma once
// Two photos of one camera station and the rotation between their cameras,
// found from the points marked in both: a camera ray of photo A turned by
// the quaternion's rotation (RotateInverse) is the ray of the same point in
// photo B, and the stored matrix (RotatePoint) turns B's rays back into A's.
// The station keeps the pairs whose rotation could be computed.

#include <cstdint>

#include "geometry/quaternion.h"

class vPhoto;
class vStation;

class vPhotoPair : public vQuaternion {
 public:
  // Joins A's, B's and the station's pair lists, in that order; not valid
  // until estimated.
  vPhotoPair(vStation* station, vPhoto* a, vPhoto* b);
  // A pair of A's station whose rotation is solved from a filled fit of
  // pairs (ray in A, ray in B); valid when the fit gave one.
  vPhotoPair(vPhoto* a, vPhoto* b, const vOrientationFit& fit);
  vPhotoPair(const vPhotoPair&) = delete;
  vPhotoPair& operator=(const vPhotoPair&) = delete;
  // Leaves the station's and both photos' pair lists.
  ~vPhotoPair() override;

  // Finds the rotation from the camera rays of the points marked in both
  // photos; returns the valid word. Both photos need a focal length and at
  // least two shared marks.
  int16_t Estimate();

  vPhoto* photoA = nullptr;
  vPhoto* photoB = nullptr;
  vStation* station = nullptr;
  int16_t valid = 0;

 private:
  void JoinLists();
  // Solves the fit into the rotation; a fit that cannot be solved leaves
  // the pair invalid.
  int16_t SolveFrom(const vOrientationFit& fit);
};
