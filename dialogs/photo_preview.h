#pragma once
// The preview of one photo of the project, which may be deleted while the
// preview stays open (the finished Calculate 3D dialog shows a problem's
// photo while the person goes on editing): a photo no longer in the project
// shows the empty field.

#include "dialogs/preview_static.h"

class vPhoto;

class vPhotoPreview final : public vPreviewStatic {
  Q_OBJECT

 public:
  explicit vPhotoPreview(QWidget* parent = nullptr) : vPreviewStatic(parent) {}

  // Null shows the empty field.
  void SetPhoto(vPhoto* photo);
  vPhoto* Photo() const { return photo_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  vPhoto* photo_ = nullptr;
};
