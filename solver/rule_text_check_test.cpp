#include "solver/rule_text_check.h"

#include <gtest/gtest.h>

#include <string>

namespace rule_text_check_test {

namespace {

const std::string kMark = "\n;;;; End of the rule file.\n";

std::string Repeated(const std::string& text, int count) {
  std::string repeated;
  for (int i = 0; i < count; ++i) repeated += text;
  return repeated;
}

TEST(RuleTextCheckTest, WholeTextPasses) {
  const std::string whole =
      "; a comment with ( and \" in it\n"
      "(deftemplate t \"doc (\" (slot a (default 0)))\n"
      "(deffacts f (t (a 1)))\n"
      "(deffunction g (?x) (+ ?x 1))\n"
      "(defglobal ?*w* = 2)\n"
      "(defrule r (t (a ?x&:(> ?x 0))) (test (or (= ?x 1) (= ?x 2)))\n"
      "  => (printout t \"say \\\"hi\\\" ;)\" crlf))";
  EXPECT_EQ(RuleTextProblem(whole + kMark), "");
  EXPECT_EQ(RuleTextProblem(whole + kMark + "        "), "");
  // A list as long as may be, of symbols, strings and lists.
  EXPECT_EQ(RuleTextProblem("(defglobal ?*l* = (create$" + Repeated(" a \"b\" (c)", 85) + "))" + kMark), "");
}

// A rule's (or ...) conditions make the engine copy it once for every way of
// choosing among them; the count is bounded, while an or that is a function
// (in a test, a field's constraint or an action) counts for nothing.
TEST(RuleTextCheckTest, OrConditionsAreBounded) {
  std::string six;
  std::string seven;
  for (int i = 0; i < 6; ++i) six += " (or (a" + std::to_string(i) + ") (b))";
  seven = six + " (or (a) (b))";
  const std::string functions = " (test (or 1 2 3 4 5 6 7 8 9)) (p ?x&:(or (= ?x 1) (= ?x 2) (= ?x 3)))";
  const std::string eight = " (or (a) (b) (c) (d) (e) (f) (g) (h))";
  EXPECT_EQ(RuleTextProblem("(defrule r" + six + functions + " => (or 1 2 3 4 5 6 7 8))" + kMark), "");
  EXPECT_EQ(RuleTextProblem("(defrule r" + eight + " (not (or (a) ?f <- (b) (c) (d) (e) (f) (g) (h))) =>)" + kMark),
            "");
  EXPECT_EQ(RuleTextProblem("(defrule r (x) =>)\n(defrule s" + seven + " =>)" + kMark),
            "the rule that starts at line 2 has (or ...) conditions that expand it into more than 64 rules");
  EXPECT_NE(RuleTextProblem("(defrule r" + eight + " (exists (and (x) (or (a) (b) (c) (d) (e) (f) (g) (h) (i)))) =>)" +
                            kMark),
            "");
  // Nested ors add up.
  EXPECT_EQ(RuleTextProblem("(defrule r (or (or (a) (b) (c) (d) (e) (f) (g) (h)) (or (a) (b) (c) (d) (e) (f) (g) "
                            "(h))) (or (a) (b)) (or (a) (b)) =>)" + kMark),
            "");
  // Each rule counts its own.
  EXPECT_EQ(RuleTextProblem("(defrule r" + six + " =>)\n(defrule s" + six + " =>)" + kMark), "");
}

// The rule's name is a name, whatever it reads, and an or is an or however
// it is spaced: neither hides the or-expansion from its bound.
TEST(RuleTextCheckTest, OrConditionsCountWhateverTheRuleIsNamedAndHoweverTheyAreSpaced) {
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += " (or (a" + std::to_string(i) + ") (b))";
  std::string split;
  for (int i = 0; i < 7; ++i) split += " (\n or (a" + std::to_string(i) + ") (b))";
  std::string commented;
  for (int i = 0; i < 7; ++i) commented += " ( ; a comment\nor (a" + std::to_string(i) + ") (b))";
  const std::string tooMany = "has (or ...) conditions that expand it into more than 64 rules";
  for (const std::string& text : {"(defrule =>" + seven + " => )", "(defrule r" + split + " => )",
                                  "(defrule r" + commented + " => )"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RuleTextProblem("(defrule s (x) =>)\n" + text + kMark), "the rule that starts at line 2 " + tooMany);
  }
  // A rule named "=>" still ends its conditions at its arrow.
  EXPECT_EQ(RuleTextProblem("(defrule => (x) => " + seven + ")" + kMark), "");
}

// The engine's reader takes time with the square of a word's or a string's
// length; none may be longer than a text value.
TEST(RuleTextCheckTest, StringsAndSymbolsAreBounded) {
  const std::string most(65536, 'a');
  EXPECT_EQ(RuleTextProblem("(defrule r (x) => (printout t \"" + most + "\" " + most + "))" + kMark), "");
  EXPECT_EQ(RuleTextProblem("(defrule r (x) =>)\n(defglobal ?*s* = \"" + most + "a\")" + kMark),
            "line 2 holds a string of more than 65536 characters");
  EXPECT_EQ(RuleTextProblem("(defrule r (x) =>)\n(defglobal ?*s* = \"\n" + most + "\")" + kMark),
            "line 2 holds a string of more than 65536 characters");
  EXPECT_EQ(RuleTextProblem("(defrule r (x) =>)\n(defglobal ?*s* = " + most + "a)" + kMark),
            "line 2 holds a symbol of more than 65536 characters");
  EXPECT_EQ(RuleTextProblem("(defrule r (x) =>)\n(defglobal ?*s* = " + std::string(70000, '7') + ")" + kMark),
            "line 2 holds a symbol of more than 65536 characters");
}

// At reset the engine matches the rules with the facts of the deffacts, with
// no way to stop halfway: a rule can match the product of its patterns'
// facts (one fact kind or another), and all rules together may match only
// so many ways.
TEST(RuleTextCheckTest, MatchesWithTheFactsOfTheDeffactsAreBounded) {
  const auto facts = [](const std::string& relation, int count) {
    std::string text = "(deffacts " + relation + "s";
    for (int i = 0; i < count; ++i) text += " (" + relation + " " + std::to_string(i) + ")";
    return text + ")\n";
  };
  const std::string tooMany = " matches the facts of the deffacts in too many ways: the rules together may match them "
                              "in at most 100000";
  // Five patterns over 200 facts; over 8 facts, the deffacts after the rule
  // and spread over two (7 would do).
  const std::string five = "(defrule five (j ?a) (j ?b) (j ?c) (j ?d) (j ?e) =>)\n";
  EXPECT_EQ(RuleTextProblem(facts("j", 200) + five + kMark), "the rule that starts at line 2" + tooMany);
  EXPECT_EQ(RuleTextProblem(five + facts("j", 7) + "(deffacts more (j a))\n" + kMark),
            "the rule that starts at line 1" + tooMany);
  EXPECT_EQ(RuleTextProblem(five + facts("j", 7) + kMark), "");
  // Patterns inside groups count.
  EXPECT_EQ(RuleTextProblem(facts("j", 100) + "(defrule r (j ?a) (not (and (j ?b) (j ?c))) =>)\n" + kMark),
            "the rule that starts at line 2" + tooMany);
  // Rules within the bound each add up past it: 5,000 each.
  std::string rules;
  for (int i = 0; i < 25; ++i) rules += "(defrule r" + std::to_string(i) + " (j ?a) (j ?b) =>)\n";
  EXPECT_EQ(RuleTextProblem(facts("j", 50) + rules + kMark), "the rule that starts at line 22" + tooMany);
  // Within it: patterns of relations no deffacts holds, and a few facts.
  EXPECT_EQ(RuleTextProblem(facts("j", 200) + "(defrule r (j ?a) (k ?a) (k ?b) (k ?c) (k ?d) (k ?e) =>)\n" + kMark),
            "");
  EXPECT_EQ(RuleTextProblem(facts("j", 20) + "(defrule r (j ?a) (j ?b) (j ?c) =>)\n" + kMark), "");
}

TEST(RuleTextCheckTest, DamagedTextNamesWhatIsWrong) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {"(defrule r (a) => (b))\n(defrule s\n  (test (or (= ?x 1) (=" + kMark,
       "the construct that starts at line 2 is cut short"},
      {"(defrule r (a) => (b))\n(defrule s (test (or (::))) => )" + kMark,
       "line 2 names a module (\"::\"), which a rule base does not use"},
      {"(defrule r (a ?x&:(foo::bar ?x)) => )" + kMark, "line 1 names a module"},
      {"(defrule r (a) => (printout t \"open" + kMark, "line 1 opens a string that is never closed"},
      {"(defrule r (a) => (b)))" + kMark, "line 1 closes a parenthesis that was never opened"},
      {"(defrule r (a) => (b))\nb" + kMark, "line 2 holds text outside the constructs"},
      {"(defrule r (dec\n (defrule s (or (a) (b)) => )\n" + kMark,
       "line 2 starts a construct inside another construct"},
      {"(deftemplate t (slot a (default 0)))\n(defrule r (t (a ( ; c\n defmodule m))) => )" + kMark,
       "line 2 starts a construct inside another construct"},
      {"(defmodule m)" + kMark, "line 1 starts something that is not a rule construct"},
      {"()" + kMark, "line 1 starts something that is not a rule construct"},
      {"(defrule r (a) => (b \x01))" + kMark, "line 1 holds a character that is not plain text"},
      {"(defrule r (a) => (b \xC3\xA9))" + kMark, "line 1 holds a character that is not plain text"},
      {"(defrule r (a) => " + std::string(40, '(') + std::string(40, ')') + ")" + kMark,
       "line 1 nests parentheses too deeply"},
      {"(defrule r (a) =>\n (str-cat" + Repeated(" ?x", 256) + "))" + kMark,
       "line 2 holds a list of more than 256 elements"},
      {"(defrule r (a) => (b))\n", "it ends before its end mark: the file is cut short"},
      {"(defrule r (a) => (b))\n;;;; End of the rule", "it ends before its end mark"},
      {"", "it ends before its end mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string problem = RuleTextProblem(c.text);
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
  }
}

}  // namespace

}  // namespace rule_text_check_test
