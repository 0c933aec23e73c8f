#pragma once
// How objects, grids and the calibration grid open their dialogs, and the
// document's "Object..." and "Grid..." commands their new-entity forms. The
// document side passes its vObjectEditHost, which must outlive the
// registry's entries.

class QWidget;
class vEntityDialogRegistry;
class vObjectEditHost;

// ShowProperties on a plain object opens the Object dialog, on a grid the
// Grid dialog, on the calibration grid the Calibration Grid dialog.
void RegisterObjectDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host);

// The Object and Grid dialogs without an entity, modal: true when they
// ended with OK (the new entity then exists).
bool RunNewObjectDialog(vObjectEditHost& host, QWidget* parent = nullptr);
bool RunNewGridDialog(vObjectEditHost& host, QWidget* parent = nullptr);
