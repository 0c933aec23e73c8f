#pragma once
// The Area Wizard's calculating page: on each activation it lets the person
// verify the located points, then calculates (rules and solver, as
// Calculate 3D does, views told afterwards) while it shows the counts, the
// phase in the wizard's title, the percentage and a busy icon, and finally
// the average residual. Next leads to the problems page when the project
// has problems.
//
// Cancel while the calculation runs stops it, and the wizard closes only
// once the calculation has returned: until then the page is the
// calculation's progress sink.

#include <functional>
#include <memory>

#include "dialogs/calculate_monitor.h"
#include "dialogs/wizard_page.h"

class QLabel;
class QProgressBar;
class QTimer;

class vCalculatingPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 108;
  // The delay after activation, so the page is drawn before the
  // calculation takes the user-interface thread.
  inline static constexpr int kStartDelayMs = 100;

  vCalculatingPage(int captionId, int bitmapId, QWidget* parent = nullptr);
  ~vCalculatingPage() override;

  // What the page runs as the calculation (tests give a scripted one);
  // true when it finished. By default: the rule base, then the solver
  // with the wizard's calculation type and lens.
  using vCalculation = std::function<bool()>;
  void SetCalculation(vCalculation calculation) { calculation_ = std::move(calculation); }

  // Timer 998: runs the calculation now.
  void RunCalculation();
  bool IsCalculating() const { return running_; }
  const vCalculateDisplay& Display() const { return display_; }

  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnCancel() override;

 protected:
  bool OnSetActive() override;

 private:
  class Sink;

  void ShowCounts(int32_t locatedPoints, int32_t locatedCameras, int32_t unlocatedPoints,
                  int32_t unlocatedCameras);
  void SetPhase(int32_t phase);
  void SetPercent(double percent);
  void ShowDisplay();

  vCalculation calculation_;
  QTimer* timer_;
  bool running_ = false;
  bool cancelled_ = false;
  std::size_t busyIndex_ = 0;
  vCalculateDisplay display_;

  QLabel* average_;
  QLabel* locatedPoints_;
  QLabel* locatedCameras_;
  QLabel* unlocatedPoints_;
  QLabel* unlocatedCameras_;
  QLabel* percent_;
  QLabel* busy_;
  QProgressBar* progress_;
};
