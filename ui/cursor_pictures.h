#pragma once
// The tools' cursors, drawn for this program (tools/draw_cursors.py): the
// cursor numbers that the tools, the wizards and the 3D preview ask for,
// each with its picture under ":/cursors" and the hot spot that the
// picture's meaning puts the click on (the centre of a marking cross, the
// tip of an arrow).

#include <QCursor>
#include <QString>
#include <span>

struct vCursorPicture {
  int number;
  int hotX;
  int hotY;
};

// Every drawn cursor, by number.
std::span<const vCursorPicture> CursorPictures();
QString CursorPicturePath(int number);

// The cursor to show for a tool's cursor number: the system's arrow and
// wait cursors for kCursorArrow and kCursorWait, the drawn picture for a
// number that has one, and the system's cross for any other number.
QCursor ToolCursor(int number);
