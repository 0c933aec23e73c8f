/*
 * Drives the photo sheet through its controls, found by id, and shows it without a modal run. The
 * tests therefore call ApplyPages themselves after clicking OK, which lets them compare the photo
 * before and after the write. One goes through a nested dialog that makes a station; the other
 * changes display settings and then reads the host's log.
 */
#include "dialogs/image_properties_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/photo_display_page.h"
#include "model/station.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace image_properties_dialog_test {

namespace {

using tsy::testing::ComboEntries;
using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

class ImagePropertiesDialogTest : public ::testing::Test,
                                  public tsy::testing::WithQtApplication,
                                  public tsy::testing::PhotoProjectStandIn {
 protected:
  // The result of the lookup is used unchecked, so the id must exist under the given root.
  static void Click(QWidget& root, int id) { FindControl<QPushButton>(&root, id)->click(); }

  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(ImagePropertiesDialogTest, TheStationPageMovesThePhotoToANewStationAndStoresItsMeasures) {
  vStation* first = project.NewStationPoint();
  vPhoto* photo = AddPhoto();
  photo->SetStation(first);
  // Page indexes count from 0, so 1 opens the station page.
  vImagePropertiesDialog sheet(*photo, host, nullptr, 1);
  sheet.show();
  auto* numbers = FindControl<QComboBox>(&sheet, 1013);
  EXPECT_EQ(ComboEntries(*numbers), (Strings{std::to_string(first->Id())}));
  EXPECT_EQ(numbers->currentIndex(), 0);
  EXPECT_EQ(FindControl<QLabel>(&sheet, 1214)->text(), "");  // not placed: no target point

  // The click on 1325 further down does not return until the nested dialog closes. The work inside
  // that dialog is therefore queued first and runs from its event loop; without it the test would
  // wait there for input.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Camera Station");
    FindControl<QLineEdit>(dialog, 1022)->setText("5");
    FindControl<QPushButton>(dialog, kIdOk)->click();
  });
  Click(sheet, 1325);
  ASSERT_EQ(project.stations.Count(), 2);
  // The new station is the last in the project's list, and the combo box must have moved on to its
  // id.
  vStation* made = project.stations.Tail()->item;
  EXPECT_EQ(numbers->currentText().toStdString(), std::to_string(made->Id()));
  EXPECT_EQ(FindControl<QLineEdit>(&sheet, 1022)->text(), "5.000000");
  // This value is typed on the page itself, whereas the 5 came in through the nested dialog. Both
  // must reach the same station.
  FindControl<QLineEdit>(&sheet, 1026)->setText("2");
  Click(sheet, kIdOk);
  ASSERT_EQ(sheet.result(), kIdOk);
  sheet.ApplyPages();
  EXPECT_EQ(photo->GetStation(), made);
  EXPECT_EQ(made->coordinate.x, 5.0);
  EXPECT_EQ(made->coordinate.z, 2.0);
  EXPECT_EQ(made->enteredZ, 1);
}

TEST_F(ImagePropertiesDialogTest, TheImagePageTurnsOnlyThePreviewUntilOk) {
  vPhoto* photo = AddPhoto(60, 40);
  vImagePropertiesDialog sheet(*photo, host, nullptr, 2);
  sheet.show();
  auto* resolution = FindControl<QComboBox>(&sheet, 1344);
  EXPECT_FALSE(resolution->isEnabled());  // not a PhotoCD picture
  EXPECT_EQ(resolution->currentIndex(), -1);
  auto* orientation = FindControl<QPushButton>(&sheet, 1416);
  // Kept for comparison, since the button's icon is where the turned preview shows.
  const QImage upright = orientation->icon().pixmap(32).toImage();
  Click(sheet, 1056);  // Rotate 90
  // The photo still has rotation 0 although the icon has changed: the page works on its own
  // settings until ApplyPages.
  EXPECT_EQ(photo->Rotation(), 0);
  EXPECT_NE(orientation->icon().pixmap(32).toImage(), upright);
  FindControl<QScrollBar>(&sheet, 1171)->setValue(40);
  Click(sheet, 1416);  // a landscape preview turned upright: half turns only
  EXPECT_EQ(sheet.DisplayPage().Settings().orientation, 3);

  Click(sheet, kIdOk);
  // Rotation 1, contrast 40 and portrait 3 reach the photo here, after the sheet has closed.
  sheet.ApplyPages();
  EXPECT_EQ(photo->Rotation(), 1);
  EXPECT_EQ(photo->Contrast(), 40);
  EXPECT_EQ(photo->portrait, 3);
  EXPECT_EQ(photo->PhotoCdLevel(), 0);
  // The pages never shown wrote nothing: no hint of the Camera Lens page.
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

}  // namespace

}  // namespace image_properties_dialog_test
