/*
 * Checks how an optional number is read from an edit field and written back as text. Each parse
 * test starts from known output values, calls the parser once, then compares the return value and
 * the outputs. A ScriptedPerson gathers any message shown during the call.
 */
#include "app/optional_number.h"

#include <gtest/gtest.h>

#include <limits>

#include "testing/german_locale.h"
#include "testing/scripted_person.h"

namespace optional_number_test {

namespace {

using tsy::testing::ScriptedPerson;

struct ParseCase {
  const char* text;
  bool positive;
  bool ok;
  double value;       // after the call
  bool set;           // after the call, starting from set = true
  const char* message;  // shown, or null
};

// Number text after leading blanks is enough, so "12abc" gives 12. The "-2" row expects 0.0 rather
// than -2: a refused number is not handed back. Only an empty text clears the flag.
const ParseCase kParseCases[] = {
    {"", false, true, 0.0, false, nullptr},
    {"2.5", false, true, 2.5, true, nullptr},
    {"  -3", false, true, -3.0, true, nullptr},
    {"+4e2", false, true, 400.0, true, nullptr},
    {"12abc", false, true, 12.0, true, nullptr},
    {"1.5 mm", true, true, 1.5, true, nullptr},
    {" ", false, false, 0.0, true, "Not a valid number."},
    {"abc", false, false, 0.0, true, "Not a valid number."},
    {"-", false, false, 0.0, true, "Not a valid number."},
    {"+-1", false, false, 0.0, true, "Not a valid number."},
    {"nan", false, false, 0.0, true, "Not a valid number."},
    {"inf", false, false, 0.0, true, "Not a valid number."},
    {"-infinity", false, false, 0.0, true, "Not a valid number."},
    {"1e999", false, false, 0.0, true, "Not a valid number."},
    {"0", true, false, 0.0, true, "Length must be a positive number."},
    {"-2", true, false, 0.0, true, "Length must be a positive number."},
    {"0", false, true, 0.0, true, nullptr},
};

TEST(OptionalNumber, ParsesEditFieldsAsTheTableSays) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // A fresh person for each row keeps the message count to that row's own call.
    ScriptedPerson person;
    // No row expects 99.0, so a call that left the value unwritten would fail the comparison.
    double value = 99.0;
    bool set = true;
    EXPECT_EQ(ParseOptionalNumber(c.text, value, set, c.positive), c.ok);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(set, c.set);
    if (c.message) {
      ASSERT_EQ(person.MessageTexts().size(), 1u);
      EXPECT_EQ(person.MessageTexts()[0], c.message);
    } else {
      EXPECT_TRUE(person.MessageTexts().empty());
    }
  }
}

// The table starts with the flag true; starting from false here shows that failure keeps the flag
// rather than setting it.
TEST(OptionalNumber, FailureLeavesAnUnsetFlagUnset) {
  ScriptedPerson person;
  double value = 5.0;
  bool set = false;
  EXPECT_FALSE(ParseOptionalNumber("x", value, set, false));
  EXPECT_FALSE(set);
}

TEST(OptionalNumber, FormatsSixDecimalsOrNothing) {
  EXPECT_EQ(FormatOptionalNumber(2.5, true), "2.500000");
  EXPECT_EQ(FormatOptionalNumber(2.5, false), "");
  EXPECT_EQ(FormatOptionalNumber(-0.0000004, true), "-0.000000");
  // Values far beyond the old 31-character field keep every digit.
  const std::string huge = FormatOptionalNumber(1e300, true);
  // 1e300 has 301 digits before the point; the point and six decimals add 7.
  EXPECT_EQ(huge.size(), 301u + 7u);
  EXPECT_EQ(huge.substr(0, 2), "10");
  EXPECT_EQ(huge.substr(huge.size() - 7), ".000000");
  EXPECT_EQ(FormatOptionalNumber(-std::numeric_limits<double>::max(), true).size(), 1u + 309u + 7u);
}

TEST(OptionalNumber, IgnoresTheUserLocale) {
  tsy::testing::GermanLocale german;
  if (!german.Active()) GTEST_SKIP() << "no German locale";
  ScriptedPerson person;
  double value = 0.0;
  bool set = false;
  // Trailing text is accepted, so a parser expecting a decimal comma could stop at the point and
  // return 1 without a message; the value check catches that.
  EXPECT_TRUE(ParseOptionalNumber("1.25", value, set, false));
  EXPECT_EQ(value, 1.25);
  EXPECT_EQ(FormatOptionalNumber(1.25, true), "1.250000");
}

}  // namespace

}  // namespace optional_number_test
