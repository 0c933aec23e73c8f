#pragma once
// Empty camera and lens libraries for a test's span, with helpers that add
// records to them the way camera.dat and lens.dat would.

#include <string>

#include "model/camera.h"
#include "model/lens.h"

namespace tsy::testing {

struct LensLibraryStandIn {
  LensLibraryStandIn() { Empty(); }
  ~LensLibraryStandIn() { Empty(); }
  LensLibraryStandIn(const LensLibraryStandIn&) = delete;
  LensLibraryStandIn& operator=(const LensLibraryStandIn&) = delete;

  static void Empty() {
    EmptyLensLibrary();
    g_cameras.DeleteAll();
    g_lensIndexCounter = 0;
    g_lensLibraryChanged = 0;
  }

  // A camera of the camera library: digital ones get a sensor and a picture
  // size of their own.
  static vCamera* AddCamera(const std::string& name, int type = 0) {
    auto* camera = new vCamera;
    camera->name = name;
    camera->digital = type;
    if (type == 1) {
      camera->filmWidth = 7.2;
      camera->filmHeight = 5.4;
      camera->imageWidth = 2048;
      camera->imageHeight = 1536;
      camera->magnification = 1.5;
    }
    g_cameras.AddTail(camera);
    return camera;
  }

  // A lens of the lens library on a camera.
  static vLens* AddLens(const std::string& name, const std::string& cameraName = "35mm film camera",
                        double focalLength = 50.0) {
    auto* lens = new vLens;
    lens->name = name;
    lens->cameraName = cameraName;
    lens->focalLength = focalLength;
    lens->AddToList();
    return lens;
  }
};

}  // namespace tsy::testing
