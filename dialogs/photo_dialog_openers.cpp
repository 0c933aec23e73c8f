/*
 * Ties lenses, photos and stations to their dialogs through the registry, and runs two further
 * dialogs directly, reporting whether they ended with OK.
 */
#include "dialogs/photo_dialog_openers.h"

#include <utility>

#include "dialogs/camera_station_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/fiducial_point_dialog.h"
#include "dialogs/image_properties_dialog.h"
#include "dialogs/lens_dialog.h"
#include "model/lens.h"
#include "model/photo.h"
#include "model/station.h"

void RegisterPhotoDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host,
                          std::function<void()> startCalibration) {
  // Takes the sheet's result as its argument, so it can run only after the modal call has
  // returned. Lens and photo entries each hold a copy; an empty startCalibration is allowed and
  // does nothing.
  auto calibrateAfter = [startCalibration = std::move(startCalibration)](vLensDialogEnd end) {
    if (end == vLensDialogEnd::kCalibrate && startCalibration) startCalibration();
  };
  registry.Register<vLens>([&host, calibrateAfter](vLens& lens) { calibrateAfter(RunLensDialog(lens, host)); });
  registry.Register<vPhoto>(
      [&host, calibrateAfter](vPhoto& photo) { calibrateAfter(RunImagePropertiesDialog(photo, host)); });
  registry.Register<vStation>([&host](vStation& station) { vCameraStationDialog(&station, host).RunModal(); });
}

bool RunNewStationDialog(vObjectEditHost& host, QWidget* parent) {
  // The null station is what makes the dialog create one; the registered opener passes an existing
  // station instead.
  return vCameraStationDialog(nullptr, host, parent).RunModal() == kIdOk;
}

bool RunFiducialPointDialog(vFiducialMark& mark, vObjectEditHost& host, QWidget* parent) {
  return vFiducialPointDialog(mark, host, parent).RunModal() == kIdOk;
}
