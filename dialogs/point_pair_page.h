#pragma once
// The Point Match page of the Verify Points wizard: two marks of one point
// side by side in their photos, and the question whether they show the same
// point. The answers act at Finish; a pair never looked at counts as the
// same point.

#include "dialogs/wizard_page.h"

class vObjectEditHost;
class vPointMagnifier;
class vSamePointLink;
class vVerifyPointsRun;

class vPointPairPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 295;
  // The pair views start wider than the General page's, to show context.
  static constexpr double kStartHalfSize = 0.5;

  vPointPairPage(vVerifyPointsRun& run, vObjectEditHost& host, QWidget* parent = nullptr);

  vPointMagnifier& Left() { return *left_; }
  vPointMagnifier& Right() { return *right_; }
  vSamePointLink* Shown() const { return shown_; }

  int OnWizardNext() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  bool OnSetActive() override;

 private:
  // Keeps the answer of the pair shown so far and shows another (or none).
  void ShowLink(vSamePointLink* link);
  void ShowMarks();
  void Edit(bool second);

  vVerifyPointsRun& run_;
  vObjectEditHost& host_;
  vPointMagnifier* left_;
  vPointMagnifier* right_;
  int index_ = 0;
  vSamePointLink* shown_ = nullptr;
  int answer_ = 1;
};
