#include "solver/rule_text_check.h"

#include <array>
#include <cstddef>

#include "solver/rule_file_format.h"

namespace {

// The constructs a rule base is written in; the engine's other constructs
// (modules, classes, generic functions) have no use here.
constexpr std::array<std::string_view, 5> kRuleConstructs = {"deftemplate", "deffacts", "deffunction",
                                                             "defglobal", "defrule"};

// Far deeper than any rule needs; the engine's parser recurses once a level.
constexpr int kDeepestNesting = 32;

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
        if (!SkipString()) return "line " + std::to_string(start) + " opens a string that is never closed";
      } else if (c == '(') {
        if (depth_ == 0) {
          constructLine_ = line_;
          if (!OpensRuleConstruct()) return OnLine("starts something that is not a rule construct");
        }
        if (++depth_ > kDeepestNesting) return OnLine("nests parentheses too deeply");
        ++at_;
      } else if (c == ')') {
        if (depth_ == 0) return OnLine("closes a parenthesis that was never opened");
        --depth_;
        ++at_;
      } else if (IsBlank(c)) {
        ++at_;
      } else if (depth_ == 0) {
        return OnLine("holds text outside the constructs");
      } else {
        if (!SkipSymbol()) return OnLine("names a module (\"::\"), which a rule base does not use");
      }
    }
    if (depth_ != 0) {
      return "the construct that starts at line " + std::to_string(constructLine_) +
             " is cut short";
    }
    if (!HasRuleFileEndMark(text_)) return "it ends before its end mark: the file is cut short";
    return {};
  }

 private:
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

  // Whether the parenthesis at the cursor opens one of the rule constructs.
  bool OpensRuleConstruct() const {
    std::size_t start = at_ + 1;
    while (start < text_.size() && IsBlank(text_[start]) && text_[start] != '\n') ++start;
    std::size_t end = start;
    while (end < text_.size() && !EndsSymbol(text_[end])) ++end;
    const std::string_view keyword = text_.substr(start, end - start);
    for (const std::string_view construct : kRuleConstructs) {
      if (keyword == construct) return true;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  int depth_ = 0;
  int constructLine_ = 0;
};

}  // namespace

std::string RuleTextProblem(std::string_view text) { return RuleTextScan(text).Problem(); }
