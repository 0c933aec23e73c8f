#include "ui/image_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

#include "app/command_ids.h"
#include "app/display_state.h"
#include "app/document.h"
#include "app/print_layout.h"
#include "app/update_hints.h"
#include "testing/photo_view_scene.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/scenes/scene_project.h"

namespace image_view_test {

namespace {

using tsy::testing::PhotoViewScene;

// The folder's one application object, shared with its other window tests.
QApplication& App() { return tsy::testing::QtApplication(); }

QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

class ImageViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { App(); }

  ImageViewTest() {
    ResetDisplayState();
    style.points = 0x00FF00;    // green
    style.selected = 0x0000FF;  // red
    style.lines = 0xFF0000;     // blue
    view.SetDrawStyle(style, QFont());
    view.resize(400, 300);
    view.Port().OnSize(400, 300);
    view.Port().SetPhoto(scene.photo);
    view.Port().ZoomAll();
  }

  QImage Grab() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QPoint Window(double x, double y) {
    const v2DPoint w = view.Port().ImageToWindow(v2DPoint(x, y));
    return QPoint(TruncateToInt32(w.x), TruncateToInt32(w.y));
  }

  PhotoViewScene scene;
  vPhotoDrawStyle style;
  vImageView view;
};

TEST_F(ImageViewTest, MarksShowTheirColoursWhereTheTransformPutsThem) {
  scene.Mark(0.25, 0.5);
  scene.Mark(0.75, 0.8)->selection = kMarkSelected;
  const QImage shot = Grab();
  ASSERT_EQ(shot.width(), 400);

  const QPoint plain = Window(0.25, 0.5);
  EXPECT_EQ(shot.pixel(plain + QPoint(2, 0)), Rgb(style.points));   // the square's outline
  EXPECT_EQ(shot.pixel(plain + QPoint(0, -2)), Rgb(style.points));
  EXPECT_EQ(shot.pixel(plain), qRgb(255, 255, 255));                // filled white
  EXPECT_EQ(shot.pixel(plain + QPoint(3, 0)), qRgb(255, 255, 255));  // the halo
  EXPECT_EQ(shot.pixel(plain + QPoint(8, 0)), qRgb(110, 110, 110));  // the picture's band

  const QPoint selected = Window(0.75, 0.8);
  EXPECT_EQ(shot.pixel(selected + QPoint(-2, 1)), Rgb(style.selected));
  EXPECT_EQ(shot.pixel(selected + QPoint(8, 8)), qRgb(60, 60, 60));

  // The whole picture is wider than the window: it sits in the middle,
  // with strips of the margin beyond its edges above and below.
  EXPECT_NEAR(Window(0.5, 0.0).y(), 16, 1);
  EXPECT_NEAR(Window(0.5, 1.0).y(), 283, 1);
  EXPECT_EQ(shot.pixel(200, 5), qRgb(240, 240, 240));
  EXPECT_EQ(shot.pixel(200, 295), qRgb(240, 240, 240));
  EXPECT_EQ(shot.pixel(200, Window(0.5, 0.0).y() + 3), qRgb(60, 60, 60));
}

TEST_F(ImageViewTest, ZoomingMovesTheMarksWithThePicture) {
  scene.Mark(0.4, 0.4);
  view.Port().ZoomToRect(v2DPoint(0.3, 0.3), v2DPoint(0.5, 0.5));
  const QImage shot = Grab();
  const QPoint at = Window(0.4, 0.4);
  // The shown rectangle snaps to whole picture pixels: about three window
  // pixels each at this zoom.
  EXPECT_NEAR(at.x(), 200, 5);
  EXPECT_NEAR(at.y(), 150, 5);
  EXPECT_EQ(shot.pixel(at + QPoint(2, 2)), Rgb(style.points));
}

TEST_F(ImageViewTest, LinesAndOverlays) {
  scene.Segment(scene.Mark(0.1, 0.2), scene.Mark(0.9, 0.2));
  view.Port().Overlays().DrawXorRect(vIntRect{100, 262, 300, 290});
  QImage shot = Grab();
  const QPoint middle = Window(0.5, 0.2);
  EXPECT_EQ(shot.pixel(middle), Rgb(style.lines));
  // The rubber band inverts the picture under it.
  EXPECT_EQ(shot.pixel(200, 262), qRgb(255 - 60, 255 - 60, 255 - 60));
  EXPECT_EQ(shot.pixel(100, 275), qRgb(255 - 60, 255 - 60, 255 - 60));
  EXPECT_EQ(shot.pixel(200, 275), qRgb(60, 60, 60));
  // Drawn again, it is gone.
  view.Port().Overlays().DrawXorRect(vIntRect{100, 262, 300, 290});
  shot = Grab();
  EXPECT_EQ(shot.pixel(200, 262), qRgb(60, 60, 60));
}

TEST_F(ImageViewTest, WithoutAPhotoOnlyTheBackgroundIsPainted) {
  view.Port().SetPhoto(nullptr);
  const QImage shot = Grab();
  EXPECT_EQ(shot.pixel(200, 150), view.palette().window().color().rgb());
}

// A picture whose every pixel differs from its neighbours, so that a strip
// drawn a pixel off shows.
QImage DetailedPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
  }
  return picture;
}

// A selection repaints only its rectangle: what it paints there is what a
// repaint of the whole window paints, pixel for pixel, at any zoom and for
// rectangles of any size, on the picture or across its edge.
TEST(ImageViewRepaintTest, APartialRepaintPaintsWhatTheWholeRepaintDoes) {
  App();
  ResetDisplayState();
  PhotoViewScene scene(DetailedPicture(1700, 1100));
  scene.Mark(0.3, 0.4)->selection = kMarkSelected;
  vImageView view;
  view.SetDrawStyle(vPhotoDrawStyle(), QFont());
  view.resize(400, 300);
  view.Port().OnSize(400, 300);
  view.Port().SetPhoto(scene.photo);
  const std::pair<v2DPoint, v2DPoint> zooms[] = {{{0.0, 0.0}, {1.0, 1.0}},
                                                 {{0.213, 0.171}, {0.587, 0.493}},
                                                 {{0.611, 0.05}, {0.97, 0.31}}};
  // Rectangles alone, and two at once as a paint gathers them.
  const QRegion areas[] = {QRect(37, 41, 13, 11), QRect(101, 77, 2, 90), QRect(0, 0, 400, 19),
                           QRect(251, 133, 1, 1), QRect(173, 5, 59, 31),
                           QRegion(61, 93, 211, 9) + QRegion(140, 181, 97, 14)};
  for (const auto& [from, to] : zooms) {
    if (from.x == 0.0) {
      view.Port().ZoomAll();
    } else {
      view.Port().ZoomToRect(from, to);
    }
    // The idle pass loads the full picture the view asked for.
    view.grab();
    view.Port().OnUpdate(kHintIdle, nullptr);
    QImage whole(view.size(), QImage::Format_RGB32);
    view.render(&whole);
    // Inside a larger window, as the photo view sits in the main window, the
    // same picture.
    QImage inWindow(view.size() + QSize(50, 40), QImage::Format_RGB32);
    view.render(&inWindow, QPoint(37, 29));
    EXPECT_EQ(inWindow.copy(QRect(QPoint(37, 29), view.size())), whole);
    for (const QRegion& area : areas) {
      const QRect bounds = area.boundingRect();
      SCOPED_TRACE(testing::Message() << "zoom to " << from.x << ", " << from.y << "; area " << bounds.x() << ", "
                                      << bounds.y() << " " << bounds.width() << " x " << bounds.height() << " in "
                                      << area.rectCount());
      QImage partial = whole.copy();
      QPainter(&partial).fillRect(bounds, Qt::magenta);
      view.render(&partial, bounds.topLeft(), area);
      int wrong = 0;
      for (const QRect& part : area) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
          for (int x = part.left(); x <= part.right(); ++x) wrong += partial.pixel(x, y) != whole.pixel(x, y);
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Where a window pixel's centre lands on the printed page.
QPoint OnPage(const vPrintTransform& t, int x, int y) {
  return QPoint(static_cast<int>(t.offsetX + t.scaleX * (x + 0.5)),
                static_cast<int>(t.offsetY + t.scaleY * (y + 0.5)));
}

TEST_F(ImageViewTest, PrintingPutsWhatTheViewShowsOfThePictureOnThePage) {
  tsy::testing::ScriptedPerson person;
  scene.Mark(0.25, 0.5);
  scene.Mark(0.75, 0.8)->selection = kMarkSelected;
  view.Port().Overlays().DrawXorRect(vIntRect{100, 262, 300, 290});
  const QImage shot = Grab();

  // The whole picture is wider than the window: it covers rows 16 to 283
  // of the 400 x 300 window (the strips above and below are margin, not
  // printed).
  // The letter page of 800 x 1050 dots at 100 dots an inch keeps 10 mm
  // (39 dots) free, so the picture is 722 dots wide and 482 high.
  person.QueuePrintChoice(true);
  ASSERT_TRUE(view.RunCommand(kCmdFilePrint));
  vPrintSetup setup;
  setup.isotropic = true;
  person.QueuePrintChoice(true);
  ASSERT_EQ(Person().Print(view.MakePrintJob(setup)), vPrintResult::kPrinted);
  ASSERT_EQ(person.PrintJobs().size(), 2u);
  EXPECT_EQ(person.PrintJobs()[1].documentName, scene.photo->name);
  const QImage& page = person.PrintJobs()[1].pages.at(0);
  if (const char* folder = std::getenv("TSY_SHOT_DIR")) {
    page.save(QString::fromStdString(std::string(folder) + "/photo_view_printed.png"));
  }

  const vIntRect window{0, 16, 400, 283};
  EXPECT_EQ(PrintedWindowArea(view.Port().Geometry()).top, window.top);
  EXPECT_EQ(PrintedWindowArea(view.Port().Geometry()).bottom, window.bottom);
  const vIntRect expected{39, 39, 761, 39 + 722 * 267 / 400};
  const vPrintTransform t = TransformOnPage(window, expected);
  EXPECT_NEAR(t.scaleX, t.scaleY, 0.01);
  // Every window pixel whose neighbours share its colour (picture, marks
  // and lines alike) shows that colour where it lands on the page, except
  // the tools' feedback, which is not printed.
  int compared = 0;
  for (int y = 18; y < 282; y += 3) {
    for (int x = 1; x < 399; x += 3) {
      const QRgb colour = shot.pixel(x, y);
      bool uniform = true;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) uniform = uniform && shot.pixel(x + dx, y + dy) == colour;
      }
      if (!uniform || (y >= 261 && y <= 291 && x >= 99 && x <= 301)) continue;
      ++compared;
      ASSERT_EQ(page.pixel(OnPage(t, x, y)), colour) << x << ", " << y;
    }
  }
  EXPECT_GT(compared, 8000);
  EXPECT_EQ(page.pixel(OnPage(t, 200, 262)), qRgb(60, 60, 60));  // no rubber band
  // The marks' colours are on the page where the transform puts them.
  const QPoint selected = Window(0.75, 0.8);
  const QPoint outline = OnPage(t, selected.x() - 2, selected.y() + 1);
  EXPECT_EQ(page.pixel(outline), Rgb(style.selected));
  // White paper beyond the picture, the margin included.
  for (const QPoint& paper : {QPoint(20, 20), QPoint(400, 30), QPoint(770, 300), QPoint(400, 530), QPoint(400, 1000)}) {
    EXPECT_EQ(page.pixel(paper), qRgb(255, 255, 255)) << paper.x() << ", " << paper.y();
  }
  EXPECT_EQ(page.pixel(45, 45), qRgb(60, 60, 60));
  EXPECT_EQ(page.pixel(755, 515), qRgb(60, 60, 60));

  // Without the document's print set-up the picture is stretched over the
  // page inside the margin (what the command did above, with no document).
  const QImage& stretched = person.PrintJobs()[0].pages.at(0);
  EXPECT_EQ(stretched.pixel(755, 1005), qRgb(60, 60, 60));
  EXPECT_EQ(stretched.pixel(755, 1015), qRgb(255, 255, 255));
}

TEST_F(ImageViewTest, PrintPreviewAndAFailedPrinter) {
  tsy::testing::ScriptedPerson person;
  ASSERT_TRUE(view.RunCommand(kCmdFilePrintPreview));  // looked at, then closed
  person.QueuePrintChoice(true);
  person.SetPrinterWorks(false);
  ASSERT_TRUE(view.RunCommand(kCmdFilePrint));
  ASSERT_EQ(person.PrintJobs().size(), 2u);
  EXPECT_TRUE(person.PrintJobs()[0].preview);
  EXPECT_FALSE(person.PrintJobs()[0].printed);
  EXPECT_EQ(person.PrintJobs()[0].pages.size(), 1u);
  EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Unable to print " + scene.photo->name + "."});
  // Other commands are not the view's.
  EXPECT_FALSE(view.RunCommand(kCmdFilePrintSetup));
}

// The sample scene - a box with its axis edges, photographed from around -
// shown as a person would see it, whole and zoomed in on a corner. With
// TSY_SHOT_DIR set the two pictures are written there to be looked at.
TEST(ImageViewSampleTest, SampleSceneAtTwoZooms) {
  App();
  ResetDisplayState();
  tsy::testing::ScratchDir dir;
  tsy::testing::SyntheticScene scene;
  scene.AddBox({0, 0, 50}, {200, 120, 100});
  tsy::testing::SceneCamera model;
  model.pictureWidth = 900;
  model.pictureHeight = 600;
  scene.AddCameras(tsy::testing::CamerasAround(model, scene.Centre(), 4,
                                               model.DistanceToFrame(scene.Radius()), 30.0));
  tsy::testing::SceneProjectOptions options;
  options.pictureFolder = dir.Path();
  options.pictureExtension = ".png";
  tsy::testing::SceneProject project(scene, options);
  vPhoto* photo = project.photos[0];
  // One mark approximate and one line selected, to show both looks.
  photo->marks.First()->status = kMarkApproximate;
  ASSERT_FALSE(photo->segments.IsEmpty());
  photo->segments.First()->Line()->selected = 1;

  vImageView view;
  vPhotoDrawStyle style;
  style.lineWeight = 2;
  view.SetDrawStyle(style, QFont());
  view.resize(640, 480);
  view.Port().OnSize(640, 480);
  view.Port().SetPhoto(photo);
  view.Port().ZoomAll();
  const QImage whole = view.grab().toImage();

  const vPointMark* mark = photo->marks.IsEmpty() ? nullptr : photo->marks.Tail()->item;
  ASSERT_NE(mark, nullptr);
  const v2DPoint at = mark->GetPosition(1);
  view.Port().ZoomToRect(v2DPoint(at.x - 0.1, at.y - 0.1), v2DPoint(at.x + 0.1, at.y + 0.1));
  // The idle pass loads the full picture that the close view asked for.
  view.grab();
  view.Port().OnUpdate(kHintIdle, nullptr);
  const QImage close = view.grab().toImage();

  // Zoomed in (near the picture's edge the view stays inside the picture),
  // the mark is still in the window.
  const v2DPoint w = view.Port().ImageToWindow(at);
  EXPECT_LT(view.Port().Geometry().Zoom(), 0.1);
  EXPECT_GT(w.x, 100);
  EXPECT_LT(w.x, 540);
  EXPECT_GT(w.y, 100);
  EXPECT_LT(w.y, 380);
  if (const char* folder = std::getenv("TSY_SHOT_DIR")) {
    whole.save(QString::fromStdString(std::string(folder) + "/photo_view_whole.png"));
    close.save(QString::fromStdString(std::string(folder) + "/photo_view_close.png"));
  }
  ResetDisplayState();
}

}  // namespace

}  // namespace image_view_test
