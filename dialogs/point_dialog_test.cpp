/*
 * Drives the Point Properties sheet through its controls, as a person would, and then reads the
 * mark, the point and the host back. The fixture supplies a scene with a mark in it and a host
 * that logs what it is told. The tests cover OK against Cancel, the display of global and local
 * coordinates, the lock on entered values, picking a grid point, and the choice of mark when a
 * position opens its properties.
 */
#include "dialogs/point_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/control_id.h"
#include "dialogs/entity_dialog_registry.h"
#include "dialogs/grid_picture.h"
#include "dialogs/point_general_page.h"
#include "dialogs/point_magnifier.h"
#include "dialogs/point_object_page.h"
#include "model/grid.h"
#include "model/object.h"
#include "model/model_hooks.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"
#include "objects/line_constraint.h"
#include "testing/object_edit_stand_in.h"
#include "testing/photo_view_scene.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace point_dialog_test {

namespace {

using Strings = std::vector<std::string>;

constexpr int kIdHidden = 1601;
constexpr int kIdMeasuredX = 1022;
constexpr int kIdMeasuredY = 1024;
// In axis order x, y, z, which is not the order of the numbers; the loops below index it by axis.
constexpr int kIdCalculated[] = {1211, 1213, 1212};
constexpr int kIdCalculatedX = kIdCalculated[0];
constexpr int kIdColinear = 1241;
constexpr int kIdCoplanar = 1248;
constexpr int kIdDown = 1188;

// Stands for a view of a photo. Its presence in the photo's view list is what matters, so it draws
// nothing.
class NoViewSink : public vImageViewSink {
 public:
  void InvalidateImageRect(const v2DRect&) override {}
  void ShowNoPicture() override {}
};

class PointSheetTest : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  PointSheetTest() {
    mark = scene.Mark(0.25, 0.5);
    mark->position->entered = v3DPoint(1, 2, 3);
    // Only x is flagged as entered, so the stored y of 2 does not appear in its box.
    mark->position->enteredX = 1;
  }

  // Searches the General page alone, because the Object page has controls with the same ids.
  template <typename T = QWidget>
  T* General(vPointPropertiesSheet& sheet, int id) { return FindControl<T>(&sheet.General(), id); }

  tsy::testing::ScriptedPerson person;
  tsy::testing::PhotoViewScene scene;
  tsy::testing::RecordingEditHost host;
  vPointMark* mark = nullptr;
};

TEST_F(PointSheetTest, OkWritesTheGeneralPageBackAndCancelChangesNothing) {
  new vColinearConstraint();  // a constraint the point is not in
  // Cancel comes first: it must leave the mark as it was, so the OK round opens with the same
  // values and the checks on opening hold for both.
  for (bool ok : {false, true}) {
    vPointPropertiesSheet sheet(*mark, host);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), "Point Properties");
    EXPECT_EQ(General<QLineEdit>(sheet, kIdMeasuredX)->text(), "1.000000");
    EXPECT_EQ(General<QLineEdit>(sheet, kIdMeasuredY)->text(), "");
    EXPECT_EQ(General<QLabel>(sheet, kIdCalculatedX)->text(), "");
    // A colinear constraint exists, but the check box follows the point's own list, which is
    // empty.
    EXPECT_FALSE(General(sheet, kIdColinear)->isEnabled());
    EXPECT_FALSE(General(sheet, kIdCoplanar)->isEnabled());
    EXPECT_EQ(sheet.General().Magnifier().GetPosition().x, 0.25);

    General<QCheckBox>(sheet, kIdHidden)->setChecked(true);
    General<QLineEdit>(sheet, kIdMeasuredY)->setText("-4.5");
    General<QPushButton>(sheet, kIdDown)->click();
    FindControl<QPushButton>(&sheet, ok ? kIdOk : kIdCancel)->click();
    EXPECT_EQ(sheet.result(), ok ? kIdOk : kIdCancel);
    EXPECT_EQ(mark->hidden, ok ? 1 : 0);
    // Cancel leaves the stored y of 2 with its flag at 0; OK stores -4.5 and sets the flag.
    EXPECT_EQ(mark->position->enteredY, ok ? 1 : 0);
    EXPECT_EQ(mark->position->entered.y, ok ? -4.5 : 2);
    // The one press of Down adds 0.04 / 30, so y grows downward.
    EXPECT_DOUBLE_EQ(mark->measuredY, ok ? 0.5 + 0.04 / 30 : 0.5);
    EXPECT_EQ(mark->secondWord, ok ? 1 : 0);
    EXPECT_EQ(host.log.empty(), !ok);
  }
}

TEST_F(PointSheetTest, ACalculatedPointShowsItsGlobalAndLocalCoordinates) {
  vAxisStateCoord& global = mark->position->coordinate;
  global.SetXYZ(4, -5, 6.25);
  global.stateX = global.stateY = global.stateZ = kAxisComputed;
  auto* object = new vObject("Box");
  auto* local = new vObjectPointCoord(object, mark->Point());
  local->SetXYZ(0.5, 0, -1);
  local->stateX = local->stateY = local->stateZ = kAxisComputed;

  vPointPropertiesSheet sheet(*mark, host, nullptr, 1);
  sheet.show();
  // The point's object is selected as the page opens.
  vPointObjectsConstraintsPage& page = sheet.Objects();
  // A computed zero reads 0.000000 and is not left empty.
  const char* localTexts[] = {"0.500000", "0.000000", "-1.000000"};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(FindControl<QLabel>(&page, kIdCalculated[axis])->text(), localTexts[axis]);
  }
  sheet.SetActivePage(0);
  const char* globalTexts[] = {"4.000000", "-5.000000", "6.250000"};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(General<QLabel>(sheet, kIdCalculated[axis])->text(), globalTexts[axis]);
  }
}

// A coordinate of five whole digits and a sign shows whole in the box, in
// the box's own font.
TEST_F(PointSheetTest, TheCalculatedBoxesShowALongCoordinateWhole) {
  vAxisStateCoord& global = mark->position->coordinate;
  // Both long values have five whole digits; the first adds a minus sign and comes to 13
  // characters with its six decimals.
  global.SetXYZ(-12345.678901, 88888.888888, -0.5);
  global.stateX = global.stateY = global.stateZ = kAxisComputed;
  vPointPropertiesSheet sheet(*mark, host);
  sheet.show();
  for (int axis = 0; axis < 3; ++axis) {
    const QLabel* box = General<QLabel>(sheet, kIdCalculated[axis]);
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(box->text()));
    // Nor does the page cut it off.
    const QRect onPage(box->mapTo(&sheet.General(), QPoint(0, 0)), box->size());
    EXPECT_TRUE(sheet.General().rect().contains(onPage));
  }
}

TEST_F(PointSheetTest, TheToolLockDisablesTheEnteredCoordinates) {
  // This locks the entered coordinates alone; the Hidden check box stays usable.
  scene.project.reservedWord = 1;
  vPointPropertiesSheet sheet(*mark, host);
  sheet.show();
  EXPECT_FALSE(General(sheet, kIdMeasuredX)->isEnabled());
  EXPECT_TRUE(General(sheet, kIdHidden)->isEnabled());
}

TEST_F(PointSheetTest, TheObjectPagePicksTheLatticePointOfAGrid) {
  // Made before the sheet opens, so the page lists it as its one entry, unchecked because the
  // point is not on it yet.
  auto* grid = new vGrid();
  vPointPropertiesSheet sheet(*mark, host, nullptr, 1);
  sheet.show();
  vPointObjectsConstraintsPage& page = sheet.Objects();
  auto* list = FindControl<QListWidget>(&page, 1405);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  page.SelectObject(grid);
  ASSERT_TRUE(page.Picture().isVisibleTo(&page));
  EXPECT_FALSE(FindControl<QWidget>(&page, 1472)->isVisibleTo(&page));
  // The picked cell is set and the signal emitted by hand, as no mouse click is simulated.
  page.Picture().pickedColumn = 2;
  page.Picture().pickedRow = 1;
  emit page.Picture().LatticePointPicked();
  FindControl<QPushButton>(&sheet, kIdOk)->click();
  // The cast gives null for any other kind of coordinate, so this also checks that the pick left a
  // vGridPoint for this grid.
  auto* latticePoint = dynamic_cast<vGridPoint*>(mark->Point()->FindObjectCoord(grid));
  ASSERT_NE(latticePoint, nullptr);
  EXPECT_EQ(latticePoint->column, 2);
  EXPECT_EQ(latticePoint->row, 1);
}

TEST_F(PointSheetTest, APositionShowsItsLastMarkInAViewedPhotoElseItsFirst) {
  vPhoto* other = scene.OtherPhoto();
  auto* second = new vPointMark(other, mark->position, kMarkExact, 0.1, 0.1);
  EXPECT_EQ(PropertiesMarkOf(*mark->position), mark);
  NoViewSink view;
  // The other photo now has a view, which moves the choice to its mark.
  other->views.AddTail(&view);
  EXPECT_EQ(PropertiesMarkOf(*mark->position), second);
  // The list holds the address of a local object, so it is taken out before that object goes away.
  other->views.Remove(&view);

  // Through the registry, as the project tree opens it.
  vEntityDialogRegistry registry;
  RegisterPointDialogs(registry, host);
  registry.Install();
  std::string shown;
  // Queued before ShowProperties, which does not return until the modal sheet closes: the timer
  // fires inside the sheet's event loop, reads the title and cancels. If no sheet opens, shown
  // stays empty and the check below fails.
  QTimer::singleShot(0, [&] {
    if (QWidget* sheet = QApplication::activeModalWidget()) {
      shown = sheet->windowTitle().toStdString();
      FindControl<QPushButton>(sheet, kIdCancel)->click();
    }
  });
  mark->position->ShowProperties();
  EXPECT_EQ(shown, "Point Properties");
}

}  // namespace

}  // namespace point_dialog_test
