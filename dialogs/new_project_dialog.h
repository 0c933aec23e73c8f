#pragma once
// The New Project dialog: which kind of project File > New Project starts.
// The area wizard's choice is there but hidden and disabled, so the
// choice is a plain project (0) or the lens calibration wizard (1). Help
// (and F1) opens the dialog's page.

#include <optional>

#include "dialogs/dialog.h"

inline constexpr int kProjectNormal = 0;
inline constexpr int kProjectLensWizard = 1;
inline constexpr int kProjectAreaWizard = 2;

// The choice the dialog opens on for the stored "project type": the lens
// calibration wizard when that was stored, else a plain project (also for
// the area wizard, which cannot be chosen, and for a damaged value).
int InitialProjectChoice(int storedType);

class vNewProjectDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 358;

  explicit vNewProjectDialog(int storedType, QWidget* parent = nullptr);
  // Runs the dialog modally (vAppShell::RunNewProjectDialog): the chosen
  // type, or nothing when the person cancelled.
  static std::optional<int> Run(int storedType, QWidget* parent);
  // The chosen type once the dialog ended with OK.
  int ProjectType() const { return projectType_; }

 protected:
  void DoDataExchange(vDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int projectType_ = -1;
};
