#pragma once
// The program's own pictures: the tool-bar buttons by command id, the
// project tree's strip by index, the splash picture and the program icon,
// all drawn by tools/draw_icons.py into resources/icons and built in.

#include <QIcon>
#include <QPixmap>

// The button picture of a command; an empty icon when there is none.
QIcon CommandIcon(int commandId);
// The tree's picture of that index (0 to 27).
QIcon TreeIcon(int index);
// The splash window's picture, 288 x 220.
QPixmap SplashPicture();
QIcon ProgramIcon();
