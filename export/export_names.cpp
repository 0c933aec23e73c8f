#include "export/export_names.h"

#include <array>
#include <string_view>

namespace {

// Words that a reader takes for its own syntax wherever a name may stand.
constexpr std::array<std::string_view, 14> kReservedWords = {
    "DEF", "EXTERNPROTO", "FALSE", "IS",      "NULL",     "PROTO",        "ROUTE",
    "TO",  "TRUE",        "USE",   "eventIn", "eventOut", "exposedField", "field"};

// The length of the well-formed UTF-8 sequence that starts at `at` (0 when
// the bytes there are none: a stray continuation byte, an overlong form, a
// surrogate, a value beyond U+10FFFF or a cut-off end).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

// ASCII characters that no name may hold: blanks, controls, quotes and the
// characters the readers take as syntax (comments, brackets, separators,
// string escapes, number parts).
bool IsForbiddenInName(char c, vNameSyntax syntax) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 0x20 || byte == 0x7F) return true;
  if (std::string_view("\"#',.[\\]{}").find(c) != std::string_view::npos) return true;
  // VRML 1.0 names may not hold a plus sign at all.
  return syntax == vNameSyntax::kVrml1 && c == '+';
}

// A name may not begin like a number.
bool IsForbiddenFirst(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

}  // namespace

std::string NodeName(const std::string& name, vNameSyntax syntax) {
  std::string result;
  result.reserve(name.size() + 1);
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(name, i);
      if (syntax == vNameSyntax::kVrml2 && length > 0) {
        result.append(name, i, length);
        i += length;
      } else {
        result += '_';
        i += length > 0 ? length : 1;
      }
      continue;
    }
    result += IsForbiddenInName(name[i], syntax) ? '_' : name[i];
    ++i;
  }
  if (result.empty()) return result;
  bool reserved = false;
  for (std::string_view word : kReservedWords) reserved = reserved || result == word;
  if (reserved || IsForbiddenFirst(result.front())) result.insert(result.begin(), '_');
  return result;
}

std::string QuotedText(const std::string& text) {
  std::string quoted = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      quoted += '?';
      ++i;
      continue;
    }
    if (text[i] == '"' || text[i] == '\\') quoted += '\\';
    quoted.append(text, i, length);
    i += length;
  }
  return quoted + '"';
}
