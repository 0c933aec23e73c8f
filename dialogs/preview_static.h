#pragma once
// A picture fitted into a control with its shape kept, on a light grey
// field with a black frame around the picture: the photo or texture the
// Calculate 3D dialog, the calculation pages and the material dialogs show.
// The rubber-band form also draws a rectangle over the picture (the crop
// rectangle on the photo display page) and lets the person drag one, which
// is only drawn.

#include <QWidget>

#include "geometry/int_rect.h"
#include "geometry/rect2d.h"

class vPhotoImage;

// Where the shown part of a picture lands in a control of the given size:
// the largest rectangle of the part's shape, centred.
vIntRect FitPicture(const vPhotoImage& image, const v2DRect& source, int width, int height);

class vPreviewStatic : public QWidget {
  Q_OBJECT

 public:
  explicit vPreviewStatic(QWidget* parent = nullptr);

  // Null shows the empty field. The source is the part shown, in fractions
  // of the picture.
  void SetImage(vPhotoImage* image, const v2DRect& source = v2DRect());
  vPhotoImage* Image() const { return image_; }
  // A picture position (fractions of the picture) in control pixels.
  QPoint ImageToControl(const v2DPoint& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Places the picture in the control as it is now.
  void Layout();
  void PaintPicture(QPainter& painter);

 private:
  vPhotoImage* image_ = nullptr;
  v2DRect source_;
  vIntRect pictureRect_;
};

class vRubberBandStatic final : public vPreviewStatic {
  Q_OBJECT

 public:
  explicit vRubberBandStatic(QWidget* parent = nullptr);
  // Shows a rectangle of the picture (fractions) as the band.
  void SetBand(const v2DRect& band);
  QRect Band() const { return band_; }
  bool BandShown() const { return bandShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect band_;
  QPoint bandStart_;
  bool bandShown_ = false;
};
