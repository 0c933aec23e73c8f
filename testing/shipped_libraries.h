#pragma once
// The camera, lens and material libraries as data/ ships them, for a test's
// span: emptied again after it, with their changed flags cleared, so that
// the next test starts from nothing.

#include "model/camera.h"
#include "model/lens.h"
#include "model/library_material.h"
#include "testing/test_support.h"

namespace tsy::testing {

struct ShippedLibraries {
  ShippedLibraries() {
    const std::filesystem::path data = SourceDir() / "data";
    ReadCameraFile((data / "camera.dat").string());
    ReadLensFile((data / "lens.dat").string());
    LoadMaterialLibrary((data / "material.dat").string());
  }
  ~ShippedLibraries() {
    EmptyLensLibrary();
    g_cameras.DeleteAll();
    EmptyMaterialLibrary();
    g_lensLibraryChanged = 0;
    g_materialLibraryChanged = 0;
  }
  ShippedLibraries(const ShippedLibraries&) = delete;
  ShippedLibraries& operator=(const ShippedLibraries&) = delete;
};

}  // namespace tsy::testing
