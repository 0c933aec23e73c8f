/*
 * Scans the path once, byte by byte, matching multi-byte separators by their UTF-8 bytes.
 */
#include "platform/printable_path.h"

#include <cstdio>

std::string PrintablePath(std::string_view path) {
  std::string shown;
  shown.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative and pass the test below
    // 0x20.
    const auto c = static_cast<unsigned char>(path[i]);
    const std::string_view rest = path.substr(i);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      // Four characters and the terminating NUL: 0x1b gives \x1b.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    } else if (rest.starts_with("\xc2\x85")) {
      shown += "\\u0085";
      ++i;
    } else if (rest.starts_with("\xe2\x80\xa8") || rest.starts_with("\xe2\x80\xa9")) {
      // The match guarantees three bytes, so i + 2 is in range.
      shown += path[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      shown.push_back(path[i]);
    }
  }
  return shown;
}
