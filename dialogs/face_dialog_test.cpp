/*
 * Works the Face dialog through its Qt controls, looked up by number, and then reads the face, its
 * constraint and the host's log to see what OK wrote. The first two tests show the dialog without
 * blocking and click straight away. The last goes through RunFaceDialog, which blocks, so its
 * clicks are queued beforehand. The host logs its calls as strings in order, which checks the
 * sequence of "modified" and the hints too.
 */
#include "dialogs/face_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "model/face_triangle.h"
#include "model/library_material.h"
#include "objects/coplanar_constraint.h"
#include "testing/line_dialog_project.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace face_dialog_test {

namespace {

using tsy::testing::ComboEntries;
using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class FaceDialogTest : public ::testing::Test, public tsy::testing::LineDialogProject {
 protected:
  FaceDialogTest() { tsy::testing::QtApplication(); }

  // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
  // reach a handler connected to it.
  static void Pick(QComboBox* list, int entry) {
    list->setCurrentIndex(entry);
    emit list->activated(entry);
  }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(FaceDialogTest, AnUnchangedOkKeepsOwnerAndMaterialThoughTheirNamesRepeat) {
  // Shares the name of the fixture's box and follows it in the list: entry 0 is box, entry 1 is
  // twin.
  auto* twin = new vObject("Box");
  vLibraryMaterial* oak = AddMaterial("oak");
  g_materials.AddTail(new vLibraryMaterial("oak"));
  AddMaterial("ash");
  vFace* face = Face({0, 1, 2, 3});
  face->material = oak;

  vFaceDialog dialog(*face, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Face");
  EXPECT_EQ(FindControl<QLabel>(&dialog, 1341)->text(), "4 points");
  auto* objects = FindControl<QComboBox>(&dialog, 1037);
  auto* materials = FindControl<QComboBox>(&dialog, 1194);
  EXPECT_EQ(ComboEntries(*objects), (Strings{"Box", "Box"}));
  EXPECT_EQ(ComboEntries(*materials), (Strings{" ", "ash", "oak", "oak"}));
  // The blank is entry 0 and ash sorts to 1. The two oaks tie and keep library order, so the
  // face's own oak is 2.
  EXPECT_EQ(materials->currentIndex(), 2);
  EXPECT_FALSE(FindControl<QWidget>(&dialog, 1244)->isVisible());
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(face->owner, box);
  EXPECT_FALSE(twin->faces.Contains(face));
  EXPECT_EQ(face->material, oak);
  EXPECT_EQ(host.log, (Strings{"modified", "917"}));

  vFaceDialog blank(*face, host);
  blank.show();
  Pick(FindControl<QComboBox>(&blank, 1194), 0);
  Pick(FindControl<QComboBox>(&blank, 1037), 1);
  FindControl<QPushButton>(&blank, kIdOk)->click();
  EXPECT_EQ(face->material, nullptr);
  EXPECT_EQ(face->owner, twin);
}

TEST_F(FaceDialogTest, RectangleNeedsFourPointsAndMakesTheFacePlanar) {
  vFace* triangle = Face({0, 1, 2});
  vFaceDialog three(*triangle, host);
  three.show();
  EXPECT_FALSE(FindControl<QWidget>(&three, 1263)->isEnabled());
  EXPECT_FALSE(FindControl<QWidget>(&three, 1240)->isEnabled());
  EXPECT_FALSE(FindControl<QWidget>(&three, 1248)->isEnabled());
  three.reject();

  vFace* face = Face({0, 1, 2, 3});
  // Starts at 0 so that the final 1 can only come from ticking the rectangle.
  face->planar = 0;
  vFaceDialog four(*face, host);
  four.show();
  auto* rectangle = FindControl<QCheckBox>(&four, 1263);
  EXPECT_TRUE(rectangle->isEnabled());
  rectangle->click();
  // Entry 2 of the plane list is stored in the face as kind 5.
  Pick(FindControl<QComboBox>(&four, 1295), 2);
  FindControl<QPushButton>(&four, kIdOk)->click();
  EXPECT_EQ(face->rectangular, 1);
  EXPECT_EQ(face->planar, 1);
  EXPECT_EQ(face->globalPlaneKind, 5);
}

TEST_F(FaceDialogTest, ClearingCoplanarTakesTheFaceOutOfItsConstraint) {
  vFace* face = Face({0, 1, 2, 3});
  auto* plane = new vCoplanarConstraint();
  // With three members, taking one out leaves two, so the constraint is not deleted and plane may
  // still be read at the end.
  for (vFace* member : {face, Face({0, 1, 2}), Face({1, 2, 3})}) plane->AddFace(member);
  vPhotoFaceTriangle picked(face, photo, marks[0], marks[1], marks[2]);

  // The queued call runs once the modal loop inside RunFaceDialog is spinning. A failed ASSERT in
  // it leaves only the lambda, not the test.
  ASSERT_TRUE(QMetaObject::invokeMethod(
      qApp,
      [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* coplanar = FindControl<QCheckBox>(modal, 1248);
        EXPECT_TRUE(coplanar->isEnabled());
        EXPECT_TRUE(coplanar->isChecked());
        coplanar->click();
        FindControl<QPushButton>(modal, kIdOk)->click();
      },
      Qt::QueuedConnection));
  EXPECT_TRUE(RunFaceDialog(picked, host));
  EXPECT_EQ(face->coplanar, nullptr);
  EXPECT_EQ(plane->GetFaceCount(), 2);
  EXPECT_EQ(host.log, (Strings{"modified", "917"}));
}

}  // namespace

}  // namespace face_dialog_test
