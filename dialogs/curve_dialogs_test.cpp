/*
 * Works the curve dialogs as a person would, clicking and filling controls found by their ids, and
 * then checks what reached the curve. The last test instead starts from a trace in a photo and
 * follows the registry to the dialog.
 */
#include "dialogs/curve_dialogs.h"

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
#include "dialogs/line_dialog_openers.h"
#include "model/photo.h"
#include "objects/circle.h"
#include "objects/circle_item.h"
#include "objects/circle_trace.h"
#include "objects/free_form_curve.h"
#include "objects/free_form_trace.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace curve_dialogs_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class CurveDialogsTest : public ::testing::Test, public tsy::testing::ObjectDialogProject {
 protected:
  // Qt needs its application object before the first widget exists, so the fixture asks for it
  // before a test makes a dialog.
  CurveDialogsTest() { tsy::testing::QtApplication(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(CurveDialogsTest, ThePlaneListIsThereOnlyWhilePlanarIsTicked) {
  auto* curve = new vFreeFormCurve(0, 0, 0);
  vCurveDialog dialog(*curve, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Free Form Curve");
  auto* planar = FindControl<QCheckBox>(&dialog, 1274);
  auto* list = FindControl<QComboBox>(&dialog, 1295);
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(list->currentText(), "Skew");

  // click() emits clicked, which the dialog listens to; setChecked would change the tick without
  // showing the list.
  planar->click();
  EXPECT_TRUE(list->isVisible());
  list->setCurrentIndex(1);
  planar->click();
  EXPECT_FALSE(list->isVisible());
  FindControl<QCheckBox>(&dialog, 1598)->click();
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  // "Planar" was cleared again: the entry chosen meanwhile does not count.
  EXPECT_EQ(curve->planar, 0);
  EXPECT_EQ(curve->GetPlaneKind(), 0);
  EXPECT_EQ(curve->closed, 1);

  // A second dialog on the same curve starts from what the first one stored, so "Planar" is clear
  // again. Ticked this time, entry 1 is stored as kind 1 + 3 = 4.
  vCurveDialog again(*curve, host);
  again.show();
  FindControl<QCheckBox>(&again, 1274)->click();
  FindControl<QComboBox>(&again, 1295)->setCurrentIndex(1);
  FindControl<QPushButton>(&again, kIdOk)->click();
  EXPECT_EQ(curve->planar, 1);
  EXPECT_EQ(curve->GetPlaneKind(), 4);
  EXPECT_EQ(host.log, (Strings{"modified", "modified"}));
}

TEST_F(CurveDialogsTest, ACircleRefusesARadiusThatIsNoNumberAndClearsAnEmptyOne) {
  auto* circle = new vCircle();
  auto* item = new vCircleItem(circle, 0);
  item->radius = 1.25;
  // The state marks the radius as present; with kRadiusNone the calculated label would not show
  // 1.25.
  item->radiusState = vCircleItem::kRadiusEstimated;
  item->measuredRadius = 2.0;
  item->measuredSet = 1;

  vCircleDialog dialog(*item, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Circle");
  EXPECT_EQ(FindControl<QLabel>(&dialog, 1568)->text(), "1.250000");
  auto* measured = FindControl<QLineEdit>(&dialog, 1567);
  EXPECT_EQ(measured->text(), "2.000000");
  EXPECT_TRUE(FindControl<QCheckBox>(&dialog, 1577)->isChecked());

  measured->setText("big");
  // The plane is changed together with the bad radius to show that one refused field holds back
  // the whole dialog: the circle's kind stays 0.
  FindControl<QComboBox>(&dialog, 1295)->setCurrentIndex(3);
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  EXPECT_EQ(circle->GetPlaneKind(), 0);
  EXPECT_EQ(item->measuredSet, 1);

  // The same dialog is still open with index 3 selected, so this OK stores kind 3 + 3 = 6 and, for
  // the empty field, clears the measured flag.
  measured->clear();
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(item->measuredSet, 0);
  EXPECT_EQ(circle->GetPlaneKind(), 6);
}

TEST_F(CurveDialogsTest, ATraceOpensItsCurvesDialog) {
  vEntityDialogRegistry registry;
  RegisterLineDialogs(registry, host);
  // The openers are registered and installed before ShowProperties is called, since a trace
  // reaches its dialog through the registry.
  registry.Install();
  auto* photo = new vPhoto("one.jpg", nullptr, nullptr, 0);
  auto* curve = new vFreeFormCurve(0, 0, 0);
  auto* curveTrace = new vFreeFormTrace(photo);
  (new vFreeFormCurveItem(curve, 0))->AddTrace(curveTrace);
  auto* circle = new vCircle();
  auto* circleTrace = new vCircleTrace(photo);
  (new vCircleItem(circle, 0))->AddTrace(circleTrace);

  Strings opened;
  for (vCurveTrace* trace : std::vector<vCurveTrace*>{curveTrace, circleTrace}) {
    // ShowProperties opens a modal dialog and would wait for a person, so the helper cancels it
    // and reports which one it was. The expected texts are the two classes' kTemplateId values.
    opened.push_back(tsy::testing::CancelModalOpenedBy([trace] { trace->ShowProperties(); }));
  }
  EXPECT_EQ(opened, (Strings{"359", "216"}));
  // Cancelling must commit nothing, so neither dialog may mark the document modified.
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace curve_dialogs_test
