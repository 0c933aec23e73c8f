#pragma once
// Where a photo view looks: the rectangle of the picture the person asked
// for, the rectangle actually shown (the requested one refitted to the
// window's shape), the zoom and the scale, and the transforms between window
// pixels and picture positions. Positions in the picture are fractions (0 at
// the left or top edge, 1 at the right or bottom edge); window positions are
// pixels of the view's client area, whose top left corner is (0, 0).
//
// The tools work through this class: a click becomes a picture position by
// WindowToImage, a mark is drawn where ImageToWindow says, and the pick
// tolerance of five window pixels is 5 x Scale() picture units.
//
// The zoom operations only change the rectangles; the view repaints after
// them (they return whether anything changed).

#include <cstdint>

#include "geometry/int_rect.h"
#include "geometry/point2d.h"
#include "geometry/rect2d.h"

class vPhotoImage;
class vProjectImage;

class vImageViewGeometry {
 public:
  // The zoom of a freshly shown photo: a little more than half of the
  // picture's area, so the picture sits in the window with a margin.
  static constexpr double kResetZoom = 0.6;
  // Zoom In stops here: a tenth of the picture's width at most.
  static constexpr double kSmallestZoom = 0.01;

  vImageViewGeometry();

  // The picture shown, or null; its aspect ratio and pixel size shape the
  // shown rectangle. Not owned.
  void SetPicture(vPhotoImage* picture) { picture_ = picture; }
  vPhotoImage* Picture() const { return picture_; }

  // The client area changed size. With a picture and a client of at least
  // 3 x 3 pixels the shown rectangle is refitted and becomes the requested
  // one; true when that happened.
  bool SetClientSize(int32_t width, int32_t height);
  int32_t ClientWidth() const { return clientWidth_; }
  int32_t ClientHeight() const { return clientHeight_; }

  // The whole picture at the starting zoom.
  void ResetZoom();
  // What a paint does first: the shown rectangle is the requested one
  // refitted to the client at the zoom, and the scale follows it. Nothing
  // without a picture or with a client of 2 pixels or less either way.
  void Refit();

  v2DPoint WindowToImage(double x, double y) const;
  v2DPoint WindowToImage(const vIntPoint& p) const { return WindowToImage(p.x, p.y); }
  // Window pixels, as doubles; drawing truncates them.
  v2DPoint ImageToWindow(const v2DPoint& p) const;
  // The window rectangle covering the picture rectangle, both corners
  // truncated, edges ordered.
  vIntRect ImageToWindowRect(const v2DRect& rect) const;
  // The picture rectangle under the window rectangle.
  v2DRect WindowToImageRect(const vIntRect& rect) const;

  // Shows the rectangle with corners p and q, widened to the window's shape
  // and moved inside the picture where it fits.
  bool ZoomToRect(const v2DPoint& p, const v2DPoint& q);
  bool ZoomAll();
  // Multiplies the shown area by the factor about the same centre (Zoom In
  // uses 0.5, Zoom Out 2). Nothing for a client lower than 3 pixels.
  bool ZoomByFactor(double factor);
  bool CanZoomIn() const { return zoom_ > kSmallestZoom; }
  bool CenterOn(const v2DPoint& p);
  // After the merge tool picked its first mark (in another photo): shows
  // the marks of this photo whose points lie near that mark's point (their
  // merge separations), the nearest ones when there are any; the whole
  // picture when there are none. Nothing when `photo` is the first mark's.
  bool ZoomToMergeCandidates(const vProjectImage& photo, const vProjectImage* firstMarkPhoto,
                             int32_t displayMode);

  const v2DRect& RequestedRect() const { return requested_; }
  const v2DRect& ShownRect() const { return shown_; }
  double Zoom() const { return zoom_; }
  // Picture units per window pixel across.
  double Scale() const { return scale_; }

 private:
  bool HasUsableClient() const;

  vPhotoImage* picture_ = nullptr;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  v2DRect requested_;
  v2DRect shown_;
  double zoom_ = kResetZoom;
  double scale_ = 0.01;
};
