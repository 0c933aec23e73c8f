#pragma once
// The program's pictures by resource id (wizard side pictures, the tips'
// step pictures, dialog illustrations): "<id>.svg" or "<id>.png" under
// resources/pictures, compiled into the program. And the dialog-unit scale
// in which the dialogs' layouts were drawn.

#include <QPixmap>
#include <QRect>

class QWidget;

// The picture with that id, at its own size; null when there is none.
QPixmap LoadPicture(int id);
bool HasPicture(int id);

// Dialog units to pixels for a widget's font: a horizontal unit is a
// quarter of the average character width, a vertical one an eighth of the
// character height.
QRect DialogUnitsToPixels(const QWidget& widget, const QRect& units);
