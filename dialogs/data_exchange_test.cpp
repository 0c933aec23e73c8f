/*
 * Runs the exchange on real Qt widgets: a root holding a line edit, a check box and three radio
 * buttons, found by id. Saving tests hand their steps to Save, which runs them on a new exchange
 * and tells whether none failed; loading tests make the exchange themselves. Messages from failed
 * checks are read back from the scripted person and compared by text.
 */
#include "dialogs/data_exchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "dialogs/control_id.h"
#include "testing/german_locale.h"
#include "testing/qt_application.h"
#include "testing/scripted_person.h"

namespace data_exchange_test {

namespace {

class DataExchangeTest : public tsy::testing::WithQtApplication, public ::testing::Test {
 protected:
  DataExchangeTest() {
    tsy::testing::QtApplication();
    // The layout gives the widgets to root, which deletes them, so field and box stay plain
    // pointers valid as long as root.
    auto* layout = new QVBoxLayout(&root);
    layout->addWidget(field = WithId(new QLineEdit, 10));
    layout->addWidget(box = WithId(new QCheckBox("box"), 11));
    for (int id : {20, 21, 22}) layout->addWidget(WithId(new QRadioButton, id));
  }
  bool Save(const std::function<void(vDataExchange&)>& steps) {
    vDataExchange dx(root, true);
    steps(dx);
    return !dx.Failed();
  }

  tsy::testing::ScriptedPerson person;
  QWidget root;
  QLineEdit* field;
  QCheckBox* box;
};

TEST_F(DataExchangeTest, OptionalNumbersReadAsTheFieldsHaveAlwaysReadThem) {
  struct Case {
    const char* text;
    bool positive;
    bool ok;
    double value;
    bool set;
    const char* message;
  };
  // The empty text and the single blank differ: the first clears set and succeeds, the second
  // counts as text without a number and fails with set still true.
  const Case cases[] = {
      {"", false, true, 0.0, false, nullptr},
      {"2.5mm", false, true, 2.5, true, nullptr},
      {"  -4", false, true, -4.0, true, nullptr},
      {"+1e2", false, true, 100.0, true, nullptr},
      {" ", false, false, 0.0, true, "Not a valid number."},
      {"abc", false, false, 0.0, true, "Not a valid number."},
      {"nan", false, false, 0.0, true, "Not a valid number."},
      {"inf", false, false, 0.0, true, "Not a valid number."},
      {"0", true, false, 0.0, true, "Length must be a positive number."},
      {"-3", true, false, 0.0, true, "Length must be a positive number."},
      {"0.001", true, true, 0.001, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field->setText(c.text);
    // The starting values differ from the expected results, so a value the step forgot to write
    // shows up as 7, and a flag it forgot to clear as true.
    double value = 7.0;
    bool set = true;
    // Messages pile up over the cases, so each case compares with the count before it.
    const std::size_t before = person.Messages().size();
    EXPECT_EQ(Save([&](vDataExchange& dx) { dx.OptionalNumber(10, value, set, c.positive); }), c.ok);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(set, c.set);
    if (c.message) {
      ASSERT_EQ(person.Messages().size(), before + 1);
      EXPECT_EQ(person.MessageTexts().back(), c.message);
    } else {
      EXPECT_EQ(person.Messages().size(), before);
    }
  }
}

TEST_F(DataExchangeTest, WholeNumbersAndRangesStopTheExchangeAtTheFirstFault) {
  field->setText(" 12 ");
  int value = 0;
  int later = 0;
  box->setChecked(true);
  // Int stores 12 before IntRange rejects it, which is why value is 12 afterwards. Check then does
  // nothing, so later stays 0 although the box is ticked.
  EXPECT_FALSE(Save([&](vDataExchange& dx) {
    dx.Int(10, value);
    dx.IntRange(10, value, 1, 10);
    dx.Check(11, later);
  }));
  EXPECT_EQ(value, 12);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(person.MessageTexts().back(), "Please enter an integer between 1 and 10.");

  // Int needs the whole field to be a number, whereas OptionalNumber would take the 12 and ignore
  // the x.
  field->setText("12x");
  EXPECT_FALSE(Save([&](vDataExchange& dx) { dx.Int(10, value); }));
  EXPECT_EQ(person.MessageTexts().back(), "Please enter an integer.");

  field->setText("0.25");
  double number = 0.0;
  EXPECT_TRUE(Save([&](vDataExchange& dx) { dx.Double(10, number); }));
  EXPECT_DOUBLE_EQ(number, 0.25);
  EXPECT_FALSE(Save([&](vDataExchange& dx) { dx.DoubleRange(10, number, 0.5, 1.5); }));
  EXPECT_EQ(person.MessageTexts().back(), "Please enter a number between 0.5 and 1.5.");
}

TEST_F(DataExchangeTest, FieldsShowNumbersInTheCFormatUnderAGermanLocale) {
  tsy::testing::GermanLocale german;
  // Without the locale the test would pass without proving anything, so it is skipped.
  if (!german.Active()) GTEST_SKIP() << "no German locale";
  double value = 2.5;
  bool set = true;
  vDataExchange load(root, false);
  load.OptionalNumber(10, value, set, false);
  // OptionalNumber shows six decimals, where Double would show "2.5". The decimal sign must be a
  // point, not the German comma.
  EXPECT_EQ(field->text(), "2.500000");
  field->setText("1.75");
  EXPECT_TRUE(Save([&](vDataExchange& dx) { dx.OptionalNumber(10, value, set, false); }));
  EXPECT_DOUBLE_EQ(value, 1.75);
}

TEST_F(DataExchangeTest, RadioGroupsGiveTheIndexOfTheTickedButton) {
  int index = 2;
  vDataExchange(root, false).Radio({20, 21, 22}, index);
  // The old value is overwritten so that the 2 read next can only come from the buttons.
  index = -5;
  EXPECT_TRUE(Save([&](vDataExchange& dx) { dx.Radio({20, 21, 22}, index); }));
  EXPECT_EQ(index, 2);

  // Loading an index outside the group leaves no button ticked.
  index = -1;
  // The third button is still ticked from the first load, so this load has to clear it and not
  // merely tick nothing.
  vDataExchange(root, false).Radio({20, 21, 22}, index);
  index = 0;
  EXPECT_TRUE(Save([&](vDataExchange& dx) { dx.Radio({20, 21, 22}, index); }));
  EXPECT_EQ(index, -1);
}

}  // namespace

}  // namespace data_exchange_test
