/*
 * Drives each kind of constraint dialog through its controls, as a person would, and then checks
 * both the constraint and the recorded side effects. The fixture supplies two connected edges, a
 * scripted person that collects messages and help requests, and a host that logs modifications.
 * Refused input must leave the dialog open and the constraint unchanged, while accepted input must
 * reach the constraint and be logged once. The last test checks that each constraint opens its own
 * dialog through the registry.
 */
#include "dialogs/constraint_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/line_dialog_openers.h"
#include "model/edge.h"
#include "model/object.h"
#include "model/point.h"
#include "objects/coplanar_constraint.h"
#include "objects/line_constraint.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace constraint_dialogs_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

// The edges run from points[0] to points[1] and from points[1] to points[2], so they meet in the
// middle point. Tests that need a constraint build it from these edges or make an empty one.
class ConstraintDialogsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  ConstraintDialogsTest() {
    // Qt widgets need an application object, so it is obtained before a test makes its first
    // dialog.
    tsy::testing::QtApplication();
    auto* owner = new vObject("Box");
    for (int i = 0; i < 3; ++i) points.push_back(new vPoint(i + 1));
    first = new vEdge(0, 0, points[0], points[1], owner, 2, 0);
    second = new vEdge(0, 0, points[1], points[2], owner, 2, 0);
  }
  // Works for constraint types with a default constructor and AddLine. The proportional one takes
  // its edges and ratio in its constructor, so its tests build it directly.
  template <typename Constraint>
  Constraint* Between() {
    auto* constraint = new Constraint();
    constraint->AddLine(first);
    constraint->AddLine(second);
    return constraint;
  }
  // The id must belong to a QLabel in the dialog, because the lookup result is used without a null
  // check.
  static std::string Text(QWidget& dialog, int id) {
    return FindControl<QLabel>(&dialog, id)->text().toStdString();
  }

  ScriptedPerson person;
  RecordingEditHost host;
  std::vector<vPoint*> points;
  vEdge* first;
  vEdge* second;
};

TEST_F(ConstraintDialogsTest, DescriptionDialogsSayWhatTheyHoldAndChangeNothing) {
  auto* colinear = Between<vColinearConstraint>();
  // Points are counted apart from lines: the two edges from Between and this point give "2 lines
  // and 1 points".
  colinear->AddPoint(points[2]);
  vColinearConstraintDialog dialog(*colinear);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Colinear Constraint");
  EXPECT_EQ(Text(dialog, 1382), "2 lines and 1 points are constrained to be colinear.");
  FindControl<QPushButton>(&dialog, kIdHelp)->click();
  ASSERT_EQ(person.HelpRequests().size(), 1u);
  // The help context is derived from the template id, 273 for the colinear dialog. OK is clicked
  // afterwards, which shows that asking for help did not end the dialog.
  EXPECT_EQ(person.HelpRequests()[0].context, DialogHelpContext(273));
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ConstraintDialogsTest, EqualLengthRefusesAZeroLengthAndHidesTheCalculatedOne) {
  auto* same = Between<vEqualLengthConstraint>();
  vEqualLengthConstraintDialog dialog(*same, host);
  dialog.show();
  EXPECT_EQ(Text(dialog, 1382), "2 lines are constrained to have the same length.");
  EXPECT_FALSE(FindControl<QWidget>(&dialog, 1215)->isVisible());
  EXPECT_FALSE(FindControl<QWidget>(&dialog, 1210)->isVisible());
  auto* measured = FindControl<QLineEdit>(&dialog, 1384);
  EXPECT_EQ(measured->text(), "");

  // Zero is a readable number but not a positive length. The refusal must keep the dialog open,
  // the typed text in place and measuredSet at 0.
  measured->setText("0");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Length must be a positive number."}));
  EXPECT_EQ(same->measuredSet, 0);
  EXPECT_EQ(measured->text(), "0");

  measured->setText("12.5");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_DOUBLE_EQ(same->measuredLength, 12.5);
  EXPECT_EQ(same->measuredSet, 1);
  // A single entry also proves that the refused attempt before it did not report a change.
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

TEST_F(ConstraintDialogsTest, CoplanarValueFollowsThePlaneList) {
  auto* plane = new vCoplanarConstraint();
  // Kind 5 is above 3, so it is listed as entry 5 - 3 = 2, which is YZ; a YZ plane is placed by
  // its X coordinate.
  plane->planeKind = 5;
  vCoplanarConstraintDialog dialog(*plane, host);
  dialog.show();
  auto* list = FindControl<QComboBox>(&dialog, 1295);
  auto* group = FindControl<QGroupBox>(&dialog, 1381);
  auto* value = FindControl<QLineEdit>(&dialog, 1385);
  EXPECT_EQ(tsy::testing::ComboEntries(*list), (Strings{"", "XY", "YZ", "ZX"}));
  EXPECT_EQ(list->currentText(), "YZ");
  EXPECT_EQ(group->title(), "X Coordinate");
  EXPECT_TRUE(value->isEnabled());
  EXPECT_EQ(Text(dialog, 1386), "");

  value->setText("-2.5");
  list->setCurrentIndex(0);
  // setCurrentIndex alone does not emit activated, so the signal is sent by hand to stand for a
  // person's choice.
  emit list->activated(0);
  EXPECT_EQ(group->title(), "");
  EXPECT_FALSE(value->isEnabled());
  EXPECT_FALSE(FindControl<QWidget>(&dialog, 1209)->isEnabled());

  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(plane->planeKind, 0);
  // The coordinate is stored although its field was disabled by the blank entry, and a negative
  // value is accepted, unlike a length.
  EXPECT_DOUBLE_EQ(plane->offset, -2.5);
  EXPECT_EQ(plane->offsetGiven, 1);
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

TEST_F(ConstraintDialogsTest, ProportionalRefusesAPercentageAbove100) {
  auto* proportion = new vProportionalLengthConstraint(first, second, 0.5);
  vProportionalLengthConstraintDialog dialog(*proportion, host);
  dialog.show();
  auto* percentage = FindControl<QLineEdit>(&dialog, 1570);
  // The ratio 0.5 is shown as 0.5 * 100 = 50.
  EXPECT_EQ(percentage->text(), "50");
  EXPECT_EQ(Text(dialog, 1572), "The length of line " + std::to_string(first->Id()) + " is");
  EXPECT_FALSE(FindControl<QWidget>(&dialog, 1571)->isVisible());

  percentage->setText("150");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Please enter a number between 0 and 100."}));
  FindControl<QPushButton>(&dialog, kIdCancel)->click();
  // Neither the refused 150 nor the Cancel after it may touch the ratio.
  EXPECT_DOUBLE_EQ(proportion->ratio, 0.5);

  // A new dialog starts again from the constraint, and 75 percent is stored as 75 * 0.01 = 0.75.
  vProportionalLengthConstraintDialog again(*proportion, host);
  again.show();
  FindControl<QLineEdit>(&again, 1570)->setText("75");
  FindControl<QPushButton>(&again, kIdOk)->click();
  EXPECT_EQ(again.result(), kIdOk);
  EXPECT_DOUBLE_EQ(proportion->ratio, 0.75);
}

TEST_F(ConstraintDialogsTest, ShowPropertiesOpensTheDialogOfTheConstraintsKind) {
  vEntityDialogRegistry registry;
  RegisterLineDialogs(registry, host);
  registry.Install();
  std::vector<vModelEntity*> constraints{Between<vPerpendicularConstraint>(), Between<vParallelConstraint>(),
                                         Between<vColinearConstraint>(), Between<vEqualLengthConstraint>(),
                                         new vCoplanarConstraint()};
  // Added last, so its dialog is the last one expected; the opened ids are compared in the order
  // of this list.
  constraints.push_back(new vProportionalLengthConstraint(first, second, 1.0));

  Strings opened;
  for (vModelEntity* constraint : constraints) {
    // Each dialog is cancelled as soon as it opens, which is why the host's log must still be
    // empty at the end.
    opened.push_back(tsy::testing::CancelModalOpenedBy([constraint] { constraint->ShowProperties(); }));
  }
  EXPECT_EQ(opened, (Strings{"353", "272", "273", "270", "271", "352"}));
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace constraint_dialogs_test
