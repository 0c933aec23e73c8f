#pragma once
// The "Camera Station" dialog: a station's measured coordinates, its
// calculated ones and the pictures taken from it; or a new station, made on
// OK.

#include <string>

#include "dialogs/dialog.h"
#include "dialogs/station_settings.h"

class QFontMetrics;
class QGridLayout;
class vObjectEditHost;

// A path shortened to fit a width in a font: a path too wide becomes
// "..." and the separator before the file name, then the file name.
std::string CompactPath(const std::string& path, const QFontMetrics& font, int width);

// The station's coordinates as the dialog and the Station Location page lay
// them out: "Measured" and "Calculated" headings on `row`, then X, Y and Z
// with the measured fields (1022, 1024, 1026) and calculated texts (1211,
// 1213, 1212).
void AddStationCoordinateRows(QGridLayout& form, QWidget* parent, int row);

class vCameraStationDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 127;

  // A null station: a new one is made on OK.
  vCameraStationDialog(vStation* station, vObjectEditHost& host, QWidget* parent = nullptr);
  // The station edited, or the one OK made.
  vStation* Station() const { return settings_.Station(); }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  vCameraStationSettings settings_;
  vObjectEditHost& host_;
};
