#include "resources/text_format.h"

#include <vector>

#include "resources/text_table.h"

std::string FormatText(const std::string& pattern, std::initializer_list<vTextArg> args) {
  const std::vector<vTextArg> inserts(args);
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    const char next = pattern[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (next < '1' || next > '9') {
      out += c;
      continue;
    }
    const std::size_t index = static_cast<std::size_t>(next - '1');
    const std::size_t start = i;
    i += 1;
    // The "!s!" or "!d!" behind the number only names the argument's kind;
    // the argument already carries its text.
    if (i + 1 < pattern.size() && pattern[i + 1] == '!') {
      const std::size_t close = pattern.find('!', i + 2);
      if (close != std::string::npos) i = close;
    }
    // An insert without its argument stays visible rather than vanishing.
    out += index < inserts.size() ? inserts[index].Text() : pattern.substr(start, i + 1 - start);
  }
  return out;
}

std::string FormatTextId(int id, std::initializer_list<vTextArg> args) {
  return FormatText(LoadText(id), args);
}
