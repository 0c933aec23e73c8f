#pragma once
// A mark that a tool holds on to across clicks (the point of a point pair,
// the first point of a merge, the mark being dragged), found again through
// its point's and photo's ids: the person may delete the mark, its point or
// its photo in between, and then the handle finds nothing instead of a mark
// that is gone.

#include <cstdint>

class vPointMark;
class vProjectImage;

class vMarkHandle {
 public:
  void Set(const vPointMark* mark);
  void Clear() {
    pointId_ = photoId_ = -1;
    mark_ = nullptr;
  }
  bool IsSet() const { return pointId_ >= 0; }
  // The mark, while it is still one of its point's marks in its photo in
  // the open project; else null.
  vPointMark* Get() const;
  // The photo the mark was placed in, while it exists.
  vProjectImage* Photo() const;

 private:
  int32_t pointId_ = -1;
  int32_t photoId_ = -1;
  // Only compared with the point's live marks, never followed.
  const vPointMark* mark_ = nullptr;
};
