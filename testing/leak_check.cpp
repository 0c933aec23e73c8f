#include "testing/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace tsy::testing {

#if defined(__SANITIZE_ADDRESS__)

namespace {

bool IsGraphicsDriver(const char* path) {
  return std::strstr(path, "_dri.so") != nullptr || std::strstr(path, "libgallium") != nullptr;
}

}  // namespace

void KeepGraphicsDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // Opening a loaded library again with "no delete" pins it for the
        // rest of the process; the handle itself is not needed.
        if (info->dlpi_name && IsGraphicsDriver(info->dlpi_name)) {
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

#else

void KeepGraphicsDriversLoaded() {}

#endif

}  // namespace tsy::testing

#if defined(__SANITIZE_ADDRESS__)
// The leak check leaves out the blocks of the drivers and D-Bus, and only
// them.
extern "C" const char* __lsan_default_suppressions() { return tsy::testing::kForeignLeaks; }
#endif
