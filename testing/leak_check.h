#pragma once
// What the leak check of the sanitizer build needs from window tests.

namespace tsy::testing {

// Keeps the graphics driver that Mesa loaded for OpenGL from being unloaded
// when the display closes, so that the leak check at exit can still name it
// and its own left-over blocks are told apart from ours. Does nothing
// outside the sanitizer build.
void KeepGraphicsDriversLoaded();

}  // namespace tsy::testing
