/*
 * Asks for a kind of project and hands back its number. The stored number is first reduced to a
 * choice that can be made, then DoDataExchange carries it between projectType_ and the radio
 * buttons. Run wraps this in one modal call and reads the choice before its local dialog is
 * destroyed.
 */
#include "dialogs/new_project_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/control_id.h"

namespace {
constexpr int kIdNormal = 1578;
constexpr int kIdLensWizard = 1579;
constexpr int kIdAreaWizard = 1580;
}  // namespace

// 1 stays 1, while 2, -1 and 7 become 0.
int InitialProjectChoice(int storedType) {
  return storedType == kProjectLensWizard ? kProjectLensWizard : kProjectNormal;
}

vNewProjectDialog::vNewProjectDialog(int storedType, QWidget* parent)
    : vDialog(kTemplateId, "New Project", parent), projectType_(InitialProjectChoice(storedType)) {
  // The buttons share the group box as parent, which makes Qt treat them as exclusive.
  auto* type = new QGroupBox(tr("Type"), this);
  auto* typeLayout = new QVBoxLayout(type);
  typeLayout->addWidget(WithId(new QRadioButton(tr("Normal project"), type), kIdNormal));
  typeLayout->addWidget(WithId(new QRadioButton(tr("Lens calibration wizard"), type), kIdLensWizard));
  typeLayout->addWidget(WithId(new QRadioButton(tr("Area wizard"), type), kIdAreaWizard));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(type);
  layout->addLayout(AddButtonRow({{kIdOk, tr("OK")}, {kIdCancel, tr("Cancel")}, {kIdHelp, tr("Help")}}));
}

std::optional<int> vNewProjectDialog::Run(int storedType, QWidget* parent) {
  vNewProjectDialog dialog(storedType, parent);
  if (dialog.RunModal() != kIdOk) return std::nullopt;
  return dialog.ProjectType();
}

void vNewProjectDialog::OnInitDialog() {
  vDialog::OnInitDialog();
  FindControl<QWidget>(this, kIdLensWizard)->setEnabled(true);
  // The button is hidden rather than left out, since DoDataExchange names its id.
  QWidget* area = FindControl<QWidget>(this, kIdAreaWizard);
  area->setEnabled(false);
  area->hide();
}

void vNewProjectDialog::DoDataExchange(vDataExchange& dx) {
  // The ids stand in the order of the constants 0, 1 and 2, so a button's place in the list is the
  // project type.
  dx.Radio({kIdNormal, kIdLensWizard, kIdAreaWizard}, projectType_);
}
