#pragma once
// The "Corner/Fiducial Point" dialog: places one fiducial mark or film
// corner precisely through a point magnifier, with nudges, zoom and the
// "Verified" box.

#include "dialogs/dialog.h"
#include "dialogs/fiducial_point_settings.h"

class vFiducialMark;
class vObjectEditHost;
class vPointMagnifier;

class vFiducialPointDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 287;

  vFiducialPointDialog(vFiducialMark& mark, vObjectEditHost& host, QWidget* parent = nullptr);
  vPointMagnifier& Magnifier() const { return *magnifier_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnOK() override;
  void OnButton(int id) override;

 private:
  // Shows the new position or zoom, and the box the move ticked.
  void Moved();

  vPointMagnifier* magnifier_;
  vFiducialPointSettings settings_;
  vObjectEditHost& host_;
};
