/*
 * Checks how inserts are filled, first in literal patterns compared with their whole result, then
 * in table texts looked up by id.
 */
#include "resources/text_format.h"

#include <gtest/gtest.h>

namespace text_format_test {

namespace {

// In "Memory %1% used" the scan replaces %1 with 42, then meets a percent sign before a space and
// keeps it. In "missing %2!d!" index 1 is past the single argument, so the insert is copied back
// whole, up to its closing exclamation mark.
TEST(TextFormat, FillsInsertsInAllTheirForms) {
  const struct {
    const char* pattern;
    std::initializer_list<vTextArg> args;
    const char* expected;
  } cases[] = {
      {"unnamed-%1", {1}, "unnamed-1"},
      {"%1 lines and %2 points are constrained to be colinear.", {3, 2},
       "3 lines and 2 points are constrained to be colinear."},
      {"Average difference between as input and as calculated: %1!s! %%", {"0.25"},
       "Average difference between as input and as calculated: 0.25 %"},
      {"Lens focal length calculated from coordinate axes (%1!d! mm) conflicts with actual (%2!d! mm).",
       {28, 35}, "Lens focal length calculated from coordinate axes (28 mm) conflicts with actual (35 mm)."},
      {"Memory %1% used", {42}, "Memory 42% used"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"%1/%2mm", {"Cam A", 35}, "Cam A/35mm"},
      {"100%", {}, "100%"},
      {"%x and %", {}, "%x and %"},
      {"missing %2", {"only one"}, "missing %2"},
      {"missing %2!d!", {"only one"}, "missing %2!d!"},
      {"%1", {""}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.pattern, c.args), c.expected) << c.pattern;
}

// The expected wording is the built-in English, so no translation of these ids may be loaded in
// the process: LoadText would prefer it.
TEST(TextFormat, FormatsTableTextsById) {
  EXPECT_EQ(FormatTextId(60264, {3}), "grid-3");
  EXPECT_EQ(FormatTextId(60128, {"a.*"}),
            "Remove image a.* from the project (Yes/No)?  Select Cancel to not open the project.");
}

}  // namespace

}  // namespace text_format_test
