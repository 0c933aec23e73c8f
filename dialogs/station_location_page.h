#pragma once
// The "Station Location" page of the Image Properties sheet: the station a
// photo was taken from, a new one made there, and the station's measured
// and calculated coordinates with the camera target point.

#include "dialogs/property_page.h"
#include "dialogs/station_settings.h"

class QComboBox;
class vObjectEditHost;

class vStationLocationPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 259;

  vStationLocationPage(vPhoto& photo, vObjectEditHost& host);
  const vStationLocationSettings& Settings() const { return settings_; }
  bool Apply() { return settings_.Apply(); }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Show();
  void FillNumbers();
  void OnNewStation();

  vObjectEditHost& host_;
  vStationLocationSettings settings_;
  QComboBox* numbers_;
};
