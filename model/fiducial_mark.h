#pragma once
// A fiducial mark placed by the user in a photo: an image position with the
// index of the film frame's fiducial place it stands for (0 to 3 the corners,
// 4 to 7 the middles of the edges).

#include <cstdint>

#include "geometry/point2d.h"

class vArchive;
class vProjectImage;

class vFiducialMark : public v2DPoint {
 public:
  // Both forms join the photo's fiducial list at its tail.
  explicit vFiducialMark(vProjectImage* photo);
  vFiducialMark(vProjectImage* photo, const v2DPoint& at, int32_t index);
  vFiducialMark(const vFiducialMark&) = delete;
  vFiducialMark& operator=(const vFiducialMark&) = delete;
  ~vFiducialMark() override;

  // Repaints the square 0.1 around the mark.
  void Invalidate();
  void Select();
  void Deselect();
  // Version 0, x, y, index, extra word; the state is not stored.
  void Serialize(vArchive& ar);

  int32_t state = 0;  // 0 normal, 2 selected
  vProjectImage* photo = nullptr;
  int32_t index = 0;
  int16_t extraWord = 0;
};
