#pragma once
// The "move points" step that the extrude and revolve tools share: a press
// takes the nearest shown mark, dragging moves it, the release sets it
// down as a measured mark.

#include <cstdint>

#include "geometry/int_rect.h"

class vImageViewPort;
class vPointMark;

class vMarkMover {
 public:
  void Press(vImageViewPort& view, const vIntPoint& point, double tolerance);
  void Drag(vImageViewPort& view, const vIntPoint& point);
  void Release(vImageViewPort& view, const vIntPoint& point);
  bool IsMoving() const { return mark_ != nullptr; }
  void Drop() { mark_ = nullptr; }

 private:
  // Only held between a press and its release, so the mark cannot go
  // meanwhile.
  vPointMark* mark_ = nullptr;
};
