#pragma once
// What the leak check of the sanitizer build needs from window tests.

namespace tsy::testing {

// Keeps the graphics driver that Mesa loaded for OpenGL from being unloaded
// when the display closes, so that the leak check at exit can still name it
// and its own left-over blocks are told apart from ours. Does nothing
// outside the sanitizer build.
void KeepGraphicsDriversLoaded();

// The blocks that Mesa's drivers and the D-Bus library (which Qt's desktop
// integration opens on X) keep until the process ends: theirs, not ours,
// so the leak check leaves them out, in the tests and in a program a test
// starts (as a suppressions file in LSAN_OPTIONS).
inline constexpr const char* kForeignLeaks =
    "leak:_dri.so\n"
    "leak:libgallium\n"
    "leak:libdbus-1.so\n";

}  // namespace tsy::testing
