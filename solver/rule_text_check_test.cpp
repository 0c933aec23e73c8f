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
