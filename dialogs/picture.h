#pragma once
// The program's pictures by resource id, compiled into the program: the
// bitmaps (wizard side pictures, the tips' step pictures, dialog
// illustrations) as "<id>.svg" or "<id>.png" under resources/pictures, and
// the small icons (problem signs, the busy animation, direction arrows)
// under resources/pictures/icons. The two kinds are numbered apart, so one
// number can name a bitmap and an icon. And the dialog-unit scale in which
// the dialogs' layouts were drawn.

#include <QPixmap>
#include <QRect>

class QWidget;

// The picture with that id, at its own size; null when there is none.
QPixmap LoadPicture(int id);
bool HasPicture(int id);
// The icon with that id; null when there is none.
QPixmap LoadIconPicture(int id);
bool HasIconPicture(int id);

// Dialog units to pixels for a widget's font: a horizontal unit is a
// quarter of the average character width, a vertical one an eighth of the
// character height.
QRect DialogUnitsToPixels(const QWidget& widget, const QRect& units);
