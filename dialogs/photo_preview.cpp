/*
 * Shows one photo's picture; before painting it looks the photo up in the project and empties the
 * field if it is gone.
 */
#include "dialogs/photo_preview.h"

#include "model/entity_lists.h"
#include "model/photo.h"

void vPhotoPreview::SetPhoto(vPhoto* photo) {
  photo_ = photo;
  SetImage(photo);
}

void vPhotoPreview::paintEvent(QPaintEvent* event) {
  if (photo_ && !(g_photos && g_photos->Contains(photo_))) {
    photo_ = nullptr;
    SetImage(nullptr);
  }
  vPreviewStatic::paintEvent(event);
}
