// The tutorials' sample maker still makes the shipped samples: the same
// files, the pictures those shipped (compared pixel by pixel with a little
// room, as the last bits of the maths library's results may differ between
// processors), small enough to ship, and no working folder left behind. That
// each sample opens in the state its tutorial starts from is the tutorials'
// window test's first check.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <QImage>

#include "testing/test_support.h"

namespace make_tutorial_projects_test {

namespace fs = std::filesystem;

// The share of pixels that differ by more than a few levels in a channel,
// or 1 when the pictures cannot be read or differ in size.
double DifferingShare(const fs::path& a, const fs::path& b) {
  const QImage first = QImage(QString::fromStdString(a.string())).convertToFormat(QImage::Format_RGB32);
  const QImage second = QImage(QString::fromStdString(b.string())).convertToFormat(QImage::Format_RGB32);
  if (first.isNull() || first.size() != second.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) {
      const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
          std::abs(qBlue(p) - qBlue(q)) > 8) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(first.width()) * first.height());
}

std::set<std::string> WorkFolders() {
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tessary-tutorials-", 0) == 0) folders.insert(name);
  }
  return folders;
}

TEST(MakeTutorialProjects, MakesTheShippedSamplesAndCleansUp) {
  tsy::testing::ScratchDir dir;
  const std::set<std::string> before = WorkFolders();
  const std::string command = tsy::testing::ShellQuote(TSY_MAKE_TUTORIAL_PROJECTS) + " " +
                              tsy::testing::ShellQuote(dir.Path().string()) + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(WorkFolders(), before);

  const fs::path shipped = fs::path(TSY_SOURCE_DATA_DIR) / "tutorials";
  std::set<std::string> made;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    made.insert(name);
    bytes += entry.file_size();
    if (entry.path().extension() == ".tsy") continue;
    EXPECT_LT(DifferingShare(entry.path(), shipped / name), 0.01) << name;
  }
  std::set<std::string> expected;
  for (const auto& entry : fs::directory_iterator(shipped)) expected.insert(entry.path().filename().string());
  EXPECT_EQ(made, expected);
  EXPECT_LT(bytes, 400u * 1024u);
}

}  // namespace make_tutorial_projects_test
