// The program's main window on a real (virtual) display: the sample
// project with its project window, the project tree and the 3D preview,
// saved as a picture of the screen for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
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

namespace main_window_gl_test {

namespace {

namespace fs = std::filesystem;
using tsy::testing::RunningProgram;
using tsy::testing::ScratchDir;

void Settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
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
  Settle(1500);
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

  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const fs::path out = fs::current_path() / "main_window.png";
  screen.save(QString::fromStdString(out.string()));
  EXPECT_GT(DistinctColours(screen), 20);
}

}  // namespace

}  // namespace main_window_gl_test
