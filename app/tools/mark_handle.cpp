/*
 * Stores the ids of a mark's point and photo beside its address, and searches the live lists on
 * each call, so a mark deleted meanwhile gives null.
 */
#include "app/tools/mark_handle.h"

#include "model/entity_lists.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "model/project_image.h"

void vMarkHandle::Set(const vPointMark* mark) {
  Clear();
  if (!mark || !mark->photo) return;
  const vPoint* point = mark->Point();
  if (!point) return;
  pointId_ = point->Id();
  photoId_ = mark->photo->Id();
  mark_ = mark;
}

vProjectImage* vMarkHandle::Photo() const {
  if (!IsSet() || !g_images) return nullptr;
  return g_images->FindById(photoId_);
}

vPointMark* vMarkHandle::Get() const {
  if (!IsSet() || !g_points) return nullptr;
  vProjectImage* photo = Photo();
  vPoint* point = g_points->FindById(pointId_);
  if (!photo || !point) return nullptr;
  for (vPointPosition* position : point->positions) {
    for (vPointMark* mark : position->marks) {
      // A new mark may reuse a deleted one's address, so the photo must match as well.
      if (mark == mark_ && mark->photo == photo) return mark;
    }
  }
  return nullptr;
}
