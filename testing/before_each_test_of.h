#pragma once
// The test files of a folder share one program, and every file's static
// initialisers run in each of its processes, whichever file's tests it was
// started for. Process-wide state that one file's tests need (a rule-functions
// hook, the application object) is therefore set up before each of that
// file's tests, never at start-up, where it would reach the other files' tests.

#include <functional>

namespace tsy::testing {

// Runs `setUp` before each test defined in `file` (pass __FILE__) starts,
// ahead of its fixture. Returns true, so that a file can keep the result in a
// constant at its top: `const bool g_x = BeforeEachTestOf(__FILE__, ...);`.
bool BeforeEachTestOf(const char* file, std::function<void()> setUp);

}  // namespace tsy::testing
