/*
 * Runs a file-making tool and compares its output folder with the shipped one, by file names for
 * everything and by pixels for pictures. The results gather in the caller's MadeFiles, which
 * should start empty, as should the output folder, because leftovers in either would count as
 * made.
 */
#include "testing/made_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>

#include "testing/test_support.h"

namespace tsy::testing {

namespace fs = std::filesystem;

double DifferingShare(const fs::path& a, const fs::path& b) {
  const QImage first = QImage(QString::fromStdString(a.string())).convertToFormat(QImage::Format_RGB32);
  const QImage second = QImage(QString::fromStdString(b.string())).convertToFormat(QImage::Format_RGB32);
  // An unreadable second picture has size zero, so it fails the size test against a readable first
  // one.
  if (first.isNull() || first.size() != second.size()) return 1.0;
  long differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) {
      const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
      // A channel may be off by 8 levels; at 9 the pixel counts, once however many channels
      // differ.
      if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
          std::abs(qBlue(p) - qBlue(q)) > 8) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(first.width()) * first.height());
}

std::set<std::string> TemporaryEntries(const std::string& prefix) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.insert(name);
  }
  return names;
}

void CheckMakesShippedFiles(const std::string& maker, const fs::path& into, const std::string& workPrefix,
                            const fs::path& shipped, const std::function<bool(const fs::path&)>& isPicture,
                            MadeFiles& made) {
  const std::set<std::string> before = TemporaryEntries(workPrefix);
  const std::string command = ShellQuote(maker) + " " + ShellQuote(into.string()) + " > /dev/null";
  // A fatal failure only returns from this function, so the caller has to check for it before
  // using the results.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(TemporaryEntries(workPrefix), before);

  for (const auto& entry : fs::directory_iterator(into)) {
    const std::string name = entry.path().filename().string();
    made.names.insert(name);
    made.bytes += entry.file_size();
    if (!isPicture(entry.path())) continue;
    // In a picture of 100 by 100 pixels, 99 differing pixels pass and 100 fail.
    EXPECT_LT(DifferingShare(entry.path(), shipped / name), 0.01) << name;
  }
  std::set<std::string> expected;
  for (const auto& entry : fs::directory_iterator(shipped)) expected.insert(entry.path().filename().string());
  EXPECT_EQ(made.names, expected);
}

}  // namespace tsy::testing
