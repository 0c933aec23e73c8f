#include "app/command_line.h"

#include <gtest/gtest.h>

namespace command_line_test {

namespace {

TEST(CommandLine, SwitchesAndTheFileToOpen) {
  const struct {
    std::vector<std::string> arguments;
    bool textReport;
    const char* file;
  } cases[] = {
      {{}, false, ""},
      {{"-t"}, true, ""},
      {{"-T"}, false, ""},                       // case matters; no file named "T" either
      {{"/home/me/house.tsy"}, false, "/home/me/house.tsy"},  // "/" is a path, not a switch
      {{"-t", "/p/a.tsy"}, true, "/p/a.tsy"},
      {{"/p/a.tsy", "-t"}, true, "/p/a.tsy"},
      {{"a.tsy", "b.tsy"}, false, "a.tsy"},     // only the first file opens
      {{"-", "-x", "-tt", "c.tsy"}, false, "c.tsy"},
      {{"", "d.tsy"}, false, "d.tsy"},
  };
  for (const auto& c : cases) {
    const vCommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.textReport, c.textReport) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(line.fileToOpen, c.file) << ::testing::PrintToString(c.arguments);
  }
}

}  // namespace

}  // namespace command_line_test
