#pragma once
// The segment of a line drawn in one photo, between the marks of its two end
// points there. It sits in its line record's segment list and in the photo's.

#include <cstdint>

#include "geometry/rect2d.h"

class vEdge;
class vEdgePosition;
class vPointMark;
class vProjectImage;

class vPhotoEdge {
 public:
  // Joins the record's and the photo's segment lists.
  vPhotoEdge(vEdgePosition* record, vPointMark* a, vPointMark* b, vProjectImage* photo,
             int16_t companion);
  // The loading form: joins only the photo's list.
  explicit vPhotoEdge(vProjectImage* photo);
  vPhotoEdge(const vPhotoEdge&) = delete;
  vPhotoEdge& operator=(const vPhotoEdge&) = delete;
  // Repaints its area and leaves both lists.
  virtual ~vPhotoEdge();

  vEdge* Line() const;
  bool IsLineSelected() const;
  void SelectLine(int32_t selector);
  void DeselectLine(int32_t selector);
  // The rectangle of both ends, grown by 0.03.
  v2DRect GetBounds(int32_t selector) const;
  void Invalidate(int32_t selector);
  bool EndsAt(const vPointMark* mark) const { return mark && (markA == mark || markB == mark); }

  vEdgePosition* record = nullptr;
  vPointMark* markA = nullptr;
  vPointMark* markB = nullptr;
  int16_t companion = 0;
  vProjectImage* photo = nullptr;
  int32_t flags = 0;
};
