#pragma once
// Where a dialog opens: over the program's main window and wholly on its
// screen, title bar included. Many dialogs have no parent widget (those
// opened from the project tree or a photo view), and the window system
// would place those as it likes, off the screen's edge at times.

class QWidget;

// Gives the window the size its pending layout asks for, then centres it
// over its parent's window, else over the visible main window, else over
// the screen, and moves it back on the screen where it would stand out. A window without a parent is made transient for that
// main window, so that it stays above it.
void PlaceOverMainWindow(QWidget& window);
