/*
 * Paints a stored COLORREF and lets a person replace it through the colour chooser.
 */
#include "dialogs/color_swatch.h"

#include <QPainter>

#include "app/painter_canvas.h"
#include "app/person_interface.h"

vColorSwatch::vColorSwatch(QWidget* parent) : QWidget(parent) {}

void vColorSwatch::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(ToQColor(color));
  // A one-pixel outline reaches one pixel past the given size, so a 24 x 16 control draws 23 x 15.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void vColorSwatch::Show(const vColor& shown) {
  color = shown.ToCOLORREF();
  update();
}

bool vColorSwatch::Choose(vColor& value) {
  vColor chosen = Color();
  if (!Person().ChooseColor(chosen)) return false;
  Show(chosen);
  // Read back from the swatch, so the caller gets exactly the rounded colour shown.
  value = Color();
  return true;
}
