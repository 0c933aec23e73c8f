#pragma once
// Two photos of one camera station and the rotation between their cameras,
// found from the points marked in both. The station keeps the pairs whose
// rotation could be computed.

#include <cstdint>

#include "geometry/quaternion.h"

class vPhoto;
class vStation;

class vPhotoPair : public vQuaternion {
 public:
  // Joins A's, B's and the station's pair lists, in that order.
  vPhotoPair(vStation* station, vPhoto* a, vPhoto* b);
  vPhotoPair(const vPhotoPair&) = delete;
  vPhotoPair& operator=(const vPhotoPair&) = delete;
  // Leaves the station's and both photos' pair lists.
  ~vPhotoPair() override;

  // Finds the rotation from the camera rays of the points marked in both
  // photos; returns the valid word.
  int16_t Estimate();

  vPhoto* photoA = nullptr;
  vPhoto* photoB = nullptr;
  vStation* station = nullptr;
  int16_t valid = 0;
};
