#include "solver/rule_file_format.h"

char UnscrambleRuleChar(char scrambled, int position) {
  const auto byte = static_cast<std::uint8_t>(scrambled);
  return static_cast<char>(static_cast<std::uint8_t>(byte - kRuleScrambleOffsets[position]));
}

bool IsPlainRuleText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<std::uint8_t>(c) > 127) return false;
  }
  return true;
}

std::string EncodeRuleFile(std::string_view text, bool scrambled) {
  std::string body(text);
  const std::size_t partial = body.size() % kRuleBlockSize;
  if (partial != 0) body.append(kRuleBlockSize - partial, ' ');
  if (scrambled) {
    for (std::size_t i = 0; i < body.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(body[i]);
      body[i] = static_cast<char>(static_cast<std::uint8_t>(byte + kRuleScrambleOffsets[i % kRuleBlockSize]));
    }
  }
  return std::string(1, scrambled ? kScrambledRuleMode : kPlainRuleMode) + body;
}
