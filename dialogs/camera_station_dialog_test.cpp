/*
 * Tests the path shortening on its own and then one run of the station dialog, driven through its
 * real controls. The run goes from opening through a rejected OK to an accepted one on the same
 * open dialog, so its steps depend on their order. Messages are read from the scripted person and
 * document changes from the recording host.
 */
#include "dialogs/camera_station_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "model/station.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace camera_station_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using tsy::testing::ScriptedPerson;
using Strings = std::vector<std::string>;

// Font metrics and widgets need a running Qt application, which one of the bases provides for
// every test here.
class CameraStationDialogTest : public ::testing::Test,
                                public tsy::testing::WithQtApplication,
                                public tsy::testing::PhotoProjectStandIn {
 protected:
  ScriptedPerson person;
  RecordingEditHost host;
};

TEST_F(CameraStationDialogTest, AWidePathKeepsOnlyItsFileName) {
  const QFontMetrics font(QApplication::font());
  struct Case {
    std::string path;
    int width;
    std::string shown;
  };
  // A width of 10000 leaves the path whole and 20 cuts it after the folder. The last case is too
  // wide for 5 but has no separator to cut at, so it stays as it is.
  for (const Case& c : {Case{"/photos/site/wall.jpg", 10000, "/photos/site/wall.jpg"},
                        Case{"/photos/site/wall.jpg", 20, ".../wall.jpg"},
                        Case{"C:\\photos\\wall.jpg", 20, "...\\wall.jpg"}, Case{"wall.jpg", 5, "wall.jpg"}}) {
    EXPECT_EQ(CompactPath(c.path, font, c.width), c.shown) << c.path;
  }
}

TEST_F(CameraStationDialogTest, ListsTheStationsPicturesAndStaysOpenOnATextThatIsNotANumber) {
  vStation* station = project.NewStationPoint();
  station->coordinate.x = 3.0;
  // Only X is marked as computed, so its calculated text is filled while that of Y stays empty.
  station->coordinate.stateX = kAxisComputed;
  vPhoto* photo = AddPhoto();
  photo->SetStation(station);

  vCameraStationDialog dialog(station, host);
  // The list measures its width while the dialog opens, so the size is set before show. At 2000
  // the path is listed in full and can be compared with the photo's own.
  dialog.resize(2000, 400);
  dialog.show();
  EXPECT_EQ(FindControl<QLabel>(&dialog, 1211)->text(), "3.000000");
  EXPECT_EQ(FindControl<QLabel>(&dialog, 1213)->text(), "");
  auto* images = FindControl<QListWidget>(&dialog, 1139);
  ASSERT_EQ(images->count(), 1);
  EXPECT_EQ(images->item(0)->text().toStdString(), photo->Path());

  auto* y = FindControl<QLineEdit>(&dialog, 1024);
  y->setText(QString(40, '1'));
  EXPECT_EQ(y->text().size(), 32);  // the field takes no more
  y->setText("north");
  // The text fails while the fields are being read, so Commit is not reached and the host logs
  // nothing.
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(person.MessageTexts(), (Strings{"Not a valid number."}));
  EXPECT_TRUE(host.log.empty());

  y->setText("-1.25");
  FindControl<QPushButton>(&dialog, kIdOk)->click();
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(station->coordinate.y, -1.25);
  // Commit stores the value and also flags Y as entered.
  EXPECT_EQ(station->enteredY, 1);
  EXPECT_EQ(host.log, (Strings{"modified"}));
}

}  // namespace

}  // namespace camera_station_dialog_test
