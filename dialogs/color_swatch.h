#pragma once
// A one-colour swatch: the colour over the whole control inside a one-pixel
// black frame. Users set the colour and repaint it.

#include <QWidget>

#include "geometry/color.h"

class vColorSwatch : public QWidget {
  Q_OBJECT
 public:
  explicit vColorSwatch(QWidget* parent = nullptr);
  // White when the control is made.
  COLORREF color = 0xFFFFFF;
  QSize sizeHint() const override { return QSize(24, 16); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
