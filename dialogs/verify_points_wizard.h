#pragma once
// The "Verify Points Wizard": the options page, then either the General
// page walking the marks of the chosen photos or the Point Match page going
// through the pairs of marks of each point. The General page writes each
// mark back as the person moves on, so those edits stay even when the
// wizard is cancelled later; the pair answers act only at Finish.

#include "dialogs/verify_points_run.h"
#include "dialogs/wizard_sheet.h"

class vObjectEditHost;
class vPointGeneralPage;
class vPointPairPage;
class vVerifyOptionsPage;

class vVerifyPointsWizard final : public CHWizardSheet {
  Q_OBJECT
 public:
  inline static constexpr int kCaptionId = 60139;

  explicit vVerifyPointsWizard(vObjectEditHost& host, QWidget* parent = nullptr);

  vVerifyPointsRun& Run() { return run_; }
  vVerifyOptionsPage& Options() { return *options_; }
  vPointGeneralPage& General() { return *general_; }
  vPointPairPage& Pairs() { return *pairs_; }

 private:
  vVerifyPointsRun run_;
  vVerifyOptionsPage* options_;
  vPointGeneralPage* general_;
  vPointPairPage* pairs_;
};

// Runs the wizard modally and returns once it has closed, however it ended.
// The Verify Points command, the area wizard and the lens wizard all start
// it here.
void RunVerifyPointsWizard(vObjectEditHost& host, QWidget* parent = nullptr);
