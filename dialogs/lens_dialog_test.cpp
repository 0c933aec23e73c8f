/*
 * Exercises the lens sheet through its controls, found by id, and checks the lens, the library's
 * change counter and the host's log afterwards. The sheets are shown without a modal run, so a
 * refused OK or calibrate can be seen from the sheet still being visible. The estimate does run
 * modally and is filled in by a queued timer. Numeric ids are used throughout, so renumbering a
 * control in the dialog breaks these tests.
 */
#include "dialogs/lens_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace lens_dialog_test {

namespace {

using tsy::testing::ComboEntries;
using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class LensDialogTest : public ::testing::Test,
                       public tsy::testing::WithQtApplication,
                       public tsy::testing::LensLibraryStandIn {
 protected:
  static void SetField(QWidget& root, int id, const char* text) {
    // The lookup is used unchecked here and in the two helpers below, so a wrong id crashes the
    // test instead of failing it.
    FindControl<QLineEdit>(&root, id)->setText(text);
  }
  static std::string Field(QWidget& root, int id) { return FindControl<QLineEdit>(&root, id)->text().toStdString(); }
  static void Click(QWidget& root, int id) { FindControl<QPushButton>(&root, id)->click(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(LensDialogTest, ARenameToAnotherLenssNameKeepsTheSheetOpen) {
  vLens* wide = AddLens("wide");
  AddLens("tele");
  vLensDialog sheet(*wide, host);
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), "Camera Lens Properties");
  EXPECT_EQ(sheet.PageCount(), 2);
  EXPECT_EQ(Field(sheet, 1044), "wide");
  SetField(sheet, 1044, "tele");
  Click(sheet, kIdOk);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Name already used"}));
  EXPECT_EQ(wide->name, "wide");
  // The refused rename must not have touched the library either, although the sheet had already
  // read the new name.
  EXPECT_EQ(g_lensLibraryChanged, 0);

  SetField(sheet, 1044, "wide 24");
  Click(sheet, kIdOk);
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(wide->name, "wide 24");
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

TEST_F(LensDialogTest, CalibrateChecksAndWritesFirstAndOnlyThenEndsTheSheet) {
  // A string as first argument selects the constructor for a new lens, which has the General page
  // alone.
  vLensDialog sheet("", host);
  sheet.show();
  EXPECT_EQ(sheet.PageCount(), 1);
  Click(sheet, kIdCalibrate);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Must give a name"}));
  EXPECT_EQ(sheet.Lens(), nullptr);

  SetField(sheet, 1044, "calibrated");
  // With the name in place the next check is reached: 0.5 is a readable number but too small as a
  // focal length, while 35 passes.
  SetField(sheet, 1050, "0.5");
  Click(sheet, kIdCalibrate);
  EXPECT_EQ(person.MessageTexts().back(), "Focal length too small");
  EXPECT_TRUE(sheet.isVisible());

  SetField(sheet, 1050, "35");
  Click(sheet, kIdCalibrate);
  EXPECT_EQ(sheet.result(), kIdCalibrate);
  EXPECT_EQ(LensDialogEnd(sheet.result()), vLensDialogEnd::kCalibrate);
  ASSERT_NE(sheet.Lens(), nullptr);
  EXPECT_EQ(sheet.Lens()->name, "calibrated");
  EXPECT_EQ(sheet.Lens()->focalLength, 35.0);
  // The new lens is appended to the library, so the sheet and the end of the list point to the
  // same object.
  EXPECT_EQ(g_lenses.Tail()->item, sheet.Lens());
}

TEST_F(LensDialogTest, TheNameFormListsTheCamerasAndTakesTheChosenOnesValues) {
  AddCamera("Pocket digital", 1);
  AddCamera("Medium format");
  vLensDialog sheet("Medium format", host);
  sheet.show();
  auto* type = FindControl<QComboBox>(&sheet, 1227);
  EXPECT_EQ(ComboEntries(*type), (Strings{"Pocket digital", "Medium format", ""}));
  EXPECT_EQ(type->currentText(), "Medium format");
  // This camera was added without the digital flag, so the pixel fields start disabled.
  EXPECT_FALSE(FindControl<QLineEdit>(&sheet, 1139)->isEnabled());

  // setCurrentIndex does not emit activated, so the signal is sent by hand to stand for a choice
  // made by the user.
  type->setCurrentIndex(0);
  emit type->activated(0);
  EXPECT_EQ(Field(sheet, 1133), "7.2");
  EXPECT_EQ(Field(sheet, 1139), "2048");
  EXPECT_TRUE(FindControl<QCheckBox>(&sheet, 1365)->isChecked());
  EXPECT_TRUE(FindControl<QLineEdit>(&sheet, 1139)->isEnabled());

  FindControl<QCheckBox>(&sheet, 1365)->click();
  EXPECT_FALSE(FindControl<QLineEdit>(&sheet, 1139)->isEnabled());
}

TEST_F(LensDialogTest, EstimateSetsTheFocalLengthAndTheFilmSizeAndRemembersTheTarget) {
  vLens* lens = AddLens("wide", "35mm film camera", 28.0);
  vLensDialog sheet(*lens, host);
  sheet.show();
  // Queued before the click, because the click blocks in the estimate's own event loop until that
  // dialog ends.
  QTimer::singleShot(0, [] {
    QWidget* estimate = QApplication::activeModalWidget();
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ(FindControl<QLineEdit>(estimate, 1258)->text(), "28");
    FindControl<QLineEdit>(estimate, 1052)->setText("1440");
    FindControl<QLineEdit>(estimate, 1051)->setText("960");
    FindControl<QLineEdit>(estimate, 1053)->setText("2000");
    FindControl<QLineEdit>(estimate, 1258)->setText("50");
    FindControl<QPushButton>(estimate, kIdOk)->click();
  });
  Click(sheet, 1326);
  EXPECT_EQ(Field(sheet, 1050), "50");
  // The height follows from the target: 960 * 50 / 2000 = 24.
  EXPECT_EQ(Field(sheet, 1131), "24");
  EXPECT_EQ(Field(sheet, 1133), "36");
  EXPECT_EQ(vTargetSizeDialog::distance, 2000.0);

  // A second dialog starts from the sizes of the last OK; its focal length comes from the
  // constructor. The distance 0.05 lies below the minimum of 0.1, so OK is refused and the dialog
  // stays.
  vTargetSizeDialog again(50.0);
  again.show();
  EXPECT_EQ(FindControl<QLineEdit>(&again, 1052)->text(), "1440");
  FindControl<QLineEdit>(&again, 1053)->setText("0.05");
  Click(again, kIdOk);
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Please enter a number between 0.1 and 999999."}));
}

TEST_F(LensDialogTest, CancelAfterResetOnTheDistortionPageRestoresTheLens) {
  vLens* lens = AddLens("wide", "35mm film camera", 28.0);
  lens->k1 = 1e-4;
  vLensDialog sheet(*lens, host, nullptr, 1);
  sheet.show();
  EXPECT_EQ(sheet.ActiveIndex(), 1);
  EXPECT_FALSE(FindControl<QCheckBox>(&sheet, 1418)->isVisible());
  // 1423 is the right field of row 0, which cannot be edited.
  EXPECT_FALSE(FindControl<QLineEdit>(&sheet, 1423)->isEnabled());
  EXPECT_TRUE(FindControl<QPushButton>(&sheet, kIdCalibrate)->isEnabled());
  EXPECT_EQ(FindControl<QLabel>(&sheet, 1439)->text(), "Number points: 6");
  // 1425 is the right field of row 1, as 1422 + 2 * 1 + 1 = 1425; 1424 beside it holds the radius
  // or the angle.
  EXPECT_EQ(Field(sheet, 1425), "1.3");  // micrometres, without the conversion's noise

  FindControl<QRadioButton>(&sheet, 1421)->click();
  // After the switch to angles, the left field of row 1 shows the lens's second table radius
  // converted with the focal length 28.
  EXPECT_NEAR(std::stod(Field(sheet, 1424)), RadiusToAngle(lens->tableRadii[1], 28.0), 1e-7);
  Click(sheet, 1525);
  // The lens itself is already changed before the sheet ends, which is what gives the cancel below
  // something to restore.
  EXPECT_EQ(lens->k1, 0.0);
  EXPECT_EQ(Field(sheet, 1431), "0");
  Click(sheet, kIdCancel);
  EXPECT_EQ(sheet.result(), kIdCancel);
  EXPECT_EQ(lens->k1, 1e-4);
  // Neither the reset nor its undoing may count as a change to the library or reach the host.
  EXPECT_EQ(g_lensLibraryChanged, 0);
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace lens_dialog_test
