#include "ui/background_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include "app/project_window.h"
#include "model/image_buffer.h"
#include "model/photo.h"
#include "platform/background_work.h"
#include "testing/document_stand_ins.h"
#include "testing/running_program.h"
#include "ui/image_view.h"
#include "ui/project_window_widget.h"

namespace background_pictures_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::SaveBoxProject;
using tsy::testing::ScratchDir;

// The program as it runs, with photos decoded in the background.
class BackgroundPicturesTest : public ::testing::Test {
 protected:
  ~BackgroundPicturesTest() override { background_work::WaitAndDeliver(); }

  ScratchDir dir;
  std::string project = SaveBoxProject(dir.Path());
  vBackgroundPictures pictures{(dir / "thumbnails").string()};
  RunningProgram program{project};
};

TEST_F(BackgroundPicturesTest, StepsThroughThePhotosWithoutDecodingAFullOneOnTheWindowThread) {
  ASSERT_TRUE(program.started);
  vProjectWindowWidget& window = *program.Frame()->ProjectWindows()[0];
  window.resize(900, 700);
  std::vector<vPhoto*> photos;
  for (vPhoto* photo : program.Document()->photos) photos.push_back(photo);
  ASSERT_GE(photos.size(), 3u);
  // Opened at once: the thumbnails follow.
  bool anyPending = false;
  for (vPhoto* photo : photos) anyPending = anyPending || photo->Thumbnail() == nullptr;
  EXPECT_TRUE(anyPending);
  window.grab();  // the overview's placeholder meanwhile
  background_work::WaitAndDeliver();
  for (vPhoto* photo : photos) EXPECT_NE(photo->Thumbnail(), nullptr);

  const int onWindowThread = vImageBuffer::FullDecodesOnWindowThread();
  const int decoded = vImageBuffer::FullDecodes();
  for (vPhoto* photo : photos) {
    window.Logic().SelectStation(photo);
    window.PhotoView().grab();
    background_work::WaitAndDeliver();
    window.PhotoView().grab();
    EXPECT_NE(photo->FullBuffer(), nullptr);
  }
  EXPECT_GT(vImageBuffer::FullDecodes(), decoded);
  EXPECT_EQ(vImageBuffer::FullDecodesOnWindowThread(), onWindowThread);

  // A step back finds the photo still decoded.
  window.Logic().SelectStation(photos[0]);
  window.PhotoView().grab();
  EXPECT_NE(photos[0]->FullBuffer(), nullptr);
}

// A photo whose file went bad after the project was opened: its full
// decode fails on a worker, and the status bar stops saying it loads.
TEST_F(BackgroundPicturesTest, AFullDecodeThatFailsLeavesNoLoadingTextBehind) {
  ASSERT_TRUE(program.started);
  vProjectWindowWidget& window = *program.Frame()->ProjectWindows()[0];
  window.resize(900, 700);
  background_work::WaitAndDeliver();
  // Not the photo the window showed first: the open decoded that one whole.
  ASSERT_NE(program.Document()->photos.Head(), nullptr);
  vPhoto* photo = program.Document()->photos.Head()->item;
  ASSERT_NE(photo->Thumbnail(), nullptr);
  ASSERT_EQ(photo->FullBuffer(), nullptr);
  tsy::testing::WriteFile(photo->Path(), "no picture any more");

  window.Logic().SelectStation(photo);
  // The first drawing asks for the full picture, the next says it loads.
  window.PhotoView().grab();
  window.PhotoView().grab();
  const QLabel& pane = program.Frame()->Pane(0);
  ASSERT_TRUE(pane.text().startsWith("Loading image")) << pane.text().toStdString();
  background_work::WaitAndDeliver();
  window.PhotoView().grab();
  EXPECT_FALSE(photo->IsReadable());
  EXPECT_FALSE(pane.text().startsWith("Loading image")) << pane.text().toStdString();
}

// Counts the paints a widget gets from the event loop.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
  ~PaintCount() override { widget_.removeEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }

 private:
  QWidget& widget_;
};

// Runs the paints the windows asked for, and nothing else (no delivery).
void RunPaints() { QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

// Nobody repaints on the program's behalf here: a picture delivered in the
// background must have the photo view and the overview (which paint every
// pixel themselves, inside the main window) paint it by themselves.
TEST_F(BackgroundPicturesTest, ADeliveredPictureRepaintsThePanesThatShowIt) {
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  frame.resize(1000, 800);
  frame.show();
  vProjectWindowWidget& window = *frame.ProjectWindows()[0];
  // Everything decoded so far delivered and painted.
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    background_work::WaitAndDeliver();
  }
  QApplication::processEvents();
  ASSERT_TRUE(window.PhotoView().isVisible());
  vPhoto* other = nullptr;
  for (vPhoto* photo : program.Document()->photos) {
    if (photo != window.Logic().CurrentPhoto()) other = photo;
  }
  ASSERT_NE(other, nullptr);
  // A first visit: the view paints the thumbnail and asks for the full
  // picture.
  window.Logic().SelectStation(other);
  RunPaints();
  ASSERT_EQ(other->FullBuffer(), nullptr);
  PaintCount view(window.PhotoView());
  PaintCount overview(window.Overview());
  background_work::WaitAndDeliver();
  ASSERT_NE(other->FullBuffer(), nullptr);
  RunPaints();
  EXPECT_GT(view.paints, 0);
  EXPECT_GT(overview.paints, 0);
}

}  // namespace

}  // namespace background_pictures_test
