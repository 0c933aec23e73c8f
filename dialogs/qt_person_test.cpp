#include "dialogs/qt_person.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace {

int argc = 1;
char name[] = "test";
char* argv[] = {name};

TEST(QtPerson, FilterListsInQtsForm) {
  EXPECT_EQ(QtNameFilters("All files (*.*)|*.*|Windows bitmap (*.bmp)|*.bmp|JPEG image  (*.jpg)|*.jpg||"),
            (QStringList{"All files (*)", "Windows bitmap (*.bmp)", "JPEG image (*.jpg)"}));
  EXPECT_EQ(QtNameFilters("Pictures|*.bmp;*.jpg||"), QStringList{"Pictures (*.bmp *.jpg)"});
  EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(QtPerson, MessageBoxesGetTheirButtonsIconsAndAnswers) {
  QApplication app(argc, argv);
  const struct {
    vButtons buttons;
    vIcon icon;
    QMessageBox::StandardButtons expected;
    QMessageBox::Icon expectedIcon;
  } cases[] = {
      {vButtons::kOk, vIcon::kDefault, QMessageBox::Ok, QMessageBox::Warning},
      {vButtons::kOkCancel, vIcon::kInformation, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Information},
      {vButtons::kYesNo, vIcon::kDefault, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question},
      {vButtons::kYesNoCancel, vIcon::kError, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       QMessageBox::Critical},
  };
  for (const auto& c : cases) {
    const auto box = MakeMessageBox({"text", c.buttons, c.icon}, nullptr);
    EXPECT_EQ(box->standardButtons(), c.expected);
    EXPECT_EQ(box->icon(), c.expectedIcon);
    EXPECT_EQ(box->text(), "text");
  }
  EXPECT_EQ(AnswerOfButton(QMessageBox::Ok), kAnswerOk);
  EXPECT_EQ(AnswerOfButton(QMessageBox::Yes), kAnswerYes);
  EXPECT_EQ(AnswerOfButton(QMessageBox::No), kAnswerNo);
  EXPECT_EQ(AnswerOfButton(QMessageBox::Cancel), kAnswerCancel);

  // A shown box answers with the button the person clicks.
  vQtPerson person("/nonexistent/help");
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(person.ShowMessage({"Save changes?", vButtons::kYesNoCancel, vIcon::kQuestion}), kAnswerNo);
}

}  // namespace
