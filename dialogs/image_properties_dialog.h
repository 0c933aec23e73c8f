#pragma once
// The "Image Properties" sheet of a photo: its camera and lens, its station,
// and how its picture is shown. The pages write into the photo only after
// the sheet has closed (ApplyPages), each page only when it was shown.
//
// A new lens made on the Camera Lens page may ask for the lens calibration,
// which closes the project: the sheet then closes too, keeping what was
// chosen, and ends with kIdCalibrate so that its caller starts the
// calibration once nothing holds the photo any more.

#include "dialogs/lens_dialog.h"
#include "dialogs/property_sheet.h"

class vCameraLensPage;
class vObjectEditHost;
class vPhoto;
class vPhotoDisplayPage;
class vStationLocationPage;

class vImagePropertiesDialog final : public vPropertySheet {
  Q_OBJECT
 public:
  vImagePropertiesDialog(vPhoto& photo, vObjectEditHost& host, QWidget* parent = nullptr, int startPage = 0);

  vCameraLensPage& CameraLensPage() const { return *cameraLens_; }
  vStationLocationPage& StationPage() const { return *station_; }
  vPhotoDisplayPage& DisplayPage() const { return *display_; }

  // The pages' write-back, then the document is marked modified.
  void ApplyPages();
  // The Camera Lens page's new lens asked for the calibration.
  void EndForCalibration();

 private:
  vObjectEditHost& host_;
  vCameraLensPage* cameraLens_;
  vStationLocationPage* station_;
  vPhotoDisplayPage* display_;
};

// vPhoto::ShowProperties: the sheet, modal; after OK (or a calibration
// request) the pages are applied and every view gets hint 908.
vLensDialogEnd RunImagePropertiesDialog(vPhoto& photo, vObjectEditHost& host, QWidget* parent = nullptr);
