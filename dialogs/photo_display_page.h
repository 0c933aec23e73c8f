#pragma once
// The "Image" page of the Image Properties sheet: a preview of the photo's
// picture with its turn, inversion, edge filter, contrast and brightness,
// the camera orientation and the PhotoCD resolution.

#include <QPixmap>

#include "dialogs/photo_display_settings.h"
#include "dialogs/property_page.h"

class QPushButton;
class vRubberBandStatic;

// The camera orientation button's picture: a camera body, upright for 0
// and turned a quarter further for each step.
QPixmap OrientationPicture(int orientation);

class vPhotoDisplayPage final : public vPropertyPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 258;

  explicit vPhotoDisplayPage(vPhoto& photo);
  const vPhotoDisplaySettings& Settings() const { return settings_; }
  bool Apply() { return settings_.Apply(); }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ShowOrientation();

  vPhotoDisplaySettings settings_;
  vRubberBandStatic* preview_;
  QPushButton* orientation_;
};
