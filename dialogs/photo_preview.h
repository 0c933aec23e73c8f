#pragma once
// A framed picture of one photo, fitted into the frame with its shape kept:
// the problem's photo in the Calculate 3D dialog.

#include <QFrame>

class vPhoto;

class vPhotoPreview final : public QFrame {
  Q_OBJECT
 public:
  explicit vPhotoPreview(QWidget* parent = nullptr);

  // Null shows an empty frame.
  void SetPhoto(vPhoto* photo);
  vPhoto* Photo() const { return photo_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  vPhoto* photo_ = nullptr;
};
