#include "dialogs/point_magnifier.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QApplication>
#include <gtest/gtest.h>

#include "model/photo.h"
#include "model/project.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace point_magnifier_test {

namespace {

// A picture black on its left half and white on its right half: a view
// centred on the middle shows both, split down the window's middle.
class PointMagnifierTest : public ::testing::Test, public tsy::testing::WithQtApplication {
 protected:
  PointMagnifierTest() {
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(0, 0, 200, 400, Qt::black);
    const auto path = dir / "halves.png";
    picture.save(QString::fromStdString(path.string()));
    photo = new vPhoto(path.string(), nullptr, nullptr, 0);
    magnifier.resize(102, 102);
  }

  QImage Shot() { return magnifier.grab().toImage(); }
  // The events carry a mouse of their own: the default one would outlive
  // the test's application object and fail as the program ends.
  void Click(QPoint at) {
    const QPointingDevice mouse;
    const QPointF global = magnifier.mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {}, &mouse);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {}, &mouse);
    QApplication::sendEvent(&magnifier, &press);
    QApplication::sendEvent(&magnifier, &release);
  }

  tsy::testing::ScratchDir dir;
  vProject project;
  vPhoto* photo = nullptr;
  vPointMagnifier magnifier;
};

TEST_F(PointMagnifierTest, ShowsThePictureAroundThePositionWithItsSquare) {
  magnifier.SetPhoto(photo);
  magnifier.SetPosition(0.5, 0.5);
  const QImage shot = Shot();
  EXPECT_EQ(QColor(shot.pixel(20, 20)), QColor(Qt::black));
  EXPECT_EQ(QColor(shot.pixel(80, 80)), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(48, 51)), QColor(Qt::red));  // left side of the square
}

TEST_F(PointMagnifierTest, WithoutAPhotoNothingIsDrawnAndClicksDoNothing) {
  magnifier.SetPosition(0.5, 0.5);
  const QImage shot = Shot();
  EXPECT_EQ(QColor(shot.pixel(51, 51)), magnifier.palette().window().color());
  Click(QPoint(10, 10));
  EXPECT_FALSE(magnifier.WasMoved());
}

TEST_F(PointMagnifierTest, AReleasedClickMovesThePositionToThePictureUnderIt) {
  magnifier.SetPhoto(photo);
  magnifier.SetPosition(0.5, 0.5);
  int clicks = 0;
  QObject::connect(&magnifier, &vPointMagnifier::Clicked, [&] { ++clicks; });
  Click(QPoint(1, 51));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(magnifier.WasMoved());
  EXPECT_NEAR(magnifier.GetPosition().x, 0.48, 1e-9);
  EXPECT_NEAR(magnifier.GetPosition().y, 0.5, 1e-9);
}

}  // namespace

}  // namespace point_magnifier_test
