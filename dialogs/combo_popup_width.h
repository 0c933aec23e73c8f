#pragma once
// Record lists (cameras, lenses) hold names longer than any box a page can
// spare: the open list of a combo box is made as wide as its longest entry,
// so that every name shows whole whatever room the closed box was given
// (vNameComboBox sizes and draws the closed box).

class QComboBox;

// The width the open list needs for every entry, scroll bar and frame
// included.
int PopupWidthForEntries(const QComboBox& box);

// Call after filling the box: its open list is at least that wide.
void FitPopupToEntries(QComboBox& box);
