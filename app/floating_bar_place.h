#pragma once
// Where a floating bar of the main window opens (the grid-point bar): beside
// the photo view, never over the menu bar or a tool bar, whose buttons the
// person needs while the bar is open.

#include <vector>

#include "geometry/int_rect.h"

// What lies around the bar, in screen pixels.
struct vBarSurroundings {
  vIntRect screen;                  // the part of the screen windows may use
  vIntRect window;                  // the main window with its frame
  vIntRect photoView;               // the photo view; the work area without one
  std::vector<vIntRect> keepClear;  // the menu bar and the tool bars shown
};

// The top left corner for a bar of that size (its frame included): right of
// the main window when the screen has room there, else left of it, else
// inside the photo view at its top left corner, else at its top right; the
// first of these that lies on the screen and covers nothing to keep clear.
// When none does, the place inside the photo view, moved onto the screen.
vIntPoint FloatingBarPlace(const vBarSurroundings& around, int width, int height);
