// The tools' cursor pictures: each loads with its hot spot on the ink, every
// cursor number that the tools, the wizards and the 3D preview ask for has
// one (read from their sources, so a new tool without a picture fails here),
// and the photo view shows them.

#include "ui/cursor_pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "app/tools/image_tool.h"
#include "ui/image_view.h"
#include "testing/qt_application.h"
#include "testing/test_support.h"

namespace cursor_pictures_test {

// The folders whose sources name cursor numbers.
constexpr const char* kSourceFolders[] = {"app", "app/tools", "ui", "dialogs"};

QString Read(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text from an opening brace to its closing one.
QString Braced(const QString& text, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < text.size(); ++i) {
    if (text[i] == u'{') ++depth;
    if (text[i] == u'}' && --depth == 0) return text.mid(open, i - open + 1);
  }
  return text.mid(open);
}

void AddCursorNumbers(const QString& text, const QString& where, std::map<int, std::string>& numbers) {
  static const QRegularExpression kNumber(QStringLiteral("\\b\\d{3}\\b"));
  for (const auto& match : kNumber.globalMatch(text))
    numbers.emplace(match.captured().toInt(), where.toStdString());
}

// Cursor numbers are three-digit literals in a function whose name holds
// "Cursor" (OnSetCursor, CountingCursor, CursorId...) or in a constant whose
// name does (kDragCursor, kRegionCursors[]...).
std::map<int, std::string> CursorNumbersInUse() {
  static const QRegularExpression kFunction(
      QStringLiteral("(\\w*Cursor\\w*)\\s*\\([^()]*\\)\\s*(?:const\\s*)?(?:override\\s*)?\\{"));
  static const QRegularExpression kConstant(QStringLiteral("\\b(k\\w*Cursor\\w*)(?:\\[\\])?\\s*=\\s*([^;]*);"));
  std::map<int, std::string> numbers;
  for (const char* folder : kSourceFolders) {
    for (const auto& entry : std::filesystem::directory_iterator(tsy::testing::SourceDir() / folder)) {
      const std::string name = entry.path().filename().string();
      const bool source = name.ends_with(".h") || name.ends_with(".cpp");
      if (!source || name.ends_with("_test.cpp") || name.starts_with("cursor_pictures")) continue;
      const QString text = Read(entry.path());
      const QString file = QString::fromStdString(std::string(folder) + "/" + name);
      for (const auto& match : kFunction.globalMatch(text))
        AddCursorNumbers(Braced(text, match.capturedEnd() - 1), file + ": " + match.captured(1), numbers);
      for (const auto& match : kConstant.globalMatch(text))
        AddCursorNumbers(match.captured(2), file + ": " + match.captured(1), numbers);
    }
  }
  return numbers;
}

TEST(CursorPictureTable, EachPictureLoadsWithItsHotSpotOnTheInk) {
  tsy::testing::QtApplication();
  for (const vCursorPicture& cursor : CursorPictures()) {
    SCOPED_TRACE(cursor.number);
    const QImage picture(CursorPicturePath(cursor.number));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_TRUE(picture.hasAlphaChannel());
    ASSERT_TRUE(picture.rect().contains(cursor.hotX, cursor.hotY));
    // The click goes where the black ink is, not its white rim or the clear.
    const QRgb hot = picture.pixel(cursor.hotX, cursor.hotY);
    EXPECT_EQ(qAlpha(hot), 255);
    EXPECT_LT(qGray(hot), 64);
  }
}

TEST(CursorPictureTable, EveryCursorNumberInUseHasAPicture) {
  tsy::testing::QtApplication();
  const std::map<int, std::string> inUse = CursorNumbersInUse();
  // The reading of the sources finds the kinds of place cursors are named
  // in: a tool's handler, a shared counting helper, a constant table, the
  // 3D preview.
  for (int known : {209, 235, 281, 320, 212}) EXPECT_TRUE(inUse.count(known)) << known;
  std::set<int> drawn;
  for (const vCursorPicture& cursor : CursorPictures()) drawn.insert(cursor.number);
  for (const auto& [number, where] : inUse) EXPECT_TRUE(drawn.count(number)) << number << " named in " << where;
}

TEST(CursorPictureTable, ToolCursorsBySystemShapePictureOrFallback) {
  tsy::testing::QtApplication();
  const struct {
    int number;
    Qt::CursorShape shape;
    QPoint hotSpot;
  } cases[] = {
      {kCursorArrow, Qt::ArrowCursor, {}},
      {kCursorWait, Qt::WaitCursor, {}},
      {999, Qt::CrossCursor, {}},  // a number without a picture
      {209, Qt::BitmapCursor, {10, 10}},
      {290, Qt::BitmapCursor, {1, 1}},
      {256, Qt::BitmapCursor, {2, 29}},
  };
  for (const auto& c : cases) {
    const QCursor cursor = ToolCursor(c.number);
    EXPECT_EQ(cursor.shape(), c.shape) << c.number;
    if (c.shape == Qt::BitmapCursor) {
      EXPECT_EQ(cursor.hotSpot(), c.hotSpot) << c.number;
      EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32)) << c.number;
    }
  }
}

TEST(CursorPictureTable, ThePhotoViewShowsTheToolsCursor) {
  tsy::testing::QtApplication();
  vImageView view;
  for (int number : {232, 213, 356}) {
    view.ShowCursor(number);
    EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor) << number;
    EXPECT_EQ(view.cursor().pixmap().toImage(), ToolCursor(number).pixmap().toImage()) << number;
  }
  view.ShowCursor(kCursorWait);
  EXPECT_EQ(view.cursor().shape(), Qt::WaitCursor);
}

}  // namespace cursor_pictures_test
