/*
 * Runs the Object dialog against a small project and checks both what it shows and what OK writes
 * back. Controls are found by their numeric ids, person collects the messages shown, and host.log
 * tells whether an edit got through. Objects made with new join project.objects by themselves, so
 * the tests need not add them.
 */
#include "dialogs/object_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/object_dialog_openers.h"
#include "model/calibration_grid.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace object_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;
using tsy::testing::ComboEntries;

class ObjectDialogTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ObjectDialogTest() { tsy::testing::QtApplication(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(ObjectDialogTest, OffersNoDescendantAsParentAndRefusesALayerOutOfRange) {
  auto* root = new vObject("root");
  auto* child = new vObject("child");
  auto* wall = new vObject("wall");
  // With this link the root may take neither itself nor child as parent, which leaves only wall.
  child->SetParent(root);
  AddMaterial("stone");
  AddMaterial("brick");

  vObjectDialog dialog(root, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Object");
  auto* parent = FindControl<QComboBox>(&dialog, 1000);
  EXPECT_EQ(ComboEntries(*parent), (Strings{" ", "wall"}));
  EXPECT_EQ(ComboEntries(*FindControl<QComboBox>(&dialog, 1194)), (Strings{" ", "brick", "stone"}));
  EXPECT_FALSE(FindControl<QCheckBox>(&dialog, 1277)->isVisible());
  EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1163)->text(), "root");

  // One above the highest layer, so the save fails before Commit and the host hears nothing.
  FindControl<QLineEdit>(&dialog, 1437)->setText("10000");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Please enter an integer between 0 and 9999."}));
  EXPECT_TRUE(host.log.empty());

  FindControl<QLineEdit>(&dialog, 1437)->setText("12");
  // Entry 0 is the blank, so 1 is "wall" here and "brick", sorted before "stone", in the material
  // list.
  parent->setCurrentIndex(1);
  FindControl<QComboBox>(&dialog, 1194)->setCurrentIndex(1);
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(root->parent, wall);
  EXPECT_EQ(root->dxfLayer, 12);
  ASSERT_NE(root->material, nullptr);
  EXPECT_EQ(root->material->name, "brick");
}

TEST_F(ObjectDialogTest, ANewObjectWithAUsedNameKeepsTheDialogOpen) {
  // Takes the very name the dialog will propose for a new object, so that OK without typing
  // collides.
  new vObject("unnamed-2");
  vObjectDialog dialog(nullptr, host);
  dialog.show();
  EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1163)->text(), "unnamed-2");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Name already used"}));
  // The refused commit must not leave a half-made object behind.
  EXPECT_EQ(project.objects.Count(), 1);

  // The same dialog must accept a second try after the refusal.
  FindControl<QLineEdit>(&dialog, 1163)->setText("roof");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(project.objects.Tail()->item->name, "roof");
  // Both lists were left on their blank entry, which has to come out as no parent and no material.
  EXPECT_EQ(project.objects.Tail()->item->parent, nullptr);
  EXPECT_EQ(project.objects.Tail()->item->material, nullptr);
}

TEST_F(ObjectDialogTest, ShowPropertiesOpensTheDialogOfTheEntitysKind) {
  vEntityDialogRegistry registry;
  RegisterObjectDialogs(registry, host);
  registry.Install();
  auto* object = new vObject("wall");
  auto* grid = new vGrid();
  auto* calibration = new vCalibrationGrid();

  std::vector<std::string> opened;
  // The calls go through vObject pointers, so the dialog must follow from the entity's real kind.
  for (vObject* entity : std::vector<vObject*>{object, grid, calibration}) {
    opened.push_back(tsy::testing::CancelModalOpenedBy([entity] { entity->ShowProperties(); }));
  }
  // These are the dialogs' template ids in the order of the entities; 139 is the Object dialog's.
  EXPECT_EQ(opened, (Strings{"139", "291", "345"}));
  // Each dialog was cancelled, so no edit may have reached the host.
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace object_dialog_test
