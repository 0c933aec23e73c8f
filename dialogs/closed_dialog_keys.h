#pragma once
// Keys that the window system still sends to a dialog that has closed: it
// hears of the close only when the program next speaks to it, and a person
// may type on at once (the next key right after a file dialog's Return,
// while the project it chose opens). Such keys would be lost with the
// dialog's window; they go to the window the dialog was opened over.

#include <QWidget>

namespace closed_dialog_keys {

// Before `dialog` is shown: once it is hidden or gone, keys sent to its
// window go to the window of `over` (the active window when null). Only the
// last dialog watched is remembered.
void Watch(QWidget& dialog, QWidget* over);

}  // namespace closed_dialog_keys
