#pragma once
// The "Camera Lens" page of the Image Properties sheet: the photo's camera
// and lens, a new lens for it, the focal length its axis lines give, its 3D
// status, its drawing plane and whether it takes part in Calculate 3D.

#include "dialogs/camera_lens_settings.h"
#include "dialogs/property_page.h"

class QComboBox;
class vImagePropertiesDialog;
class vObjectEditHost;

class vCameraLensPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 260;

  vCameraLensPage(vImagePropertiesDialog& sheet, vPhoto& photo, vObjectEditHost& host);
  const vCameraLensSettings& Settings() const { return settings_; }
  // Writes the page into the photo when it was shown; false when it was not.
  bool Apply() { return settings_.Apply(host_); }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillCameraList();
  void FillLensList();
  void SelectCamera();
  void ShowControlsForProjection();
  void OnNewLens();

  vImagePropertiesDialog& sheet_;
  vObjectEditHost& host_;
  vCameraLensSettings settings_;
  QComboBox* cameras_;
  QComboBox* lenses_;
};
