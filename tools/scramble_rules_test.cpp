/*
 * Runs the scramble_rules program as a shell command and checks what it writes through the rule
 * engine. The fixture text takes two routes into that engine, one file scrambled by the program
 * and one encoded unscrambled in the test, and both must load as the same constructs. The second
 * test covers the refusals: the exit code, some output to read, and no output file left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/rule_engine.h"
#include "solver/rule_file_format.h"
#include "testing/test_support.h"

namespace scramble_rules_test {

namespace {

namespace tt = tsy::testing;

void Nothing() {}
std::int32_t Zero() { return 0; }

// The fixture's rules call these; they only need to exist here.
int RegisterFixtureFunctions() {
  // Nonzero only when all four registrations succeed; the first failure skips the rest.
  return DefineRuleFunction("test-note", Nothing) && DefineRuleFunction("test-weigh", Nothing) &&
         DefineRuleFunction("test-twice", Zero) && DefineRuleFunction("test-assert-line", Nothing);
}

tt::CommandResult Scramble(const std::string& input, const std::string& output) {
  return tt::RunCommand(tt::ShellQuote(TSY_SCRAMBLE_RULES) + " " + tt::ShellQuote(input) + " " +
                        tt::ShellQuote(output));
}

std::vector<std::string> ConstructsOf(const std::string& ruleFile) {
  std::string error;
  EXPECT_TRUE(LoadRuleFile(ruleFile, &error)) << error;
  std::vector<std::string> constructs = LoadedRuleConstructs();
  // Empties the engine after the list is taken, so that the next file's list holds nothing of this
  // one.
  ClearRuleEngine();
  return constructs;
}

TEST(ScrambleRulesTest, ScrambledFileLoadsTheSameConstructsAsThePlainOne) {
  // Set before the first load, because the fixture's rules name these functions.
  SetRuleFunctionsHook(RegisterFixtureFunctions);
  tt::ScratchDir dir;
  const auto text = tt::FixturePath("rules/bridge_rules.clp");
  const auto scrambled = dir / "scrambled.dat";
  const auto plain = dir / "plain.dat";
  const auto result = Scramble(text.string(), scrambled.string());
  ASSERT_EQ(result.exitCode, 0) << result.output;

  const std::string bytes = tt::ReadFile(scrambled);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes[0], '1');
  // After the leading byte come whole blocks of 8 bytes, so a text filling two blocks makes 1 + 16
  // = 17 bytes.
  EXPECT_EQ((bytes.size() - 1) % 8, 0u);
  // The rule text cannot be read from the scrambled file.
  EXPECT_EQ(bytes.find("deftemplate"), std::string::npos);

  tt::WriteFile(plain, EncodeRuleFile(tt::ReadFile(text), false));
  const std::vector<std::string> expected = ConstructsOf(plain.string());
  EXPECT_EQ(expected.size(), 11u);  // ordered facts in patterns add templates
  EXPECT_EQ(ConstructsOf(scrambled.string()), expected);
}

TEST(ScrambleRulesTest, RefusesWhatItCannotWrite) {
  tt::ScratchDir dir;
  const auto output = dir / "out.dat";
  tt::WriteFile(dir / "wide.clp", "(deftemplate caf\xC3\xA9)\n");
  struct Case {
    std::string command;
    int exitCode;
  };
  const Case cases[] = {
      {tt::ShellQuote(TSY_SCRAMBLE_RULES), 2},
      {tt::ShellQuote(TSY_SCRAMBLE_RULES) + " " + tt::ShellQuote((dir / "missing.clp").string()) +
           " " + tt::ShellQuote(output.string()),
       1},
      {tt::ShellQuote(TSY_SCRAMBLE_RULES) + " " + tt::ShellQuote((dir / "wide.clp").string()) +
           " " + tt::ShellQuote(output.string()),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto result = tt::RunCommand(c.command);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_FALSE(result.output.empty());
    // The program checks the text before it opens the output, since opening alone would create the
    // file.
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace

}  // namespace scramble_rules_test
