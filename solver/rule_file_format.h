#pragma once
// The layout of the rule file, shared by the rule-engine bridge that reads it
// and the tool that writes it: a mode character, then the rule text, as it
// stands in a plain file, or in blocks of eight characters scrambled by a
// fixed offset per block position when the mode character is
// kScrambledRuleMode.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kRuleBlockSize = 8;
inline constexpr char kScrambledRuleMode = '1';
inline constexpr char kPlainRuleMode = '0';

// Added to each character on writing, taken off on reading, by its position in
// its block. Changing them makes every shipped scrambled rule file unreadable.
inline constexpr std::array<std::uint8_t, kRuleBlockSize> kRuleScrambleOffsets = {
    23, 5, 41, 17, 2, 37, 11, 29};

// The last line of every rule file's text. The text is read whole before the
// engine sees it, and a text without this line at its end was cut short: a
// file cut between two constructs would otherwise load as a rule base with
// only some of its rules.
inline constexpr std::string_view kRuleFileEndMark = ";;;; End of the rule file.";

// Whether `text` ends with the end mark as its own last line (blanks after
// it are allowed: the padding of a scrambled file's last block, or what an
// editor left in a plain one).
bool HasRuleFileEndMark(std::string_view text);

// The character at `position` (0 to 7) of a scrambled block, unscrambled.
char UnscrambleRuleChar(char scrambled, int position);

// Whether `text` can travel through a rule file: the reader delivers bytes as
// signed characters, so a byte above 127 would come out negative (255 as the
// end of the input).
bool IsPlainRuleText(std::string_view text);

// The bytes of a rule file holding `text`: the mode character, then the text
// with the end mark as its last line (unless it has it already); scrambled
// when asked, and then first padded with blanks to whole blocks (the reader
// drops a scrambled file's final part-block).
std::string EncodeRuleFile(std::string_view text, bool scrambled);
