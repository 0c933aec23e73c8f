/*
 * Moves one cursor over g_photos and a second over the marks of the photo it stands on. Next and
 * Previous use up the current photo's marks before calling StepForward or StepBack, which load the
 * new photo's picture and set the mark cursor at the end the walk enters from. A null node plus
 * its side stands for either end, so a walk that ran out can turn round.
 */
#include "model/photo_iterator.h"

#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"

namespace {

vWaitCursorSink* g_waitCursorSink = nullptr;

// The wait cursor for the length of a scope.
class vWaitScope {
 public:
  vWaitScope() : sink_(g_waitCursorSink) {
    if (sink_) sink_->BeginWait();
  }
  ~vWaitScope() {
    if (sink_) sink_->EndWait();
  }
  vWaitScope(const vWaitScope&) = delete;
  vWaitScope& operator=(const vWaitScope&) = delete;

 private:
  // Kept from construction so that BeginWait and EndWait reach the same sink even if another is
  // installed meanwhile.
  vWaitCursorSink* sink_;
};

}  // namespace

void InstallWaitCursorSink(vWaitCursorSink* sink) { g_waitCursorSink = sink; }
vWaitCursorSink* GetWaitCursorSink() { return g_waitCursorSink; }

vPhotoIterator::vPhotoIterator() { First(); }

// Resets the cursors without loading a picture; the skip setting stays.
void vPhotoIterator::First() {
  photoNode_ = nullptr;
  photoSide_ = kBeforeFirst;
  markNode_ = nullptr;
  markSide_ = kBeforeFirst;
  photo_ = nullptr;
  mark_ = nullptr;
}

void vPhotoIterator::Last() {
  photoNode_ = nullptr;
  photoSide_ = kAfterLast;
  markNode_ = nullptr;
  markSide_ = kAfterLast;
  photo_ = nullptr;
  mark_ = nullptr;
}

void vPhotoIterator::LeavePhoto() {
  // A picture that no view shows need not stay decoded.
  if (photo_ && photo_->CountViews() == 0) photo_->FreeBuffer();
}

void vPhotoIterator::LoadPicture() {
  vWaitScope wait;
  photo_->EnsureBuffer();
}

vPhoto* vPhotoIterator::StepForward() {
  // Must run before photo_ changes, since it frees the buffer of the photo being left.
  LeavePhoto();
  vLinkedList<vPhoto>::Cursor next = nullptr;
  if (photoNode_) {
    next = photoNode_->next;
  } else if (photoSide_ == kBeforeFirst && g_photos) {
    next = g_photos->Head();
  }
  mark_ = nullptr;
  if (!next || !next->item) {
    photoNode_ = nullptr;
    photoSide_ = kAfterLast;
    photo_ = nullptr;
    return nullptr;
  }
  photoNode_ = next;
  photo_ = next->item;
  markNode_ = nullptr;
  markSide_ = kBeforeFirst;
  LoadPicture();
  return photo_;
}

vPhoto* vPhotoIterator::StepBack() {
  LeavePhoto();
  vLinkedList<vPhoto>::Cursor previous = nullptr;
  if (photoNode_) {
    previous = photoNode_->previous;
  } else if (photoSide_ == kAfterLast && g_photos) {
    previous = g_photos->Tail();
  }
  mark_ = nullptr;
  if (!previous || !previous->item) {
    photoNode_ = nullptr;
    photoSide_ = kBeforeFirst;
    photo_ = nullptr;
    return nullptr;
  }
  photoNode_ = previous;
  photo_ = previous->item;
  markNode_ = nullptr;
  // A Next right after this finds no mark here and moves on to the following photo.
  markSide_ = kAfterLast;
  LoadPicture();
  return photo_;
}

bool vPhotoIterator::Skipped() const {
  if (!skip_ || !mark_) return false;
  const vPoint* point = mark_->Point();
  // A mark without a point is not skipped.
  return point && point->verified != 0;
}

vPointMark* vPhotoIterator::Next() {
  do {
    vLinkedList<vPointMark>::Cursor next = nullptr;
    if (photo_) {
      if (markNode_) {
        next = markNode_->next;
      } else if (markSide_ == kBeforeFirst) {
        next = photo_->marks.Head();
      }
    }
    if (next && next->item) {
      markNode_ = next;
      mark_ = next->item;
    } else {
      StepForward();
    }
  } while (photo_ && (!mark_ || Skipped()));
  return mark_;
}

vPointMark* vPhotoIterator::Previous() {
  // From the first mark of photo B, one pass finds no previous node and steps back to photo A,
  // leaving mark_ null; the next pass takes A's tail mark. Photos without marks are passed over
  // the same way.
  do {
    vLinkedList<vPointMark>::Cursor previous = nullptr;
    if (photo_) {
      if (markNode_) {
        previous = markNode_->previous;
      } else if (markSide_ == kAfterLast) {
        previous = photo_->marks.Tail();
      }
    }
    if (previous && previous->item) {
      markNode_ = previous;
      mark_ = previous->item;
    } else {
      StepBack();
    }
  } while (photo_ && (!mark_ || Skipped()));
  return mark_;
}
