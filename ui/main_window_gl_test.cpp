// The program's main window on a real (virtual) display: the sample
// project with its project window, the project tree and the 3D preview,
// saved as a picture of the screen for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/3d_view.h"
#include "app/command_ids.h"
#include "app/document.h"
#include "ui/3d_view_widget.h"
#include "ui/main_frame.h"
#include "ui/preview_window.h"
#include "ui/project_tree_widget.h"
#include "ui/project_window_widget.h"
#include "testing/running_program.h"
#include "testing/window_actions.h"

namespace main_window_gl_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;
using tsy::testing::SettleUntil;

// Whether the frame's 3D preview is open and has drawn.
bool PreviewDrawn(const vMainFrame& frame) {
  vPreviewWindow* preview = frame.PreviewWindow();
  return preview && preview->Widget().isValid();
}

int DistinctColours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

TEST(MainWindowGlTest, SampleProjectWithTreeAndPreview) {
  ScratchDir dir;
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  // The post-open checks find the pictures beside the project.
  frame.OnPostOpenTimer();
  ASSERT_EQ(frame.ProjectWindows().size(), 1u);
  ASSERT_NE(frame.ProjectWindows()[0]->Logic().CurrentPhoto(), nullptr);

  // The preview first: the tree then tiles all three windows.
  ASSERT_TRUE(frame.Execute(kCmd3DPreview));
  ASSERT_TRUE(frame.Execute(kCmdProjectTree));
  ASSERT_TRUE(SettleUntil([&frame] { return PreviewDrawn(frame); })) << "the 3D preview did not draw";
  vProjectTreeWidget* tree = frame.TreeWindow();
  ASSERT_NE(tree, nullptr);
  EXPECT_GE(tree->topLevelItemCount(), 7);
  tree->expandAll();
  vPreviewWindow* preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(g_v3DView, &preview->Widget().View());

  // The preview draws the textured house over its background.
  // The textures' checker cells and their shading give many colours, where
  // untextured faces or a wireframe give a handful.
  const QImage drawn = preview->Widget().grabFramebuffer();
  EXPECT_GT(DistinctColours(drawn), 40);

  // A hint that changes the 3D switches reaches the preview.
  ASSERT_TRUE(program.Document()->RunCommand(kCmd3DSolid));
  EXPECT_EQ(preview->PreviewSettings().showSolid, 0);

  // The screen, once the window system shows the windows drawn.
  QImage screen;
  SettleUntil([&screen] {
    screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return DistinctColours(screen) > 20;
  });
  const fs::path out = fs::current_path() / "main_window.png";
  screen.save(QString::fromStdString(out.string()));
  EXPECT_GT(DistinctColours(screen), 20);
}

// The frame of a window in the main window's work area.
QRect FrameOf(QWidget& content) { return content.parentWidget()->geometry(); }

TEST(MainWindowGlTest, ThePreviewOpensBesideThePhotoViewAtAUsefulSize) {
  ScratchDir dir;
  RunningProgram program(tsy::testing::CopySampleProject(dir));
  ASSERT_TRUE(program.started);
  vMainFrame& frame = *program.Frame();
  ASSERT_EQ(frame.ProjectWindows().size(), 1u);
  vProjectWindowWidget& photo = *frame.ProjectWindows()[0];
  const QRect area = frame.MdiArea().viewport()->rect();
  ASSERT_GT(area.width(), 600);

  // With the photo alone: the photo view keeps the left half, the preview
  // takes the right half, the whole height.
  ASSERT_TRUE(frame.Execute(kCmd3DPreview));
  ASSERT_TRUE(SettleUntil([&frame] { return PreviewDrawn(frame); })) << "the 3D preview did not draw";
  vPreviewWindow* preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  QRect shown = FrameOf(*preview);
  EXPECT_TRUE(area.contains(shown)) << shown.x() << ',' << shown.y() << ' ' << shown.width() << 'x' << shown.height();
  EXPECT_GE(shown.width(), area.width() * 2 / 5);
  EXPECT_GE(shown.height(), area.height() * 9 / 10);
  EXPECT_FALSE(shown.intersects(FrameOf(photo)));
  EXPECT_LT(FrameOf(photo).left(), shown.left());
  EXPECT_FALSE(photo.parentWidget()->isMaximized());

  // With the tree open too: no window over another, and the photo view
  // keeps the largest place.
  ASSERT_TRUE(preview->parentWidget()->close());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(frame.PreviewWindow(), nullptr);
  ASSERT_TRUE(frame.Execute(kCmdProjectTree));
  ASSERT_TRUE(frame.Execute(kCmd3DPreview));
  ASSERT_TRUE(SettleUntil([&frame] { return PreviewDrawn(frame); })) << "the 3D preview did not draw";
  preview = frame.PreviewWindow();
  ASSERT_NE(preview, nullptr);
  vProjectTreeWidget* tree = frame.TreeWindow();
  ASSERT_NE(tree, nullptr);
  shown = FrameOf(*preview);
  const QRect photoShown = FrameOf(photo);
  EXPECT_TRUE(area.contains(shown));
  EXPECT_FALSE(shown.intersects(photoShown));
  EXPECT_FALSE(shown.intersects(FrameOf(*tree)));
  EXPECT_GE(photoShown.width() * photoShown.height(), shown.width() * shown.height());
  EXPECT_GE(std::min(shown.width(), shown.height()), std::min(area.width(), area.height()) * 2 / 5);
}

}  // namespace

}  // namespace main_window_gl_test
