#pragma once
// The first page of the Verify Points wizard: which photos take part,
// whether only unverified points are visited, and the action: confirm the
// pairs of marks of each point, or fine tune every mark.

#include "dialogs/wizard_page.h"

class QListWidget;
class vVerifyPointsRun;

class vVerifyOptionsPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 328;

  explicit vVerifyOptionsPage(vVerifyPointsRun& run, QWidget* parent = nullptr);

  int OnWizardNext() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  vVerifyPointsRun& run_;
  QListWidget* images_;
  int onlyUnverified_ = 1;
  int action_;
};
