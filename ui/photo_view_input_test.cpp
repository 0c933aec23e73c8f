// The photo view's mouse input in the running program: clicks in the
// offscreen project windows reach the real tools at the picture positions
// under the cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <set>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/edit_mode.h"
#include "app/tools/point_tool.h"
#include "ui/image_view.h"
#include "ui/main_frame.h"
#include "ui/project_window_widget.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "testing/running_program.h"

namespace photo_view_input_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;

class PhotoViewInputTest : public ::testing::Test {
 protected:
  PhotoViewInputTest() {
    // As the program's post-open timer: the photos are found beside the copy.
    program.Frame()->OnPostOpenTimer();
    program.Frame()->resize(1000, 800);
    program.Frame()->show();
    Settle();
  }
  ~PhotoViewInputTest() override {
    g_displayMode = kDisplayAsInput;
    g_toolId = kModeSelect;
    g_pointMode = kPointSingle;
  }

  // Lets both panes of every window paint, which opens the input gate.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // A left click as the windowing system delivers it: press, then release.
  static void Click(QWidget& widget, const QPoint& at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(&widget, &event);
    }
  }
  static QPoint WindowPointOf(vImageView& view, double x, double y) {
    const v2DPoint p = view.Port().ImageToWindow(v2DPoint(x, y));
    return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  ScratchDir dir;
  RunningProgram program{tsy::testing::CopySampleProject(dir)};
};

TEST_F(PhotoViewInputTest, ClicksReachThePointToolAtThePicturePositionAtTwoZooms) {
  ASSERT_FALSE(program.Frame()->ProjectWindows().empty());
  vProjectWindowWidget& window = *program.Frame()->ProjectWindows()[0];
  vImageView& view = window.PhotoView();
  vProjectImage* photo = view.Port().Photo();
  ASSERT_NE(photo, nullptr);
  ASSERT_TRUE(window.Logic().PanesPainted());
  SetEditMode(kModePoint);

  for (const bool zoomed : {false, true}) {
    if (zoomed) {
      view.Port().ZoomToRect(v2DPoint(0.25, 0.25), v2DPoint(0.75, 0.75));
      Settle();
    }
    const QPoint at = WindowPointOf(view, 0.4, 0.45);
    const int before = photo->marks.Count();
    Click(view, at);
    ASSERT_EQ(photo->marks.Count(), before + 1) << zoomed;
    // The new mark lies under the click: within the pixel the aim was
    // rounded to and the pixel the click names.
    const v2DPoint placed = photo->marks.Tail()->item->GetPosition(1);
    const double pixel = view.Port().GetImageScale();
    EXPECT_NEAR(placed.x, 0.4, 2 * pixel) << zoomed;
    EXPECT_NEAR(placed.y, 0.45, 2 * pixel) << zoomed;
  }
}

TEST_F(PhotoViewInputTest, APointMarkedInTwoPhotosIsOnePointWithTwoMarks) {
  ASSERT_TRUE(program.Frame()->Execute(kCmdWindowNew));
  Settle();
  const auto windows = program.Frame()->ProjectWindows();
  ASSERT_EQ(windows.size(), 2u);
  vImageView& first = windows[0]->PhotoView();
  vImageView& second = windows[1]->PhotoView();
  ASSERT_NE(first.Port().Photo(), second.Port().Photo());
  const int points = g_points->Count();

  SetEditMode(kModePoint);
  ASSERT_TRUE(program.Frame()->Execute(kCmdPointPair));
  Click(first, WindowPointOf(first, 0.3, 0.3));
  Click(second, WindowPointOf(second, 0.6, 0.5));

  ASSERT_EQ(g_points->Count(), points + 1);
  vPoint* point = first.Port().Photo()->marks.Tail()->item->Point();
  int marks = 0;
  for (vProjectImage* photo : {first.Port().Photo(), second.Port().Photo()}) {
    for (vPointMark* mark : photo->marks) marks += mark->Point() == point ? 1 : 0;
  }
  EXPECT_EQ(marks, 2);
}

}  // namespace

}  // namespace photo_view_input_test
