#pragma once
// Walks the point marks of all photos, photo by photo, forwards or
// backwards, loading each photo's full picture as it is reached; the point
// verification pages step through the marks with it.

#include <cstdint>

#include "platform/linked_list.h"

class vPhoto;
class vPointMark;

// Shows the application's wait cursor while a picture loads. The shell
// installs it; without one pictures load with no sign.
class vWaitCursorSink {
 public:
  virtual ~vWaitCursorSink() = default;
  virtual void BeginWait() = 0;
  virtual void EndWait() = 0;
};

void InstallWaitCursorSink(vWaitCursorSink* sink);
vWaitCursorSink* GetWaitCursorSink();

class vPhotoIterator {
 public:
  // Before the first photo, moving forwards.
  vPhotoIterator();

  void First();
  // After the last photo, moving backwards.
  void Last();
  // The next (previous) mark, passing to the next (previous) photo at the
  // end of one; null once the photos are exhausted.
  vPointMark* Next();
  vPointMark* Previous();
  // The next (previous) photo with its picture loaded, or null.
  vPhoto* StepForward();
  vPhoto* StepBack();

  vPhoto* CurrentPhoto() const { return photo_; }
  vPointMark* CurrentMark() const { return mark_; }
  // Passes over marks whose point is already verified.
  void SetSkipVerified(bool skip) { skip_ = skip; }

 private:
  // Where a cursor stands when it is on no item.
  enum Side : int8_t { kBeforeFirst = -1, kAfterLast = 1 };

  void LeavePhoto();
  void LoadPicture();
  bool Skipped() const;

  // The node of the current photo (mark), or null with the side it stands
  // on: a cursor past one end steps back in from that end.
  vLinkedList<vPhoto>::Cursor photoNode_ = nullptr;
  Side photoSide_ = kBeforeFirst;
  vLinkedList<vPointMark>::Cursor markNode_ = nullptr;
  Side markSide_ = kBeforeFirst;
  vPhoto* photo_ = nullptr;
  vPointMark* mark_ = nullptr;
  bool skip_ = false;
};
