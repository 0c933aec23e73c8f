#include "solver/rule_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/rule_file_format.h"
#include "testing/test_support.h"

namespace rule_file_reader_test {

namespace {

namespace tt = tsy::testing;

class RuleFileReaderTest : public ::testing::Test {
 protected:
  // Opens a file of the given bytes.
  bool Open(const std::string& bytes) {
    tt::WriteFile(dir_ / "rules.dat", bytes);
    return reader_.Open((dir_ / "rules.dat").string());
  }

  // Reads until the end marker (at most `limit` characters).
  std::vector<int> ReadAll(int limit = 1000) {
    std::vector<int> chars;
    for (int c = reader_.Getc(); c != -1 && limit-- > 0; c = reader_.Getc()) chars.push_back(c);
    return chars;
  }

  static std::vector<int> Chars(const std::string& text) {
    std::vector<int> chars;
    for (const char c : text) chars.push_back(static_cast<signed char>(c));
    return chars;
  }

  tt::ScratchDir dir_;
  vRuleFileReader reader_;
};

TEST_F(RuleFileReaderTest, AnyModeButOneIsPlainText) {
  const std::string text = "(deftemplate a (slot b))";  // 24 characters: three blocks
  for (const char mode : {'0', 'x', '2', '\n'}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(Open(std::string(1, mode) + text));
    EXPECT_EQ(reader_.Mode(), mode);
    EXPECT_EQ(ReadAll(), Chars(text));
  }
}

TEST_F(RuleFileReaderTest, ModeOneUnscramblesEachBlockPosition) {
  // A block of one character scrambled by hand with the shipped offsets
  // (23, 5, 41, 17, 2, 37, 11, 29): '(' is 40.
  ASSERT_TRUE(Open("1?-Q9*M3E"));
  EXPECT_EQ(ReadAll(), Chars("(((((((("));

  const std::string text = "(defrule r (a) => (f 1 2.5 \"x\"))\n; comment\n";
  const std::string file = EncodeRuleFile(text, true);
  EXPECT_EQ(file.substr(1, 8), "?i\x8e" "wt\x9a" "w\x82");  // "(defrule"
  ASSERT_TRUE(Open(file));
  // The same text as the plain file holds (marked), padded to whole blocks.
  const std::string plain = EncodeRuleFile(text, false).substr(1);
  EXPECT_EQ(ReadAll(), Chars(plain + std::string((8 - plain.size() % 8) % 8, ' ')));
}

// A plain file is read to its last character, whatever its length; a
// scrambled one is written in whole blocks, and a part-block at its end
// (a file cut short) is dropped.
TEST_F(RuleFileReaderTest, OnlyTheScrambledFormDropsAFinalPartBlock) {
  for (const std::string tail : {"X", "XYZ", "XYZUVWT"}) {
    SCOPED_TRACE(tail);
    ASSERT_TRUE(Open("0abcdefgh" + tail));
    EXPECT_EQ(ReadAll(), Chars("abcdefgh" + tail));
    // Every later read stays at the end.
    EXPECT_EQ(reader_.Getc(), -1);
    EXPECT_EQ(reader_.Getc(), -1);
    ASSERT_TRUE(Open("1?-Q9*M3E" + tail));
    EXPECT_EQ(ReadAll(), Chars("(((((((("));
    EXPECT_EQ(reader_.Getc(), -1);
  }
  ASSERT_TRUE(Open("0abc"));
  EXPECT_EQ(reader_.Getc(), 'a');
  EXPECT_EQ(reader_.Ungetc('a'), 'a');
  EXPECT_EQ(ReadAll(), Chars("abc"));
}

TEST_F(RuleFileReaderTest, SecondPushReplacesTheFirst) {
  ASSERT_TRUE(Open("0abcdefghijklmnop"));
  EXPECT_EQ(reader_.Getc(), 'a');
  EXPECT_EQ(reader_.Ungetc('x'), 'x');
  EXPECT_EQ(reader_.Ungetc('y'), 'y');
  EXPECT_EQ(reader_.Getc(), 'y');
  EXPECT_EQ(reader_.Getc(), 'b');
  // A push across a block boundary.
  for (int i = 0; i < 6; ++i) reader_.Getc();
  EXPECT_EQ(reader_.Ungetc('h'), 'h');
  EXPECT_EQ(ReadAll(), Chars("hijklmnop"));
}

TEST_F(RuleFileReaderTest, BytesAbove127ComeOutNegative) {
  ASSERT_TRUE(Open(std::string("0ab\xC8" "defgh\xFFxyzuvwt", 17)));
  EXPECT_EQ(ReadAll(), (std::vector<int>{'a', 'b', -56, 'd', 'e', 'f', 'g', 'h'}));
  // The byte 255 reads as the end of the input.
  EXPECT_EQ(reader_.Ungetc(0x1C8), -56);
  EXPECT_EQ(reader_.Getc(), -56);
}

TEST_F(RuleFileReaderTest, EmptyFileOpensAndDeliversNothing) {
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(reader_.Getc(), -1);
  EXPECT_EQ(reader_.Failure(), "");
  ASSERT_TRUE(Open("1"));
  EXPECT_EQ(reader_.Getc(), -1);
}

TEST_F(RuleFileReaderTest, MissingFileOrFolderDoesNotOpen) {
  EXPECT_FALSE(reader_.Open((dir_ / "missing.dat").string()));
  EXPECT_EQ(reader_.Failure(), "there is no such file");
  EXPECT_EQ(reader_.Getc(), -1);
  EXPECT_FALSE(reader_.Open(dir_.Path().string()));
  EXPECT_EQ(reader_.Failure(), "it is a folder");
  EXPECT_EQ(reader_.Getc(), -1);
}

TEST_F(RuleFileReaderTest, TextOpensAsAPlainFile) {
  ASSERT_TRUE(Open("1?-Q9*M3E"));
  reader_.OpenText("(a)\n(b)\nxy");
  EXPECT_EQ(reader_.Mode(), '0');
  EXPECT_EQ(ReadAll(), Chars("(a)\n(b)\nxy"));
}

TEST_F(RuleFileReaderTest, ClosedReaderDeliversOnlyThePushedCharacter) {
  ASSERT_TRUE(Open("0abcdefgh"));
  EXPECT_EQ(reader_.Getc(), 'a');
  reader_.Close();
  EXPECT_EQ(reader_.Getc(), 'b');  // the block already read
  for (int i = 0; i < 6; ++i) reader_.Getc();
  EXPECT_EQ(reader_.Getc(), -1);
  reader_.Ungetc('z');
  EXPECT_EQ(reader_.Getc(), 'z');
  EXPECT_EQ(reader_.Getc(), -1);
}

TEST(RuleFileFormatTest, EncodingPadsTheScrambledFormToWholeBlocks) {
  for (const std::size_t length : {0u, 1u, 7u, 8u, 9u, 23u}) {
    const std::string text(length, 'a');
    for (const bool scrambled : {false, true}) {
      const std::string file = EncodeRuleFile(text, scrambled);
      EXPECT_EQ(file[0], scrambled ? '1' : '0');
      if (scrambled) {
        EXPECT_EQ((file.size() - 1) % 8, 0u);
      }
      EXPECT_GE(file.size() - 1, length);
      // The end mark's line is added: the mark and two line ends at most.
      EXPECT_LT(file.size() - 1, length + kRuleFileEndMark.size() + 2 + (scrambled ? 8 : 1));
    }
  }
  EXPECT_EQ(EncodeRuleFile("abc", false), "0abc\n;;;; End of the rule file.\n");
}

TEST(RuleFileFormatTest, EndMarkIsTheLastLine) {
  EXPECT_TRUE(HasRuleFileEndMark(";;;; End of the rule file."));
  EXPECT_TRUE(HasRuleFileEndMark("(a)\r\n;;;; End of the rule file.\r\n      "));
  EXPECT_FALSE(HasRuleFileEndMark("(a) ;;;; End of the rule file.\n"));
  EXPECT_FALSE(HasRuleFileEndMark(";;;; End of the rule file.\n(a)\n"));
  EXPECT_FALSE(HasRuleFileEndMark(";;;; End of the rule"));
  // Text that has its mark already is not marked twice.
  const std::string marked = EncodeRuleFile("(a)", false).substr(1);
  EXPECT_EQ(EncodeRuleFile(marked, false), "0" + marked);
}

TEST(RuleFileFormatTest, PlainTextIsSevenBit) {
  EXPECT_TRUE(IsPlainRuleText("(defrule a\t(b)\r\n=> (c))"));
  EXPECT_FALSE(IsPlainRuleText("caf\xC3\xA9"));
  EXPECT_FALSE(IsPlainRuleText(std::string(1, '\xFF')));
}

}  // namespace

}  // namespace rule_file_reader_test
