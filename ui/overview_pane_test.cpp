/*
 * Checks that the overview pane draws the photo's thumbnail as its display settings ask. The test
 * opens a small project and compares the painted pane with the photo's own picture, first as
 * loaded, then inverted, then inverted and turned. The changes add up, so the order of the steps
 * matters. The comparison works on cell averages and takes the expected area from the same layout
 * logic that the pane paints with.
 */
#include "ui/overview_pane.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "model/photo.h"
#include "testing/document_stand_ins.h"
#include "testing/running_program.h"
#include "ui/project_window_widget.h"

namespace overview_pane_test {

namespace {

using tsy::testing::RunningProgram;
using tsy::testing::SaveBoxProject;
using tsy::testing::ScratchDir;

// The largest difference of a channel's mean, over a 6 x 6 grid of cells,
// between the pane's thumbnail area and the photo's thumbnail as its display
// settings show it. Means of cells, since both are scaled by different code;
// the frame of the shown part is left out.
double DifferenceFromThumbnail(vOverviewPane& pane, vPhoto& photo) {
  const vOverviewLayout layout = pane.Logic().Layout(pane.width(), pane.height());
  const QRect area(layout.thumb.left, layout.thumb.top, layout.thumb.right - layout.thumb.left,
                   layout.thumb.bottom - layout.thumb.top);
  // Grabbing renders the widget through its paintEvent, so the pane needs no explicit repaint
  // after the photo changes.
  const QImage drawn = pane.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage wanted = photo.Thumbnail()->Picture().Shown().scaled(area.size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
  // 255 is the largest difference a channel can have, so a size mismatch fails each of the limits
  // used below.
  if (drawn.size() != wanted.size()) return 255.0;
  constexpr int kCells = 6;
  const vIntRect s = pane.Logic().ShownOnThumb(layout.thumb);
  const QRect frame(QPoint(s.left, s.top), QPoint(s.right - 1, s.bottom - 1));
  // Leaves out a band from one pixel outside the frame to three inside. For a frame over columns
  // 10 to 49 that is 9 to 13 and 46 to 50, which covers both the white and the red line.
  const auto onFrame = [&](int x, int y) {
    return frame.adjusted(-1, -1, 1, 1).contains(x, y) && !frame.adjusted(4, 4, -4, -4).contains(x, y);
  };
  const int w = drawn.width();
  const int h = drawn.height();
  double worst = 0.0;
  for (int cy = 0; cy < kCells; ++cy) {
    for (int cx = 0; cx < kCells; ++cx) {
      double sums[2][3] = {};
      int count = 0;
      // Multiplying before dividing makes the cells meet without gap or overlap. At a width of 100
      // the first cell has columns 0 to 15, the second 16 to 32 and the last 83 to 99.
      for (int y = cy * h / kCells; y < (cy + 1) * h / kCells; ++y) {
        for (int x = cx * w / kCells; x < (cx + 1) * w / kCells; ++x) {
          if (onFrame(x, y)) continue;
          const QRgb pixels[2] = {drawn.pixel(x, y), wanted.pixel(x, y)};
          for (int i = 0; i < 2; ++i) {
            sums[i][0] += qRed(pixels[i]);
            sums[i][1] += qGreen(pixels[i]);
            sums[i][2] += qBlue(pixels[i]);
          }
          ++count;
        }
      }
      // A cell that lies wholly on the frame has no pixels counted and is passed over, which also
      // avoids a division by zero. Sums of 12000 and 11400 over 200 pixels differ by 3.0.
      for (int c = 0; c < 3 && count > 0; ++c) worst = std::max(worst, std::abs(sums[0][c] - sums[1][c]) / count);
    }
  }
  return worst;
}

TEST(OverviewPaneTest, TheThumbnailShowsThePhotoTurnedAndInvertedAsTheViewDoes) {
  ScratchDir dir;
  RunningProgram program{SaveBoxProject(dir.Path())};
  ASSERT_TRUE(program.started);
  vProjectWindowWidget& window = *program.Frame()->ProjectWindows()[0];
  vOverviewPane& pane = window.Overview();
  pane.resize(400, 120);
  vPhoto* photo = pane.Logic().Photo();
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(photo->Thumbnail(), nullptr);

  EXPECT_LT(DifferenceFromThumbnail(pane, *photo), 6.0);
  const QSize landscape = QSize(pane.Logic().Layout(400, 120).thumb.right, pane.Logic().Layout(400, 120).thumb.bottom);

  photo->ToggleInvert();
  EXPECT_LT(DifferenceFromThumbnail(pane, *photo), 6.0);

  photo->RotateQuarter();
  // The layout is asked for again because the thumbnail's rectangle follows the photo's turn,
  // though the pane's size stays the same.
  const vIntRect turned = pane.Logic().Layout(400, 120).thumb;
  // The picture keeps its shape: turned, it is taller than wide.
  EXPECT_GT(landscape.width(), landscape.height());
  EXPECT_LT(turned.right - turned.left, turned.bottom - turned.top);
  EXPECT_LT(DifferenceFromThumbnail(pane, *photo), 6.0);
}

}  // namespace

}  // namespace overview_pane_test
