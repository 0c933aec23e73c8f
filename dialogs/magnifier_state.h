#pragma once
// What a point magnifier shows, without its window: a photo around one
// picture position at a zoom, the position itself (moved by clicks and
// nudges), and the mapping between the window and the picture. The zoom is
// the half width of the view in picture units; it halves and doubles
// between fixed bounds, so that the view neither shrinks below a few picture
// pixels nor grows far beyond the picture.

#include "geometry/int_rect.h"
#include "geometry/point2d.h"
#include "geometry/rect2d.h"

class vPhotoImage;

class vMagnifierState {
 public:
  // The half width a magnifier starts with.
  static constexpr double kStartHalfSize = 0.04;
  // Zoom In halves only above this, Zoom Out doubles only below kZoomOutLimit.
  static constexpr double kZoomInLimit = 0.0004;
  static constexpr double kZoomOutLimit = 1.0;
  // A nudge moves the position by this fraction of the half width.
  static constexpr double kNudgeDivisor = 30.0;
  // The half side of the square drawn around the position, in pixels.
  static constexpr int kMarkHalfSide = 3;

  explicit vMagnifierState(double halfSize = kStartHalfSize) : halfSize_(halfSize) {}

  void SetPhoto(vPhotoImage* photo) { photo_ = photo; }
  vPhotoImage* Photo() const { return photo_; }

  // Shows this position; it has not been moved.
  void SetPosition(double x, double y);
  v2DPoint GetPosition() const { return position_; }
  bool WasMoved() const { return moved_; }
  // Each moves the position and counts as a move.
  void NudgeX(double dx);
  void NudgeY(double dy);
  // The step of one Up, Down, Left or Right at the current zoom.
  double NudgeStep() const { return halfSize_ / kNudgeDivisor; }

  double HalfSize() const { return halfSize_; }
  void SetHalfSize(double halfSize) { halfSize_ = halfSize; }
  // Each returns whether the zoom changed (and the view wants a repaint).
  bool ZoomIn();
  bool ZoomOut();

  // The part of the picture the window shows: the square around the
  // position, shaped to the window and to whole picture pixels. Without a
  // photo, the bare square.
  v2DRect ViewRect(const vIntRect& client) const;
  vIntPoint ImageToWindow(const v2DPoint& at, const vIntRect& client) const;
  v2DPoint WindowToImage(const vIntPoint& at, const vIntRect& client) const;
  // A click in the window: the position becomes the picture point under it.
  void Click(const vIntPoint& at, const vIntRect& client);
  // The square drawn around the position, in window pixels.
  vIntRect MarkSquare(const vIntRect& client) const;

 private:
  vPhotoImage* photo_ = nullptr;
  v2DPoint position_;
  double halfSize_;
  bool moved_ = false;
};
