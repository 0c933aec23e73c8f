/*
 * Runs the image list box, the dialog built around it, the colour swatch and the multi-file dialog
 * as live widgets, with no person at the screen. The image tests write real pictures to a scratch
 * directory and add them to a vProject; the list and the dialog are never handed that project, so
 * it has to be alive and filled before they are. Sizes are compared with font metrics and screen
 * geometry rather than fixed pixels where they depend on the machine. File choices come from
 * answers queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <filesystem>

#include "dialogs/color_swatch.h"
#include "dialogs/control_id.h"
#include "dialogs/image_list_box.h"
#include "dialogs/multi_file_dialog.h"
#include "dialogs/select_image_dialog.h"
#include "model/photo.h"
#include "model/project.h"
#include "testing/document_stand_ins.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"
#include "testing/test_support.h"

namespace small_controls_test {

namespace {

using tsy::testing::QtApplication;
using tsy::testing::ScratchDir;
using tsy::testing::ScriptedPerson;
using tsy::testing::WithQtApplication;
using tsy::testing::WritePicture;

// A project of a landscape and a portrait photo.
class ImageListTest : public ::testing::Test, public WithQtApplication {
 protected:
  // The order of the two AddPhoto calls is the row order the tests rely on: wide is row 0 and tall
  // is row 1.
  ImageListTest() {
    WritePicture(dir / "wide.png", 40, 20);
    WritePicture(dir / "tall.png", 20, 40);
    wide = project.AddPhoto((dir / "wide.png").string(), nullptr, nullptr);
    tall = project.AddPhoto((dir / "tall.png").string(), nullptr, nullptr);
  }

  ScratchDir dir;
  vProject project;
  vPhoto* wide = nullptr;
  vPhoto* tall = nullptr;
};

// The two rows differ by 50 in height, so a row follows its own picture and the list has no
// uniform row height. Filling again replaces the rows: the count goes from 2 to 0 when the kind
// matches nothing.
TEST_F(ImageListTest, ItemsAreAsHighAsTheirPicturesNeed) {
  vImageListBox list;
  list.Fill(1);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(vImageListBox::ImageOf(list.item(0)), wide);
  EXPECT_EQ(list.sizeHintForRow(0), 69);
  EXPECT_EQ(list.sizeHintForRow(1), 119);
  // A null image adds no row and is answered with 0.
  EXPECT_EQ(list.AddImage(nullptr), 0);
  EXPECT_EQ(list.count(), 2);
  list.Fill(2);  // no textures
  EXPECT_EQ(list.count(), 0);
  // A kind outside 0 to 2 leaves the list empty instead of falling back to all images.
  list.Fill(7);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ImageListTest, ChoosingAnImageEndsTheDialogWithIt) {
  vSelectImageDialog dialog(nullptr, 1);
  dialog.show();
  ASSERT_EQ(dialog.List().count(), 2);
  // Showing the dialog must leave nothing chosen, because a change of the current row already ends
  // it.
  EXPECT_EQ(dialog.GetSelectedImage(), nullptr);
  // Stands for a click or an arrow key. No button is pressed: the change of row alone sets the
  // result, keeps the image and hides the dialog.
  dialog.List().setCurrentRow(1);
  EXPECT_EQ(dialog.result(), kIdOk);
  EXPECT_EQ(dialog.GetSelectedImage(), tall);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ImageListTest, TheDialogOpensAtTheSizeOfItsTitleItsPathsAndItsPictures) {
  for (const char* name : {"IMG_20240512_143022.jpg", "chessboard-from-the-window-sill.png"}) {
    WritePicture(dir / name, 40, 30);
    ASSERT_NE(project.AddPhoto((dir / name).string(), nullptr, nullptr), nullptr);
  }
  vSelectImageDialog dialog(nullptr, 1);
  dialog.show();
  vImageListBox& list = dialog.List();
  ASSERT_EQ(list.count(), 4);
  // The dialog opens at its hint, so the checks below on the open window also test the parts the
  // hint is made of.
  EXPECT_EQ(dialog.size(), dialog.sizeHint());
  // The paths are drawn right-aligned across the viewport: each is whole
  // when the viewport holds the longest.
  const QString longest = QString::fromStdString((dir / "chessboard-from-the-window-sill.png").string());
  // The viewport is measured, not the list, because the frame and a scroll bar take their width
  // from the list.
  EXPECT_GE(list.viewport()->width(), list.fontMetrics().horizontalAdvance(longest));
  // Every picture shows without scrolling.
  int rows = 0;
  for (int i = 0; i < list.count(); ++i) rows += list.sizeHintForRow(i);
  EXPECT_GE(list.viewport()->height(), rows);
  // A window manager's title bar has room for "Select Image" in bold.
  QFont bold = dialog.font();
  bold.setBold(true);
  // Strictly greater, as the frame's icon and buttons need room beside the text.
  EXPECT_GT(dialog.TitleBarWidth(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Select Image")));
  EXPECT_GE(dialog.width(), dialog.TitleBarWidth());
  EXPECT_LE(dialog.width(), QApplication::primaryScreen()->availableGeometry().width());
}

TEST(SelectImageDialogTest, ShortPathsStillLeaveRoomForTheTitle) {
  // Qt needs its application object before the first widget is made; the fixture's tests get it
  // from WithQtApplication.
  QtApplication();
  ScratchDir dir;
  vProject project;
  WritePicture(dir / "a.png", 40, 30);
  ASSERT_NE(project.AddPhoto((dir / "a.png").string(), nullptr, nullptr), nullptr);
  vSelectImageDialog dialog(nullptr, 1);
  dialog.show();
  EXPECT_GE(dialog.width(), dialog.TitleBarWidth());
  // With one photo the template's size is still the lower bound, in both directions.
  EXPECT_GE(dialog.width(), vSelectImageDialog::kWidth);
  EXPECT_GE(dialog.height(), vSelectImageDialog::kHeight);
}

TEST_F(ImageListTest, TheDialogStaysWithinTwoThirdsOfTheScreen) {
  // A path longer than the screen is wide, and more pictures than it holds:
  // the list scrolls, and the paths lose their start.
  const std::filesystem::path deep = dir / std::string(200, 'd');
  // A single name of 200 characters stays below the 255 that common file systems allow.
  std::filesystem::create_directories(deep);
  for (int i = 0; i < 30; ++i) {
    const std::filesystem::path path = deep / ("photo-" + std::to_string(i) + ".png");
    WritePicture(path, 40, 30);
    ASSERT_NE(project.AddPhoto(path.string(), nullptr, nullptr), nullptr);
  }
  vSelectImageDialog dialog(nullptr, 1);
  dialog.show();
  const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
  // QSize rounds to the nearest pixel when divided: a width of 1366 gives 2732 / 3 = 911, not 910.
  EXPECT_EQ(dialog.size(), screen * 2 / 3);
}

TEST(ColorSwatchTest, PaintsItsColourInsideABlackFrame) {
  QtApplication();
  vColorSwatch swatch;
  EXPECT_EQ(swatch.color, 0xFFFFFFu);
  // Red sits in the low byte, the reverse of Qt's own 0xRRGGBB order.
  swatch.color = 0x0000FF;  // red
  swatch.resize(20, 10);
  // grab() renders the widget without showing it, so no window has to appear.
  const QImage picture = swatch.grab().toImage();
  // The middle of the 20 x 10 swatch shows the colour, while its first and last pixels belong to
  // the frame.
  EXPECT_EQ(QColor(picture.pixel(10, 5)), QColor(255, 0, 0));
  EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(0, 0, 0));
  EXPECT_EQ(QColor(picture.pixel(19, 9)), QColor(0, 0, 0));
}

// The form of a name depends on the count: a single file loses its extension ("one"), several keep
// theirs ("b.jpg"). The folder keeps its closing slash, and paths are whole in both cases.
TEST(MultiFileDialogTest, OneFileOrSeveral) {
  ScriptedPerson person;
  person.QueueFiles({"/pics/one.jpg"});
  vMultiFileDialog single({});
  ASSERT_TRUE(single.DoModal());
  EXPECT_TRUE(person.OpenRequests().back().multiple);
  EXPECT_EQ(single.GetFileCount(), 1);
  EXPECT_EQ(single.GetFolder(), "/pics/");
  EXPECT_EQ(single.GetFileName(0), "one");
  EXPECT_EQ(single.GetFilePath(0), "/pics/one.jpg");

  person.QueueFiles({"/pics/a.jpg", "/pics/b.jpg", "/pics/c.jpg"});
  vMultiFileDialog three({});
  ASSERT_TRUE(three.DoModal());
  ASSERT_EQ(three.GetFileCount(), 3);
  EXPECT_EQ(three.GetFileName(1), "b.jpg");
  EXPECT_EQ(three.GetFilePath(2), "/pics/c.jpg");
  // Index 3 is one past the last of three files and gives an empty name.
  EXPECT_EQ(three.GetFileName(3), "");

  person.QueueFileCancel();
  vMultiFileDialog none({});
  EXPECT_FALSE(none.DoModal());
  // A cancelled dialog reports no files and an empty folder.
  EXPECT_EQ(none.GetFileCount(), 0);
  EXPECT_EQ(none.GetFolder(), "");
}

}  // namespace

}  // namespace small_controls_test
