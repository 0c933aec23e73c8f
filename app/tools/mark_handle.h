#pragma once
// A mark that a tool holds on to across clicks (the point of a point pair,
// the first point of a merge) by its point's and photo's ids: the person may
// delete the mark or its point in between, and then the handle finds
// nothing instead of a mark that is gone.

#include <cstdint>

class vPointMark;
class vProjectImage;

class vMarkHandle {
 public:
  void Set(const vPointMark* mark);
  void Clear() { pointId_ = photoId_ = -1; }
  bool IsSet() const { return pointId_ >= 0; }
  // The point's mark in the photo, while both still exist in the open
  // project; else null.
  vPointMark* Get() const;
  // The photo the mark was placed in, while it exists.
  vProjectImage* Photo() const;

 private:
  int32_t pointId_ = -1;
  int32_t photoId_ = -1;
};
