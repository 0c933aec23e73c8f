#pragma once
// The "move points" step that the extrude and revolve tools share: a press
// takes the nearest shown mark, dragging moves it, the release sets it
// down as a measured mark.

#include <cstdint>

#include "app/tools/mark_handle.h"
#include "geometry/int_rect.h"

class vImageViewPort;

class vMarkMover {
 public:
  void Press(vImageViewPort& view, const vIntPoint& point, double tolerance);
  void Drag(vImageViewPort& view, const vIntPoint& point);
  void Release(vImageViewPort& view, const vIntPoint& point);
  bool IsMoving() const { return mark_.Get() != nullptr; }
  void Drop() { mark_.Clear(); }

 private:
  // Held by handle: a mark deleted in the middle of its drag is let go.
  vMarkHandle mark_;
};
