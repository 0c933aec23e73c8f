/*
 * Turns rule text into file bytes and holds the inverse step and the checks that go with it.
 * Encoding doesn't test for bytes above 127; that is left to the caller.
 */
#include "solver/rule_file_format.h"

char UnscrambleRuleChar(char scrambled, int position) {
  const auto byte = static_cast<std::uint8_t>(scrambled);
  // Wraps modulo 256, exactly undoing the addition in EncodeRuleFile: at position 0, 'A' (65) is
  // stored as 88.
  return static_cast<char>(static_cast<std::uint8_t>(byte - kRuleScrambleOffsets[position]));
}

bool IsPlainRuleText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<std::uint8_t>(c) > 127) return false;
  }
  return true;
}

bool HasRuleFileEndMark(std::string_view text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string_view::npos) return false;
  text = text.substr(0, end + 1);
  if (!text.ends_with(kRuleFileEndMark)) return false;
  const std::size_t start = text.size() - kRuleFileEndMark.size();
  // A mark that merely finishes a longer line doesn't count.
  return start == 0 || text[start - 1] == '\n' || text[start - 1] == '\r';
}

std::string EncodeRuleFile(std::string_view text, bool scrambled) {
  std::string body(text);
  if (!HasRuleFileEndMark(body)) {
    if (!body.empty() && body.back() != '\n') body += '\n';
    body.append(kRuleFileEndMark);
    body += '\n';
  }
  if (scrambled) {
    const std::size_t partial = body.size() % kRuleBlockSize;
    // 30 characters leave a partial 6, so 2 blanks are added.
    if (partial != 0) body.append(kRuleBlockSize - partial, ' ');
    for (std::size_t i = 0; i < body.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(body[i]);
      body[i] = static_cast<char>(static_cast<std::uint8_t>(byte + kRuleScrambleOffsets[i % kRuleBlockSize]));
    }
  }
  // Prepended last, so block positions count from the text's first character.
  return std::string(1, scrambled ? kScrambledRuleMode : kPlainRuleMode) + body;
}
