#pragma once
// The Calibration Grid dialog: the calibration grid's name, plane and
// measured spacing, with the picture of its four targets and each panel's
// offsets and rotation as calculated.

#include "dialogs/calibration_grid_settings.h"
#include "dialogs/dialog.h"

class vGridPicture;
class vObjectEditHost;

class vCalibrationGridDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 345;

  vCalibrationGridDialog(vCalibrationGrid& grid, vObjectEditHost& host, QWidget* parent = nullptr);
  const vCalibrationGridSettings& Settings() const { return settings_; }
  vGridPicture& Picture() const { return *picture_; }

  // The id of a panel's text: column 0 X offset, 1 Y offset, 2 rotation.
  static constexpr int PanelTextId(int panel, int column) { return 1557 + 3 * panel + column; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vCalibrationGridSettings settings_;
  vObjectEditHost& host_;
  vGridPicture* picture_;
};
