#pragma once
// The Area Wizard's problems page: the project's problems after the
// calculation, one at a time, with the messages and icons of the
// Calculate 3D dialog. Next walks round them; Back before the first returns
// to the calculating page, which calculates again.

#include <array>

#include "dialogs/problem_walk.h"
#include "dialogs/wizard_page.h"

class QLabel;
class vPhotoPreview;
class vProblem;

class vCalcProblemsPage final : public CHWizardPage {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 389;

  vCalcProblemsPage(int captionId, int bitmapId, QWidget* parent = nullptr);

  const vProblemWalk& Problems() const { return walk_; }
  std::string MessageText() const;

  int OnWizardNext() override;
  int OnWizardBack() override;

 protected:
  bool OnSetActive() override;

 private:
  void Show(const vProblem* problem);

  vProblemWalk walk_;
  QLabel* path_;
  QLabel* message_;
  std::array<QLabel*, 3> icons_;
  vPhotoPreview* preview_;
};
