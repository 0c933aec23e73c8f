#include "dialogs/window_placement.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "testing/qt_application.h"

namespace window_placement_test {

namespace {

// A dialog that, as a property sheet does with the page it opens on, shows
// a larger part of itself while it is being shown, then is placed.
class GrowingDialog : public QDialog {
 public:
  GrowingDialog() {
    auto* layout = new QVBoxLayout(this);
    auto* small = new QWidget(this);
    small->setMinimumSize(120, 60);
    layout->addWidget(small);
    page_ = new QWidget(this);
    page_->setMinimumSize(240, 300);
    page_->hide();
    layout->addWidget(page_);
  }
  QRect placed;

 protected:
  void showEvent(QShowEvent* event) override {
    page_->show();
    QDialog::showEvent(event);
    PlaceOverMainWindow(*this);
    placed = geometry();
  }

 private:
  QWidget* page_;
};

// The window manager reports a window's place while it frames it, at times
// as the screen's corner; a resize after the window is mapped then carries
// that corner. So the window is placed at the size it keeps, centred over
// the main window wherever that stands.
TEST(WindowPlacement, AWindowIsPlacedAtTheSizeItKeepsOverTheMainWindow) {
  tsy::testing::QtApplication();
  QMainWindow main;
  const QRect screen = main.screen()->availableGeometry();
  const QRect places[] = {screen, QRect(screen.right() - 400, screen.bottom() - 300, 400, 300),
                          QRect(screen.topLeft(), QSize(300, 200))};
  for (const QRect& place : places) {
    main.setGeometry(place);
    main.show();
    for (int time = 1; time <= 3; ++time) {
      GrowingDialog dialog;
      dialog.show();
      QApplication::processEvents();
      EXPECT_EQ(dialog.geometry(), dialog.placed) << time;
      EXPECT_GE(dialog.height(), 300) << time;
      EXPECT_TRUE(screen.contains(dialog.frameGeometry())) << time;
      EXPECT_TRUE(main.frameGeometry().intersects(dialog.frameGeometry())) << time;
      // Centred over the main window where the screen leaves room for it.
      if (place == screen) {
        EXPECT_LE((dialog.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
      }
    }
  }
}

}  // namespace

}  // namespace window_placement_test
