/*
 * Drives the real dialogs through the registered openers. ShowProperties does not return while its
 * dialog is open, so each test first queues, with OnNextModal, the steps that fill in and close
 * the window. What happened is then read from the model, the host's log and the list of
 * calibrations.
 */
#include "dialogs/photo_dialog_openers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/image_properties_dialog.h"
#include "dialogs/lens_dialog.h"
#include "model/station.h"
#include "testing/lens_library_stand_in.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace photo_dialog_openers_test {

namespace {

using tsy::testing::ComboEntries;
using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

QWidget* Modal() { return QApplication::activeModalWidget(); }

// Runs `step` on the modal window that is open once the event loop turns.
void OnNextModal(std::function<void(QWidget&)> step) {
  // The timer fires once an event loop runs, here the dialog's own, so a step must be queued
  // before the call that opens the window. The step is copied into the lambda because this
  // function has returned by then. A failed assertion leaves only the lambda, not the test.
  QTimer::singleShot(0, [step] {
    QWidget* modal = Modal();
    ASSERT_NE(modal, nullptr);
    step(*modal);
  });
}

class PhotoDialogOpenersTest : public ::testing::Test,
                               public tsy::testing::WithQtApplication,
                               public tsy::testing::LensLibraryStandIn,
                               public tsy::testing::PhotoProjectStandIn {
 protected:
  PhotoDialogOpenersTest() {
    // Modal() is asked at the moment of the call, so the recorded text tells whether a dialog was
    // still open when the calibration started.
    RegisterPhotoDialogs(registry, host, [this] {
      // The calibration closes the project: nothing may still hold a photo.
      calibrations.push_back(Modal() ? "with a dialog open" : "after every dialog closed");
    });
    registry.Install();
  }

  ScriptedPerson person;
  // Declared before the registry, whose entries refer to it, so that it is destroyed after them.
  RecordingEditHost host;
  vEntityDialogRegistry registry;
  Strings calibrations;
};

TEST_F(PhotoDialogOpenersTest, OkOnTheImageSheetAppliesEveryShownPageAndSendsTheHints) {
  AddCamera("35mm film camera");
  vLens* wide = AddLens("wide", "35mm film camera", 28.0);
  AddLens("tele", "35mm film camera", 135.0);
  vPhoto* photo = AddPhoto(60, 40);
  photo->SetStation(project.NewStationPoint());

  OnNextModal([](QWidget& sheet) {
    EXPECT_EQ(sheet.windowTitle(), "Image Properties");
    auto* lenses = FindControl<QComboBox>(&sheet, 1011);
    // "wide" was added first but stands last: the list is sorted by name behind an empty entry.
    // Index 2 below is therefore "wide".
    EXPECT_EQ(ComboEntries(*lenses), (Strings{"", "tele", "wide"}));
    EXPECT_TRUE(FindControl<QComboBox>(&sheet, 1227)->isEnabled());
    EXPECT_EQ(FindControl<QLabel>(&sheet, 1622)->text(), "3D Unknown");
    lenses->setCurrentIndex(2);
    // Setting the index from code does not emit activated, so the test sends the signal that a
    // person's choice would.
    emit lenses->activated(2);
    // The camera list, open while the photo had no lens, must close once a lens is chosen.
    EXPECT_FALSE(FindControl<QComboBox>(&sheet, 1227)->isEnabled());
    FindControl<QCheckBox>(&sheet, 1638)->click();
    FindControl<QPushButton>(&sheet, kIdOk)->click();
  });
  // Blocks until the queued step has pressed OK; the checks below see the finished state.
  photo->ShowProperties();
  EXPECT_EQ(photo->lens, wide);
  EXPECT_EQ(photo->useInCalculation, 0);
  // Only the page that was shown wrote anything; then the sheet's hint.
  EXPECT_EQ(host.log, (Strings{"901", "916", "modified", "908"}));
  EXPECT_TRUE(calibrations.empty());
}

TEST_F(PhotoDialogOpenersTest, CancelOnTheImageSheetChangesNothing) {
  vLens* wide = AddLens("wide");
  vPhoto* photo = AddPhoto();
  OnNextModal([](QWidget& sheet) {
    auto* lenses = FindControl<QComboBox>(&sheet, 1011);
    // The sheet is told of a choice before Cancel, so that there is something to drop.
    emit lenses->activated(1);
    FindControl<QPushButton>(&sheet, kIdCancel)->click();
  });
  photo->ShowProperties();
  EXPECT_EQ(photo->lens, nullptr);
  EXPECT_TRUE(host.log.empty());
  (void)wide;
}

TEST_F(PhotoDialogOpenersTest, CalibrateFromANewLensStartsOnlyAfterTheLensAndImageSheetsClosed) {
  AddCamera("Pocket digital", 1);
  vPhoto* photo = AddPhoto();
  photo->SetCameraAndLens(g_cameras.Head()->item, nullptr);
  OnNextModal([](QWidget& sheet) {
    // The inner step is queued before button 1324 is clicked, because that click opens the lens
    // sheet and returns only when it has closed. Queued after the click, the step would come too
    // late to close it.
    OnNextModal([](QWidget& lensSheet) {
      EXPECT_EQ(lensSheet.windowTitle(), "Camera Lens Properties");
      EXPECT_EQ(FindControl<QLineEdit>(&lensSheet, 1133)->text(), "7.2");
      // A refused name asks for nothing: the sheet stays.
      FindControl<QPushButton>(&lensSheet, kIdCalibrate)->click();
      // The first click met an empty name, so the sheet must still be open for the name to be
      // filled in and the button pressed again.
      EXPECT_TRUE(lensSheet.isVisible());
      FindControl<QLineEdit>(&lensSheet, 1044)->setText("pocket zoom");
      FindControl<QPushButton>(&lensSheet, kIdCalibrate)->click();
    });
    FindControl<QPushButton>(&sheet, 1324)->click();
  });
  photo->ShowProperties();
  EXPECT_EQ(person.MessageTexts(), (Strings{"Must give a name"}));
  ASSERT_NE(photo->lens, nullptr);
  EXPECT_EQ(photo->lens->name, "pocket zoom");
  EXPECT_EQ(photo->lens->cameraName, "Pocket digital");
  EXPECT_EQ(photo->camera, g_cameras.Head()->item);
  EXPECT_EQ(g_lensLibraryChanged, 1);
  // The request passes from the lens sheet through the image sheet, yet starts one calibration,
  // and only after both are gone.
  EXPECT_EQ(calibrations, (Strings{"after every dialog closed"}));
  EXPECT_EQ(host.log, (Strings{"modified", "901", "901", "modified", "908"}));
}

TEST_F(PhotoDialogOpenersTest, ALensAndAStationOpenTheirOwnDialogs) {
  vLens* lens = AddLens("wide");
  OnNextModal([](QWidget& sheet) {
    EXPECT_EQ(sheet.windowTitle(), "Camera Lens Properties");
    // Pressed without an edit: the calibration is still asked for, though nothing is written.
    FindControl<QPushButton>(&sheet, kIdCalibrate)->click();
  });
  lens->ShowProperties();
  EXPECT_EQ(calibrations, (Strings{"after every dialog closed"}));
  EXPECT_EQ(g_lensLibraryChanged, 0);  // nothing changed: the library is not marked

  vStation* station = project.NewStationPoint();
  OnNextModal([](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Camera Station");
    FindControl<QLineEdit>(&dialog, 1026)->setText("12.5");
    FindControl<QPushButton>(&dialog, kIdOk)->click();
  });
  station->ShowProperties();
  // Filling in the field does two things: it stores the number and marks z as entered.
  EXPECT_EQ(station->enteredZ, 1);
  EXPECT_EQ(station->coordinate.z, 12.5);
}

}  // namespace

}  // namespace photo_dialog_openers_test
