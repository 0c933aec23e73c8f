#include "solver/rule_text_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "solver/rule_file_format.h"

namespace {

// The constructs a rule base is written in; the engine's other constructs
// (modules, classes, generic functions) have no use here.
constexpr std::array<std::string_view, 5> kRuleConstructs = {"deftemplate", "deffacts", "deffunction",
                                                             "defglobal", "defrule"};

// Every construct the engine knows. Once a construct has an error, the
// engine reads on to the next parenthesis followed by one of these names,
// wherever it stands, and loads what follows as a construct of its own, out
// of the reach of this check's bounds (a cut can leave the rest of a file
// inside one construct's parentheses).
constexpr std::array<std::string_view, 11> kEngineConstructs = {
    "deftemplate", "deffacts",  "deffunction", "defglobal",          "defrule",    "defmodule",
    "defgeneric",  "defmethod", "defclass",    "defmessage-handler", "definstances"};

// Far deeper than any rule needs; the engine's parser recurses once a level.
constexpr int kDeepestNesting = 32;

// The engine turns a rule with (or ...) conditions into one rule for every
// way of choosing among them, each a copy of the rule: twenty two-way ors
// make a million copies. The rule base needs four at most.
constexpr std::uint64_t kMostRuleAlternatives = 64;

// Far more than the rule base puts in one list. A call copies the values of
// its arguments into the one it makes, so this bounds how much larger than
// its arguments' values a value can be.
constexpr std::uint32_t kMostListElements = 256;

// The engine's reader grows a word or a string as it reads it, copying it
// whole for every few characters: a megabyte takes it most of a minute. No
// word or string may be longer than a text value may grow to.
constexpr std::size_t kLongestWord = 64 * 1024;

// At reset the engine matches every rule against the facts of the deffacts
// and keeps each partial match, with no way to stop it halfway: five
// patterns over 200 facts make gigabytes. What a rule can match is at most
// the product, over its patterns, of the facts of each pattern's relation,
// for each of its (or ...) copies; all rules together may match this many
// ways, patterns counted (the rule base matches some 500).
constexpr std::uint64_t kMostDeffactsMatches = 100000;

// The conditional elements that hold other conditional elements.
constexpr std::array<std::string_view, 6> kConditionGroups = {"and", "or", "not", "exists", "logical",
                                                              "forall"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Where a symbol ends for the engine's reader.
bool EndsSymbol(char c) {
  return IsBlank(c) || c == '(' || c == ')' || c == '"' || c == ';' || c == '&' || c == '|' ||
         c == '~' || c == '<';
}

class RuleTextScan {
 public:
  explicit RuleTextScan(std::string_view text) : text_(text) {}

  std::string Problem() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (!IsTextCharacter(c)) return OnLine("holds a character that is not plain text");
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ';') {
        SkipComment();
      } else if (c == '"') {
        const int start = line_;
        const std::size_t from = at_;
        if (!SkipString()) return "line " + std::to_string(start) + " opens a string that is never closed";
        if (at_ - from > kLongestWord + 2) {
          return "line " + std::to_string(start) + " holds a string of more than " + std::to_string(kLongestWord) +
                 " characters";
        }
        if (!CountElement()) return OnLine(kLongList);
      } else if (c == '(') {
        if (depth_ == 0) {
          constructLine_ = line_;
          if (!OpensRuleConstruct()) return OnLine("starts something that is not a rule construct");
        } else if (OpensEngineConstruct()) {
          return OnLine("starts a construct inside another construct");
        }
        if (++depth_ > kDeepestNesting) return OnLine("nests parentheses too deeply");
        if (!CountElement()) return OnLine(kLongList);
        OpenList();
        ++at_;
      } else if (c == ')') {
        if (depth_ == 0) return OnLine("closes a parenthesis that was never opened");
        --depth_;
        ++at_;
        if (!CloseList()) {
          return "the rule that starts at line " + std::to_string(constructLine_) +
                 " has (or ...) conditions that expand it into more than " +
                 std::to_string(kMostRuleAlternatives) + " rules";
        }
      } else if (IsBlank(c)) {
        ++at_;
      } else if (depth_ == 0) {
        return OnLine("holds text outside the constructs");
      } else {
        const std::size_t start = at_;
        if (!SkipSymbol()) return OnLine("names a module (\"::\"), which a rule base does not use");
        if (at_ - start > kLongestWord) return OnLine(kLongWord);
        if (!CountElement()) return OnLine(kLongList);
        // The rule's conditions end at its arrow; its actions follow. The
        // word after "defrule" is the rule's name, whatever it reads.
        if (depth_ == 1 && text_.substr(start, at_ - start) == "=>" && lists_.back().elements > 2) {
          lists_.back().holdsConditions = false;
        }
      }
    }
    if (depth_ != 0) {
      return "the construct that starts at line " + std::to_string(constructLine_) +
             " is cut short";
    }
    if (!HasRuleFileEndMark(text_)) return "it ends before its end mark: the file is cut short";
    return DeffactsMatchesProblem();
  }

 private:
  static inline const std::string kLongList =
      "holds a list of more than " + std::to_string(kMostListElements) + " elements";
  static inline const std::string kLongWord =
      "holds a symbol of more than " + std::to_string(kLongestWord) + " characters";

  // Counts one more element of the innermost open list; false once it holds
  // too many.
  bool CountElement() { return lists_.empty() || ++lists_.back().elements <= kMostListElements; }

  static bool IsTextCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 32 && byte < 127) || IsBlank(c);
  }

  std::string OnLine(const std::string& what) const { return "line " + std::to_string(line_) + " " + what; }

  void SkipComment() {
    while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
  }

  // From the opening quote past the closing one; false at the end of the text.
  bool SkipString() {
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '\n') ++line_;
      if (c == '\\') {
        if (++at_ < text_.size() && text_[at_] == '\n') ++line_;
      } else if (c == '"') {
        ++at_;
        return true;
      }
    }
    return false;
  }

  // Past one symbol or number (or one of the connectives & | ~ <, which are
  // tokens of their own); false when it holds a module separator.
  bool SkipSymbol() {
    const std::size_t start = at_++;
    while (at_ < text_.size() && !EndsSymbol(text_[at_]) && IsTextCharacter(text_[at_])) ++at_;
    return text_.substr(start, at_ - start).find("::") == std::string_view::npos;
  }

  // The first symbol after the parenthesis at the cursor, as the engine
  // reads it: past blanks, line ends and comments (an "(or" split over two
  // lines is an or all the same).
  std::string_view Keyword() const {
    std::size_t start = at_ + 1;
    while (start < text_.size() && (IsBlank(text_[start]) || text_[start] == ';')) {
      if (text_[start] == ';') {
        while (start < text_.size() && text_[start] != '\n' && text_[start] != '\r') ++start;
      } else {
        ++start;
      }
    }
    std::size_t end = start;
    while (end < text_.size() && !EndsSymbol(text_[end])) ++end;
    return text_.substr(start, end - start);
  }

  // Whether the parenthesis at the cursor opens any construct.
  bool OpensEngineConstruct() const {
    return std::find(kEngineConstructs.begin(), kEngineConstructs.end(), Keyword()) != kEngineConstructs.end();
  }

  // Whether the parenthesis at the cursor opens one of the rule constructs.
  bool OpensRuleConstruct() const {
    return std::find(kRuleConstructs.begin(), kRuleConstructs.end(), Keyword()) != kRuleConstructs.end();
  }

  // Notes what the list opened at the cursor is: a rule, a conditional
  // element (a group of them, such as an (or ...), or a pattern), or anything
  // else.
  void OpenList() {
    const std::string_view keyword = Keyword();
    if (lists_.empty()) {
      construct_ = keyword;
      if (keyword == "defrule") rules_.push_back({constructLine_, 1, {}});
      lists_.push_back({keyword == "defrule", false, false, 1});
      return;
    }
    const bool condition = lists_.back().holdsConditions;
    const bool group =
        condition && std::find(kConditionGroups.begin(), kConditionGroups.end(), keyword) != kConditionGroups.end();
    const bool isOr = group && keyword == "or";
    // Patterns name their relation first, as do the facts of a deffacts.
    if (condition && !group) rules_.back().relations.push_back(keyword);
    if (lists_.size() == 1 && construct_ == "deffacts") ++deffacts_[keyword];
    lists_.push_back({group, condition, isOr, isOr ? 0u : 1u});
  }

  // Counts the rules the engine makes of the closed list: an (or ...) as
  // many as its members together, any other group the product of its
  // members' (an upper bound for not and exists). False once a rule has too
  // many.
  bool CloseList() {
    const List list = lists_.back();
    lists_.pop_back();
    const std::uint64_t rules = std::max<std::uint64_t>(list.rules, 1);
    if (lists_.empty()) {
      if (construct_ == "defrule") rules_.back().copies = rules;
      return rules <= kMostRuleAlternatives;
    }
    if (list.isCondition) {
      List& parent = lists_.back();
      parent.rules = std::min(parent.isOr ? parent.rules + rules : parent.rules * rules, kMostRuleAlternatives + 1);
      return parent.rules <= kMostRuleAlternatives;
    }
    return true;
  }

  // What the rules match of the deffacts' facts, patterns counted, all
  // rules together; a problem once it is too many.
  std::string DeffactsMatchesProblem() const {
    std::uint64_t matches = 0;
    for (const Rule& rule : rules_) {
      std::uint64_t ruleMatches = rule.copies * std::max<std::uint64_t>(rule.relations.size(), 1);
      for (std::string_view relation : rule.relations) {
        const auto facts = deffacts_.find(relation);
        if (facts != deffacts_.end()) ruleMatches = std::min(ruleMatches * facts->second, kMostDeffactsMatches + 1);
      }
      matches = std::min(matches + ruleMatches, kMostDeffactsMatches + 1);
      if (matches > kMostDeffactsMatches) {
        return "the rule that starts at line " + std::to_string(rule.line) +
               " matches the facts of the deffacts in too many ways: the rules together may match them in at most " +
               std::to_string(kMostDeffactsMatches);
      }
    }
    return {};
  }

  struct Rule {
    int line;
    std::uint64_t copies;  // made of its (or ...) conditions
    std::vector<std::string_view> relations;  // of its patterns
  };

  struct List {
    bool holdsConditions;
    bool isCondition;
    bool isOr;
    std::uint64_t rules;  // so far
    std::uint32_t elements = 0;
  };

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int depth_ = 0;
  int constructLine_ = 0;
  std::vector<List> lists_;  // the lists open at the cursor, outermost first
  std::string_view construct_;  // the kind of the construct at the cursor
  std::vector<Rule> rules_;
  std::map<std::string_view, std::uint64_t, std::less<>> deffacts_;  // facts by relation
};

}  // namespace

std::string RuleTextProblem(std::string_view text) { return RuleTextScan(text).Problem(); }
