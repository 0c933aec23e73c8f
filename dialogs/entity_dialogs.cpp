/*
 * Fills one registry with the openers of all the entity groups, handing each group the same edit
 * host.
 */
#include "dialogs/entity_dialogs.h"

#include "app/app.h"
#include "app/command_ids.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/line_dialog_openers.h"
#include "dialogs/material_dialog.h"
#include "dialogs/object_dialog_openers.h"
#include "dialogs/photo_dialog_openers.h"
#include "dialogs/point_dialog.h"

void RegisterEntityDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host) {
  RegisterObjectDialogs(registry, host);
  RegisterPointDialogs(registry, host);
  RegisterMaterialDialogs(registry, host);
  RegisterLineDialogs(registry, host);
  // The application is looked up when the callback runs, not at registration, and without one the
  // calibration request does nothing.
  RegisterPhotoDialogs(registry, host, [] {
    if (TheApp()) TheApp()->Router().Execute(kCmdCalibrateLens);
  });
}
