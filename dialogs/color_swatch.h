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
  // The colour as a swatch holds it (whole steps of red, green and blue),
  // and shown.
  void Show(const vColor& shown);
  vColor Color() const { return vColor(color); }
  // "Set...": the colour chooser starting at the swatch's colour; on OK the
  // swatch shows the choice and `value` takes it. False when cancelled.
  bool Choose(vColor& value);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
