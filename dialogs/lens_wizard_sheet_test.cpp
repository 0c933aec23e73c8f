// The lens wizard sheet as the person walks it: the new-lens form from the
// camera type to the name, the focal length page that will not let go of 0,
// the proposed and refused names, Cancel taking the new lens out, and the
// target size page's diagonal.

#include "dialogs/lens_wizard_sheet.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/edit_mode.h"
#include "dialogs/control_id.h"
#include "dialogs/lens_wizard_pages.h"
#include "model/lens.h"
#include "testing/lens_library_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace lens_wizard_sheet_test {

namespace {

using tsy::testing::DeleteClosedWindows;
using tsy::testing::LensLibraryStandIn;

// The destructor body runs before the members go, so the sheet is deleted while the lens library
// and the scripted person still stand.
class LensWizardSheetTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget, which Start makes.
  LensWizardSheetTest() { tsy::testing::QtApplication(); }
  ~LensWizardSheetTest() override {
    // The QPointer turns null once a finished or cancelled sheet is deleted, and deleting null
    // does nothing.
    delete sheet.data();
    DeleteClosedWindows();
  }

  void Start(bool calibration) {
    // With no controller the target size stays in the state alone, and with no document an
    // accepted name updates no views.
    sheet = new vLensWizardSheet(calibration, nullptr, nullptr);
    sheet->Create();
  }
  int Page() const { return sheet->GetCurrentPageId(); }
  template <typename T = QWidget>
  T* Control(int id) const {
    // The search starts at the active page because pages reuse ids: kIdSizeWidth is found on the
    // film size, sensor size and target size pages.
    return FindControl<T>(sheet->ActivePage(), id);
  }
  void Press(int id) { FindControl<QPushButton>(sheet, id)->click(); }
  void Type(int id, const char* text) { Control<QLineEdit>(id)->setText(text); }
  void Choose(int id) { Control<QRadioButton>(id)->click(); }

  LensLibraryStandIn library;
  tsy::testing::ScriptedPerson person;
  QPointer<vLensWizardSheet> sheet;
};

// Walks the equivalent branch with no library camera. The frame is then 36 x 24, whose diagonal is
// the full-frame one, so the factor is 1 and 35.8 reaches the lens unchanged.
TEST_F(LensWizardSheetTest, NewLensFromTheMakersFocalLength) {
  // Named as the wizard will propose later: 35.8 is cut to 35, not rounded to 36, which gives "Cam
  // A/35mm".
  vLens* taken = LensLibraryStandIn::AddLens("Cam A/35mm");
  Start(false);
  // Fetched now because the state goes with the sheet, while the lens stays in the library after
  // Finish.
  vLens* lens = sheet->State().Lens();
  ASSERT_EQ(Page(), kPageCameraType);
  Choose(kIdDigital);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageCameraName);
  Type(kIdCameraName, "");
  Press(kIdWizardNext);
  EXPECT_EQ(Page(), kPageCameraName);  // a name is needed
  Type(kIdCameraName, "Cam A");
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageZoomOrFixed);
  Choose(kIdFixedLens);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageEquivalentNote);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLengthSource);
  Choose(kIdMakersEquivalent);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLength);

  Press(kIdWizardNext);
  EXPECT_EQ(Page(), kPageFocalLength);  // 0 is not a focal length
  Type(kIdFocalLength, "35.8");
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageLensName);
  EXPECT_EQ(Control<QLineEdit>(kIdLensName)->text().toStdString(), "Cam A/35mm");

  // The proposal is another lens's name: refused, the page stays.
  Press(kIdWizardNext);  // Next shows Finish here
  EXPECT_FALSE(sheet->IsBeingDestroyed());
  EXPECT_EQ(person.Messages().back().text, "Name already used");
  Type(kIdLensName, "Cam A wide");
  Press(kIdWizardNext);
  // Finish marks the sheet but leaves the object in place, so it can still be asked here; the
  // QPointer turns null after the closed windows are deleted.
  EXPECT_TRUE(sheet->IsBeingDestroyed());
  DeleteClosedWindows();
  EXPECT_TRUE(sheet.isNull());
  EXPECT_TRUE(g_lenses.Contains(lens));
  EXPECT_TRUE(g_lenses.Contains(taken));
  EXPECT_EQ(lens->name, "Cam A wide");
  EXPECT_DOUBLE_EQ(lens->focalLength, 35.8);
  EXPECT_EQ(lens->digital, kCameraDigital);
  EXPECT_EQ(g_lensLibraryChanged, 1);
  EXPECT_EQ(g_toolId, 0);
}

// The chosen camera's frame is 6.4 x 4.8 mm with a diagonal of 8 mm, against 43.27 mm for full
// frame. A typed 24 therefore becomes 24 * 8 / 43.27 = 4.44, and the proposed name cuts that to 4.
TEST_F(LensWizardSheetTest, EquivalentFocalLengthGivesTheLensItsOwnAndSaysSoBeforeNext) {
  ASSERT_EQ(ReadCameraFile((tsy::testing::SourceDir() / "data" / "camera.dat").string()), 1);
  Start(false);
  vLens* lens = sheet->State().Lens();
  Choose(kIdDigital);
  auto* list = Control<QListWidget>(kIdFormatList);
  // An unmatched name makes value(0) a null item instead of an out-of-range access.
  list->setCurrentItem(list->findItems("Phone main camera 1/2-inch, 4000 x 3000", Qt::MatchExactly).value(0));
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageCameraName);
  Type(kIdCameraName, "Phone");
  Press(kIdWizardNext);
  Choose(kIdFixedLens);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageEquivalentNote);
  Press(kIdWizardNext);
  Choose(kIdMakersEquivalent);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLength);
  EXPECT_EQ(Control<QLabel>(kIdFocalLengthLabel)->text().toStdString(), "Lens equivalent focal length:");
  auto* gets = Control<QLabel>(kIdLensGets);
  // isHidden asks about the label's own flag; isVisible would also depend on whether its parents
  // are shown.
  EXPECT_TRUE(gets->isHidden());  // nothing typed yet
  // The outcome is worked out from the text alone, before Next stores a focal length in the lens.
  Type(kIdFocalLength, "24");
  EXPECT_FALSE(gets->isHidden());
  EXPECT_EQ(gets->text().toStdString(), "The lens gets a focal length of 4.44 mm.");
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageLensName);
  EXPECT_EQ(Control<QLineEdit>(kIdLensName)->text().toStdString(), "Phone/4mm");
  Press(kIdWizardNext);  // Finish
  DeleteClosedWindows();
  ASSERT_TRUE(sheet.isNull());
  ASSERT_TRUE(g_lenses.Contains(lens));
  EXPECT_EQ(lens->name, "Phone/4mm");
  EXPECT_DOUBLE_EQ(lens->filmWidth, 6.4);
  EXPECT_DOUBLE_EQ(lens->filmHeight, 4.8);
  // The divisor 5.4083 is the rounded ratio of the diagonals, 43.2666 / 8, so the comparison needs
  // a tolerance.
  EXPECT_NEAR(lens->focalLength, 24.0 / 5.4083, 0.001);  // the shipped library lens has 4.4
}

// Whether a figure is equivalent is worked out afresh from the camera type and the source answer,
// so changing either one after a visit to the focal length page has to change its label and its
// scaling.
TEST_F(LensWizardSheetTest, FocalLengthPageAsksForTheOpticalFigureWhereItTakesItAsTyped) {
  ASSERT_EQ(ReadCameraFile((tsy::testing::SourceDir() / "data" / "camera.dat").string()), 1);
  Start(false);
  vLens* lens = sheet->State().Lens();
  Choose(kIdDigital);
  auto* list = Control<QListWidget>(kIdFormatList);
  list->setCurrentItem(list->findItems("Phone main camera 1/2-inch, 4000 x 3000", Qt::MatchExactly).value(0));
  Press(kIdWizardNext);
  Press(kIdWizardNext);  // the camera's name
  Choose(kIdFixedLens);
  Press(kIdWizardNext);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLengthSource);
  Choose(kIdMakersEquivalent);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLength);
  Type(kIdFocalLength, "24");

  // Another answer on the source page: the same 24 is now the lens's own.
  Press(kIdWizardBack);
  ASSERT_EQ(Page(), kPageFocalLengthSource);
  Choose(kIdMakersOptical);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageSensorSize);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLength);
  EXPECT_EQ(Control<QLabel>(kIdFocalLengthLabel)->text().toStdString(), "Lens actual optical focal length:");
  // For an optical figure FocalLengthOutcome returns an empty text, so the label has nothing to
  // say whatever is typed.
  EXPECT_TRUE(Control<QLabel>(kIdLensGets)->isHidden());
  Type(kIdFocalLength, "4.4");
  EXPECT_TRUE(Control<QLabel>(kIdLensGets)->isHidden());
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageLensName);
  // Taken as typed: scaled like an equivalent figure, 4.4 would have come out as about 0.81.
  EXPECT_DOUBLE_EQ(lens->focalLength, 4.4);

  // A film camera goes from the lens type straight to its focal length.
  for (int step = 0; step < 8 && Page() != kPageCameraType; ++step) Press(kIdWizardBack);
  ASSERT_EQ(Page(), kPageCameraType);
  // Film is never treated as equivalent, whatever answer the source page was last given.
  Choose(kIdFilm);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFilmSize);
  Type(kIdSizeHeight, "41.5");
  Type(kIdSizeWidth, "56");
  Press(kIdWizardNext);
  Type(kIdCameraName, "Medium format");
  Press(kIdWizardNext);
  Press(kIdWizardNext);  // fixed
  ASSERT_EQ(Page(), kPageFocalLength);
  EXPECT_EQ(Control<QLabel>(kIdFocalLengthLabel)->text().toStdString(), "Lens actual optical focal length:");
  Type(kIdFocalLength, "75");
  EXPECT_TRUE(Control<QLabel>(kIdLensGets)->isHidden());
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageLensName);
  Type(kIdLensName, "Medium format/75mm");
  Press(kIdWizardNext);  // Finish
  DeleteClosedWindows();
  ASSERT_TRUE(sheet.isNull());
  EXPECT_EQ(lens->name, "Medium format/75mm");
  EXPECT_DOUBLE_EQ(lens->filmWidth, 56.0);
  EXPECT_DOUBLE_EQ(lens->focalLength, 75.0);
}

TEST_F(LensWizardSheetTest, CancelTakesTheNewLensOutAndLeavesTheLibraryFlag) {
  g_lensLibraryChanged = 0;
  Start(false);
  // The state's constructor puts the new lens into the library, so it is there before any button
  // is pressed.
  ASSERT_EQ(g_lenses.Count(), 1);
  Choose(kIdFilm);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFilmSize);  // "<other>" film camera
  EXPECT_EQ(Control<QLineEdit>(kIdSizeWidth)->text().toStdString(), "36");
  Press(kIdCancel);
  DeleteClosedWindows();
  EXPECT_TRUE(sheet.isNull());
  EXPECT_TRUE(g_lenses.IsEmpty());
  // Cancel saves the flag before deleting the lens and writes it back afterwards, so the wizard's
  // own lens leaves no trace of a change.
  EXPECT_EQ(g_lensLibraryChanged, 0);
}

TEST_F(LensWizardSheetTest, TheShippedCamerasOfTodayAreOfferedAndLendTheirSensor) {
  ASSERT_EQ(ReadCameraFile((tsy::testing::SourceDir() / "data" / "camera.dat").string()), 1);
  Start(false);
  Choose(kIdDigital);
  auto* list = Control<QListWidget>(kIdFormatList);
  for (const char* name : {"Full frame 36 x 24 mm, 6000 x 4000", "Micro Four Thirds 17.3 x 13 mm, 5184 x 3888",
                           "Phone main camera 1/1.3-inch, 4000 x 3000", "Webcam 1/4-inch, 640 x 480",
                           "Webcam 1/4-inch, 1280 x 720", "Webcam 1/2.9-inch, 1920 x 1080"}) {
    // A count of exactly 1 catches a camera listed twice as well as a missing one.
    EXPECT_EQ(list->findItems(name, Qt::MatchExactly).size(), 1) << name;
  }
  list->setCurrentItem(list->findItems("Webcam 1/4-inch, 640 x 480", Qt::MatchExactly).value(0));
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageCameraName);
  const vLens* lens = sheet->State().Lens();
  // TakeCameraChoice assigns the whole camera part to the lens, the pixel size along with the
  // frame.
  EXPECT_DOUBLE_EQ(lens->filmWidth, 3.6);
  EXPECT_DOUBLE_EQ(lens->filmHeight, 2.7);
  EXPECT_EQ(lens->imageWidth, 640);
  EXPECT_EQ(lens->imageHeight, 480);
}

// The state remembers which camera its frame came from. Another camera replaces the frame, and the
// same one again leaves it as last typed.
TEST_F(LensWizardSheetTest, SensorSizePageProposesTheChosenCamerasSensor) {
  ASSERT_EQ(ReadCameraFile((tsy::testing::SourceDir() / "data" / "camera.dat").string()), 1);
  Start(false);
  // A failed ASSERT inside a lambda returns from the lambda alone; the test body carries on after
  // it.
  auto toSensorPage = [this](const char* camera) {
    ASSERT_EQ(Page(), kPageCameraType);
    Choose(kIdDigital);
    auto* list = Control<QListWidget>(kIdFormatList);
    // An empty name leaves no camera selected, which makes the state fall back on a default
    // camera's frame.
    list->clearSelection();
    if (*camera) list->setCurrentItem(list->findItems(camera, Qt::MatchExactly).value(0));
    Press(kIdWizardNext);
    ASSERT_EQ(Page(), kPageCameraName);
    Type(kIdCameraName, "Desk");
    Press(kIdWizardNext);
    Choose(kIdFixedLens);
    Press(kIdWizardNext);
    Press(kIdWizardNext);
    ASSERT_EQ(Page(), kPageFocalLengthSource);
    Choose(kIdMakersOptical);
    Press(kIdWizardNext);
    ASSERT_EQ(Page(), kPageSensorSize);
  };
  auto backToCameraType = [this] {
    for (int step = 0; step < 8 && Page() != kPageCameraType; ++step) Press(kIdWizardBack);
    ASSERT_EQ(Page(), kPageCameraType);
  };
  // Height comes first, so a 3.6 mm wide and 2.7 mm high sensor reads "2.7 x 3.6".
  auto proposed = [this] {
    return Control<QLineEdit>(kIdSizeHeight)->text().toStdString() + " x " +
           Control<QLineEdit>(kIdSizeWidth)->text().toStdString();
  };
  toSensorPage("Webcam 1/4-inch, 640 x 480");
  EXPECT_EQ(proposed(), "2.7 x 3.6");
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFocalLength);
  EXPECT_EQ(sheet->State().Lens()->filmWidth, 3.6);  // a person who only presses Next
  EXPECT_EQ(sheet->State().Lens()->filmHeight, 2.7);
  Type(kIdFocalLength, "3.7");  // the focal length page lets go of nothing else

  backToCameraType();
  toSensorPage("Webcam 1/2.9-inch, 1920 x 1080");
  EXPECT_EQ(proposed(), "2.7 x 4.8");
  // Left by Back rather than Next, so the typed width has to be kept on that way out too.
  Type(kIdSizeWidth, "4.7");

  backToCameraType();
  toSensorPage("Webcam 1/2.9-inch, 1920 x 1080");
  EXPECT_EQ(proposed(), "2.7 x 4.7");  // the same camera keeps what was typed

  backToCameraType();
  toSensorPage("");
  // Going from a camera to none counts as a change as well: neither the typed 4.7 nor the webcam's
  // 4.8 may remain.
  EXPECT_EQ(proposed(), "24 x 36");
}

TEST_F(LensWizardSheetTest, CancelKeepsALibraryChangeMadeMeanwhile) {
  g_lensLibraryChanged = 0;
  Start(false);
  // Set after Start, because Cancel restores the value it finds at that moment and not the one
  // from when the wizard opened.
  g_lensLibraryChanged = 1;  // Lens Properties changed a lens while the wizard was open
  Press(kIdCancel);
  DeleteClosedWindows();
  EXPECT_TRUE(g_lenses.IsEmpty());
  EXPECT_EQ(g_lensLibraryChanged, 1);
}

// Choosing film must drop the digital camera picked before it. "<other>" matches no library
// camera, so Choices reports none and the film size has to be asked for.
TEST_F(LensWizardSheetTest, FilmAfterADigitalLibraryCameraAsksTheFilmSize) {
  LensLibraryStandIn::AddCamera("Digital body", kCameraDigital);
  Start(false);
  Choose(kIdDigital);
  auto* list = Control<QListWidget>(kIdFormatList);
  list->setCurrentItem(list->findItems("Digital body", Qt::MatchExactly).value(0));
  Choose(kIdFilm);
  ASSERT_EQ(list->currentItem()->text().toStdString(), "<other>");
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageFilmSize);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageCameraName);
  // Back is worked out from the same choices as Next, so it has to pass through the film size page
  // again.
  Press(kIdWizardBack);
  EXPECT_EQ(Page(), kPageFilmSize);
  Press(kIdWizardBack);
  EXPECT_EQ(Page(), kPageCameraType);
}

TEST_F(LensWizardSheetTest, TargetSizeShowsTheDiagonal) {
  Start(true);
  // Without the shared select-lens page the form starts on the targets.
  ASSERT_EQ(Page(), kPageTargets);
  Press(kIdWizardNext);
  ASSERT_EQ(Page(), kPageTargetSize);
  auto* height = Control<QLineEdit>(kIdSizeHeight);
  auto* width = Control<QLineEdit>(kIdSizeWidth);
  height->setText("4");
  width->setText("3");
  // setText does not emit textEdited, the signal for a person's typing, so it is sent by hand. One
  // signal is enough for both sides, as the height is expected in the state too.
  emit width->textEdited("3");
  // Sides 3 and 4 give sqrt(9 + 16) = 5, written with the six decimals of "%f".
  EXPECT_EQ(Control<QLabel>(kIdDiagonal)->text().toStdString(), "5.000000");
  EXPECT_EQ(sheet->State().targetWidth, 3.0);
  EXPECT_EQ(sheet->State().targetHeight, 4.0);
}

// PrintTargets is static and needs no sheet. It joins folder and file name without adding a
// separator, so the folder has to end in one.
TEST_F(LensWizardSheetTest, PrintTargetsSendsThePictureAndSaysWhenItCannot) {
  EXPECT_TRUE(vLensWizardState::PrintTargets("/data/"));
  ASSERT_EQ(person.Printed().size(), 1u);
  EXPECT_EQ(person.Printed()[0], "/data/target4.bmp");
  person.SetPrinterWorks(false);
  EXPECT_FALSE(vLensWizardState::PrintTargets("/data/"));
  EXPECT_EQ(person.Messages().back().text,
            "No application associated with .bmp files, or other error finding paint tool");
  // The message carries the file's full path as its detail, so the person can tell which picture
  // was not printed.
  EXPECT_EQ(person.Messages().back().detail, "/data/target4.bmp");
}

}  // namespace

}  // namespace lens_wizard_sheet_test
