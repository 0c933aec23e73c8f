/*
 * Drives the New Project dialog through the ids of its controls, as a person would click them. Two
 * tests show the dialog without a modal loop and read its state directly; the last goes through
 * Run, where the clicks must come from a timer.
 */
#include "dialogs/new_project_dialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/control_id.h"
#include "testing/qt_application.h"

namespace new_project_dialog_test {

namespace {

// The stored 2 must turn into 0 before the dialog opens, or the hidden button would be the checked
// one and OK would return it.
TEST(NewProjectDialogTest, AStoredAreaWizardOpensOnANormalProject) {
  tsy::testing::QtApplication();
  vNewProjectDialog dialog(kProjectAreaWizard);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "New Project");
  EXPECT_TRUE(FindControl<QRadioButton>(&dialog, 1578)->isChecked());
  QRadioButton* area = FindControl<QRadioButton>(&dialog, 1580);
  EXPECT_FALSE(area->isEnabled());
  EXPECT_FALSE(area->isVisible());
  EXPECT_TRUE(FindControl<QRadioButton>(&dialog, 1579)->isEnabled());

  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(dialog.ProjectType(), kProjectNormal);
}

TEST(NewProjectDialogTest, OpensOnTheStoredChoiceAndReturnsTheChosenOne) {
  tsy::testing::QtApplication();
  // A damaged stored value opens on a plain project rather than on nothing.
  EXPECT_EQ(InitialProjectChoice(-1), kProjectNormal);
  // One value below the range and one above it are tried.
  EXPECT_EQ(InitialProjectChoice(7), kProjectNormal);

  vNewProjectDialog dialog(kProjectLensWizard);
  dialog.show();
  EXPECT_TRUE(FindControl<QRadioButton>(&dialog, 1579)->isChecked());
  // The choice moves away from the stored one, so the result below can only come from the button.
  FindControl<QRadioButton>(&dialog, 1578)->click();
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.ProjectType(), kProjectNormal);
}

}  // namespace

namespace {

TEST(NewProjectDialogTest, RunGivesNothingWhenCancelled) {
  tsy::testing::QtApplication();
  // Run blocks until the dialog ends, so the answer is queued first and fires once the modal loop
  // is running.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<vNewProjectDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // A choice is made before cancelling, to show that it is dropped.
    FindControl<QRadioButton>(dialog, 1579)->click();
    dialog->reject();
  });
  EXPECT_EQ(vNewProjectDialog::Run(kProjectNormal, nullptr), std::nullopt);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<vNewProjectDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    FindControl<QRadioButton>(dialog, 1579)->click();
    FindControl<QPushButton>(dialog, kIdOk)->click();
  });
  EXPECT_EQ(vNewProjectDialog::Run(kProjectNormal, nullptr), kProjectLensWizard);
}

}  // namespace

}  // namespace new_project_dialog_test
