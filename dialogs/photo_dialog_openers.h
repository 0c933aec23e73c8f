#pragma once
// How lenses, photos and stations open their dialogs, and the document's
// "Station..." command and fiducial properties their dialogs. The document
// side passes its vObjectEditHost, which must outlive the registry's
// entries, and what starts the lens calibration: "Calibrate..." in the lens
// dialog only asks for it, and it starts once the dialogs have closed.

#include <functional>

class QWidget;
class vEntityDialogRegistry;
class vFiducialMark;
class vObjectEditHost;

// ShowProperties on a lens opens the Camera Lens Properties sheet, on a
// photo the Image Properties sheet, on a station the Camera Station dialog.
// When a lens or image sheet ends asking for the calibration,
// startCalibration runs after it has closed.
void RegisterPhotoDialogs(vEntityDialogRegistry& registry, vObjectEditHost& host,
                          std::function<void()> startCalibration);

// The Camera Station dialog without a station, modal: true when it ended
// with OK (the new station then exists).
bool RunNewStationDialog(vObjectEditHost& host, QWidget* parent = nullptr);
// The Corner/Fiducial Point dialog, modal: true when it ended with OK (the
// mark then has its new place; the caller redraws it).
bool RunFiducialPointDialog(vFiducialMark& mark, vObjectEditHost& host, QWidget* parent = nullptr);
