/*
 * Drives the line property sheet the way a person would: a test sets controls found by their
 * number, presses OK, and then checks the line, the project and the log kept by the host. The
 * fixture brings a small project with a box object and photo segments, a scripted person that
 * records messages, and a host that writes each notification down as a string. The last test
 * starts further out, at an entity's ShowProperties, and follows the call through the dialog
 * registry to the modal window it opens.
 */
#include "dialogs/edge_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/line_dialog_openers.h"
#include "dialogs/picture.h"
#include "model/project.h"
#include "objects/line_constraint.h"
#include "testing/line_dialog_project.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace edge_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class EdgeDialogTest : public ::testing::Test, public tsy::testing::LineDialogProject {
 protected:
  // Widgets cannot be constructed before a Qt application object exists, so the fixture obtains
  // one before a test body makes its sheet.
  EdgeDialogTest() { tsy::testing::QtApplication(); }

  static QTabWidget* Tabs(vEdgeDialog& sheet) { return sheet.findChild<QTabWidget*>(); }
  // setCurrentIndex changes the entry without emitting activated, which Qt keeps for a choice made
  // by the user, so the signal is sent by hand to reach the handlers listening for it.
  static void Pick(QComboBox* list, int entry) {
    list->setCurrentIndex(entry);
    emit list->activated(entry);
  }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(EdgeDialogTest, TheCalculatedAxisIsShownAndOkStoresItWithTheSenseChosen) {
  vPhotoEdge* segment = Segment(0, 1);
  vEdge* line = segment->Line();
  // A hint of 2 is shown as entry "Y" under the "Calc." caption, and OK turns it into the line's
  // axis type 2.
  line->axisHint = 2;
  line->planeKind = 6;
  line->objectSense = -1;
  // Starting without a current object makes the check after OK meaningful: it would show if the
  // unvisited Object page had been applied.
  project.currentObject = nullptr;

  vEdgeDialog sheet(*segment, host);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "Line Properties");
  // No problem flags: no Problems page.
  EXPECT_EQ(sheet.PageCount(), 2);
  vLineGeneralPage& page = sheet.GeneralPage();
  EXPECT_EQ(FindControl<QComboBox>(&page, 1295)->currentText(), "Y");
  EXPECT_EQ(FindControl<QLabel>(&page, 1390)->text(), "Calc. global axis/plane");
  EXPECT_TRUE(FindControl<QRadioButton>(&page, 1389)->isChecked());
  // The segment runs to the right.
  EXPECT_EQ(page.ShownIcons(), (vDirectionIcons{137, 130}));
  // In no constraint: every constraint box is disabled.
  for (int id : {1240, 1241, 1242, 1574}) EXPECT_FALSE(FindControl<QWidget>(&page, id)->isEnabled()) << id;

  // On this page 1150 is the backward button, which OK stores as a sense of -1.
  FindControl<QRadioButton>(&page, 1150)->click();
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(line->GetAxisType(), 2);
  EXPECT_EQ(line->sense, -1);
  // The Object page was never shown: its values stay as they were.
  EXPECT_EQ(line->GetPlaneType(), 6);
  EXPECT_EQ(line->objectSense, -1);
  EXPECT_EQ(line->owner, box);
  EXPECT_EQ(project.currentObject, nullptr);
  // The views (the project tree among them) hear of the line's new kind.
  EXPECT_EQ(host.log, (Strings{"modified", "908"}));
}

TEST_F(EdgeDialogTest, APlaneDisablesTheDirectionButtons) {
  vPhotoEdge* segment = Segment(0, 3);
  segment->Line()->axisKind = 2;
  vEdgeDialog sheet(*segment, host);
  sheet.show();
  vLineGeneralPage& page = sheet.GeneralPage();
  EXPECT_EQ(page.ShownIcons(), (vDirectionIcons{132, 131}));
  EXPECT_FALSE(FindControl<QLabel>(&page, 1153)->pixmap().isNull());
  EXPECT_TRUE(FindControl<QWidget>(&page, 1149)->isEnabled());
  // Every arrow and the no-direction mark ship with the program.
  for (int icon : {130, 131, 132, 133, 134, 135, 136, 137, 249}) EXPECT_TRUE(HasIconPicture(icon)) << icon;

  // Entry 4 is a plane: it has no direction, so both icons become 249 and both sense buttons go
  // grey, while "Approximate" (1204) stays available. Entry 0, picked further down, disables that
  // too.
  Pick(FindControl<QComboBox>(&page, 1295), 4);
  EXPECT_EQ(page.ShownIcons(), (vDirectionIcons{249, 249}));
  EXPECT_FALSE(FindControl<QWidget>(&page, 1149)->isEnabled());
  EXPECT_FALSE(FindControl<QWidget>(&page, 1150)->isEnabled());
  EXPECT_TRUE(FindControl<QWidget>(&page, 1204)->isEnabled());
  Pick(FindControl<QComboBox>(&page, 1295), 0);
  EXPECT_FALSE(FindControl<QWidget>(&page, 1204)->isEnabled());
}

TEST_F(EdgeDialogTest, ARefusedLengthKeepsTheGeneralPageAndClearingSameLengthLeavesTheConstraint) {
  vPhotoEdge* segment = Segment(0, 1);
  vEdge* line = segment->Line();
  // Creating the constraint also enters it in the project's list, which is why the count below is
  // 1 without an explicit insertion.
  auto* same = new vEqualLengthConstraint();
  same->AddLine(line);
  same->AddLine(Segment(2, 3)->Line());

  vEdgeDialog sheet(*segment, host);
  sheet.show();
  vLineGeneralPage& page = sheet.GeneralPage();
  auto* sameBox = FindControl<QCheckBox>(&page, 1242);
  EXPECT_TRUE(sameBox->isEnabled());
  EXPECT_TRUE(sameBox->isChecked());

  // A negative length is refused twice, once when the tab is changed and once at OK. That gives
  // two identical messages, an unchanged constraint count and an empty log.
  FindControl<QLineEdit>(&page, 1040)->setText("-1");
  Tabs(sheet)->setCurrentIndex(1);
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(person.MessageTexts(),
            (Strings{"Length must be a positive number.", "Length must be a positive number."}));
  EXPECT_EQ(project.constraints.Count(), 1);
  EXPECT_TRUE(host.log.empty());

  FindControl<QLineEdit>(&page, 1040)->setText("8");
  sameBox->click();
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_DOUBLE_EQ(segment->record->enteredLength, 8.0);
  EXPECT_EQ(line->equalLength, nullptr);
  // Left with one line, the constraint went.
  EXPECT_EQ(project.constraints.Count(), 0);
  // The log begins with 902 here, unlike the first test's, where no constraint was dropped.
  EXPECT_EQ(host.log, (Strings{"902", "modified", "908"}));
}

TEST_F(EdgeDialogTest, TheObjectPageMovesTheLineToTheObjectPicked) {
  // Two objects share the name "Wall", so a lookup by name could not tell them apart. Entry 1 has
  // to lead to the one made first.
  auto* wall = new vObject("Wall");
  new vObject("Wall");
  vPhotoEdge* segment = Segment(0, 1);
  // A problem flag on the segment is what adds the third page, and 0x20 lights label 1518 while
  // 1515 stays hidden.
  segment->flags = 0x20;
  vEdgeDialog sheet(*segment, host);
  sheet.show();
  ASSERT_EQ(sheet.PageCount(), 3);
  ASSERT_TRUE(sheet.SetActivePage(1));
  vLineObjectsPage& page = sheet.ObjectPage();
  auto* objects = FindControl<QComboBox>(&page, 1037);
  EXPECT_EQ(tsy::testing::ComboEntries(*objects), (Strings{"Box", "Wall", "Wall"}));
  EXPECT_EQ(objects->currentIndex(), 0);
  Pick(objects, 1);
  Pick(FindControl<QComboBox>(&page, 1244), 3);
  // The General page has a control 1149 as well. Searching from the page rather than from the
  // sheet finds the one that sets the local sense.
  FindControl<QRadioButton>(&page, 1149)->click();

  ASSERT_TRUE(sheet.SetActivePage(2));
  QWidget* problems = sheet.Page(2);
  EXPECT_TRUE(FindControl<QLabel>(problems, 1518)->isVisible());
  EXPECT_FALSE(FindControl<QLabel>(problems, 1515)->isVisible());

  FindControl<QPushButton>(&sheet, kIdOk)->click();
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(segment->Line()->owner, wall);
  // The new owner also becomes the project's current object, unlike in the first test, where the
  // Object page was not visited.
  EXPECT_EQ(project.currentObject, wall);
  EXPECT_EQ(segment->Line()->GetPlaneType(), 3);
  EXPECT_EQ(segment->Line()->objectSense, 1);
}

TEST_F(EdgeDialogTest, ShowPropertiesOpensTheSheetOnTheLinesSegmentAndTheFaceDialog) {
  // The registry is local to the test while the host is a fixture member, so the host outlives the
  // openers, and the model's host pointer is cleared when the test ends.
  vEntityDialogRegistry registry;
  RegisterLineDialogs(registry, host);
  registry.Install();
  vEdge* line = Segment(0, 1)->Line();
  // This edge joins two points directly, without a photo segment through which the sheet could
  // look at it.
  auto* bare = new vEdge(0, 0, points[2], points[3], box, 2, 0);
  vFace* face = Face({0, 1, 2, 3});

  Strings opened;
  for (vModelEntity* entity : std::vector<vModelEntity*>{line, bare, face}) {
    // Each window is cancelled as soon as it opens and its identification kept, an empty string
    // meaning that none came up. Cancelling is also why the log stays empty.
    opened.push_back(tsy::testing::CancelModalOpenedBy([entity] { entity->ShowProperties(); }));
  }
  // A line drawn in no photo opens nothing.
  EXPECT_EQ(opened, (Strings{"vEdgeDialog", "", "257"}));
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace edge_dialog_test
