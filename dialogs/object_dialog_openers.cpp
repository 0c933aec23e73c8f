/*
 * Ties entities to their property dialogs and offers the same dialogs for making new ones.
 * Registered openers pass the entity they are called with; the two Run functions pass null
 * instead, which makes the dialog create an entity on OK.
 */
#include "dialogs/object_dialog_openers.h"

#include "dialogs/calibration_grid_dialog.h"
#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/grid_dialog.h"
#include "dialogs/object_dialog.h"
#include "model/calibration_grid.h"

void RegisterObjectDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host) {
  // The host is captured by reference and used at each opening, long after this function returned.
  registry.Register<vCalibrationGrid>(
      [&host](vCalibrationGrid& grid) { vCalibrationGridDialog(grid, host).RunModal(); });
  registry.Register<vGrid>([&host](vGrid& grid) { vGridDialog(&grid, host).RunModal(); });
  registry.Register<vObject>([&host](vObject& object) { vObjectDialog(&object, host).RunModal(); });
}

bool RunNewObjectDialog(vObjectEditHost& host, QWidget* parent) {
  return vObjectDialog(nullptr, host, parent).RunModal() == kIdOk;
}

bool RunNewGridDialog(vObjectEditHost& host, QWidget* parent) {
  return vGridDialog(nullptr, host, parent).RunModal() == kIdOk;
}
