#pragma once
// The General page of a point: the mark's hint, verified and hidden state,
// the entered and calculated coordinates, the memberships that can only be
// cleared, and the magnifier with its nudge and zoom buttons. In the Point
// Properties sheet it edits one mark; in the Verify Points wizard it walks
// the marks of the chosen photos, writing each one back at Next and Back.

#include "dialogs/point_general_settings.h"
#include "dialogs/wizard_page.h"

class vObjectEditHost;
class vPointMagnifier;
class vVerifyPointsRun;

class vPointGeneralPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 339;

  // run: the wizard's run, or null in the Point Properties sheet.
  vPointGeneralPage(vObjectEditHost& host, vVerifyPointsRun* run, QWidget* parent = nullptr);

  vPointGeneralSettings& Settings() { return settings_; }
  vPointMagnifier& Magnifier() { return *magnifier_; }
  // Shows another mark.
  void ShowMark(vPointMark* mark);
  // Writes the page back when it was shown; false when the entered
  // coordinates were refused.
  bool Apply();

  int OnWizardNext() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnSetActive() override;

 private:
  void UpdateControls();
  void OnNudge(int dx, int dy);
  void OnZoom(bool in);

  vObjectEditHost& host_;
  vVerifyPointsRun* run_;
  vPointGeneralSettings settings_;
  vPointMagnifier* magnifier_;
};
