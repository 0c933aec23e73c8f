/*
 * Runs the dialog on a selected mark at (0.25, 0.75) in a 400 by 400 photo, using real button
 * clicks and synthetic mouse events. One test follows how nudges, the box and a click decide the
 * mark's state, the other how far the zoom goes and that Cancel writes nothing. Positions are read
 * from the magnifier while the dialog is open and from the mark once it has closed.
 */
#include "dialogs/fiducial_point_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/point_magnifier.h"
#include "model/fiducial_mark.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_stand_in.h"
#include "testing/qt_application.h"

namespace fiducial_point_dialog_test {

namespace {

using tsy::testing::RecordingEditHost;
using Strings = std::vector<std::string>;

class FiducialPointDialogTest : public ::testing::Test,
                                public tsy::testing::WithQtApplication,
                                public tsy::testing::PhotoProjectStandIn {
 protected:
  // The Properties command opens the dialog for the selected mark.
  FiducialPointDialogTest() : photo(AddPhoto(400, 400)), mark(new vFiducialMark(photo, v2DPoint(0.25, 0.75), 2)) {
    // The state word 2 means selected, not verified, so the box starts out clear.
    mark->Select();
  }

  static void Click(QWidget& root, int id) { FindControl<QPushButton>(&root, id)->click(); }
  static QCheckBox& Verified(QWidget& root) { return *FindControl<QCheckBox>(&root, 1438); }
  // A click (released) in the middle of the magnifier, with a mouse of the
  // test's own.
  static void ClickInside(vPointMagnifier& magnifier) {
    // The events keep a pointer to the device, so it must outlive both sends.
    const QPointingDevice mouse;
    // Ten pixels right of the middle, so that the click gives the mark a larger x than before,
    // which the test checks.
    const QPointF at(magnifier.width() / 2.0 + 10, magnifier.height() / 2.0);
    const QPointF global = magnifier.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {}, &mouse);
    // Qt lists the buttons still held after the event: the press includes the left one, the
    // release none.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {}, &mouse);
    QApplication::sendEvent(&magnifier, &press);
    QApplication::sendEvent(&magnifier, &release);
  }

  RecordingEditHost host;
  vPhoto* photo;
  vFiducialMark* mark;
};

TEST_F(FiducialPointDialogTest, NudgesTickVerifiedButOnlyAClickVerifiesAMarkWhoseBoxWasCleared) {
  vFiducialPointDialog dialog(*mark, host);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Corner/Fiducial Point");
  EXPECT_FALSE(Verified(dialog).isChecked());  // the selected mark is not a verified one
  // The step depends on the zoom, so it is read once and holds because this test never zooms.
  const double step = dialog.Magnifier().State().NudgeStep();
  Click(dialog, 1186);  // up
  Click(dialog, 1190);  // right
  Click(dialog, 1190);
  EXPECT_TRUE(Verified(dialog).isChecked());
  EXPECT_NEAR(dialog.Magnifier().GetPosition().x, 0.25 + 2 * step, 1e-12);
  // One step up lowers y, while the two steps right have raised x.
  EXPECT_NEAR(dialog.Magnifier().GetPosition().y, 0.75 - step, 1e-12);

  Verified(dialog).setChecked(false);
  Click(dialog, kIdOk);
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_NEAR(mark->x, 0.25 + 2 * step, 1e-12);
  // The box was cleared and nothing was placed by a click, so the state is 0, and the selection's
  // 2 is overwritten too.
  EXPECT_EQ(mark->state, 0);
  EXPECT_EQ(host.log, (Strings{"modified"}));

  vFiducialPointDialog again(*mark, host);
  again.resize(300, 300);
  again.show();
  ClickInside(again.Magnifier());
  EXPECT_FALSE(Verified(again).isChecked());
  Click(again, kIdOk);
  // The box is still clear, so the 1 comes from the click alone.
  EXPECT_EQ(mark->state, 1);
  EXPECT_GT(mark->x, 0.25 + 2 * step);
}

TEST_F(FiducialPointDialogTest, ZoomInHalvesDownToItsLimitAndZoomOutDoublesUpToItsOwn) {
  vFiducialPointDialog dialog(*mark, host);
  dialog.show();
  const vMagnifierState& state = dialog.Magnifier().State();
  std::vector<double> halves;
  // Twelve presses reach the limit with some to spare, so the last two sizes must be equal.
  for (int press = 0; press < 12; ++press) {
    Click(dialog, 1236);
    halves.push_back(state.HalfSize());
  }
  EXPECT_TRUE(Verified(dialog).isChecked());
  EXPECT_LE(state.HalfSize(), vMagnifierState::kZoomInLimit);
  // Each press halves the size while it is above the limit, so it stops at or below the limit but
  // above half of it.
  EXPECT_GT(state.HalfSize(), vMagnifierState::kZoomInLimit / 2);
  EXPECT_EQ(halves[10], halves[11]);

  Verified(dialog).setChecked(false);
  // The reverse holds for doubling: the size ends at or above the limit, yet below twice that.
  for (int press = 0; press < 20; ++press) Click(dialog, 1237);
  EXPECT_GE(state.HalfSize(), vMagnifierState::kZoomOutLimit);
  EXPECT_LT(state.HalfSize(), 2 * vMagnifierState::kZoomOutLimit);
  EXPECT_FALSE(Verified(dialog).isChecked());  // zooming out verifies nothing

  // Cancel skips Commit, so position, state and log are as they were at the start.
  Click(dialog, kIdCancel);
  EXPECT_EQ(mark->x, 0.25);
  EXPECT_EQ(mark->state, 2);
  EXPECT_TRUE(host.log.empty());
}

}  // namespace

}  // namespace fiducial_point_dialog_test
